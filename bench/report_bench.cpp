// The bank's report on a full bank, against the daily maintenance it
// follows. The bank: 32,767 accounts with balances and loans spread over
// every range, 10,000 notes and a year of history. Timed, each the real
// door started the same way (a median of runs, the bank laid anew before
// each): the maintenance with its report ("KELVANE.CFG /M"), the report
// alone ("KELVANE.CFG /R"), and the floor, cat reading ACCOUNTS.DAT. The
// report's share of the maintenance run is R / (M - R), where R counts the
// whole /R process (start-up and settings included), so it is an upper
// bound (and more so as /R reads ACCOUNTS.DAT, where the maintenance hands
// its report the records it holds); the door's start alone (/R on an
// empty bank) is taken off for the report's own share. Both are given in
// wall time and in processor time (steadier on a busy machine). The
// report inside /M is also timed from outside: /M's output comes through a
// pipe, and the time from its result line (written just before the report)
// to its exit is set against the time before that line. Goal at most 20 %.
// Peak memory of /R: goal under 8 MB.
//
// Usage: report_bench <path to kelvane>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kAccounts = 32767;
constexpr int kNotes = 10000;
constexpr int kRuns = 7;

void Put(std::string& out, int64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void WriteFile(const std::string& name, const std::string& bytes) {
  FILE* f = std::fopen(name.c_str(), "wb");
  if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  std::fclose(f);
}

// The bank, laid anew: the maintenance changes it.
void MakeBank(const std::string& history) {
  std::string a;
  a.reserve(static_cast<size_t>(kAccounts) * 41);
  uint32_t seed = 12345;
  auto next = [&](int range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range));
  };
  for (int n = 1; n <= kAccounts; ++n) {
    std::string name = n % 50 == 0 ? "DELETED" : "CALLER " + std::to_string(n);
    name.resize(25, ' ');
    a += name;
    const int scale[] = {1, 10, 100, 1000, 30000};
    for (int v : {next(scale[n % 5]), next(scale[n % 4]), n % 3 ? 0 : next(500), n % 7 ? 0 : next(300),
                  0, 0, 0, 0}) {
      Put(a, v, 2);
    }
  }
  WriteFile("ACCOUNTS.DAT", a);
  std::string m;
  for (int n = 1; n <= kNotes; ++n) {
    Put(m, 1 + n % kAccounts, 2);
    Put(m, 0, 2);
    m += std::string(70, 'x');
  }
  WriteFile("MESSAGES.DAT", m);
  WriteFile("HISTORY.DAT", history);
  std::filesystem::remove("MAINT.DAT");
}

// A year of history ending yesterday.
std::string YearOfHistory() {
  std::string h;
  const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  for (int back = 365; back >= 1; --back) {
    const std::chrono::year_month_day d{today - std::chrono::days{back}};
    char date[16];
    std::snprintf(date, sizeof date, "%02u-%02u-%04d", static_cast<unsigned>(d.month()),
                  static_cast<unsigned>(d.day()), static_cast<int>(d.year()));
    h += date;
    for (int i = 0; i < 12; ++i) Put(h, 1000 + back * i, 4);
  }
  return h;
}

struct Measured {
  double wall;
  double cpu;  // user and system time
  long peakKb;
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double CpuSeconds(const rusage& usage) {
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Starts words with stdin from /dev/null and stdout to outFd (closed here
// once the child has it); the start time goes to start.
pid_t Start(const std::vector<std::string>& words, int outFd, std::chrono::steady_clock::time_point& start) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (outFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  std::vector<char*> args;
  for (const std::string& w : words) args.push_back(const_cast<char*>(w.c_str()));
  args.push_back(nullptr);
  start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) std::abort();
  posix_spawn_file_actions_destroy(&actions);
  if (outFd >= 0) ::close(outFd);
  return pid;
}

Measured Spawn(const std::vector<std::string>& words) {
  std::chrono::steady_clock::time_point start;
  const pid_t pid = Start(words, -1, start);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", words[0].c_str());
    std::abort();
  }
  return {Seconds(start), CpuSeconds(usage), usage.ru_maxrss};
}

// Runs the maintenance with its output through a pipe: besides the run's
// figures, the wall time from the arrival of its result line (written out
// just before the report is made) to its end, which is the report and the
// exit.
Measured SpawnMaintenance(const std::vector<std::string>& words, double& afterResult) {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) std::abort();
  std::chrono::steady_clock::time_point start;
  const pid_t pid = Start(words, pipeFds[1], start);
  const std::string mark = " notes written, in ";
  std::string tail;  // the end of what came, enough to hold the mark
  bool seen = false;
  std::chrono::steady_clock::time_point result{};
  std::vector<char> buf(1 << 16);
  for (;;) {
    const ssize_t n = ::read(pipeFds[0], buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (seen) continue;
    tail.append(buf.data(), static_cast<size_t>(n));
    const size_t at = tail.find(mark);
    if (at != std::string::npos && tail.find('\n', at) != std::string::npos) {
      result = std::chrono::steady_clock::now();
      seen = true;
    }
    if (tail.size() > 4 * mark.size()) tail.erase(0, tail.size() - 4 * mark.size());
  }
  ::close(pipeFds[0]);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !seen) {
    std::fprintf(stderr, "the maintenance run failed or printed no result line\n");
    std::abort();
  }
  afterResult = std::chrono::duration<double>(end - result).count();
  return {std::chrono::duration<double>(end - start).count(), CpuSeconds(usage), usage.ru_maxrss};
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: report_bench <kelvane>\n");
    return 2;
  }
  const std::string door = std::filesystem::absolute(argv[1]).string();
  const auto folder = std::filesystem::temp_directory_path() / ("kvreport" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
  WriteFile("KELVANE.CFG", "DORINFO1.DEF\r\nBench BBS\r\nSAM\r\nSYSOP\r\n\r\n60\r\n30000\r\n1000\r\n"
                           "60\r\n500\r\n30\r\n200\r\n10\r\n30\r\n300\r\n5\r\n1000\r\n");
  const std::string history = YearOfHistory();

  // Each figure: wall time and processor time, medians over the runs.
  std::vector<double> maint[2], report[2], bare[2], floor[2], inside, before;
  auto keep = [](std::vector<double>* into, const Measured& m) {
    into[0].push_back(m.wall);
    into[1].push_back(m.cpu);
  };
  long peak = 0;
  for (int i = 0; i < kRuns; ++i) {
    MakeBank(history);
    double afterResult = 0;
    const Measured m = SpawnMaintenance({door, "KELVANE.CFG", "/M"}, afterResult);
    keep(maint, m);
    inside.push_back(afterResult);
    before.push_back(m.wall - afterResult);
    MakeBank(history);
    const Measured r = Spawn({door, "KELVANE.CFG", "/R"});
    keep(report, r);
    peak = std::max(peak, r.peakKb);
    keep(floor, Spawn({"cat", "ACCOUNTS.DAT"}));
    // The door's start on an empty bank: what /R costs that is no report.
    std::filesystem::remove("ACCOUNTS.DAT");
    std::filesystem::remove("HISTORY.DAT");
    keep(bare, Spawn({door, "KELVANE.CFG", "/R"}));
  }
  std::printf("report, %d accounts + %d notes + 365 days of history (median of %d runs):\n",
              kAccounts, kNotes, kRuns);
  const char* kind[2] = {"wall", "cpu"};
  for (int k = 0; k < 2; ++k) {
    const double m = Median(maint[k]), r = Median(report[k]), e = Median(bare[k]),
                 c = Median(floor[k]);
    const double own = std::max(0.0, r - e);
    std::printf("  %s: maintenance with its report (/M) %.1f ms; report alone (/R) %.1f ms, "
                "of which the door's start %.1f ms; cat ACCOUNTS.DAT %.1f ms\n",
                kind[k], m * 1e3, r * 1e3, e * 1e3, c * 1e3);
    std::printf("  %s: report's share of the maintenance run %.1f %% (whole /R: %.1f %%; "
                "goal <= 20 %%)\n", kind[k], 100.0 * own / (m - own), 100.0 * r / (m - r));
  }
  // Timed from outside: what follows the result line against what comes
  // before it, pair by pair.
  std::vector<double> shares;
  for (size_t i = 0; i < inside.size(); ++i) shares.push_back(inside[i] / before[i]);
  std::printf("  wall: report inside /M (its result line to its exit) %.1f ms, %.1f %% of the run "
              "before it (goal <= 20 %%)\n", Median(inside) * 1e3, 100.0 * Median(shares));
  // The kernel counts the pages the child shared with this program before
  // it started the door, so the figure is an upper bound.
  std::printf("  peak RSS of /R at most %ld kB (goal < 8192)\n", peak);
  std::filesystem::current_path("/");
  std::filesystem::remove_all(folder);
  return 0;
}
