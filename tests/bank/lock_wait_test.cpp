// Waiting for a lock that another process holds on the bank's files (a
// node, or any local user who can read them and holds a shared lock): the
// wait gives way within a second to the caller's hang-up and to the end of
// his time, and a lock held too long sends the caller back to the board
// with a message and nothing changed, instead of keeping the node for ever.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <string>

#include "bank/account_file.h"
#include "bank/bank_state.h"
#include "doorkit/call_time.h"
#include "doorkit/door_startup.h"
#include "doorkit/door_state.h"
#include "driver/local_screen.h"
#include "platform/fake_platform.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "tests/bank/call_fixture.h"

namespace kv {
namespace {

class LockWaitTest : public CallTest {
 protected:
  void TearDown() override {
    Release();
    CallTest::TearDown();
  }

  // Another process takes a shared lock on the whole file, as any user who
  // may read it can, and holds it until Release.
  void HoldForeignLock(const std::string& name) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    holder_ = ::fork();
    if (holder_ == 0) {
      int fd = ::open(name.c_str(), O_RDONLY);
      struct flock fl {};
      fl.l_type = F_RDLCK;
      fl.l_whence = SEEK_SET;
      (void)!::fcntl(fd, F_SETLK, &fl);
      (void)!::write(ready[1], "x", 1);
      ::pause();
      _exit(0);
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
  }

  void Release() {
    if (holder_ > 0) {
      ::kill(holder_, SIGKILL);
      ::waitpid(holder_, nullptr, 0);
    }
    holder_ = -1;
  }

  // A local call in the door with its bank files open, ANN's record 1.
  void StartLocalCall(int minutes) {
    PutAccounts({Named(kCaller, 40)});
    DefineLocalWindows();
    gDoor.BaudRate = 1;
    gDoor.DropType = "LOCAL";
    gDoor.AllKeys = AllCharacters();
    gCaller.UserName = kCaller;
    gDoor.EndMinute = static_cast<float>(WholeSeconds() / 60 + minutes);
    OpenBankFiles();
    gBank.AcctNum = 1;
    ReadAccount(1);
  }

  // Runs body; the real seconds until the call ended, or -1 when it did
  // not end.
  static double SecondsUntilTheCallEnds(const std::function<void()>& body) {
    const auto start = std::chrono::steady_clock::now();
    try {
      body();
    } catch (const ProgramExit&) {
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return -1;
  }

  pid_t holder_ = -1;
};

TEST_F(LockWaitTest, WaitGivesWayToTheCallsEnd) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    const char* shown;
    double within;  // real seconds
  } cases[] = {
      {"hang-up", [] { FakeHangUpConsole(); }, "Carrier Dropped...", 1.0},
      {"time up", [] { gDoor.EndMinute = static_cast<float>(WholeSeconds() / 60); }, "Sorry, but your time is up!",
       1.0},
      {"held too long", [] {},
       "Sorry, the bank is busy right now and could not finish. Nothing was changed", 3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetCall();
    gBank.LongestLockWait = 1;
    StartLocalCall(60);
    const std::string before = ReadWholeFile("ACCOUNTS.DAT");
    HoldForeignLock("ACCOUNTS.DAT");
    c.arrange();
    gBank.Acct.TimeBalance = 50;  // a change the save below would make
    const double took = SecondsUntilTheCallEnds([] { SaveAccount(); });
    Release();
    EXPECT_GE(took, 0) << "the wait never ended";
    EXPECT_LE(took, c.within);
    EXPECT_TRUE(Shows(transcript(), c.shown)) << transcript();
    EXPECT_EQ(ReadWholeFile("ACCOUNTS.DAT"), before) << "nothing written past the lock";
    CloseBankFiles();
  }
  EXPECT_TRUE(Shows(ReadWholeFile("KVERROR.LOG"),
                    "Caller ANN ABLE was sent back on 12:00:00, 12-14-2026: ACCOUNTS.DAT stayed locked by "
                    "another program for 1 seconds."));
}

// The whole call: a shared lock held on ACCOUNTS.DAT no longer keeps a
// new call before the menu for ever; the lock gone, the next call banks.
TEST_F(LockWaitTest, ForeignLockSendsTheCallerBackInsteadOfFreezingTheNode) {
  PutAccounts({Named(kCaller, 40)});
  HoldForeignLock("ACCOUNTS.DAT");
  gBank.LongestLockWait = 1;
  LogIn(kCaller);
  FakeType("Q\r");
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Shows(transcript(), "by what you were doing. Please try again in a little while."));
  EXPECT_TRUE(Shows(transcript(), "Returning you to The Test Board"));
  Release();
  ResetCall();
  LogIn(kCaller);
  FakeType("Q\r");
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Shows(transcript(), "HAVE A NICE DAY"));
}

// Without a call (the maintenance) a lock held too long is an error.
TEST_F(LockWaitTest, MaintenanceGetsAnErrorForALockHeldTooLong) {
  PutAccounts({Named(kCaller, 40)});
  OpenBankFiles();
  HoldForeignLock("ACCOUNTS.DAT");
  gBank.LongestLockWait = 1;
  try {
    WaitForLock(gBank.Accounts, 0);
    ADD_FAILURE() << "the lock was taken";
  } catch (const BasicError& e) {
    EXPECT_EQ(e.number, 70);
  }
  CloseBankFiles();
}

}  // namespace
}  // namespace kv
