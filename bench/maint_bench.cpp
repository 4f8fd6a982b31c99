// The daily maintenance on full banks, timed against the physical floor:
// cp reading and writing the same two files whole (ACCOUNTS.DAT and
// MESSAGES.DAT), started the same way as the door, from the same helper.
//
// The banks: 1,000, 8,192 and 32,767 accounts, each with 10,000 and with
// 100,000 notes in MESSAGES.DAT (every tenth record free). Every account is
// rich and owes a minutes loan, so every record changes and every account
// gets two notes: the free records are filled and the rest appended. The
// real door runs "KELVANE.CFG /M" with its output in a file, as cron runs
// it; wall time and peak resident memory are measured. The two run in
// pairs on a bank made afresh for each, which goes first alternating, so
// both meet the same load; a row shows the median of each side with its
// smallest and largest value, and the median of the pair ratios with its
// smallest and largest.
//
// Usage: maint_bench <path to kelvane> [--runs N]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_bank.h"

extern char** environ;

namespace {

struct Measured {
  double wall;
  double cpu;  // user and system time
  long peakKb;
  int status;
};

double SecondsOf(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Runs args in folder with stdin from /dev/null and stdout and stderr to
// files there, and measures it.
Measured Spawn(const std::string& folder, const std::vector<std::string>& args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The files the bench made and the last program wrote are put on the
  // disk first: a program that syncs (the maintenance's report does) would
  // otherwise wait for the bench's own writes.
  ::sync();
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) std::abort();
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  return {Seconds(start), SecondsOf(usage.ru_utime) + SecondsOf(usage.ru_stime), usage.ru_maxrss, status};
}

// The programs are started from a helper forked before this program grows:
// a child shares its parent's pages until it runs the program, and the
// kernel counts them in the child's peak. The helper keeps only its own
// ends of the two pipes, so it ends when this program closes its end, and
// holds none of this program's output open after that.
struct Starter {
  int ask = -1, answer = -1;
  pid_t pid = -1;

  void Fork() {
    int toHelper[2], fromHelper[2];
    if (::pipe(toHelper) != 0 || ::pipe(fromHelper) != 0) std::abort();
    std::fflush(stdout);
    pid = ::fork();
    if (pid < 0) std::abort();
    if (pid == 0) {
      ::close(toHelper[1]);
      ::close(fromHelper[0]);
      Serve(toHelper[0], fromHelper[1]);
      _exit(0);
    }
    ::close(toHelper[0]);
    ::close(fromHelper[1]);
    ask = toHelper[1];
    answer = fromHelper[0];
  }

  // In the helper: one request is a length and "folder\0arg\0arg..." text.
  static void Serve(int in, int out) {
    size_t length = 0;
    while (::read(in, &length, sizeof length) == sizeof length) {
      std::string request(length, '\0');
      if (::read(in, request.data(), length) != static_cast<ssize_t>(length)) break;
      std::vector<std::string> words;
      for (size_t at = 0; at < request.size();) {
        const size_t end = request.find('\0', at);
        words.push_back(request.substr(at, end - at));
        at = end + 1;
      }
      const std::string folder = words.front();
      words.erase(words.begin());
      const Measured m = Spawn(folder, words);
      if (::write(out, &m, sizeof m) != sizeof m) break;
    }
  }

  Measured Run(const std::string& folder, const std::vector<std::string>& args) {
    std::string request = folder;
    for (const std::string& a : args) request += '\0' + a;
    request += '\0';
    const size_t length = request.size();
    Measured m{};
    if (::write(ask, &length, sizeof length) != sizeof length ||
        ::write(ask, request.data(), length) != static_cast<ssize_t>(length) ||
        ::read(answer, &m, sizeof m) != sizeof m) {
      std::abort();
    }
    return m;
  }

  void Stop() {
    ::close(ask);
    ::close(answer);
    ::waitpid(pid, nullptr, 0);
  }
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// "median (smallest-largest)", each times scale.
std::string Spread(const std::vector<double>& v, double scale) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f (%.2f-%.2f)", Median(v) * scale,
                *std::min_element(v.begin(), v.end()) * scale, *std::max_element(v.begin(), v.end()) * scale);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: maint_bench <kelvane> [--runs N]\n");
    return 2;
  }
  const std::string door = std::filesystem::absolute(argv[1]).string();
  int runs = 7;
  if (argc >= 4 && std::string(argv[2]) == "--runs") runs = std::max(1, std::atoi(argv[3]));
  Starter starter;
  starter.Fork();

  std::printf("%8s %8s %22s %22s %19s %19s %8s %12s %19s\n", "accounts", "notes", "maint ms", "cp ms", "ratio",
              "CPU ratio", "peak kB", "ns per byte", "ratio to its bytes");
  bool met = true;
  for (int accounts : {1000, 8192, 32767}) {
    for (int notes : {10000, 100000}) {
      kvbench::BenchBank bank;
      bank.accounts = accounts;
      bank.notes = notes;
      bank.richWithLoans = true;
      bank.freeEvery = 10;
      const std::string folder = kvbench::MakeBank(bank);
      // cp writes the files whole over copies already there, as the run
      // rewrites the bank's files that are there (the first pair too).
      std::filesystem::create_directory(folder + "/copy");
      for (const char* name : {"ACCOUNTS.DAT", "MESSAGES.DAT"}) {
        std::filesystem::copy_file(folder + "/" + name, folder + "/copy/" + name);
      }
      std::vector<double> maint, floor, ratio, cpuRatio, ownRatio;
      long peakKb = 0;
      for (int r = 0; r < runs; ++r) {
        // cp copies the bank as made, never one the run has grown.
        auto copy = [&] {
          kvbench::ResetBankFiles(folder, bank);
          return starter.Run(folder, {"/bin/cp", "ACCOUNTS.DAT", "MESSAGES.DAT", "copy/"});
        };
        const Measured cpFirst = r % 2 == 0 ? copy() : Measured{};
        kvbench::ResetBankFiles(folder, bank);
        std::filesystem::remove(folder + "/MAINT.DAT");
        const Measured m = starter.Run(folder, {door, "KELVANE.CFG", "/M"});
        if (!WIFEXITED(m.status) || WEXITSTATUS(m.status) != 0) {
          std::fprintf(stderr, "the maintenance run failed in %s\n", folder.c_str());
          return 1;
        }
        // The floor of the run's own bytes: cp of the files as the run left
        // them and of its output, which it had to write (over copies made
        // once, untimed).
        if (r == 0) {
          std::filesystem::create_directory(folder + "/written");
          for (const char* name : {"ACCOUNTS.DAT", "MESSAGES.DAT", "out.txt"}) {
            std::filesystem::copy_file(folder + "/" + name, folder + "/written/" + name,
                                       std::filesystem::copy_options::overwrite_existing);
          }
        }
        const Measured own = starter.Run(folder, {"/bin/cp", "ACCOUNTS.DAT", "MESSAGES.DAT", "out.txt", "written/"});
        const Measured c = r % 2 == 0 ? cpFirst : copy();
        floor.push_back(c.wall);
        maint.push_back(m.wall);
        ratio.push_back(m.wall / c.wall);
        cpuRatio.push_back(m.cpu / c.cpu);
        ownRatio.push_back(m.wall / own.wall);
        peakKb = std::max(peakKb, m.peakKb);
      }
      const double bytes = static_cast<double>(accounts) * 41 + static_cast<double>(notes) * 74;
      met = met && Median(ratio) <= 3 && peakKb < 8192;
      std::printf("%8d %8d %22s %22s %19s %19s %8ld %12.2f %19s\n", accounts, notes, Spread(maint, 1e3).c_str(),
                  Spread(floor, 1e3).c_str(), Spread(ratio, 1).c_str(), Spread(cpuRatio, 1).c_str(), peakKb,
                  Median(maint) / bytes * 1e9, Spread(ownRatio, 1).c_str());
      std::fflush(stdout);
      kvbench::RemoveBank(folder);
    }
  }
  starter.Stop();
  std::printf("goals: at most 3 times cp at every size, peak under 8192 kB: %s\n", met ? "met" : "NOT met");
  return 0;
}
