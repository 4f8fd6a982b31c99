// Door input: reads a hot key or a line from whichever keyboard types, the
// caller's or the sysop's, while it keeps the call's time, the status line
// and the five-minute keyboard time-out (call_guard.h checks the call on
// every pass: the input is where a call ends). Also the small routines waiting
// rests on: the carrier test, one key from the caller, and a timed pause.
// Leaves the answer in InputText (a chat, sysop_chat.h, works on it too);
// reads FilterControlKeys, SuppressLineEnd (which it clears once used) and
// the door's typing colour, InputColour, of DoorState.
#pragma once

#include <string>

#include "doorkit/door_state.h"

namespace kv {

// Shows the prompt (colour 0-15, or -5 to keep the colours), sends
// lineEnds line ends, and reads the answer into InputText. maxLen -1 takes
// one key, 0 a line of any length, n > 0 a line of at most n characters.
// lineEnds 5 starts a sysop chat at once. Only the keys in validKeys are
// taken (besides Enter and backspace; a chat takes every key). What is
// typed shows in typingColour, -1 for the door's typing colour; the status
// line's window follows it while the input lasts.
void DoorInput(const std::string& prompt, int lineEnds, int maxLen, int colour,
               const std::string& validKeys = AllCharacters(), int typingColour = -1);
// The inactivity deadline of an input that starts now: the second of the
// day InactivitySeconds from now.
int NewDeadline();
// One character waiting from the caller, or "".
std::string CallerKey();
// 1 when the modem reports carrier; always 1 in local mode.
int CarrierPresent();
// Waits that many whole seconds; a hang-up meanwhile ends the call.
void Pause(int seconds);
// Waits that many whole seconds, or until the carrier goes (false then).
bool PauseWhileCarrier(int seconds);
// Shows a typed key on both screens (EchoText instead, when set).
void EchoKey(const std::string& key);
// Drops the last character of text and erases it on both screens.
void EraseLastChar(std::string& text);
// Erases from the cursor back to the given column on both screens.
void EraseBack(int column);

}  // namespace kv
