// The toolkit's side of the port: opening it at the drop file's rate, the
// caller's keys, and a hang-up (or SIGHUP/SIGTERM from the BBS) ending the
// call from wherever the door waits.
#include "doorkit/door_port.h"

#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>
#include <sys/socket.h>
#include <poll.h>

#include <csignal>
#include <cstring>
#include <thread>
#include <vector>

#include "doorkit/call_guard.h"
#include "doorkit/call_time.h"
#include "doorkit/door_exit.h"
#include "doorkit/door_input.h"
#include "doorkit/door_output.h"
#include "doorkit/door_state.h"
#include "doorkit/macros.h"
#include "door_fixture.h"
#include "platform/files.h"
#include "remote_line.h"

namespace kv {
namespace {

using DoorPortTest = DoorTest;

speed_t DeviceSpeed(const std::string& device) {
  int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY);
  termios t{};
  ::tcgetattr(fd, &t);
  ::close(fd);
  return ::cfgetospeed(&t);
}

TEST(RateCodeTest, RatesAboveSixteenBitsAreHundreds) {
  struct Case {
    long rate;
    int code;
  } cases[] = {{300, 300},     {2400, 2400},   {19200, 19200}, {38400, -384},
               {57600, -576},  {76800, -768},  {115200, -1152}, {14400, 14400}};
  for (const Case& c : cases) EXPECT_EQ(RateCode(c.rate), c.code) << c.rate;
}

TEST_F(DoorPortTest, OpensAtTheDropFilesRateOrTheLockedOne) {
  struct Case {
    int32_t baud, locked;
    int dataBits;
    speed_t speed;
  } cases[] = {
      {19200, 0, 8, B19200}, {57600, 0, 8, B57600},     {38400, 0, 8, B38400},
      {2400, 0, 7, B2400},   {2400, 115200, 8, B115200},  // LOCKED: wins
  };
  for (const Case& c : cases) {
    RemoteLine line(false);
    gDoor.BaudRate = c.baud;
    gDoor.LockedBaud = c.locked;
    gDoor.DataBits = c.dataBits;
    EXPECT_FALSE(Ends([] { OpenPort("", ""); })) << c.baud << transcript_;
    EXPECT_EQ(DeviceSpeed(line.device()), c.speed) << c.baud;
    EXPECT_EQ(gDoor.BaudRate, c.locked != 0 ? c.locked : c.baud);
    ComRemoveDriver();
  }
}

TEST_F(DoorPortTest, OpenFailuresAreReportedAndEndTheProgram) {
  struct Case {
    int32_t baud;
    const char* device;  // nullptr: the line's own
    const char* irq;
    const char* addr;
    const char* message;  // nullptr: the port opens
  } cases[] = {
      {76800, nullptr, "", "", "Error -2 opening comm port"},
      {19200, "/nonexistent/ttyUSB0", "", "", "Error -9 opening comm port"},
      {19200, nullptr, "IRQ=16", "ADDR=&H2E8", "Not able to set new IRQ and Address"},
      {19200, nullptr, "IRQ=16", "", nullptr},  // only one of the two: table untouched
      {19200, nullptr, "IRQ=5", "ADDR=&H2E8", nullptr},
      {19200, nullptr, "IRQ=X", "ADDR=&H2E8", nullptr},  // no number: line 0
  };
  for (const Case& c : cases) {
    RemoteLine line(false);
    if (c.device != nullptr) ::setenv("KELVANE_COM1", c.device, 1);
    gDoor.BaudRate = c.baud;
    transcript_.clear();
    bool ended = Ends([&] { OpenPort(c.irq, c.addr); });
    EXPECT_EQ(ended, c.message != nullptr) << c.irq << transcript_;
    if (c.message != nullptr) {
      EXPECT_NE(transcript_.find(c.message), std::string::npos) << transcript_;
    }
    ComRemoveDriver();
  }
}

TEST_F(DoorPortTest, CallerKeysComeOneAtATime) {
  int count = 5;
  std::string key = "k";
  RemoteWaiting(count);  // local mode: nothing waits, nothing is read
  RemoteKey(key);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(key, "k");

  RemoteLine line;
  line.Type("ab");
  RemoteWaiting(count);
  EXPECT_EQ(count, 2);
  RemoteKey(key);
  EXPECT_EQ(key, "a");
  RemoteKey(key);
  RemoteKey(key);  // nothing more: unchanged
  EXPECT_EQ(key, "b");
  RemoteWaiting(count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(gDoor.CarrierLost, 0);
}

// What a display gathers reaches the caller whole and in the order
// written: a piece at a time once the line's share is kept, the rest before
// the door waits for a key or with the next write made without gathering;
// a line given up gets none of it.
TEST_F(DoorPortTest, GatheredBytesReachTheCallerInOrder) {
  RemoteLine line;
  GatherRemote(true);
  std::string lines;
  for (int i = 0; i < 20; ++i) {  // less than 240 bytes: all kept at 19200
    const std::string one = "line " + std::to_string(i) + "\r\n";
    lines += one;
    RemoteWrite(one);
  }
  EXPECT_EQ(line.Received(), "");
  RemoteWaitHandle();
  EXPECT_EQ(line.Received(), lines);

  RemoteWrite("kept, ");
  GatherRemote(false);
  RemoteWrite("then this");
  EXPECT_EQ(line.Received(), "kept, then this");

  // Kept up to an eighth of a second of a serial line (at most 4 KB), or
  // 64 KB on a socket the board handed over, 4 KB on standard output, then
  // sent.
  struct Case {
    int32_t rate;
    int handedOver;  // 1 a socket, 2 standard input and output
    size_t kept;
  } cases[] = {{2400, 0, 30},      {19200, 0, 240}, {115200, 0, 1440},
               {1000000, 0, 4096}, {2400, 1, 65536}, {2400, 2, 4096}};
  for (const Case& c : cases) {
    gDoor.BaudRate = c.rate;
    gDoor.LineHandle = c.handedOver == 1 ? 99 : -1;  // only asked, never used here
    gDoor.StdioLine = c.handedOver == 2 ? 1 : 0;
    GatherRemote(true);
    for (size_t i = 0; i + 1 < c.kept; ++i) RemoteWrite("g");
    EXPECT_EQ(line.Received(), "") << c.rate;
    RemoteWrite("h");
    EXPECT_EQ(line.Received(), std::string(c.kept - 1, 'g') + "h") << c.rate;
    GatherRemote(false);
  }
  gDoor.BaudRate = 19200;
  gDoor.LineHandle = -1;
  gDoor.StdioLine = 0;

  GatherRemote(true);
  RemoteWrite("never sent");
  gDoor.BaudRate = 1;  // the line given up
  RemoteWrite("local only");
  gDoor.BaudRate = 19200;
  GatherRemote(false);
  RemoteFlush();
  EXPECT_EQ(line.Received(), "");
}

// A text may write its bytes straight into what is gathered: they keep
// their place among other writes, and a pointer the room did not come from
// is refused. With gathering off, or the line given up, there is no room.
TEST_F(DoorPortTest, BytesWrittenIntoTheGatheredRoomKeepTheirPlace) {
  RemoteLine line;
  EXPECT_EQ(RemoteGatherRoom(4), nullptr);
  GatherRemote(true);
  RemoteWrite("a");
  char* room = RemoteGatherRoom(3);
  ASSERT_NE(room, nullptr);
  std::memcpy(room, "bcd", 3);
  RemoteGathered(room + 3);
  char elsewhere[4] = "xyz";
  RemoteGathered(elsewhere + 3);
  RemoteWrite("e");
  // Filling the room up to the piece's size (240 bytes at 19200) sends it.
  room = RemoteGatherRoom(300);
  std::memset(room, 'f', 235);
  EXPECT_EQ(line.Received(), "");
  RemoteGathered(room + 235);
  EXPECT_EQ(line.Received(), "abcde" + std::string(235, 'f'));
  gDoor.BaudRate = 1;  // the line given up
  EXPECT_EQ(RemoteGatherRoom(4), nullptr);
  gDoor.BaudRate = 19200;
  GatherRemote(false);
}

// A display shown to a caller reaches him byte for byte in order: colour
// sequences, a macro's value (which the door sends on its own), the line
// ends, and a line whose colour sequences take more room than a line
// usually needs.
TEST_F(DoorPortTest, ADisplayReachesTheCallerInOrder) {
  RemoteLine line;
  gDoor.AnsiOn = 1;
  gDoor.CurrentBg = 0;
  const std::string path = ::testing::TempDir() + "order" + std::to_string(::getpid()) + ".asc";
  std::string many, manyShown;
  for (int i = 0; i < 40; ++i) {
    many += "@X0Ex";
    manyShown += "\x1b[1;33;40mx";
  }
  WriteWholeFile(path, "a@X0Eb @USER@ c\r\n" + many + "\r\nplain");
  ShowFile(path, 0, 0);
  DeleteFile(path);
  EXPECT_EQ(line.Received(), "a\x1b[1;33;40mb JOHN DOE c\r\n" + manyShown + "\r\nplain\r\n");
}

// A long display on a telnet socket the board handed over, which takes
// only part of each large write: every byte reaches the caller once and in
// order, 0xFF doubled, the last of them with no further write to push them.
TEST_F(DoorPortTest, ADisplayOnASocketArrivesWholeAndInOrder) {
  int sv[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  const int small = 32768;  // the socket takes part of each large write
  ASSERT_EQ(::setsockopt(sv[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small), 0);
  gDoor.BaudRate = 38400;
  gDoor.ComPort = 1;
  gDoor.LineHandle = sv[0];
  gDoor.LineTelnet = 1;
  ASSERT_FALSE(Ends([] { OpenPort("", ""); })) << transcript_;
  std::vector<std::string> lines;
  std::string expected;
  for (int i = 0; i < 12000; ++i) {
    lines.push_back("line " + std::to_string(i) + (i % 50 == 0 && i < 3000 ? " \xFF\xC4\xC4\r\n" : " of the display\r\n"));
    for (char c : lines.back()) expected.append(c == '\xFF' ? 2 : 1, c);
  }
  std::string got;
  std::thread caller([&] {
    char buf[4096];
    for (int idle = 0; got.size() < expected.size() && idle < 2000;) {
      pollfd p{sv[1], POLLIN, 0};
      if (::poll(&p, 1, 1) <= 0) {
        ++idle;
        continue;
      }
      ssize_t n = ::read(sv[1], buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
  });
  GatherRemote(true);
  for (const std::string& line : lines) RemoteWrite(line);
  GatherRemote(false);
  RemoteFlush();
  caller.join();
  EXPECT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected);
  EXPECT_EQ(gDoor.CarrierLost, 0);
  ComRemoveDriver();
  gDoor.LineHandle = -1;
  gDoor.LineTelnet = 0;
  for (int fd : sv) ::close(fd);
}

// A call that ends from inside a display (nothing more is written: no
// goodbye texts) still sends the caller what the display had gathered
// before the port is closed.
TEST_F(DoorPortTest, AnExitFromADisplaySendsWhatItGathered) {
  RemoteLine line;
  gDoor.ExitQuoteColour = -1;
  GatherRemote(true);
  RemoteWrite("the last lines of a display\r\n");
  EXPECT_TRUE(Ends([] { ExitDoor(); }));
  EXPECT_EQ(line.Received(), "the last lines of a display\r\n");
}

// Wherever the door waits, a hang-up runs the carrier-loss steps and ends
// the call through ExitDoor, in local mode. Reading and writing the line
// never end it: the next wait does.
TEST_F(DoorPortTest, HangUpEndsTheCallWhereverTheDoorWaits) {
  struct Case {
    const char* where;
    void (*body)();
  } cases[] = {
      {"read and write, then wait", [] {
         std::string key;
         int count = 0;
         RemoteKey(key);
         RemoteWaiting(count);
         SendRemote("anyone there?");
         EXPECT_EQ(gDoor.BaudRate, 19200);  // still on the line
         Pause(5);
       }},
      {"DoorInput", [] { DoorInput("What? ", 0, 2, 10); }},
      {"Pause", [] { Pause(5); }},
      {"chat", [] { DoorInput("", 5, 0, 10); }},
  };
  for (const Case& c : cases) {
    SetUp();
    RemoteLine line;
    line.HangUp();
    EXPECT_TRUE(Ends(c.body)) << c.where;
    EXPECT_EQ(gDoor.BaudRate, 1) << c.where;
    EXPECT_EQ(gDoor.CarrierLost, 1) << c.where;
    EXPECT_NE(transcript_.find("Carrier Dropped..."), std::string::npos) << c.where;
  }
}

// SIGHUP and SIGTERM from the BBS take the same way out; the closing dots
// wait for nobody.
TEST_F(DoorPortTest, HangUpSignalsEndTheCallAtOnce) {
  for (int signo : {SIGHUP, SIGTERM}) {
    SetUp();
    gDoor.ExitQuoteColour = 0;  // the door's own closing texts
    RemoteLine line;
    std::string before = TimeOfDay();
    ::raise(signo);
    EXPECT_TRUE(Ends([] { DoorInput("What? ", 0, 2, 10); })) << signo;
    EXPECT_EQ(gDoor.CarrierLost, 1);
    EXPECT_NE(transcript_.find("Carrier Dropped..."), std::string::npos);
    EXPECT_NE(transcript_.find("Click!"), std::string::npos);
    EXPECT_EQ(TimeOfDay(), before);  // no one-second pauses
  }
}

// A caller whose terminal stops reading fills the transmit ring; the door
// waits for room, stops waiting at the hang-up in the middle of a long
// text, and the next check ends the call.
TEST_F(DoorPortTest, HangUpWhileOutputWaitsForRoom) {
  RemoteLine line;
  std::thread caller([&line] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    line.HangUp();
  });
  bool ended = Ends([] { ShowText(std::string(300000, 'x')); });
  caller.join();
  EXPECT_FALSE(ended);  // the print gives the line up and returns
  EXPECT_TRUE(Ends([] { CheckCarrier(); }));
  EXPECT_EQ(gDoor.CarrierLost, 1);
  EXPECT_NE(transcript_.find("Carrier Dropped..."), std::string::npos);
}

// A caller who stops reading and never hangs up (a long list, read by
// no one) keeps the node no longer than his time and the keyboard
// time-out: the line is given up and the call ends as on a hang-up.
TEST_F(DoorPortTest, CallerWhoStopsReadingIsLetGoAtTheTimeLimits) {
  struct Case {
    const char* what;
    void (*arrange)();
    const char* shown;
  } cases[] = {
      {"keyboard time-out", [] { gDoor.InactivitySeconds = 0; }, "The caller has read nothing for too long."},
      {"time up",
       [] {
         gDoor.EndMinute = static_cast<float>(WholeSeconds() / 60);
         gDoor.LastWarning = 99;  // the warning is given: the print goes on
       },
       "Time is up; the caller reads nothing more."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    gDoor.DropType = "LOCAL";
    gDoor.ExitQuoteColour = -1;
    RemoteLine line;
    c.arrange();
    ::alarm(30);  // a door that waits for ever ends the test instead
    EXPECT_FALSE(Ends([] { ShowText(std::string(300000, 'x')); }));
    ::alarm(0);
    EXPECT_EQ(gDoor.CarrierLost, 1);
    EXPECT_TRUE(Ends([] { CheckCall(); }));
    EXPECT_NE(transcript_.find(c.shown), std::string::npos) << transcript_;
  }
}

}  // namespace
}  // namespace kv
