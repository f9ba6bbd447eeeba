// The airports scan's walks meeting folders the user may not read (made so with the permissions and,
// for root, the capabilities that pass over them: POSIX only).

#include <gtest/gtest.h>

#include "airports/addon_folder_walk.h"
#include "airports/airports_scan_report.h"
#include "airports_scan_test_support.h"
#include "foundation/text_encoding.h"
#include "support/unlistable_folders.h"

namespace fs = std::filesystem;
using namespace mrw;
using namespace mrwtest;

namespace {

class ScanWalkPosixTest : public ScanWalkTest {};

// A folder that may not be opened is named with its cause in Log.txt and the report, never passed
// over in silence, in either walk; the walk goes on past it.
TEST_F(ScanWalkPosixTest, AFolderThatMayNotBeReadIsNamedWithItsCauseAndTheWalkGoesOn) {
    knowAirports({"EHAM", "EGLL"});
    const fs::path community = fs::absolute(folder / "Community");
    const fs::path locked = community / "a-egll";
    writeFile(locked / "a.bgl", bglFileOf({BglAirport{"EGLL", 0, {}, {}}}));
    writeFile(community / "b-eham" / "a.bgl", bglFileOf({BglAirport{"EHAM", 0, {}, {}}}));
    const fs::path streamed = fs::absolute(folder / "StreamedPackages");
    fs::create_directories(streamed / "pub-airport-egll");
    {
        const UnlistableFolders unlistable({locked, streamed});
        lf_scanAirportFolder(community);
        lf_scanStreamedAirports(streamed);
    }

    std::vector<std::string> read;
    for (const std::string& line : g_scanReport) {
        if (line.rfind("\nFac: ", 0) == 0) read.push_back(line.substr(6));
    }
    EXPECT_EQ(read, std::vector<std::string>{path_to_utf8(community / "b-eham" / "a.bgl")});
    for (const fs::path& unlisted : {locked, streamed}) {
        const std::string line = "===>  airports search in folder " + path_to_utf8(unlisted) +
                                 " aborted, cause: cannot list the folder: Permission denied";
        EXPECT_NE(folder.logText().find(line), std::string::npos) << line;
        EXPECT_NE(reportText().find(line), std::string::npos) << line;
    }
}

}  // namespace
