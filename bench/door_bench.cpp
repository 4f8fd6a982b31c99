// The door's figures as a sysop and a caller feel them, each against its
// baseline, printed as one table.
//
// Every timed figure is taken in pairs: the door and its baseline run one
// after the other, in alternating order, so that both see the same load
// from whatever else the machine runs; the table gives the median of the
// pair ratios with their smallest and largest. Start-ups are timed from
// fork to the prompt appearing on a fresh pseudo-terminal; CPU is the
// scheduler's count in nanoseconds. Waiting figures count the CPU and the
// wake-ups of a door left alone at a prompt.
//
// Usage: door_bench KELVANE BARE_MENU [--static-bare PROGRAM] [--pairs N]
//                   [--only FIGURES]
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bench_bank.h"
#include "pty_child.h"

namespace kvbench {
namespace {

std::string gDoor, gBare;
// The bare program linked as the door is (one static program); empty when
// the door is linked against shared libraries.
std::string gBareStatic;
int gPairs = 31;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Row {
  std::string figure, door, base, ratio, goal;
  bool met;
  bool judged = true;  // false: shown for comparison, without a goal
};
std::vector<Row> gRows;

std::string Format(const char* fmt, double a, double b = 0, double c = 0) {
  char buf[128];
  std::snprintf(buf, sizeof buf, fmt, a, b, c);
  return buf;
}

// Runs door and baseline pairs times, alternating which goes first; each
// returns its figure. Returns the (door, baseline) figures of each pair.
std::vector<std::pair<double, double>> Pairs(int pairs, const std::function<double()>& door,
                                             const std::function<double()>& base) {
  std::vector<std::pair<double, double>> out;
  for (int i = 0; i < pairs; ++i) {
    double d, b;
    if (i % 2 == 0) {
      d = door();
      b = base();
    } else {
      b = base();
      d = door();
    }
    out.emplace_back(d, b);
  }
  return out;
}

// A row comparing medians by the median ratio of the pairs; a goal of 0
// shows the figure without judging it.
void RatioRow(const std::string& figure, const std::string& unit,
              const std::vector<std::pair<double, double>>& pairs, double goal) {
  std::vector<double> door, base, ratio;
  for (auto [d, b] : pairs) {
    door.push_back(d);
    base.push_back(b);
    ratio.push_back(d / b);
  }
  const double r = Median(ratio);
  gRows.push_back({figure, Format("%.2f ", Median(door)) + unit, Format("%.2f ", Median(base)) + unit,
                   Format("%.2f (%.2f-%.2f)", r, *std::min_element(ratio.begin(), ratio.end()),
                          *std::max_element(ratio.begin(), ratio.end())),
                   goal > 0 ? Format("ratio <= %.1f", goal) : "-", r <= goal, goal > 0});
}

// Milliseconds from fork to text on the screen of a fresh pty.
double StartMs(const std::string& folder, const std::vector<std::string>& argv, const std::string& text,
               const std::string& typed = "") {
  const int64_t begin = NowNs();
  PtyChild child = StartOnPty(folder, argv, typed);
  const bool seen = ReadUntil(child, text);
  const double ms = static_cast<double>(NowNs() - begin) / 1e6;
  const std::string shown = child.seen.substr(child.seen.size() > 300 ? child.seen.size() - 300 : 0);
  Stop(child);
  if (!seen) throw std::runtime_error(argv[0] + " never showed \"" + text + "\": " + shown);
  return ms;
}

const char* const kLocalName = "CALLER ";

double DoorLocalStart(const std::string& folder, int caller, const std::string& text = "What?") {
  return StartMs(folder, {gDoor, "KELVANE.CFG", "LOCAL"}, text, kLocalName + std::to_string(caller) + "\rN\r");
}

double BareStart(const std::string& folder) { return StartMs(folder, {gBare}, "What?"); }

void StartFigures() {
  for (int accounts : {1000, 32767}) {
    BenchBank bank;
    bank.accounts = accounts;
    const std::string folder = MakeBank(bank);
    RatioRow("start to menu, " + std::to_string(accounts) + " accounts (local)", "ms",
             Pairs(gPairs, [&] { return DoorLocalStart(folder, accounts); }, [&] { return BareStart(folder); }),
             1.2);
    // What the door's own work costs: against the bare program linked the
    // same way, so that the linking saves nothing on either side.
    if (!gBareStatic.empty()) {
      RatioRow("  the same, bare program linked static", "ms",
               Pairs(gPairs, [&] { return DoorLocalStart(folder, accounts); },
                     [&] { return StartMs(folder, {gBareStatic}, "What?"); }),
               0);
    }
    RemoveBank(folder);
  }
  BenchBank bank;
  bank.dropFile = "DOOR.SYS";
  const std::string folder = MakeBank(bank);
  RatioRow("start to menu from DOOR.SYS, 1000 accounts", "ms",
           Pairs(gPairs, [&] { return StartMs(folder, {gDoor, "KELVANE.CFG"}, "What?"); },
                 [&] { return BareStart(folder); }),
           1.2);
  RemoveBank(folder);
}

// The caller in the last record has the last of 10,000 notes waiting; the
// one before him has none. Each run starts from the same files.
void SignInFigure() {
  BenchBank bank;
  bank.notes = 10000;
  bank.noteFor = 1000;
  const std::string folder = MakeBank(bank);
  auto pairs = Pairs(
      gPairs,
      [&] {
        ResetBankFiles(folder, bank);
        return DoorLocalStart(folder, 1000, "waiting");
      },
      [&] {
        ResetBankFiles(folder, bank);
        return DoorLocalStart(folder, 999);
      });
  RemoveBank(folder);
  std::vector<double> door, base, extra;
  for (auto [d, b] : pairs) {
    door.push_back(d);
    base.push_back(b);
    extra.push_back(d - b);
  }
  const double e = Median(extra);
  gRows.push_back({"sign-in: to the note among 10000 / to menu", Format("%.2f ms", Median(door)),
                   Format("%.2f ms", Median(base)),
                   Format("%+.2f ms (%+.2f..%+.2f)", e, *std::min_element(extra.begin(), extra.end()),
                          *std::max_element(extra.begin(), extra.end())),
                   "+2 ms at most", e <= 2.0});
}

// CPU of the door showing a 1 MB KVHELP.ASC in continuous mode, from the
// first More prompt to the end, against cat writing it to a pty.
void DisplayFigure() {
  BenchBank bank;
  bank.helpBytes = 1 << 20;
  const std::string folder = MakeBank(bank);
  const std::string help = folder + "/KVHELP.ASC";
  const size_t helpSize = static_cast<size_t>(std::ifstream(help, std::ios::ate | std::ios::binary).tellg());
  auto door = [&] {
    PtyChild child = StartOnPty(folder, {gDoor, "KELVANE.CFG", "LOCAL"}, "CALLER 1000\rN\r");
    bool ok = ReadUntil(child, "What?");
    size_t mark = child.seen.size();
    Type(child, "?\r");
    ok = ok && ReadUntil(child, "ontinous", mark);
    usleep(20000);  // settled in its wait
    const int64_t before = CpuNs(child.pid);
    mark = child.seen.size();
    Type(child, "C");
    ok = ok && ReadUntil(child, "ANY KEY", mark, 60000);
    usleep(20000);
    const int64_t after = CpuNs(child.pid);
    Stop(child);
    if (!ok) throw std::runtime_error("the help file was not shown to its end");
    return static_cast<double>(after - before) / 1e6;
  };
  auto cat = [&] {
    PtyChild child = StartOnPty(folder, {"/bin/cat", help});
    if (!ReadBytes(child, helpSize)) throw std::runtime_error("cat did not write the whole file");
    return static_cast<double>(WaitCpuNs(child)) / 1e6;
  };
  RatioRow("1 MB display file, continuous: CPU", "ms", Pairs(std::max(5, gPairs / 3), door, cat), 3.0);
  RemoveBank(folder);
}

// CPU and wake-ups of doors left 10 s at the menu and at the local log-in's
// name prompt, side by side.
void WaitingFigures() {
  BenchBank bank;
  const std::string folder = MakeBank(bank);
  PtyChild menu = StartOnPty(folder, {gDoor, "KELVANE.CFG", "LOCAL"}, "CALLER 1000\rN\r");
  PtyChild name = StartOnPty(folder, {gDoor, "KELVANE.CFG", "LOCAL"});
  const bool ok = ReadUntil(menu, "What?") && ReadUntil(name, "name?");
  usleep(300000);
  const int64_t cpu[2] = {CpuNs(menu.pid), CpuNs(name.pid)};
  const int64_t woke[2] = {Sleeps(menu.pid), Sleeps(name.pid)};
  sleep(10);
  const double usedMenu = static_cast<double>(CpuNs(menu.pid) - cpu[0]) / 1e6;
  const double usedName = static_cast<double>(CpuNs(name.pid) - cpu[1]) / 1e6;
  const int64_t wokeMenu = Sleeps(menu.pid) - woke[0];
  const int64_t wokeName = Sleeps(name.pid) - woke[1];
  Stop(menu);
  Stop(name);
  RemoveBank(folder);
  if (!ok) throw std::runtime_error("the door did not reach its prompts");
  for (auto [where, used, woken] : {std::tuple{"menu", usedMenu, wokeMenu}, std::tuple{"name prompt", usedName, wokeName}}) {
    gRows.push_back({std::string("10 s waiting at the ") + where + ": CPU", Format("%.3f ms", used), "-", "-",
                     "2 ms at most", used <= 2.0});
    gRows.push_back({std::string("10 s waiting at the ") + where + ": wake-ups",
                     Format("%.0f", static_cast<double>(woken)), "-", "-", "1 at most (a minute's)", woken <= 1});
  }
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string a, b, c;
  in >> a >> b >> c;
  return a + " " + b + " " + c;
}

void PrintTable(const std::string& loadBefore) {
  std::printf("\nKelvane against its baselines (%d pairs a start-up figure; median of pair ratios, min-max)\n",
              gPairs);
  std::printf("baselines: a bare ncursesw program printing the menu prompt; cat of the file to a pty;\n"
              "the same door signing in a caller without a note\n");
  std::printf("load average before %s, after %s, on %ld cores\n\n", loadBefore.c_str(), LoadAverage().c_str(),
              sysconf(_SC_NPROCESSORS_ONLN));
  std::printf("%-46s %-11s %-11s %-25s %-22s %s\n", "figure", "Kelvane", "baseline", "ratio", "goal", "");
  for (const Row& r : gRows) {
    std::printf("%-46s %-11s %-11s %-25s %-22s %s\n", r.figure.c_str(), r.door.c_str(), r.base.c_str(),
                r.ratio.c_str(), r.goal.c_str(), !r.judged ? "" : r.met ? "met" : "MISSED");
  }
}

}  // namespace
}  // namespace kvbench

int main(int argc, char** argv) {
  using namespace kvbench;
  const char* usage =
      "usage: door_bench KELVANE BARE_MENU [--static-bare PROGRAM] [--pairs N] [--only FIGURES]\n"
      "FIGURES: any of start, sign-in, display, waiting\n";
  // The programs, then option and value pairs.
  if (argc < 3 || argc % 2 == 0) {
    std::fputs(usage, stderr);
    return 2;
  }
  // Absolute: the children start in their bank folders.
  gDoor = std::filesystem::absolute(argv[1]);
  gBare = std::filesystem::absolute(argv[2]);
  std::string only = "start sign-in display waiting";
  for (int i = 3; i + 1 < argc; i += 2) {
    const std::string option = argv[i], value = argv[i + 1];
    if (option == "--static-bare") {
      gBareStatic = std::filesystem::absolute(value);
    } else if (option == "--pairs") {
      gPairs = std::max(3, std::atoi(value.c_str()));
    } else if (option == "--only") {
      only = value;
    } else {
      std::fputs(usage, stderr);
      return 2;
    }
  }
  const std::string load = LoadAverage();
  try {
    if (only.find("start") != std::string::npos) StartFigures();
    if (only.find("sign-in") != std::string::npos) SignInFigure();
    if (only.find("display") != std::string::npos) DisplayFigure();
    if (only.find("waiting") != std::string::npos) WaitingFigures();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "door_bench: %s\n", e.what());
    return 1;
  }
  PrintTable(load);
  return 0;
}
