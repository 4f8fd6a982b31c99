// The telnet layer: the client's commands never reach the door as keys,
// whichever way the bytes are split across reads, and 0xFF goes out
// doubled.
#include "driver/telnet_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kv {
namespace {

// Takes ints so that values above 127 can be listed without a cast, and appends them one by one so
// that a 0 in the middle is kept, where a C string would end.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

TEST(TelnetFilterTest, CommandsAreDroppedAndEnterIsOneCr) {
  const int IAC = 255, SB = 250, SE = 240, WILL = 251, WONT = 252, DO = 253, DONT = 254;
  struct Case {
    const char* name;
    std::string in;
    std::string keys;
  } cases[] = {
      {"plain keys", "dt20", "dt20"},
      {"negotiation", Bytes({'a', IAC, DO, 1, IAC, WILL, 3, IAC, WONT, 'x', IAC, DONT, 'y', 'b'}), "ab"},
      {"subnegotiation", Bytes({'a', IAC, SB, 24, 0, 'X', 'T', IAC, IAC, IAC, SE, 'b'}), "ab"},
      {"two-byte commands", Bytes({IAC, 241, 'a', IAC, 246, IAC, 249, 'b'}), "ab"},
      {"a data byte 255", Bytes({IAC, IAC}), Bytes({IAC})},
      {"CR NUL", std::string("1\r\0" "2", 4), "1\r2"},
      {"CR LF", "1\r\n2", "1\r2"},
      {"bare CR, CR CR", "1\r2\r\r", "1\r2\r\r"},
      {"LF alone stays", "\n", "\n"},
      {"CR then a command", Bytes({'\r', IAC, 241, 0}), std::string("\r\0", 2)},
      {"SB without SE ends at the next command", Bytes({IAC, SB, 31, 0, IAC, WILL, 1, 'k'}), "k"},
  };
  for (const Case& c : cases) {
    // A fresh state for each case, since a command left open by one could swallow bytes of the
    // next.
    TelnetState whole;
    std::string keys;
    TelnetDecode(whole, c.in.data(), c.in.size(), keys);
    EXPECT_EQ(keys, c.keys) << c.name;
    // The same bytes one at a time.
    TelnetState split;
    std::string oneByOne;
    // Only the state links one call to the next: an IAC or CR that ends one read decides what the
    // following byte means. Keys are appended, so oneByOne gathers the whole result.
    for (char b : c.in) TelnetDecode(split, &b, 1, oneByOne);
    EXPECT_EQ(oneByOne, c.keys) << c.name << " split";
  }
}

TEST(TelnetFilterTest, EscapeDoublesEveryFF) {
  std::string out;
  std::string in = Bytes({'a', 255, 255, 0, 196});
  // Five bytes become seven: each 255 turns into a pair, while 0 and 196 pass unchanged.
  TelnetEscape(in.data(), in.size(), out);
  EXPECT_EQ(out, Bytes({'a', 255, 255, 255, 255, 0, 196}));
}

}  // namespace
}  // namespace kv
