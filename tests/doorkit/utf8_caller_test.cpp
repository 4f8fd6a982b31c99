// A UTF-8 caller: code page 437 out as UTF-8, UTF-8 keys back into code
// page 437, through the toolkit's port on a line the board handed over.
#include "doorkit/utf8_caller.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "doorkit/door_port.h"
#include "doorkit/door_state.h"
#include "doorkit/door_startup.h"
#include "door_fixture.h"
#include "driver/serial.h"

namespace kv {
namespace {

TEST(Utf8CallerTest, CodePage437GoesOutAsUtf8) {
  struct Case {
    std::string cp437;
    std::string utf8;
  } cases[] = {
      {"plain \r\n\x1b[1;33m\x0c\x07", "plain \r\n\x1b[1;33m\x0c\x07"},  // controls pass
      {"\xC4\xC4", "\u2500\u2500"},                                      // the rules
      {"\xC9\xCD\xBB\xB3\xDB\xB0", "\u2554\u2550\u2557\u2502\u2588\u2591"},  // frames, blocks
      {"\x82\x84\x9C\xE1", "\u00e9\u00e4\u00a3\u00df"},                  // letters, pound, sharp s
      {"\xFF", "\u00a0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8FromCp437(c.cp437), c.utf8) << c.cp437;
}

TEST(Utf8CallerTest, Utf8KeysComeBackAsCodePage437) {
  struct Case {
    std::string typed;
    std::string keys;
  } cases[] = {
      {"dt20\r", "dt20\r"},
      {"\u00e9\u00e4", "\x82\x84"},
      {"\u2500", "\xC4"},
      {"\u20ac\U0001F600", "??"},      // no such character in code page 437
      {"\xC3" "a", "a"},               // a sequence broken off is dropped
      {"\x80\x82", "\x80\x82"},        // code page 437 bytes after all
  };
  for (const Case& c : cases) {
    std::string pending, keys;
    for (char b : c.typed) {
      std::string key;
      if (TakeUtf8Byte(pending, b, key)) keys += key;
    }
    EXPECT_EQ(keys, c.keys) << c.typed;
    EXPECT_TRUE(pending.empty()) << c.typed;
  }
}

// What the far end of a socket has received within a second.
std::string FarEnd(int fd) {
  std::string got;
  pollfd p{fd, POLLIN, 0};
  while (::poll(&p, 1, 1000) > 0) {
    char buf[256];
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
    if (got.size() >= 6) break;
  }
  return got;
}

class HandedOverLineTest : public DoorTest {};

// A caller handed over on a socket is remote even when the drop file says
// local, and the UTF8 option converts both ways on that line.
TEST_F(HandedOverLineTest, SocketLineWithUtf8) {
  int sv[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  gDoor.DropType = "DOORSYS";
  gDoor.BaudRate = 1;  // "COM0:" in DOOR.SYS
  gDoor.ComPort = 0;
  gDoor.LineHandle = sv[0];
  gDoor.LineTelnet = 1;
  gDoor.Utf8Caller = 1;
  CommonStepsAfterReading();
  EXPECT_EQ(gDoor.BaudRate, 38400);
  EXPECT_EQ(gDoor.ComPort, 1);

  RemoteWrite("\xC4\xFF");
  EXPECT_EQ(FarEnd(sv[1]), "\u2500\u00a0");
  ASSERT_EQ(::write(sv[1], "\xC3\xA9", 2), 2);
  std::string key;
  for (int i = 0; i < 100 && key.empty(); ++i) {
    RemoteKey(key);
    if (key.empty()) ::usleep(10000);
  }
  EXPECT_EQ(key, "\x82");
  ComRemoveDriver();
  ::close(sv[0]);
  ::close(sv[1]);
}

}  // namespace
}  // namespace kv
