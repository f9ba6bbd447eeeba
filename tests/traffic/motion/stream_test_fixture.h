#pragma once
// What the tests that run generated streams through the motion world share: the records they write,
// and a fixture that runs a feed over the KLAX park airport's ground and judges the world after.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/lalo.h"
#include "traffic/motion/motion_world.h"

namespace mrw::test {

// The tick a generated stream starts at, and how long the world runs on after its last record.
inline constexpr std::int32_t kStartTick = 1000;
inline constexpr std::int32_t kRunOnTicks = 30000;

// A record `seconds` after the start tick, called `callsignPrefix` and its hexid.
FedSample gf_streamRecord(std::uint32_t hexid, AcCategory category, double seconds, Lalo at, double speedKt,
                          double altitudeFt, double fpm, double trackDeg, const char* callsignPrefix);

class StreamTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the feed in a fresh world over the park airport's ground: every property holds, and every
    // aircraft created leaves.
    void run(const std::vector<FedSample>& feed);
    // Runs the feed in a fresh world and judges nothing; the program's log is kept in log().
    const MotionWorld& runOnly(const std::vector<FedSample>& feed);
    // Runs the feed in a fresh world judged by its figures: the watched properties are counted for the
    // figures' table (motion_figures.h), every other property holds, and every aircraft created leaves.
    const MotionWorld& runJudgedByFigures(const std::vector<FedSample>& feed);
    const MotionWorld& world() const { return *m_world; }
    const std::string& log() const { return m_log; }
    // The worst case of the watched quantity, which must have been measured.
    const WorstCase& measured(Watched what) const;

  private:
    const MotionWorld& runIn(const std::vector<FedSample>& feed, bool judgedByFigures);
    std::optional<MotionWorld> m_world;
    std::string m_log;
};

}  // namespace mrw::test
