// Text macros ("@USER@", "@WAIT@", ...) and display files. Macros are
// expanded while a text is sent; PlainText gives a text as it will read on
// screen, for measuring. DoorFunction serves the proper-case name, the More
// prompt and the Press-a-key prompt.
#pragma once

#include <string>
#include <string_view>

#include "doorkit/door_state.h"

namespace kv {

// The expansion of a macro (both "@" signs included), or "". "@WAIT@" and
// "@MORE@" wait for a key (the Press-a-key and the More prompt).
std::string ExpandMacro(const std::string& text);
// ExpandMacro for the macros that never wait: "" for "@WAIT@" and "@MORE@".
std::string MacroText(const std::string& text);
// True for "@WAIT@" and "@MORE@", the macros that wait for a key.
bool IsPauseMacro(std::string_view macro);
// ShowText, stopping at each "@WAIT@" and "@MORE@" for the prompt (the
// More prompt takes the keys in moreKeys; its answer is not used here).
void ShowTextAndPauses(const std::string& text, const std::string& moreKeys = AllCharacters());
// The text with colour codes dropped and macros expanded (MacroText).
std::string PlainText(const std::string& text);
// Runs a request (its first four letters count, in either case) and gives
// its answer: "NAME" the argument in proper case; "MORE" the More prompt,
// which takes the keys in argument, and Y, N or C (any other key counts as
// Y); "PRES" the Press-a-key prompt, which takes any key, and "".
std::string DoorFunction(const std::string& request, const std::string& argument = "");
// Shows a text file to the caller, with a More prompt every 24 lines when
// paging is 1 (taking the keys in moreKeys) and a Press-a-key prompt at the
// end when pressAtEnd is 1.
void ShowFile(const std::string& name, int paging, int pressAtEnd, const std::string& moreKeys = AllCharacters());
// flag 1 and the key when a local key waits, else 0 and "".
void KeyPressed(int& flag, std::string& key);
// Erases the current line back to column 1 on both screens.
void EraseLine();

}  // namespace kv
