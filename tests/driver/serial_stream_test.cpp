// Ports over descriptors the door inherited (ComOpenStream): a telnet
// socket, standard input and output as pipes, and a terminal. Keys arrive
// without the telnet layer, output leaves with it, the end of the caller's
// input is a hang-up, and closing the port leaves the descriptors open and
// as they were found.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "driver/serial.h"
#include "tests/driver/serial_contract.h"

namespace kv {
namespace {

// What the far end has received, once at least n bytes have (or two
// seconds have passed).
std::string FarEndReads(int fd, size_t n) {
  std::string got;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (got.size() < n && std::chrono::steady_clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    char buf[256];
    ssize_t r = ::read(fd, buf, sizeof buf);
    if (r <= 0) break;
    got.append(buf, static_cast<size_t>(r));
  }
  return got;
}

std::string DoorReads(int port, size_t n) {
  std::string all;
  Eventually([&] {
    std::string piece;
    ComRead(port, 1024, piece);
    all += piece;
    return all.size() >= n;
  });
  return all;
}

int Carrier(int port) {
  ModemStatus status;
  ComModemStatus(port, status);
  return status.carrierDetect;
}

class SerialStreamTest : public ::testing::Test {
 protected:
  void TearDown() override { ComRemoveDriver(); }
};

TEST_F(SerialStreamTest, TelnetSocketCarriesKeysAndOutput) {
  int sv[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  int flags = ::fcntl(sv[0], F_GETFL);
  ASSERT_EQ(ComOpenStream(1, sv[0], sv[0], 1), 0);
  EXPECT_EQ(Carrier(1), 1);

  const std::string typed("d\xFF\xFD\x01t\xFF\xFF\r\0" "2", 10);
  ASSERT_EQ(::write(sv[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  EXPECT_EQ(DoorReads(1, 5), "dt\xFF\r2");

  ASSERT_EQ(ComWrite(1, "a\xFF" "b"), 0);
  EXPECT_EQ(FarEndReads(sv[1], 4), "a\xFF\xFF" "b");
  // More than a ring's worth of 0xFF goes out whole, each doubled.
  std::string many(kRingSize, '\xFF');
  for (size_t at = 0; at < many.size(); at += 1000) {
    std::string piece = many.substr(at, 1000);
    ASSERT_EQ(ComWaitRoom(1, static_cast<int>(piece.size()), 2000), 0);
    ASSERT_EQ(ComWrite(1, piece), 0);
  }
  EXPECT_EQ(FarEndReads(sv[1], 2 * many.size()), many + many);

  ::close(sv[1]);  // the client hangs up
  EXPECT_TRUE(Eventually([] { return Carrier(1) == 0; }));
  EXPECT_EQ(ComClose(1), 0);
  EXPECT_EQ(::fcntl(sv[0], F_GETFL), flags);  // left open, as found
  ::close(sv[0]);
}

// A TCP line, as a telnet board hands it over, sends each write at once
// (no waiting for the client's acknowledgement) while the port is open,
// and has its setting back when the port closes.
TEST_F(SerialStreamTest, TcpLineSendsWithoutDelayWhileOpen) {
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof at;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  ASSERT_EQ(::listen(listener, 1), 0);
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&at), &size), 0);
  int client = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  int line = ::accept(listener, nullptr, nullptr);
  ASSERT_GE(line, 0);
  auto noDelay = [&] {
    int value = -1;
    socklen_t length = sizeof value;
    EXPECT_EQ(::getsockopt(line, IPPROTO_TCP, TCP_NODELAY, &value, &length), 0);
    return value;
  };
  EXPECT_EQ(noDelay(), 0);
  ASSERT_EQ(ComOpenStream(1, line, line, 1), 0);
  EXPECT_NE(noDelay(), 0);
  ASSERT_EQ(ComWrite(1, "hello"), 0);
  EXPECT_EQ(FarEndReads(client, 5), "hello");
  EXPECT_EQ(ComClose(1), 0);
  EXPECT_EQ(noDelay(), 0);
  for (int fd : {listener, client, line}) ::close(fd);
}

// A display far longer than the ring and the line's own queue, queued in
// small texts the way the door sends them, through a pipe that takes only
// part of each write: every byte arrives once, in order, 0xFF doubled.
TEST_F(SerialStreamTest, LongOutputThroughAFullLineArrivesWholeAndInOrder) {
  int in[2], out[2];
  ASSERT_EQ(::pipe(in), 0);
  ASSERT_EQ(::pipe(out), 0);
  ASSERT_EQ(ComOpenStream(1, in[0], out[1], 1), 0);
  std::string sent, expected;
  for (int i = 0; i < 300000; ++i) {
    char c = static_cast<char>((i * 7 + i / 1000) & 0xFF);
    sent.push_back(c);
    expected.push_back(c);
    if (c == '\xFF') expected.push_back(c);
  }
  std::string got;
  std::thread caller([&] { got = FarEndReads(out[0], expected.size()); });
  for (size_t at = 0; at < sent.size(); at += 97) {
    std::string piece = sent.substr(at, 97);
    int status = -8;
    for (int tries = 0; tries < 200 && status == -8; ++tries) {
      ComWaitRoom(1, static_cast<int>(piece.size()), 100);
      status = ComWrite(1, piece);
    }
    ASSERT_EQ(status, 0) << "at byte " << at;
  }
  caller.join();
  EXPECT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected);
  EXPECT_EQ(ComClose(1), 0);
  for (int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
}

// Large texts handed to ComSend, between small ones queued through the
// ring, on a telnet line over a pipe: while nobody reads, the line's own
// queue soon refuses more (-8) instead of growing without end; once the
// caller reads, every byte arrives once and in order, 0xFF doubled, the
// last of them with no further write to push them.
TEST_F(SerialStreamTest, LargeTextsGoStraightToTheLineInOrder) {
  int in[2], out[2];
  ASSERT_EQ(::pipe(in), 0);
  ASSERT_EQ(::pipe(out), 0);
  ASSERT_EQ(ComOpenStream(1, in[0], out[1], 1), 0);
  std::vector<std::string> texts;  // large ones, then small and large by turns
  std::string expected;
  for (int k = 0; k < 150; ++k) {
    if (k >= 20) texts.push_back("line " + std::to_string(k) + "\r\n");
    std::string large(20000 + 997 * (k % 7), static_cast<char>('a' + k % 26));
    if (k % 3 == 0) large[static_cast<size_t>(k) * 31 % large.size()] = '\xFF';
    texts.push_back(large);
  }
  for (const std::string& text : texts) {
    for (char c : text) expected.append(c == '\xFF' ? 2 : 1, c);
  }
  auto send = [](const std::string& text) {
    return text.size() < 1000 ? ComWrite(1, text) : ComSend(1, text.data(), text.size());
  };
  size_t at = 0;
  while (at < texts.size() && send(texts[at]) == 0) ++at;
  EXPECT_LT(at, 10u);  // refused once the pipe and the line's queue hold a little

  std::string got;
  std::thread caller([&] { got = FarEndReads(out[0], expected.size()); });
  for (; at < texts.size(); ++at) {
    while (send(texts[at]) == -8) ComWaitRoom(1, 1000, 1);
  }
  caller.join();
  EXPECT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected);
  ComRemoveDriver();
  for (int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
}

// The line is quiet, the question a display asks at every line, only
// while it is open, nothing received waits and the caller is there: each
// of those ends it, and it holds again once the bytes are read.
TEST_F(SerialStreamTest, ALineIsQuietOnlyWhileNothingHappens) {
  int sv[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  EXPECT_FALSE(ComLineQuiet(1));  // not open
  ASSERT_EQ(ComOpenStream(1, sv[0], sv[0], 0), 0);
  EXPECT_TRUE(ComLineQuiet(1));
  ASSERT_EQ(::write(sv[1], "k", 1), 1);
  EXPECT_TRUE(Eventually([] { return !ComLineQuiet(1); }));  // a key waits
  EXPECT_EQ(DoorReads(1, 1), "k");
  EXPECT_TRUE(ComLineQuiet(1));
  ::close(sv[1]);  // the caller hangs up
  EXPECT_TRUE(Eventually([] { return Carrier(1) == 0; }));
  EXPECT_FALSE(ComLineQuiet(1));
  ASSERT_EQ(ComClose(1), 0);
  EXPECT_FALSE(ComLineQuiet(1));
  ::close(sv[0]);
}

TEST_F(SerialStreamTest, StandardInputAndOutputAsPipes) {
  int in[2], out[2];
  ASSERT_EQ(::pipe(in), 0);
  ASSERT_EQ(::pipe(out), 0);
  ASSERT_EQ(ComOpenStream(2, in[0], out[1], 0), 0);
  ASSERT_EQ(::write(in[1], "\xFF\r\n", 3), 3);
  EXPECT_EQ(DoorReads(2, 3), "\xFF\r\n");  // no telnet layer: every byte as sent
  ASSERT_EQ(ComWrite(2, "\xC4\xFF"), 0);
  EXPECT_EQ(FarEndReads(out[0], 2), "\xC4\xFF");
  EXPECT_EQ(ComWaitHandle(2) >= 0, true);
  ::close(in[1]);  // end of input
  EXPECT_TRUE(Eventually([] { return Carrier(2) == 0; }));
  pollfd ready{ComWaitHandle(2), POLLIN, 0};
  EXPECT_EQ(::poll(&ready, 1, 0), 1);  // the door's wait wakes for the hang-up
  ComRemoveDriver();
  for (int fd : {in[0], out[0], out[1]}) ::close(fd);
}

TEST_F(SerialStreamTest, OutputToAReaderThatHasGoneIsAHangUp) {
  int in[2], out[2];
  ASSERT_EQ(::pipe(in), 0);
  ASSERT_EQ(::pipe(out), 0);
  ASSERT_EQ(ComOpenStream(1, in[0], out[1], 0), 0);
  ::close(out[0]);
  ComWrite(1, "hello");  // no SIGPIPE ends the program
  EXPECT_TRUE(Eventually([] { return Carrier(1) == 0; }));
  ComRemoveDriver();
  for (int fd : {in[0], in[1], out[1]}) ::close(fd);
}

TEST_F(SerialStreamTest, ATerminalIsRawWhileOpenAndPutBackAfter) {
  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios found{};
  ::tcgetattr(slave, &found);
  ASSERT_NE(found.c_lflag & ECHO, 0u);
  ASSERT_EQ(ComOpenStream(1, slave, slave, 0), 0);
  termios open{};
  ::tcgetattr(slave, &open);
  EXPECT_EQ(open.c_lflag & (ECHO | ICANON | ISIG), 0u);
  EXPECT_EQ(open.c_oflag & OPOST, 0u);  // "\r\n" leaves as it is
  ASSERT_EQ(ComWrite(1, "a\r\n"), 0);
  EXPECT_EQ(FarEndReads(master, 3), "a\r\n");
  ASSERT_EQ(::write(master, "\x03q", 2), 2);  // Ctrl-C is a key, not a signal
  EXPECT_EQ(DoorReads(1, 2), "\x03q");
  EXPECT_EQ(ComClose(1), 0);
  termios after{};
  ::tcgetattr(slave, &after);
  EXPECT_EQ(after.c_lflag, found.c_lflag);
  EXPECT_EQ(after.c_oflag, found.c_oflag);
  EXPECT_EQ(::fcntl(slave, F_GETFL) & O_NONBLOCK, 0);
  ::close(master);
  ::close(slave);
}

TEST_F(SerialStreamTest, ADescriptorThatIsNotOpenAnswersNothing) {
  EXPECT_EQ(ComOpenStream(1, -1, -1, 1), -9);
  EXPECT_EQ(ComOpenStream(1, 999, 999, 1), -9);
  EXPECT_EQ(ComOpenStream(17, 0, 1, 0), -1);
  EXPECT_EQ(ComWaitHandle(1), -1);
}

}  // namespace
}  // namespace kv
