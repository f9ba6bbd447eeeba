// The harness judges a placement by the records' own stamps: records stamped on receipt, held back by
// the feed and handed on in a burst, seem to jump (their gaps squeezed) where the aircraft flew them
// at its speed; a placement there is one the records never asked for.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "traffic/motion/motion_stream_writer.h"
#include "traffic/motion/motion_test_support.h"
#include "traffic/motion/motion_world.h"
#include "traffic/motion/stream_test_fixture.h"

namespace mrw {
namespace {

using test::FedSample;
using test::Watched;

using PlacementJudging = test::StreamTest;

// An airliner at 250 kt, a record every 5 s, each handed on 2 s after its stamp and stamped on
// receipt: two minutes east, then four minutes north whose records the feed holds back and hands on
// 1.2 s apart after them, then two more minutes north handed on as before. Each record's own stamp
// goes with it.
std::vector<FedSample> lf_burstAfterATurn() {
    constexpr double kKt = 250;
    constexpr double kPeriodS = 5;
    constexpr double kLateS = 2;
    std::vector<FedSample> feed;
    Lalo at = test::gf_offset(test::kKlax, 90, 20);
    double handedOnS = 0;
    for (int i = 0; i < 96; ++i) {
        const double s = i * kPeriodS;
        const double trackDeg = s < 120 ? 90 : 360;
        if (i > 0) at = test::gf_offset(at, trackDeg, kKt * kPeriodS / 3600);
        const bool heldBack = s >= 120 && s < 360;
        handedOnS = heldBack ? 360 + kLateS + (s - 120) / kPeriodS * 1.2 : std::max(handedOnS, s + kLateS);
        FedSample fed =
            test::gf_streamRecord(0x5A0001, AcCategory::Large, handedOnS, at, kKt, 5000, 0, trackDeg, "P");
        fed.ownStampTick = test::kStartTick + static_cast<std::int32_t>(s * 100);
        feed.push_back(fed);
    }
    return feed;
}

TEST_F(PlacementJudging, APlacementOntoRecordsHandedOnInABurstIsNoJumpOfTheirs) {
    const test::MotionWorld& world = runOnly(lf_burstAfterATurn());
    ASSERT_GT(world.placedAgain(), 0) << world.worstCasesText();
    EXPECT_GT(world.worst(Watched::PlacementJump).ticksBeyond, 0) << world.worstCasesText();
}

}  // namespace
}  // namespace mrw
