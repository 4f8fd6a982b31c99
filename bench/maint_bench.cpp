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

// Runs the door's maintenance; its wall time, and its peak RSS in kB.
double RunMaintenance(const char* door, long& peakKb) {
  auto start = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::execl(door, door, "KELVANE.CFG", "/M", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  double wall = Seconds(start);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "the maintenance run failed\n");
    std::exit(1);
  }
  peakKb = usage.ru_maxrss;
  return wall;
}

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

  double perAccount[2] = {0, 0};
  int index = 0;
  for (int accounts : {8192, 32767}) {
    MakeBank(accounts);
    const double plain = PlainReadAndRewrite();
    long peakKb = 0;
    const double run = RunMaintenance(door.c_str(), peakKb);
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
