// The sysop's chat with the caller, which lives inside DoorInput: the
// greeting and closing lines, what is put aside while the chat runs, and
// the word wrap of chat lines.
#pragma once

#include <string>

namespace kv {

// What DoorInput puts aside while a chat runs.
struct ChatState {
  int on = 0;
  int startSecond = 0;
  std::string savedInput;
  std::string savedEchoText;
  int savedMaxLen = 0;
  // 1 once the line at the cursor has been wrapped (or found to hold no
  // blank); a key typed or a new line makes it 0 again. Without it a line
  // with no blank would be wrapped on every pass while the cursor stays in
  // column 79, and no key would ever be read.
  int wrapped = 0;
};

// Greets the caller and turns the input into a chat line of any length.
void ChatStart(ChatState& chat, int& maxLen);
// Says goodbye, restores the input and gives the chat's minutes back.
void ChatEnd(ChatState& chat, int& maxLen);
// Moves the unfinished last word of a chat line onto a new line. A line
// with no blank is not broken: typing goes on past the edge (the screens
// wrap it) and InputText starts afresh.
void ChatWrap(ChatState& chat);

}  // namespace kv
