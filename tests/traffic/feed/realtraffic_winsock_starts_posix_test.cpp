// The link gives back only its own start of Winsock, counted by the stand-in: on Windows the last
// cleanup of a process resets every socket still open, the readers' and the "exit" on its way too.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "realtraffic_link_test_support.h"
#include "support/logged_program_folder.h"
#include "support/loopback_address.h"
#include "traffic/feed/realtraffic_link.h"
#include "traffic/feed/realtraffic_mode.h"

namespace mrwtest {
namespace {

class RealTrafficWinsockStarts : public ::testing::Test {
  protected:
    LoggedProgramFolder folder;
    const int before = platform::winsockStartupBalance();

    void SetUp() override { mrw::g_realTrafficMode = mrw::RealTrafficMode::ThisPc; }
    void TearDown() override { resetRealTrafficLink(); }
};

TEST_F(RealTrafficWinsockStarts, EveryCloseTogetherGivesBackTheOneStartOfTheLink) {
    mrw::lf_listenForRealTraffic(std::to_string(freeTcpPort()));
    EXPECT_EQ(platform::winsockStartupBalance(), before + 1);
    mrw::lf_closeRealTrafficLink();
    mrw::lf_closeRealTrafficLink();  // a second close gives nothing back
    EXPECT_EQ(platform::winsockStartupBalance(), before);
    // A run with RealTraffic on another PC never listens, and its run end closes the link all the same.
    mrw::g_realTrafficMode = mrw::RealTrafficMode::OtherPc;
    mrw::lf_closeRealTrafficLink();
    EXPECT_EQ(platform::winsockStartupBalance(), before);
}

TEST_F(RealTrafficWinsockStarts, AListenThatFailsGivesItsStartBack) {
    EXPECT_THROW(mrw::lf_listenForRealTraffic("no-such-port-name"), std::runtime_error);
    EXPECT_EQ(platform::winsockStartupBalance(), before);
    mrw::lf_closeRealTrafficLink();
    EXPECT_EQ(platform::winsockStartupBalance(), before);
}

}  // namespace
}  // namespace mrwtest
