// The daily maintenance on a full bank, timed against the plainest job on
// the same files: every record of ACCOUNTS.DAT and MESSAGES.DAT read and
// written back once, in order, a record at a time.
//
// The bank: N accounts, each rich and owing a minutes loan, so that every
// trip writes every record and every account gets two notes; MESSAGES.DAT
// already holds 100,000 notes. The real door runs "KELVANE.CFG /M" on it;
// its wall time and peak resident memory are measured. N = 8192 and 32767
// show whether the run grows in step with the number of accounts.
//
// Usage: maint_bench <path to kelvane>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kAccountLength = 41;
constexpr int kNoteLength = 74;
constexpr int kNotes = 100000;

void Put16(std::string& out, int value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void WriteFile(const std::string& name, const std::string& bytes) {
  FILE* f = std::fopen(name.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

void MakeBank(int accounts) {
  std::string settings = "DORINFO1.DEF\r\nBench BBS\r\nSAM\r\nSYSOP\r\n\r\n";
  for (int v : {60, 30000, 1000, 60, 500, 30, 200, 10, 30, 300, 5, 10}) {
    settings += std::to_string(v) + "\r\n";
  }
  WriteFile("KELVANE.CFG", settings);
  std::string a;
  a.reserve(static_cast<size_t>(accounts) * kAccountLength);
  for (int n = 1; n <= accounts; ++n) {
    std::string name = "CALLER " + std::to_string(n);
    name.resize(25, ' ');
    a += name;
    for (int v : {1000, 50, 100, 0, 20, -20, 0, 30}) Put16(a, v);
  }
  WriteFile("ACCOUNTS.DAT", a);
  std::string m;
  m.reserve(static_cast<size_t>(kNotes) * kNoteLength);
  for (int n = 1; n <= kNotes; ++n) {
    Put16(m, 1 + n % accounts);
    Put16(m, 0);
    m += std::string(70, 'x');
  }
  WriteFile("MESSAGES.DAT", m);
  std::filesystem::remove("MAINT.DAT");
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Every record read and written back, a record at a time.
double PlainReadAndRewrite() {
  auto start = std::chrono::steady_clock::now();
  for (auto [name, length] : {std::pair{"ACCOUNTS.DAT", kAccountLength},
                              std::pair{"MESSAGES.DAT", kNoteLength}}) {
    int fd = ::open(name, O_RDWR);
    std::vector<char> record(static_cast<size_t>(length));
    for (off_t at = 0; ::pread(fd, record.data(), record.size(), at) == length; at += length) {
      if (::pwrite(fd, record.data(), record.size(), at) != length) std::abort();
    }
    ::close(fd);
  }
  return Seconds(start);
}

struct Measured {
  double wall;
  long peakKb;
};

// Runs the door's maintenance in the current folder.
Measured RunMaintenance(const char* door) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  char* args[] = {const_cast<char*>(door), const_cast<char*>("KELVANE.CFG"),
                  const_cast<char*>("/M"), nullptr};
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (::posix_spawn(&pid, door, &actions, nullptr, args, environ) != 0) std::abort();
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "the maintenance run failed\n");
    std::abort();
  }
  return {Seconds(start), usage.ru_maxrss};
}

// The door is started from a helper forked before this program grows:
// until it runs the door, a child shares its parent's pages, and the
// kernel counts them in the child's peak.
struct Starter {
  int ask[2], answer[2];
  void Fork(const char* door) {
    if (::pipe(ask) != 0 || ::pipe(answer) != 0) std::abort();
    if (::fork() == 0) {
      char go;
      while (::read(ask[0], &go, 1) == 1) {
        Measured m = RunMaintenance(door);
        if (::write(answer[1], &m, sizeof m) != sizeof m) std::abort();
      }
      _exit(0);
    }
  }
  Measured Run() {
    Measured m{};
    if (::write(ask[1], "g", 1) != 1 || ::read(answer[0], &m, sizeof m) != sizeof m) std::abort();
    return m;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: maint_bench <kelvane>\n");
    return 2;
  }
  const std::string door = std::filesystem::absolute(argv[1]).string();

  const auto folder = std::filesystem::temp_directory_path() / ("kvmaint" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
  Starter starter;
  starter.Fork(door.c_str());

  double perAccount[2] = {0, 0};
  int index = 0;
  for (int accounts : {8192, 32767}) {
    MakeBank(accounts);
    const double plain = PlainReadAndRewrite();
    const Measured m = starter.Run();
    const double run = m.wall;
    const long peakKb = m.peakKb;
    perAccount[index++] = run / accounts;
    std::printf("maintenance, %5d accounts + %d notes: %.3f s; plain read and rewrite %.3f s; "
                "ratio %.2f (goal <= 3); peak RSS %ld kB (goal < 8192)\n",
                accounts, kNotes, run, plain, run / plain, peakKb);
  }
  std::printf("maintenance time per account: %.2f us at 8192, %.2f us at 32767 accounts\n",
              perAccount[0] * 1e6, perAccount[1] * 1e6);
  std::filesystem::current_path("/");
  std::filesystem::remove_all(folder);
  return 0;
}
