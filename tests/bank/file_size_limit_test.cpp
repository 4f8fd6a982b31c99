// A bank file that may grow no further (a file-size limit, as `ulimit -f`
// sets): the append of a new account or a note fails with error 61 through
// the error handler, the door is not killed by SIGXFSZ, and the file is cut
// back to its last whole record.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "bank/account_file.h"
#include "platform/files.h"
#include "tests/bank/call_fixture.h"

namespace kv {
namespace {

using FileSizeLimitTest = CallTest;

// Runs the call in a child process whose files may not grow past limit
// bytes; returns the child's wait status.
int RunLimited(rlim_t limit, int& exitCode) {
  pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(30);
    rlimit r{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &r);
    _exit(RunKelvane("KELVANE.CFG LOCAL"));
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return status;
}

struct Case {
  const char* file;
  int records;     // already in the file
  int length;      // of its records
  const char* keys;  // after the log-in
};

TEST_F(FileSizeLimitTest, TornAppendIsCutBackAndReported) {
  const Case cases[] = {
      // A new caller's account is appended to ACCOUNTS.DAT.
      {"ACCOUNTS.DAT", 9, kAccountLength, "Q\r"},
      // A note to account 1 is appended to MESSAGES.DAT.
      {"MESSAGES.DAT", 5, kNoteLength, "S\r1\rHello\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string accounts;
    for (int n = 0; n < (c.length == kAccountLength ? c.records : 1); ++n) {
      accounts += EncodeAccount(Named("AL " + std::to_string(n)));
    }
    if (c.length == kNoteLength) accounts += EncodeAccount(Named(kCaller));
    WriteWholeFile("ACCOUNTS.DAT", accounts);
    std::string notes;
    for (int n = 0; n < (c.length == kNoteLength ? c.records : 0); ++n) {
      notes += EncodeNote(Note{2, 1, "taken"});
    }
    WriteWholeFile("MESSAGES.DAT", notes);
    const std::string before = ReadWholeFile(c.file);
    DeleteFile("KVERROR.LOG");

    ResetCall();
    LogIn(c.length == kAccountLength ? "NEW COMER" : kCaller);
    FakeType(c.keys);
    // Room for 20 bytes of the next record: the append is torn.
    int code = 0;
    int status = RunLimited(before.size() + 20, code);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(ReadWholeFile(c.file), before);
    EXPECT_TRUE(Shows(ReadWholeFile("KVERROR.LOG"), "Error  61  occurred on "));
  }
}

}  // namespace
}  // namespace kv
