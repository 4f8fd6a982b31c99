// The door's files in folders other local users may write: links, FIFOs and
// files another user put there beforehand are never followed, waited on or
// handed back; files the door creates are rw-rw----; and a lock another
// process holds is reported at once, not waited for. The attacks run as
// another user (nobody) when the tests run as root. Text files read back
// line for line whatever their line ends and however the lines fall across
// the read buffer's pieces.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_replace.h"
#include "platform/platform.h"

namespace kv {
namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kvfilesXXXXXX";
    dir_ = ::mkdtemp(tmpl);
    // A node folder as boards make them: everyone may write in it.
    ::chmod(dir_.c_str(), 0777);
    oldMask_ = ::umask(022);
  }
  void TearDown() override {
    ::umask(oldMask_);
    std::filesystem::remove_all(dir_);
  }
  std::string At(const std::string& name) const { return dir_ + "/" + name; }

  // Runs body in a child process as the user nobody; false when that is not
  // possible here (not root).
  static bool AsNobody(const std::function<void()>& body) {
    const passwd* pw = ::getpwnam("nobody");
    if (::geteuid() != 0 || pw == nullptr) return false;
    pid_t pid = ::fork();
    if (pid == 0) {
      if (::setgid(pw->pw_gid) != 0 || ::setuid(pw->pw_uid) != 0) _exit(2);
      body();
      _exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  static int ErrorOf(const std::function<void()>& body) {
    try {
      body();
    } catch (const BasicError& e) {
      return e.number;
    }
    return 0;
  }

  static unsigned ModeOf(const std::string& name) {
    struct stat st {};
    ::lstat(name.c_str(), &st);
    return st.st_mode & 0777;
  }

  std::string dir_;
  mode_t oldMask_ = 0;
};

// A root-only file elsewhere, which a link in the node folder names.
TEST_F(FilesTest, LinksAreNeverWrittenThrough) {
  const std::string victim = At("victim");
  WriteWholeFile(victim, "precious\n");
  ::chmod(victim.c_str(), 0600);
  struct Writer {
    const char* what;
    std::function<void(const std::string&)> write;
    bool linkReplaced;  // replaced files replace the link itself; the rest refuse
  } writers[] = {
      {"append", [](const std::string& n) { AppendTextLine(n, "line"); }, false},
      {"record", [](const std::string& n) { RecordFile f; f.Open(n, 41); }, false},
      {"replace", [](const std::string& n) { ReplaceSharedFile(n, "ours"); }, true},
      {"whole", [](const std::string& n) { WriteWholeFile(n, "ours"); }, false},
  };
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.what);
    const std::string link = At(std::string("LINK.") + w.what);
    auto plant = [&] { ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0); };
    if (!AsNobody(plant)) plant();
    if (w.linkReplaced) {
      w.write(link);
      struct stat st {};
      ASSERT_EQ(::lstat(link.c_str(), &st), 0);
      EXPECT_TRUE(S_ISREG(st.st_mode)) << "the link itself was replaced";
      EXPECT_EQ(st.st_uid, ::geteuid());
      EXPECT_EQ(ReadWholeFile(link), "ours");
    } else {
      try {
        w.write(link);
        ADD_FAILURE() << "a link was opened";
      } catch (const BasicError& e) {
        EXPECT_EQ(e.number, 70);
        EXPECT_NE(e.logged.find("it is a symbolic link"), std::string::npos) << e.logged;
      }
    }
    EXPECT_EQ(ReadWholeFile(victim), "precious\n");
    EXPECT_EQ(ModeOf(victim), 0600u);
  }
}

// Something that is no regular file in a file's place is refused at once,
// never waited on: a FIFO would block an open for reading until a writer
// came, and a write into it would block as well.
TEST_F(FilesTest, FifosAndFoldersAreRefusedWithoutWaiting) {
  const std::string fifo = At("DOOR.SYS");
  auto plant = [&] { ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0); };
  if (!AsNobody(plant)) plant();
  ::alarm(20);  // a test that blocks ends instead of hanging
  EXPECT_EQ(ErrorOf([&] { ReadWholeFile(fifo); }), 70);
  EXPECT_EQ(ErrorOf([&] { TextInput in; in.Open(fifo); }), 70);
  EXPECT_EQ(ErrorOf([&] { AppendTextLine(fifo, "x"); }), 70);
  EXPECT_EQ(ErrorOf([&] { RecordFile f; f.Open(fifo, 41); }), 70);
  EXPECT_EQ(ErrorOf([&] { ReplaceSharedFile(fifo, "x"); }), 70);
  EXPECT_EQ(ErrorOf([&] { ReadWholeFile("/dev/zero"); }), 70);
  std::filesystem::create_directory(At("DIR"));
  EXPECT_EQ(ErrorOf([&] { ReplaceSharedFile(At("DIR"), "x"); }), 70);
  ::alarm(0);
  struct stat st {};
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "left as it was";
}

// Another user made the file beforehand, writable by all: the door's new
// file is its own, keeps no write permission for others, and that user can
// no longer change what the board reads back.
TEST_F(FilesTest, FileMadeBeforehandByAnotherUserIsNotHandedBack) {
  const std::string moduser = At("MODUSER.DAT");
  if (!AsNobody([&] {
        int fd = ::open(moduser.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd < 0 || ::fchmod(fd, 0666) != 0) _exit(3);
        ::close(fd);
      })) {
    GTEST_SKIP() << "needs root, to act as the user nobody";
  }
  ReplaceSharedFile(moduser, "-1024\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(moduser.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, ::geteuid());
  EXPECT_EQ(st.st_mode & 0777, 0664u) << "others may no longer write";
  EXPECT_FALSE(AsNobody([&] {
    int fd = ::open(moduser.c_str(), O_WRONLY | O_TRUNC);
    if (fd < 0) _exit(4);
    (void)!::write(fd, "999999999\r\n", 11);
  })) << "the other user could rewrite the figures";
  EXPECT_EQ(ReadWholeFile(moduser), "-1024\r\n");
}

// Whatever the umask: owner and group read and write, no one else.
TEST_F(FilesTest, NewFilesAreForOwnerAndGroupOnly) {
  AppendTextLine(At("KVERROR.LOG"), "x");
  RecordFile f;
  f.Open(At("ACCOUNTS.DAT"), 41);
  f.Close();
  ReplaceSharedFile(At("MAINT.DAT"), "x");
  for (const char* name : {"KVERROR.LOG", "ACCOUNTS.DAT", "MAINT.DAT"}) {
    EXPECT_EQ(ModeOf(At(name)), 0660u) << name;
  }
  // A file of the door's own keeps the mode the sysop gave it.
  ::chmod(At("MAINT.DAT").c_str(), 0640);
  ReplaceSharedFile(At("MAINT.DAT"), "y");
  EXPECT_EQ(ModeOf(At("MAINT.DAT")), 0640u);
}

TEST_F(FilesTest, TextLinesWithEitherLineEnd) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"empty", "", {}},
      {"CR LF and LF", "one\r\ntwo\nthree\r\n", {"one", "two", "three"}},
      {"last line without an end", "one\ntwo", {"one", "two"}},
      {"empty lines", "\n\r\n\n", {"", "", ""}},
      {"a lone CR ends nothing", "a\rb\r\nc\r", {"a\rb", "c"}},
      {"NUL bytes kept", std::string("a\0b\n\0", 5), {std::string("a\0b", 3), std::string(1, '\0')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = At("TEXT.TXT");
    WriteWholeFile(name, c.bytes);
    TextInput in;
    in.Open(name);
    std::vector<std::string> got;
    while (!in.AtEnd()) got.push_back(in.ReadLine());
    EXPECT_EQ(got, c.lines);
    EXPECT_EQ(ErrorOf([&] { in.ReadLine(); }), 62);
    ::unlink(name.c_str());
  }
  TextInput closed;
  EXPECT_TRUE(closed.AtEnd());
  EXPECT_EQ(ErrorOf([&] { closed.NextLine(); }), 52);
}

// A file several times the read buffer, with a CR LF split between two
// reads, lines of every length across the pieces' ends and one line longer
// than the whole buffer: every line reads back as written.
TEST_F(FilesTest, TextLinesAcrossTheReadBuffersEnd) {
  std::vector<std::string> lines;
  lines.push_back(std::string(65535, 'a'));  // its CR is the first piece's last byte
  for (int i = 0; i < 4000; ++i) lines.push_back(std::string(static_cast<size_t>(i % 211), static_cast<char>('b' + i % 20)));
  lines.push_back(std::string(300000, 'z'));
  for (int i = 0; i < 500; ++i) lines.push_back("line " + std::to_string(i));
  std::string bytes;
  for (size_t i = 0; i < lines.size(); ++i) bytes += lines[i] + (i % 3 == 0 ? "\r\n" : "\n");
  const std::string name = At("BIG.TXT");
  WriteWholeFile(name, bytes);
  for (bool reopened : {false, true}) {
    SCOPED_TRACE(reopened ? "opened again" : "first open");
    TextInput in;
    in.Open(name);
    if (reopened) {
      in.NextLine();
      in.Open(name);  // starts over, nothing of the last reading left
    }
    size_t n = 0;
    while (!in.AtEnd()) {
      const std::string_view line = in.NextLine();
      ASSERT_LT(n, lines.size());
      ASSERT_EQ(line, lines[n]) << "line " << n + 1;
      ++n;
    }
    EXPECT_EQ(n, lines.size());
  }
}

// A lock held by another process is reported at once; once it is given
// back (the process ends), it is taken.
TEST_F(FilesTest, TryLockNeverWaits) {
  RecordFile f;
  f.Open(At("ACCOUNTS.DAT"), 41);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t holder = ::fork();
  if (holder == 0) {
    RecordFile g;
    g.Open(At("ACCOUNTS.DAT"), 41);
    g.TryLock(2);
    (void)!::write(ready[1], "x", 1);
    ::pause();
    _exit(0);
  }
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_FALSE(f.TryLock(2));
  EXPECT_FALSE(f.TryLock(0)) << "the whole file takes in record 2";
  EXPECT_TRUE(f.TryLock(1));
  f.Unlock(1);
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  EXPECT_TRUE(f.TryLock(2));
  EXPECT_TRUE(f.TryLock(0));
  f.Unlock(0);
  ::close(ready[0]);
  ::close(ready[1]);
}

}  // namespace
}  // namespace kv
