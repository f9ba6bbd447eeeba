/*
 * Tests the program's start. It reads the production switch from the command line, places the main
 * window from saved coordinates, and sets aside an unreadable parameters file. It also ends when
 * another instance runs, reports a log that cannot be opened and makes the data directory. The
 * window tests use the main window fixture and create the window themselves once saved values are
 * written. The entry point tests point XDG_RUNTIME_DIR at a folder of their own, so the
 * single-instance lock is theirs alone. The data directory tests move the real directory aside and
 * restore it afterwards.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/main_window.h"
#include "app/main_window_fixture.h"
#include "app/process_entry.h"
#include "app/process_entry_internal.h"
#include "foundation/file_system.h"
#include "foundation/text_encoding.h"
#include "platform/system/message_box.h"
#include "platform/system/single_instance.h"
#include "support/logged_program_folder.h"
#include "support/process_data_directory.h"
#include "support/scoped_environment.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using mrwtest::MainWindowTest;

// Only the "--" and "/" forms of "production" and "no-production" count, in any case, and the last
// one given wins. For example, "--no-production" then "/Production" gives true. A single dash or a
// longer word such as "--productionx" is ignored, and no switch at all gives nullopt.
TEST(ProductionSwitchTest, TheLastProductionSwitchWinsWithoutRegardToCase) {
    struct Case {
        std::vector<std::u16string> arguments;
        std::optional<bool> wanted;
    };
    const Case cases[] = {
        {{}, std::nullopt},
        {{u"--PRODUCTION"}, true},
        {{u"/production", u"--no-production"}, false},
        {{u"--no-production", u"/Production"}, true},
        {{u"-production"}, std::nullopt},
        {{u"--production", u"other", u"--productionx"}, true},
        {{u"/NO-PRODUCTION"}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mrw::gf_productionSwitch(c.arguments), c.wanted) << c.arguments.size() << " arguments";
    }
}

// The window is not created in SetUp, so each case can write saved coordinates before calling
// createWindow.
class WindowPlacementTest : public MainWindowTest {
  protected:
    void SetUp() override {
        createWindowInSetUp = false;
        MainWindowTest::SetUp();
    }
    RECT windowRect() const {
        RECT rect{};
        GetWindowRect(window(), &rect);
        return rect;
    }
};

// Each row gives the saved X and Y and the corner expected. In-range values are kept. A saved Y of
// 20 is raised to 48. Saved values of 5000 are pulled in to 48 pixels inside the work area's right
// and bottom edges, and -10 becomes 48. The window size stays 880 by 516 in every case.
TEST_F(WindowPlacementTest, SavedPositionsAreRepairedAndKeptOnTheMonitor) {
    struct Case {
        std::int32_t savedX;
        std::int32_t savedY;
        LONG left;
        LONG top;
    };
    // The primary work area (1920 x 1080 at (0, 0) in the stand-in); the window does not exist yet
    // when the rule runs, so the corner itself stays 48 pixels inside.
    const RECT work = mrwtest::primaryWorkArea();
    const Case cases[] = {
        {100, 200, 100, 200}, {-40000, 60, 400, 60},  // read as the minimum, replaced by the fallback
        {30000, 50, 400, 50},                         // the maximum, the same
        {400, 20, 400, 48},   {5000, 5000, work.right - 48, work.bottom - 48},
        {-10, -10, 48, 48},
    };
    for (const Case& c : cases) {
        mrwtest::writeSavedInts({{"MAIN_WINDOW_X", c.savedX}, {"MAIN_WINDOW_Y", c.savedY}});
        createWindow();
        const RECT rect = windowRect();
        EXPECT_EQ(rect.left, c.left) << c.savedX;
        EXPECT_EQ(rect.top, c.top) << c.savedY;
        EXPECT_EQ(rect.right - rect.left, 880);
        EXPECT_EQ(rect.bottom - rect.top, 516);
        // Only a repaired X is checked against the saved value, which must now hold the corrected
        // left edge.
        if (c.left != c.savedX) {
            EXPECT_EQ(mrwtest::savedInt("MAIN_WINDOW_X"), c.left) << "the repair is saved";
        }
        // The window is destroyed so that the next row creates a fresh one from its own saved
        // values.
        DestroyWindow(window());
    }
}

// Without the parameters file, the window opens at the default corner (400, 20) and is visible.
TEST_F(WindowPlacementTest, WithoutParametersXmlTheWindowOpensAtTheDefaults) {
    fs::remove(mrw::g_parametersFile());
    createWindow();
    EXPECT_EQ(windowRect().left, 400);
    EXPECT_EQ(windowRect().top, 20);
    EXPECT_FALSE(fs::exists(mrw::g_parametersFile())) << "nothing is saved without the monitor check";
    EXPECT_TRUE(IsWindowVisible(window()));
}

// The file stops inside a tag, so it cannot be parsed. The window opens at the defaults. The
// file's unchanged text is moved to parameters0.xml in the data directory, and the failure is
// logged with its cause in parentheses.
TEST_F(WindowPlacementTest, AnUnparsableParametersXmlIsKeptAsGenerationZeroAndRemoved) {
    mrwtest::writeFile(mrw::g_parametersFile(), "<root><parameters><parameter name=");
    createWindow();
    EXPECT_EQ(windowRect().left, 400);
    EXPECT_EQ(windowRect().top, 20);
    EXPECT_FALSE(fs::exists(mrw::g_parametersFile()));
    const fs::path generation = mrw::g_dataDirectory() / "parameters0.xml";
    EXPECT_EQ(mrwtest::readFile(generation), "<root><parameters><parameter name=");
    EXPECT_NE(folder->logText().find("parameters.xml failed to load ("), std::string::npos);
    EXPECT_NE(folder->logText().find("). Saved as 0.xml and removed."), std::string::npos);
}

class EntryPointTest : public ::testing::Test {
  protected:
    void SetUp() override {
        mrwtest::useProcessDataDirectory();
        environment.set("XDG_RUNTIME_DIR", lockFolder.path().string());
    }
    mrwtest::TempDir lockFolder;  // the single-instance lock of this test alone
    mrwtest::ScopedEnvironment environment;
    mrwtest::ProgramFolder folder;
};

// The lock is already held under the same name, so wWinMain returns -1 before creating Log.txt and
// without any message box.
TEST_F(EntryPointTest, ASecondInstanceEndsAtOnceWritingNothing) {
    platform::SingleInstanceLock first("MRWV");
    ASSERT_EQ(first.state(), platform::InstanceLock::Acquired);
    platform::MessageBoxRecorder boxes;
    EXPECT_EQ(wWinMain(nullptr, nullptr, nullptr, 1), -1);
    EXPECT_FALSE(fs::exists(folder / "Log.txt"));
    EXPECT_TRUE(boxes.shown().empty());
}

// The test program's command line holds no production switch: the start switches the mode off.
TEST_F(EntryPointTest, WithoutASwitchTheStartSwitchesProductionModeOff) {
    // The class registered already (as by the window tests): the start ends after reading its
    // command line, before any window or run exists.
    ASSERT_TRUE(mrwtest::registerMainWindowClass());
    // The mode is set first, so the case can see the start turn it off.
    mrw::g_productionMode = true;  // as an earlier start may have left it
    // The start returns 1 here and leaves no window handle behind.
    EXPECT_EQ(mrw::gf_runApplication(nullptr), 1);
    EXPECT_FALSE(mrw::g_productionMode);
    EXPECT_EQ(mrw::g_mainWindowView().hwnd.load(), nullptr);
}

// A directory standing where Log.txt goes makes opening the log fail. The start shows exactly one
// message box with a non-empty text under the program's caption, returns 1 and creates no window.
TEST_F(EntryPointTest, ALogThatCannotBeOpenedShowsTheErrorAndEndsWithOne) {
    fs::create_directory(folder / "Log.txt");  // a folder where Log.txt should be written
    platform::MessageBoxRecorder boxes;
    EXPECT_EQ(wWinMain(nullptr, nullptr, nullptr, 1), 1);
    const auto shown = boxes.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown[0].text.empty());
    EXPECT_EQ(shown[0].caption, "Merrowvale");
    EXPECT_EQ(mrw::g_mainWindowView().hwnd.load(), nullptr) << "no window after a failed start";
}

// The data directory (in %APPDATA%) as a case leaves it, and back as it was afterwards.
class DataDirectoryTest : public ::testing::Test {
  protected:
    // Moves the data directory to a sibling folder so each case starts without it. TearDown
    // deletes what the case left and moves the original back.
    void SetUp() override {
        mrwtest::useProcessDataDirectory();
        fs::rename(mrw::g_dataDirectory(), kept());
    }
    void TearDown() override {
        fs::remove_all(mrw::g_dataDirectory());
        fs::rename(kept(), mrw::g_dataDirectory());
    }
    static fs::path kept() { return mrw::g_dataDirectory().parent_path() / "Merrowvale.kept"; }

    mrwtest::LoggedProgramFolder folder;
};

// An existing directory and a missing one both succeed silently. A file in the directory's place
// fails with the not_a_directory reason. That failure is named, with the path and its cause, both
// in a message box and in the log.
TEST_F(DataDirectoryTest, ADataDirectoryThatCannotBeMadeIsNamedWithItsCauseInAMessageBox) {
    struct Case {
        const char* name;
        void (*prepare)();
        bool made;
    };
    const Case cases[] = {
        {"there already", [] { fs::create_directory(mrw::g_dataDirectory()); }, true},
        {"missing", [] {}, true},
        {"a file in its place", [] { mrwtest::writeFile(mrw::g_dataDirectory(), "not a folder"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(mrw::g_dataDirectory());
        c.prepare();
        // The log length is taken before the call, so the search below finds only what this row
        // wrote.
        const std::size_t logBefore = folder.logText().size();
        platform::MessageBoxRecorder boxes;

        EXPECT_EQ(mrw::lf_makeDataDirectory(), c.made);

        EXPECT_EQ(fs::is_directory(mrw::g_dataDirectory()), c.made);
        const auto shown = boxes.shown();
        if (c.made) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        const std::string expected =
            fmt::format("Failed to create directory {}: {}", mrw::path_to_utf8(mrw::g_dataDirectory()),
                        std::make_error_code(std::errc::not_a_directory).message());
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, expected);
        EXPECT_EQ(shown[0].caption, "Merrowvale");
        EXPECT_NE(folder.logText().find(expected, logBefore), std::string::npos);
    }
}

}  // namespace
