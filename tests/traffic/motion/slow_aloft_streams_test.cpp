// Aircraft slow over the ground hundreds of feet above the park airport: a twin circling into a strong
// wind and a helicopter hovering. Their records go through the traffic record parser, which once took
// every record at taxi speed to be on the ground, and then through the motion: they stay in the air,
// and every watched property holds at every tick.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "traffic/feed/traffic_record_test_support.h"
#include "traffic/motion/motion_stream_writer.h"
#include "traffic/motion/motion_test_support.h"
#include "traffic/motion/motion_world.h"
#include "traffic/motion/stream_test_fixture.h"

namespace mrw {
namespace {

using test::FedSample;
using test::gf_offset;
using test::kKlax;
using test::StreamWriter;

constexpr double kField = test::kKlaxElevationFt;
constexpr double kFirstStamp = 1592423555;

// The written records as the parser hands them on (dropped where it drops them).
std::vector<FedSample> lf_parsed(const std::vector<FedSample>& written, const char* type) {
    std::vector<FedSample> parsed;
    for (const FedSample& fed : written) {
        const PositionSample& s = fed.sample;
        mrwtest::TrafficRecord record;
        record.set(RecordField::Hexid, std::to_string(fed.hexid))
            .set(RecordField::Lat, fmt::format("{:.6f}", s.lat))
            .set(RecordField::Lon, fmt::format("{:.6f}", s.lon))
            .set(RecordField::Altitude, fmt::format("{:.0f}", s.altitudeFt))
            .set(RecordField::VerticalRate, fmt::format("{:.0f}", s.verticalRateFpm))
            .set(RecordField::Track, fmt::format("{:.0f}", s.trackDeg))
            .set(RecordField::GroundSpeed, fmt::format("{:.0f}", s.groundSpeedKt))
            .set(RecordField::Callsign, fed.callsign)
            .set(RecordField::Type, type)
            .set(RecordField::Registration, fed.callsign)
            .set(RecordField::Timestamp,
                 fmt::format("{:.0f}", kFirstStamp + (fed.tick - test::kStartTick) / 100.0));
        const std::optional<TrafficReport> report = mrwtest::parseRecord(record.text());
        if (!report) continue;
        FedSample taken = fed;
        taken.sample = report->sample;
        parsed.push_back(taken);
    }
    return parsed;
}

class SlowAloftStreams : public test::StreamTest {
  protected:
    void SetUp() override {
        test::StreamTest::SetUp();
        mrwtest::TrafficReaderState::setKlaxParkAirport();
    }

    mrwtest::TrafficReaderState m_reader;
};

TEST_F(SlowAloftStreams, StayInTheAirThroughTheParser) {
    struct Case {
        const char* name;
        AcCategory category;
        const char* type;
        double heightFt;  // above the field
        std::function<void(StreamWriter&)> fly;
        double slowestKt;  // of the records
    };
    const Case cases[] = {
        // Its speed over the ground swinging between 25 and 80 kt.
        {"a twin circling into a strong wind", AcCategory::Light, "BE58", 650,
         [](StreamWriter& w) {
             for (int turn = 0; turn < 6; ++turn) {
                 w.leg(40, 4.5, 25, 0);
                 w.leg(40, 4.5, 80, 0);
             }
         },
         25},
        // Slowing from 60 kt to a hover of two minutes, then on at 60 kt.
        {"a helicopter hovering", AcCategory::Rotorcraft, "AS50", 500,
         [](StreamWriter& w) {
             w.leg(60, 0, 60, 0);
             w.leg(30, 0, 0, 0);
             w.stand(120);
             w.leg(30, 0, 60, 0);
             w.leg(60, 0, 60, 0);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        std::mt19937 random(3);
        std::vector<FedSample> written;
        StreamWriter w(random, written, 0x610201, c.category, test::kStartTick, gf_offset(kKlax, 30, 2), 90,
                       60, kField + c.heightFt);
        w.setNoise(10, 2, 2);
        w.setReportPeriod(4, 8);
        c.fly(w);
        const std::vector<FedSample> parsed = lf_parsed(written, c.type);
        ASSERT_EQ(parsed.size(), written.size());
        const auto slowest = std::min_element(parsed.begin(), parsed.end(), [](const auto& a, const auto& b) {
            return a.sample.groundSpeedKt < b.sample.groundSpeedKt;
        });
        ASSERT_LE(slowest->sample.groundSpeedKt, c.slowestKt + 2) << "the stream has no slow records";
        EXPECT_TRUE(std::all_of(parsed.begin(), parsed.end(), [](const FedSample& fed) {
            return fed.sample.airborne;
        })) << "slow records taken for ground records";
        run(parsed);
        EXPECT_EQ(world().landings(), 0);
        EXPECT_GT(world().lowestHeightFt(), c.heightFt - 150);
        EXPECT_FALSE(world().phasesSeen().contains(FlightPhase::Taxi));
    }
}

}  // namespace
}  // namespace mrw
