/*
 * These tests cover the shared message line in the main window model: normal messages, a sticky
 * error text, notices, how they age against secondsCounter, and what goes to the log. The window
 * model comes from g_mainWindow() and lives across tests, so the fixture clears each field under
 * messageMutex before and after every test. It also opens the log inside a temporary program
 * folder, where logAfterBanner reads it back. gf_messageLineText picks what is shown: the error
 * first, then a live notice, then the normal message.
 */
#include "foundation/message_line.h"
#include "foundation/log.h"
#include "foundation/window_model.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace mrw {
namespace {

class MessageLineTest : public ::testing::Test {
  protected:
    // folder is a member, so it exists before this body opens the log into it.
    MessageLineTest() {
        gf_openLog();
        reset();
    }
    ~MessageLineTest() override { reset(); }

    static void reset() {
        MainWindow& w = g_mainWindow();
        std::lock_guard lock(w.messageMutex);
        w.message.clear();
        w.errorMessage.clear();
        w.messageSecond = 0;
        w.notice.clear();
        w.noticeSecond = 0;
        w.secondsCounter = 0;
    }
    std::pair<std::string, std::string> texts() {
        MainWindow& w = g_mainWindow();
        std::lock_guard lock(w.messageMutex);
        return {w.message, w.errorMessage};
    }
    std::string logAfterBanner() {
        const std::string log = mrwtest::readFile(folder / "Log.txt");
        // The first log line is a banner. If there were no newline, npos + 1 wraps to 0 and the
        // whole log is returned.
        return log.substr(log.find('\n') + 1);
    }
    mrwtest::ProgramFolder folder;
};

// The flag decides whether a message is logged. An empty message clears the line, resets
// messageSecond to 0 and logs nothing.
TEST_F(MessageLineTest, NormalMessagesReplaceEachOtherAndLogOnRequest) {
    gf_setMessage("A", true);
    gf_setMessage("B", false);
    EXPECT_EQ(texts().first, "B");
    EXPECT_EQ(logAfterBanner(), "A\n");

    gf_setMessage("", true);
    EXPECT_EQ(texts().first, "");
    EXPECT_EQ(g_mainWindow().messageSecond, 0);
    EXPECT_EQ(logAfterBanner(), "A\n");
}

// messageSecond is max(counter, 1), so 0 can keep meaning that no message is set.
TEST_F(MessageLineTest, MessageSecondIsTheCounterButAtLeastOne) {
    gf_setMessage("at zero", false);
    EXPECT_EQ(g_mainWindow().messageSecond, 1);
    g_mainWindow().secondsCounter = 10;
    gf_setMessage("at ten", false);
    EXPECT_EQ(g_mainWindow().messageSecond, 10);
}

// An error empties the normal message and its second. Later messages and clears leave it
// untouched, it is logged with an "Error " prefix, and only a new error replaces it.
TEST_F(MessageLineTest, ErrorTextIsStickyAndBlocksNormalMessages) {
    gf_setMessage("normal", false);
    gf_setErrorMessage("E");
    EXPECT_EQ(texts(), std::make_pair(std::string(), std::string("E")));
    EXPECT_EQ(g_mainWindow().messageSecond, 0);

    gf_setMessage("A", true);
    gf_clearMessage();
    EXPECT_EQ(texts(), std::make_pair(std::string(), std::string("E")));
    EXPECT_EQ(logAfterBanner(), "Error E\n");

    gf_setErrorMessage("F");
    EXPECT_EQ(texts().second, "F");
}

// A notice shows over the normal messages, which go on beneath it; each ages on its own, so the
// latest message still due shows once the notice has gone.
TEST_F(MessageLineTest, ANoticeShowsOverNormalMessagesUntilItAges) {
    // B is cleared before C arrives, so C with its second of 20 is the message still due once the
    // notice has gone.
    MainWindow& w = g_mainWindow();
    const auto shown = [] { return gf_messageLineText().text; };
    w.secondsCounter = 10;
    gf_setNotice("N");
    gf_setMessage("A", true);
    EXPECT_EQ(shown(), "N");
    w.secondsCounter = 20;
    gf_setMessage("B", false);
    gf_clearMessage();
    gf_setMessage("C", false);
    EXPECT_EQ(shown(), "N");
    EXPECT_EQ(logAfterBanner(), "A\n");  // the notice is not logged

    struct Beat {
        std::int32_t counter;
        const char* shown;
    };
    // The notice set at 10 goes at 35, not at 34; C, set at 20, at 45.
    for (const Beat beat : {Beat{34, "N"}, Beat{35, "C"}, Beat{44, "C"}, Beat{45, ""}}) {
        w.secondsCounter = beat.counter;
        // An item lasts while the counter minus its second is under 25: 34 - 10 = 24 keeps N, 35 -
        // 10 = 25 drops it.
        gf_ageMessageLine();
        EXPECT_EQ(shown(), beat.shown) << beat.counter;
    }
    EXPECT_FALSE(gf_messageLineText().error);
}

// Raising the error zeroes noticeSecond, and the notice M set during the error is refused, so
// clearing the error leaves nothing to show.
TEST_F(MessageLineTest, AnErrorTextHidesAndEndsANoticeAndRefusesNewOnes) {
    gf_setNotice("N");
    gf_setErrorMessage("E");
    EXPECT_EQ(gf_messageLineText().text, "E");
    EXPECT_TRUE(gf_messageLineText().error);
    gf_setNotice("M");
    gf_clearErrorMessage();
    EXPECT_EQ(gf_messageLineText().text, "");
    EXPECT_EQ(g_mainWindow().noticeSecond, 0);
}

}  // namespace
}  // namespace mrw
