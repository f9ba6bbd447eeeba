#pragma once
// The message line of the main window: a normal message that ages out, a notice shown over it for
// as long (the normal messages go on beneath it, and the latest shows once the notice has aged), and
// a sticky error text that hides both and refuses new normal messages and notices. Any thread may
// call these.

#include <string>
#include <string_view>

namespace mrw {

// Shows a normal message (an empty text clears it) unless an error text is shown; logs a
// non-empty text as a plain line when `log` is set.
void gf_setMessage(std::string_view text, bool log);
// Clears the normal message unless an error text is shown.
void gf_clearMessage();
// Shows a notice, not logged, unless an error text is shown: for what the user must read even while
// a run starts, whose own first messages would replace a normal message at once.
void gf_setNotice(std::string_view text);
// Shows the sticky error text, empties the normal message and the notice, and logs "Error {}".
void gf_setErrorMessage(std::string_view text);
// Empties the sticky error text and repaints the line: only for the events that end an error (a
// typed packages folder, the second phase of a parking update, the restart path of the run end).
void gf_clearErrorMessage();

// The ageing, once a run second (after the main loop counts it): the normal message and the notice
// each go 25 seconds after they were set.
void gf_ageMessageLine();

// What the line shows: the error text, else the notice, else the normal message.
struct MessageLineText {
    std::string text;
    bool error = false;
};
MessageLineText gf_messageLineText();

}  // namespace mrw
