// The liveries scan meeting folders the user may not read (made so with the permissions and, for
// root, the capabilities that pass over them: POSIX only).

#include "aircraft/liveries_scan.h"
#include "config/parameter_catalogue.h"
#include "liveries_scan_fixture.h"
#include "support/unlistable_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class LiveriesScanPosix : public mrwtest::LiveriesScan {};

// A folder the user may not read is named with its cause where the user reads, never passed over: a
// package folder in place of error 143's advice when nothing else was found (the advice would blame
// the packages chosen), an aircraft's folder in the notice of a scan that found other liveries; each
// with its line in Log.txt.
TEST_F(LiveriesScanPosix, AFolderThatMayNotBeReadIsNamedWithItsCause) {
    const fs::path community = fs::absolute("packages") / "Community";
    fs::remove_all(community / "user-aitraffic");  // else always searched, and holding a livery
    const fs::path aig = community / "aig-aitraffic-oci-beta";
    const fs::path a320 = aig / "SimObjects" / "Airplanes" / "AIG_A320";
    const fs::path b738 = aig / "SimObjects" / "Airplanes" / "AIG_B738";
    const std::string cause = ": cannot list the folder: Permission denied";
    const struct {
        const char* name;
        const char* selector;
        std::vector<fs::path> locked;
        std::string error;
        std::string notice;
    } cases[] = {
        {"the one package chosen",
         "AIG",
         {aig},
         "143: Automatic scan has not found any liveries, " + aig.string() + cause,
         ""},
        {"one package of two", "AIG, FSLTL", {aig}, "no error", "Not all searched, " + aig.string() + cause},
        {"an aircraft's folder", "AIG", {b738}, "no error", "Not all searched, " + b738.string() + cause},
        {"two aircraft folders",
         "AIG, FSLTL",
         {b738, a320},
         "no error",
         "Not all searched, " + a320.string() + " and 1 more" + cause + ", see Log.txt"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        mrw::g_parameters().AI_PACKAGE_SELECTOR.current.set(test.selector);
        const std::size_t logged = m_folder.logText().size();
        {
            const mrwtest::UnlistableFolders unlistable(test.locked);
            EXPECT_EQ(mrwtest::scanError(), test.error);
        }
        EXPECT_EQ(mrw::gf_takeLeftOutNotice(), test.notice);
        for (const fs::path& locked : test.locked) {
            const std::string line = "liveries search in " + locked.string() + " aborted, cause" + cause;
            EXPECT_NE(m_folder.logText().find(line, logged), std::string::npos) << line;
        }
    }
}

}  // namespace
