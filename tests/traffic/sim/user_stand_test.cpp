// The stand the user aircraft stands on: shown in the window with every user record, and kept free
// at the park airport when a new flight is loaded or the client ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>

#include "foundation/file_names.h"
#include "foundation/run_state.h"
#include "foundation/window_model.h"
#include "support/test_support.h"
#include "traffic/model/user_aircraft_data.h"
#include "traffic/parking/park_airport_pass.h"
#include "traffic/parking/park_airports_list.h"
#include "traffic/parking/parking_test_support.h"
#include "traffic/parking/static_parking.h"
#include "traffic/sim/sim_client_internal.h"
#include "traffic/sim/sim_dispatch_test_support.h"

namespace mrw {
namespace {

using mrwtest::RawRecord;

constexpr Lalo kStandA1{52.3000, 4.7600};
constexpr Lalo kStandB2{52.3010, 4.7600};  // about 110 m north of A1
constexpr Lalo kApron{52.3100, 4.7600};    // more than 55 m from every stand

// Builds a user record holding only a position and a ground speed; every other field keeps its
// default.
UserAcData userAt(const Lalo& at, double groundVelocityKt = 0.0) {
    UserAcData data;
    data.latitude = at.latitude;
    data.longitude = at.longitude;
    data.groundVelocityKt = groundVelocityKt;
    return data;
}

// Every test has the park airport EHAM with stands A1 and B2, an airports folder to write the park
// file into, and the user on the ground.
class UserStandTest : public mrwtest::SimDispatchTest {
  protected:
    void SetUp() override {
        mrwtest::SimDispatchTest::SetUp();
        mrwtest::resetParkingState();
        std::filesystem::create_directories(g_airportsFolder);
        mrwtest::setParkStands({mrwtest::makeStand("A1", kStandA1.latitude, kStandA1.longitude),
                                mrwtest::makeStand("B2", kStandB2.latitude, kStandB2.longitude)});
        Airport park;
        park.code = FixedCode<4>("EHAM");
        gf_setParkAirport(park);
        g_userOnGround = true;
    }
    void TearDown() override {
        mrwtest::resetParkingState();
        mrwtest::SimDispatchTest::TearDown();
    }

    // Feeds one user data record through dispatch, the same path a record from the simulator
    // takes.
    void receiveUser(const Lalo& at) {
        inject(
            RawRecord::objectData(SIMCONNECT_RECV_ID_SIMOBJECT_DATA, 109, 1, RawRecord::bytesOf(userAt(at))));
        dispatch();
    }
    // Appends under the list's mutex; tests clear the list first, so this entry becomes its front.
    static void listParkAirport(const char* code, const char* reservedStand) {
        std::lock_guard lock(g_parkAirportsMutex);
        ParkAirportEntry entry;
        entry.code = FixedCode<4>(code);
        entry.reservedStand = reservedStand;
        g_parkAirports.push_back(entry);
    }
    enum class Trigger { FlightLoaded, FlightFile, ClientEnds };
    // The flight events go through dispatch like records from the simulator; the client's end
    // calls the exit directly with a null handle.
    void fire(Trigger trigger) {
        if (trigger == Trigger::ClientEnds) {
            lf_simClientExit(nullptr);
            return;
        }
        if (trigger == Trigger::FlightLoaded) {
            SIMCONNECT_RECV_EVENT event{};
            event.uEventID = 205;
            inject(event, SIMCONNECT_RECV_ID_EVENT);
        } else {
            inject(SIMCONNECT_RECV_EVENT_FILENAME{}, SIMCONNECT_RECV_ID_EVENT_FILENAME);
        }
        dispatch();
    }
    // Reads the front entry, so the list must hold at least one.
    static std::string frontReservedStand() {
        std::lock_guard lock(g_parkAirportsMutex);
        return g_parkAirports.front().reservedStand;
    }
};

// Every user record updates the window's stand text and g_userStandShown, clearing both when the
// aircraft is off every stand.
TEST_F(UserStandTest, TheWindowShowsTheStandOfEveryUserRecord) {
    receiveUser(kStandA1);
    EXPECT_EQ(g_mainWindow().userStandText.get(), "A1");
    receiveUser(kStandB2);
    EXPECT_EQ(g_mainWindow().userStandText.get(), "B2");
    EXPECT_EQ(g_userStandShown, "B2");
    receiveUser(kApron);
    EXPECT_TRUE(g_mainWindow().userStandText.empty());
    EXPECT_TRUE(g_userStandShown.empty());

    // In the air no stand is named, wherever the aircraft is.
    g_userOnGround = false;
    receiveUser(kStandA1);
    EXPECT_TRUE(g_mainWindow().userStandText.empty());
}

TEST_F(UserStandTest, TheStandIsReservedOnlyWhenParkedOnItAtTheParkAirport) {
    struct Case {
        const char* name;
        bool dataReceived;
        double groundVelocityKt;
        Lalo position;
        const char* frontCode;
        const char* frontStand;
        const char* expectedStand;
        const char* expectedFile;  // empty: no file written
    };
    const Case cases[] = {
        {"parked on A1", true, 1.5, kStandA1, "EHAM", "", "A1", "EHAM,A1\n"},
        {"exactly 2 kt", true, 2.0, kStandA1, "EHAM", "D4", "A1", "EHAM,A1\n"},
        {"rolling", true, 2.5, kStandA1, "EHAM", "", "", ""},
        {"no on-ground answer yet", false, 0.0, kStandA1, "EHAM", "", "", ""},
        {"off every stand", true, 0.0, kApron, "EHAM", "", "", ""},
        {"another airport first in the list", true, 0.0, kStandA1, "LFPG", "", "", ""},
        {"already reserved", true, 0.0, kStandA1, "EHAM", "A1", "A1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is removed and the list rebuilt for each case, so a file left by an earlier
        // case cannot pass the check.
        std::filesystem::remove(g_myParkAirportsFile);
        {
            std::lock_guard lock(g_parkAirportsMutex);
            g_parkAirports.clear();
        }
        listParkAirport(c.frontCode, c.frontStand);
        g_userDataReceived = c.dataReceived;
        gf_setUserAcDataRecv(userAt(c.position, c.groundVelocityKt));
        g_userAcData = userAt(kApron, 0.0);  // the main worker's older copy is not what counts

        gf_reserveUserStand();

        // An empty expected stand means the front entry keeps the stand it was listed with.
        EXPECT_EQ(frontReservedStand(),
                  std::string(c.expectedStand).empty() ? c.frontStand : c.expectedStand);
        if (std::string(c.expectedFile).empty())
            EXPECT_FALSE(std::filesystem::exists(g_myParkAirportsFile));
        else
            EXPECT_EQ(mrwtest::readFile(g_myParkAirportsFile), c.expectedFile);
    }
}

// Each trigger reserves B2 for a user standing on it at 0.4 kt. The flight events also end the run
// with NewFlight; the client's end does not.
TEST_F(UserStandTest, ANewFlightAndTheClientsEndReserveTheStand) {
    struct Case {
        const char* name;
        Trigger trigger;
        ExitReason reason;
    };
    const Case cases[] = {
        {"flight loaded", Trigger::FlightLoaded, ExitReason::NewFlight},
        {"new flight file", Trigger::FlightFile, ExitReason::NewFlight},
        {"client ends", Trigger::ClientEnds, ExitReason::NotYetSet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::lock_guard lock(g_parkAirportsMutex);
            g_parkAirports.clear();
        }
        listParkAirport("EHAM", "");
        // Reset for each case, because an earlier case's trigger set NewFlight.
        g_exitReason = ExitReason::NotYetSet;
        g_stopRequested = false;
        g_userDataReceived = true;
        gf_setUserAcDataRecv(userAt(kStandB2, 0.4));

        fire(c.trigger);

        EXPECT_EQ(frontReservedStand(), "B2");
        EXPECT_EQ(mrwtest::readFile(g_myParkAirportsFile), "EHAM,B2\n");
        EXPECT_EQ(g_exitReason.load(), c.reason);
    }
}

}  // namespace
}  // namespace mrw
