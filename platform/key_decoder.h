// Turns the bytes a terminal sends for its keys into the door's keys: one
// character (code page 437), or character 0 followed by the PC scan code for
// an extended key (F1-F12, Alt-letters, arrows, Home/End/PgUp/PgDn,
// Ins/Del).
//
// Every common encoding is known at once, whatever TERM says: xterm and its
// kin (ESC O P, ESC [ 15 ~, with or without modifiers), the VT220 and rxvt
// forms (ESC [ 11 ~, ESC [ 7 ~), the Linux console (ESC [ [ A) and what
// tmux and screen send. Alt with a letter arrives as ESC and the letter. A
// key may be split over several reads: its first bytes are held until the
// rest comes. An ESC with nothing after it is the Esc key once a short
// wait has passed; an unknown sequence is dropped whole, never typed.
// Other characters arrive as UTF-8 and become their code page 437 byte.
#pragma once

#include <deque>
#include <string>

namespace kv {

// The bytes of a key begun and not yet complete, and since when they wait.
struct KeyDecoder {
  std::string held;
  double heldSince = 0;  // seconds, on the caller's clock
};

// How long a lone ESC waits for a following byte before it is the Esc key.
constexpr double kLoneEscSeconds = 0.05;
// How long the start of a longer sequence waits for its end.
constexpr double kHeldSequenceSeconds = 0.5;

// Takes bytes read from the terminal at the moment now (seconds) and
// appends every key they complete to keys.
void FeedKeyBytes(KeyDecoder& decoder, const std::string& bytes, double now,
                  std::deque<std::string>& keys);
// Settles bytes that have waited long enough with nothing after them: a
// lone ESC becomes Esc, ESC O becomes Alt-O, anything else is dropped.
void ExpireKeyBytes(KeyDecoder& decoder, double now, std::deque<std::string>& keys);
// Milliseconds until the held bytes are settled; -1 when none are held.
int KeyWaitMs(const KeyDecoder& decoder, double now);

}  // namespace kv
