// Text that a caller wrote is data, never markup. Names, notes and every
// other text that came from a caller (through a drop file, a note, the bank
// files or the keyboard) are shown as typed: no colour code or macro in
// them is expanded, and no control byte reaches anyone's screen.
//
// When to use which:
// - CallerText(text) on every piece of caller text that becomes part of a
//   text printed with DoorPrint, DoorPrintPlain, ShowText or ShowLines,
//   including prompts: "From " + CallerText(name) + ":". The door's own
//   codes around it still work; inside it an "@" shows as "@".
// - HarmlessText(text) where caller text is written without those print
//   routines (the local status line, a log line).
#pragma once

#include <string>

namespace kv {

// The bytes that mark a piece of caller text inside a printed text. They
// are control bytes, so CallerText never lets a caller's own text hold one.
constexpr char kCallerTextStart = '\x0E';
constexpr char kCallerTextEnd = '\x0F';

// The text with every control byte (0-31 and 127) shown as "?", and the
// bytes 80h-9Fh too while a caller is on a line that passes them raw (his
// terminal may obey them as C1 controls); a local caller and a UTF-8
// caller see their code page 437 letters.
std::string HarmlessText(const std::string& text);
// The text made harmless and marked, so that the print routines show it
// exactly as it reads, codes and macros included.
std::string CallerText(const std::string& text);

}  // namespace kv
