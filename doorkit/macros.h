// Text macros ("@USER@", "@WAIT@", ...) and display files. Macros are
// expanded while a text is sent; PlainText gives a text as it will read on
// screen, for measuring. DoorFunction serves the proper-case name, the More
// prompt and the Press-a-key prompt through DoorState's FunctionName,
// FunctionArg and FunctionResult.
#pragma once

#include <string>

namespace kv {

// The expansion of a macro (both "@" signs included), or "". "@WAIT@" and
// "@MORE@" wait for a key (the Press-a-key and the More prompt).
std::string ExpandMacro(const std::string& text);
// ExpandMacro for the macros that never wait: "" for "@WAIT@" and "@MORE@".
std::string MacroText(const std::string& text);
// ShowText, stopping at each "@WAIT@" and "@MORE@" for the prompt (the
// More prompt takes any key; its answer is not used here).
void ShowTextAndPauses(const std::string& text);
// The text with colour codes dropped and macros expanded (MacroText).
std::string PlainText(const std::string& text);
// Runs the request in FunctionName ("NAME", "MORE", "PRES").
void DoorFunction();
// Shows a text file to the caller, with a More prompt every 24 lines when
// paging is 1 and a Press-a-key prompt at the end when pressAtEnd is 1.
void ShowFile(const std::string& name, int paging, int pressAtEnd);
// flag 1 and the key when a local key waits, else 0 and "".
void KeyPressed(int& flag, std::string& key);
// Erases the current line back to column 1 on both screens.
void EraseLine();

}  // namespace kv
