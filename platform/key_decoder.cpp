// Terminal key sequences to the door's keys.
#include "platform/key_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/video.h"

namespace kv {

namespace {

constexpr char kEsc = 0x1B;
constexpr size_t kIncomplete = 0;
constexpr size_t kLongestSequence = 24;  // longer unfinished sequences are dropped

// PC scan codes.
constexpr int kF1 = 59, kF6 = 64, kF11 = 133, kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75,
              kRight = 77, kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;

std::string Extended(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

// Alt with a letter: the scan code of the letter's key on the PC keyboard.
std::string AltLetter(char letter) {
  static const char kRows[] = "qwertyuiop\0\0\0\0asdfghjkl\0\0\0\0\0zxcvbnm";
  char lower = static_cast<char>(letter | 0x20);
  for (int i = 0; i < static_cast<int>(sizeof kRows) - 1; ++i) {
    if (kRows[i] == lower) return Extended(16 + i);
  }
  return "";
}

// The final letter of ESC [ ... or ESC O ...: arrows, Home/End, F1-F4.
std::string LetterKey(char final) {
  switch (final) {
    case 'A':
      return Extended(kUp);
    case 'B':
      return Extended(kDown);
    case 'C':
      return Extended(kRight);
    case 'D':
      return Extended(kLeft);
    case 'H':
      return Extended(kHome);
    case 'F':
      return Extended(kEnd);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return Extended(kF1 + final - 'P');
    default:
      return "";
  }
}

// ESC [ n ~ of the VT220, xterm and rxvt.
std::string TildeKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return Extended(kHome);
    case 2:
      return Extended(kIns);
    case 3:
      return Extended(kDel);
    case 4:
    case 8:
      return Extended(kEnd);
    case 5:
      return Extended(kPgUp);
    case 6:
      return Extended(kPgDn);
    default:
      break;
  }
  if (n >= 11 && n <= 15) return Extended(kF1 + n - 11);
  if (n >= 17 && n <= 21) return Extended(kF6 + n - 17);
  if (n == 23 || n == 24) return Extended(kF11 + n - 23);
  return "";
}

// The keypad in application mode (ESC O p ... ESC O y and its signs).
std::string KeypadKey(char final) {
  if (final >= 'p' && final <= 'y') return std::string(1, static_cast<char>('0' + final - 'p'));
  switch (final) {
    case 'M':
      return "\r";
    case 'j':
      return "*";
    case 'k':
      return "+";
    case 'l':
      return ",";
    case 'm':
      return "-";
    case 'n':
      return ".";
    case 'o':
      return "/";
    default:
      return LetterKey(final);
  }
}

// ESC [ at b[i]: the bytes it takes, kIncomplete when its end has not come.
size_t ParseCsi(const std::string& b, size_t i, std::deque<std::string>& keys) {
  size_t j = i + 2;
  if (j < b.size() && b[j] == '[') {  // the Linux console's F1-F5: ESC [ [ A ... E
    if (j + 1 >= b.size()) return kIncomplete;
    char final = b[j + 1];
    if (final >= 'A' && final <= 'E') keys.push_back(Extended(kF1 + final - 'A'));
    return 4;
  }
  while (j < b.size() && b[j] >= 0x20 && b[j] <= 0x3F) ++j;  // parameters, modifiers
  if (j >= b.size()) return kIncomplete;
  unsigned char final = static_cast<unsigned char>(b[j]);
  if (final < 0x40 || final > 0x7E) return j - i;  // broken: drop what came before
  int first = std::atoi(b.substr(i + 2, std::min<size_t>(j - i - 2, 5)).c_str());
  std::string key = final == '~' ? TildeKey(first) : LetterKey(static_cast<char>(final));
  if (!key.empty()) keys.push_back(key);
  return j + 1 - i;
}

// ESC O at b[i]: SS3 keys, optionally with a modifier digit before the letter.
size_t ParseSs3(const std::string& b, size_t i, std::deque<std::string>& keys) {
  size_t j = i + 2;
  while (j < b.size() && ((b[j] >= '0' && b[j] <= '9') || b[j] == ';')) ++j;
  if (j >= b.size()) return kIncomplete;
  std::string key = KeypadKey(b[j]);
  if (!key.empty()) keys.push_back(key);
  return j + 1 - i;
}

size_t ParseEscape(const std::string& b, size_t i, std::deque<std::string>& keys) {
  if (i + 1 >= b.size()) return kIncomplete;
  char next = b[i + 1];
  if (next == '[') return i + 2 >= b.size() ? kIncomplete : ParseCsi(b, i, keys);
  if (next == 'O') return i + 2 >= b.size() ? kIncomplete : ParseSs3(b, i, keys);
  std::string alt = (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z')
                        ? AltLetter(next) : "";
  if (!alt.empty()) {
    keys.push_back(alt);
    return 2;
  }
  keys.push_back("\x1b");  // Esc, then whatever followed it as a key of its own
  return 1;
}

// The code page 437 byte that shows a code point, or -1.
int Cp437Byte(char32_t code) {
  for (int byte = 128; byte < 256; ++byte) {
    if (Cp437ToUnicode(static_cast<uint8_t>(byte)) == code) return byte;
  }
  return -1;
}

size_t ParseUtf8(const std::string& b, size_t i, std::deque<std::string>& keys) {
  unsigned char lead = static_cast<unsigned char>(b[i]);
  size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (lead < 0xC2 || lead > 0xF4) return 1;  // not the start of a character
  char32_t code = lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    if (i + k >= b.size()) return kIncomplete;
    unsigned char c = static_cast<unsigned char>(b[i + k]);
    if ((c & 0xC0) != 0x80) return k;  // broken: drop the bytes before c
    code = (code << 6) | (c & 0x3F);
  }
  int byte = Cp437Byte(code);
  if (byte >= 0) keys.push_back(std::string(1, static_cast<char>(byte)));
  return length;
}

size_t ParseOne(const std::string& b, size_t i, std::deque<std::string>& keys) {
  unsigned char c = static_cast<unsigned char>(b[i]);
  if (c == kEsc) return ParseEscape(b, i, keys);
  if (c >= 0x80) return ParseUtf8(b, i, keys);
  switch (c) {
    case 0:  // Ctrl-@ would read as the first half of an extended key
      break;
    case 8:
    case 127:  // what the Backspace key sends on most Linux terminals
      keys.push_back("\b");
      break;
    case 10:
    case 13:
      keys.push_back("\r");
      break;
    default:
      keys.push_back(std::string(1, static_cast<char>(c)));
  }
  return 1;
}

double HoldLimit(const KeyDecoder& decoder) {
  return decoder.held == "\x1b" ? kLoneEscSeconds : kHeldSequenceSeconds;
}

}  // namespace

void FeedKeyBytes(KeyDecoder& decoder, const std::string& bytes, double now,
                  std::deque<std::string>& keys) {
  if (bytes.empty()) return;
  if (decoder.held.empty()) decoder.heldSince = now;
  std::string b = decoder.held + bytes;
  size_t i = 0;
  while (i < b.size()) {
    size_t used = ParseOne(b, i, keys);
    if (used == kIncomplete) break;
    i += used;
  }
  decoder.held = b.substr(i);
  if (decoder.held.size() > kLongestSequence) decoder.held.clear();
  if (i > 0) decoder.heldSince = now;
}

void ExpireKeyBytes(KeyDecoder& decoder, double now, std::deque<std::string>& keys) {
  if (decoder.held.empty() || now - decoder.heldSince < HoldLimit(decoder)) return;
  if (decoder.held == "\x1b") keys.push_back("\x1b");
  if (decoder.held == "\x1bO") keys.push_back(AltLetter('o'));
  decoder.held.clear();
}

int KeyWaitMs(const KeyDecoder& decoder, double now) {
  if (decoder.held.empty()) return -1;
  double left = decoder.heldSince + HoldLimit(decoder) - now;
  return std::max(0, static_cast<int>(std::ceil(left * 1000.0)));
}

}  // namespace kv
