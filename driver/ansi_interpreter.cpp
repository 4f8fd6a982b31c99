// The ANSI sequence parser: a three-state machine fed one byte at a time.
#include "driver/ansi_interpreter.h"

namespace kv {

namespace {

constexpr uint8_t kEsc = 27;

void ClearParams(AnsiParser& parser) {
  for (int& p : parser.params) p = 0;
  parser.index = 0;
}

}  // namespace

void AnsiReset(AnsiParser& parser) {
  parser.state = AnsiParser::kNormal;
  ClearParams(parser);
}

AnsiEvent AnsiFeed(AnsiParser& parser, uint8_t c) {
  switch (parser.state) {
    case AnsiParser::kNormal:
      if (c != kEsc) return AnsiEvent::kPlain;
      parser.state = AnsiParser::kAfterEsc;
      ClearParams(parser);
      return AnsiEvent::kSwallowed;

    case AnsiParser::kAfterEsc:
      if (c == '[') {
        parser.state = AnsiParser::kInSequence;
        return AnsiEvent::kSwallowed;
      }
      // Not a sequence after all: the ESC is dropped, the byte shown.
      parser.state = AnsiParser::kNormal;
      return AnsiEvent::kPlain;

    case AnsiParser::kInSequence:
      if (c == '=') return AnsiEvent::kSwallowed;
      if (c >= '0' && c <= '9') {
        int& p = parser.params[parser.index];
        p = p * 10 + (c - '0');
        if (p > kAnsiParamCap) p = kAnsiParamCap;
        return AnsiEvent::kSwallowed;
      }
      if (c == ';') {
        if (parser.index < kAnsiMaxParams - 1) ++parser.index;
        return AnsiEvent::kSwallowed;
      }
      // Every other byte ends the sequence; the screen decides whether it
      // is a command it knows or a character to show.
      parser.state = AnsiParser::kNormal;
      return AnsiEvent::kFinal;
  }
  return AnsiEvent::kPlain;
}

int AnsiCurrentParam(const AnsiParser& parser) { return parser.params[parser.index]; }

}  // namespace kv
