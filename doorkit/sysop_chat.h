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
  std::string savedValidKeys;
  std::string savedEchoText;
  int savedMaxLen = 0;
};

// Greets the caller and turns the input into a chat line of any length.
void ChatStart(ChatState& chat, int& maxLen);
// Says goodbye, restores the input and gives the chat's minutes back.
void ChatEnd(ChatState& chat, int& maxLen);
// Moves the unfinished last word of a chat line onto a new line.
void ChatWrap();

}  // namespace kv
