// The caller's keys as today's terminal programs send them, turned into the
// door's keys one byte at a time (the state is kept in gDoor, so a key split
// over several reads just works):
//
// - DEL (7Fh), which most terminals send for Backspace, erases like BS.
// - Cursor and function-key sequences (ESC [ A, ESC O P, ESC [ 3 ~, ...) are
//   read whole and dropped, never left as letters or digits in an answer;
//   Alt with a key (ESC and the key at once) is dropped too, and the Esc key
//   alone is ignored.
// - Enter ends a line however it comes: CR, CR LF, CR NUL or a bare LF; the
//   LF or NUL after a CR is not a second Enter. Other NULs are dropped.
// - A UTF-8 caller's characters become their code page 437 byte.
#pragma once

#include <string>

namespace kv {

// A sequence waits at most this long for its next byte; after that the ESC
// it began with was the Esc key, and the byte is a key of its own.
constexpr double kCallerSequenceSeconds = 0.5;
// A printable byte this close after ESC is Alt with that key.
constexpr double kCallerAltSeconds = 0.05;

// Takes one byte the caller sent at the moment now (seconds, monotonic).
// True, with key set, when the byte completes a key; false when it began or
// continued a key, or was dropped.
bool TakeCallerByte(char byte, double now, std::string& key);

}  // namespace kv
