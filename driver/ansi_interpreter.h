// The byte-level parser of the ANSI sequences that the local screen
// understands: ESC "[" followed by numeric parameters separated by ";" and
// one final character. The parser owns only its own small state (which part
// of a sequence it is in and the parameters read so far), one per window, so
// a sequence split across several writes is taken up where it stopped. It
// never touches the screen: it tells its caller whether a byte is a plain
// character to show, part of a sequence, or the final character that
// completes one.
#pragma once

#include <cstdint>

namespace kv {

constexpr int kAnsiMaxParams = 10;
// Parameters stop growing here, so that a long run of digits cannot overflow.
constexpr int kAnsiParamCap = 9999;

struct AnsiParser {
  enum State : uint8_t { kNormal, kAfterEsc, kInSequence };
  State state = kNormal;
  int params[kAnsiMaxParams] = {};
  int index = 0;  // the parameter that digits currently build
};

enum class AnsiEvent {
  kSwallowed,  // the byte belongs to a sequence still being read
  kPlain,      // the byte is an ordinary character to store
  kFinal,      // the byte ends a sequence; the parameters are in the parser
};

// Forgets any half-read sequence.
void AnsiReset(AnsiParser& parser);
// Takes one byte and says what it is; after kFinal the parser is back in
// its normal state with the sequence's parameters still readable.
AnsiEvent AnsiFeed(AnsiParser& parser, uint8_t c);
// The parameter that was being built when the sequence ended.
int AnsiCurrentParam(const AnsiParser& parser);

}  // namespace kv
