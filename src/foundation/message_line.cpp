/*
 * Keeps the main window's message line in the MainWindow state under its message mutex, and asks
 * for a repaint after each change. Normal messages and notices store the run second they were set.
 * gf_ageMessageLine, called once a run second, empties each one 25 seconds on. An error text
 * blocks both setters until gf_clearErrorMessage. gf_messageLineText picks what to show.
 */
#include "foundation/message_line.h"

#include "foundation/log.h"
#include "foundation/thread_safety.h"
#include "foundation/window_model.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>

namespace mrw {

namespace {

// Seconds a message or notice stays, counted in the run's secondsCounter.
constexpr std::int32_t kMessageBeats = 25;

// The second to store for a text set now: the run's second, at least 1; 0 for none.
std::int32_t lf_secondOf(std::string_view text) {
    // A text set in second 0 still stores 1, so 0 keeps meaning "nothing to age".
    return text.empty() ? 0 : std::max<std::int32_t>(1, g_mainWindow().secondsCounter.load());
}

}  // namespace

void gf_setMessage(std::string_view text, bool log) {
    MainWindow& window = g_mainWindow();
    {
        MutexLock lock(window.messageMutex);
        // While an error text stands, a new message is dropped entirely, neither stored nor
        // logged.
        if (!window.errorMessage.empty()) return;
        window.message = std::string(text);
        window.messageSecond = lf_secondOf(text);
    }
    // Logged and repainted after the lock is released.
    if (log && !text.empty()) gf_logLine(text);
    gf_windowModelChanged(WindowChange::MessageLine);
}

void gf_clearMessage() {
    gf_setMessage({}, false);
}

void gf_setNotice(std::string_view text) {
    MainWindow& window = g_mainWindow();
    {
        MutexLock lock(window.messageMutex);
        if (!window.errorMessage.empty()) return;
        window.notice = std::string(text);
        window.noticeSecond = lf_secondOf(text);
    }
    gf_windowModelChanged(WindowChange::MessageLine);
}

void gf_setErrorMessage(std::string_view text) {
    MainWindow& window = g_mainWindow();
    {
        MutexLock lock(window.messageMutex);
        window.message.clear();
        window.messageSecond = 0;
        window.notice.clear();
        window.noticeSecond = 0;
        window.errorMessage = std::string(text);
        gf_logLine(fmt::format("Error {}", text));
    }
    gf_windowModelChanged(WindowChange::MessageLine);
}

void gf_clearErrorMessage() {
    MainWindow& window = g_mainWindow();
    {
        MutexLock lock(window.messageMutex);
        window.errorMessage.clear();
    }
    gf_windowModelChanged(WindowChange::MessageLine);
}

void gf_ageMessageLine() {
    MainWindow& window = g_mainWindow();
    const std::int32_t counter = window.secondsCounter.load();
    const auto due = [counter](std::int32_t second) {
        // Set in second 15 and checked in second 40: 40 - 15 = 25, so it goes now. At second 39 it
        // stays.
        return second > 0 && counter - second >= kMessageBeats;
    };
    {
        MutexLock lock(window.messageMutex);
        const bool message = due(window.messageSecond);
        const bool notice = due(window.noticeSecond);
        // Nothing aged, so no repaint is asked for.
        if (!message && !notice) return;
        if (message) {
            window.message.clear();
            window.messageSecond = 0;
        }
        if (notice) {
            window.notice.clear();
            window.noticeSecond = 0;
        }
    }
    gf_windowModelChanged(WindowChange::MessageLine);
}

MessageLineText gf_messageLineText() {
    MainWindow& window = g_mainWindow();
    MutexLock lock(window.messageMutex);
    if (!window.errorMessage.empty()) return {window.errorMessage, true};
    // A stored notice hides the normal message. The message stays stored, so it shows again once
    // the notice ages.
    return {window.notice.empty() ? window.message : window.notice, false};
}

}  // namespace mrw
