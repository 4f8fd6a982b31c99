// The door's figures as a sysop and a caller feel them, each against its
// baseline, printed as one table.
//
// Every timed figure is taken in pairs: the door and its baseline run one
// after the other, in alternating order, so that both see the same load
// from whatever else the machine runs; the table gives the median of the
// pair ratios with their smallest and largest, and each side's median with
// its smallest and largest. Every ratio is one of CPU, the scheduler's count
// in nanoseconds over all the process's threads, except the line's speed,
// which is bytes per second of wall time. Start-ups count the CPU from fork
// to the prompt appearing on a fresh pseudo-terminal. The remote figures
// run the real door with a caller on its standard input and output (a pty),
// on a socket or on a serial line (a pty named by KELVANE_COM1); their
// baseline is cat writing the very bytes the caller got to the same kind of
// line, started by the same harness. Waiting figures count the CPU and the
// wake-ups of a door left alone at a prompt.
//
// Usage: door_bench KELVANE BARE_MENU [--static-bare PROGRAM] [--pairs N]
//                   [--only FIGURES]
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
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
// Megabytes of the remote figures' display file (1; more for a profile).
int gRemoteMb = 1;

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

// The median of the values with their smallest and largest.
std::string Spread(const std::vector<double>& v, const char* unit) {
  return Format("%.2f (%.2f-%.2f) ", Median(v), *std::min_element(v.begin(), v.end()),
                *std::max_element(v.begin(), v.end())) +
         unit;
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
// shows the figure without judging it. The ratio is to be at most the goal,
// or at least it when atLeast.
void RatioRow(const std::string& figure, const std::string& unit,
              const std::vector<std::pair<double, double>>& pairs, double goal, bool atLeast = false) {
  std::vector<double> door, base, ratio;
  for (auto [d, b] : pairs) {
    door.push_back(d);
    base.push_back(b);
    // A baseline of nothing measured no ratio: say so rather than divide.
    if (b <= 0 || d < 0) throw std::runtime_error(figure + ": the baseline measured nothing");
    ratio.push_back(d / b);
  }
  const double r = Median(ratio);
  gRows.push_back({figure, Spread(door, unit.c_str()), Spread(base, unit.c_str()),
                   Format("%.2f (%.2f-%.2f)", r, *std::min_element(ratio.begin(), ratio.end()),
                          *std::max_element(ratio.begin(), ratio.end())),
                   goal <= 0 ? "-" : Format(atLeast ? "ratio >= %.2g" : "ratio <= %.2g", goal),
                   atLeast ? r >= goal : r <= goal, goal > 0});
}

// CPU milliseconds (all threads) from fork to text on the screen of a
// fresh pty.
double StartMs(const std::string& folder, const std::vector<std::string>& argv, const std::string& text,
               const std::string& typed = "") {
  PtyChild child = StartOnPty(folder, argv, typed);
  const bool seen = ReadUntil(child, text);
  const double ms = seen ? static_cast<double>(CpuNs(child.pid)) / 1e6 : 0;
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
    RatioRow("start to menu, " + std::to_string(accounts) + " accounts (local): CPU", "ms",
             Pairs(gPairs, [&] { return DoorLocalStart(folder, accounts); }, [&] { return BareStart(folder); }),
             1.2);
    // What the door's own work costs: against the bare program linked the
    // same way, so that the linking saves nothing on either side.
    if (!gBareStatic.empty()) {
      RatioRow("  the same, bare program linked static: CPU", "ms",
               Pairs(gPairs, [&] { return DoorLocalStart(folder, accounts); },
                     [&] { return StartMs(folder, {gBareStatic}, "What?"); }),
               0);
    }
    RemoveBank(folder);
  }
  BenchBank bank;
  bank.dropFile = "DOOR.SYS";
  const std::string folder = MakeBank(bank);
  RatioRow("start to menu from DOOR.SYS, 1000 accounts: CPU", "ms",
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
  gRows.push_back({"sign-in CPU: to the note among 10000 / to menu", Spread(door, "ms"), Spread(base, "ms"),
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

// The caller's line of a remote figure.
enum class LineKind { kStdio, kSocket, kSerial };

// The far end the benchmark reads (-1: the child's own pty) and the end
// the child writes to (a socket, or the serial pty's slave).
struct CallerLine {
  LineKind kind;
  int far = -1;
  int near = -1;
  std::string device;
};

CallerLine MakeLine(LineKind kind) {
  CallerLine line;
  line.kind = kind;
  if (kind == LineKind::kSocket) {
    // A TCP connection on loopback, as a telnet board hands its door.
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
        listen(listener, 1) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
      throw std::runtime_error("no loopback socket");
    }
    line.far = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(line.far, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) throw std::runtime_error("no connect");
    line.near = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    close(listener);
    if (line.near < 0) throw std::runtime_error("no accept");
  } else if (kind == LineKind::kSerial) {
    line.far = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (line.far < 0 || grantpt(line.far) != 0 || unlockpt(line.far) != 0) throw std::runtime_error("no pty");
    line.device = ptsname(line.far);
    // Held open by the benchmark, so the line is up before the door opens it.
    line.near = open(line.device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios mode{};
    tcgetattr(line.near, &mode);
    cfmakeraw(&mode);
    tcsetattr(line.near, TCSANOW, &mode);
  }
  return line;
}

void CloseLine(CallerLine& line) {
  for (int* fd : {&line.far, &line.near}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

const char* LineName(LineKind kind) {
  return kind == LineKind::kStdio ? "STDIO pty" : kind == LineKind::kSocket ? "telnet socket" : "serial pty";
}

// The door on the line, the caller at the menu.
PtyChild StartRemoteDoor(const std::string& folder, const CallerLine& line) {
  std::vector<std::string> argv = {gDoor, "KELVANE.CFG"};
  ChildLine how;
  how.readFd = line.far;
  if (line.kind == LineKind::kStdio) argv.push_back("STDIO");
  if (line.kind == LineKind::kSocket) {
    argv.push_back("SOCKET=" + std::to_string(line.near));
    how.passFd = line.near;
  }
  if (line.kind == LineKind::kSerial) how.env.push_back("KELVANE_COM1=" + line.device);
  return StartOnPty(folder, argv, "", how);
}

// cat of the file to the same kind of line, by the same harness.
PtyChild StartCat(const std::string& folder, const std::string& file, const CallerLine& line) {
  ChildLine how;
  how.readFd = line.far;
  how.stdoutFd = line.near;
  return StartOnPty(folder, {"/bin/cat", file}, "", how);
}

// One run of the door: the help file shown to the remote caller in
// continuous mode. CPU (ms) and bytes from the C at the first More prompt
// to the Press-a-key prompt; the line read as fast as it goes, or at
// pacedRate bytes a second for pacedMs (then the bytes it took).
struct RemoteRun {
  double cpuMs = 0, wallMs = 0;
  std::string sent;
};

RemoteRun DoorRemote(const std::string& folder, LineKind kind, int pacedRate = 0, int pacedMs = 0) {
  CallerLine line = MakeLine(kind);
  PtyChild child = StartRemoteDoor(folder, line);
  bool ok = ReadUntil(child, "What?");
  size_t mark = child.seen.size();
  Type(child, "?\r");
  ok = ok && ReadUntil(child, "ontinous", mark);
  usleep(20000);  // settled in its wait
  RemoteRun run;
  const int64_t before = ok ? CpuNs(child.pid) : 0;
  mark = child.seen.size();
  const int64_t begin = NowNs();
  Type(child, "C");
  if (pacedRate > 0) {
    run.sent.resize(ok ? ReadPaced(child, pacedRate, pacedMs) : 0);
    run.wallMs = pacedMs;
  } else {
    ok = ok && ReadUntil(child, "ANY KEY", mark, 60000);
    run.wallMs = static_cast<double>(NowNs() - begin) / 1e6;
    usleep(20000);
    run.cpuMs = ok ? static_cast<double>(CpuNs(child.pid) - before) / 1e6 : 0;
    if (ok) run.sent = child.seen.substr(mark, child.seen.rfind("ANY KEY") - mark);
  }
  const std::string shown = child.seen.substr(child.seen.size() > 300 ? child.seen.size() - 300 : 0);
  Stop(child);
  CloseLine(line);
  if (!ok) throw std::runtime_error(std::string("the help file was not shown on the ") + LineName(kind) + ": " + shown);
  return run;
}

RemoteRun CatRemote(const std::string& folder, const std::string& file, size_t bytes, LineKind kind,
                    int pacedRate = 0, int pacedMs = 0) {
  CallerLine line = MakeLine(kind);
  const int64_t begin = NowNs();
  PtyChild child = StartCat(folder, file, line);
  RemoteRun run;
  if (pacedRate > 0) {
    run.sent.resize(ReadPaced(child, pacedRate, pacedMs));
    run.wallMs = pacedMs;
    Stop(child);
  } else {
    const bool ok = ReadBytes(child, bytes);
    run.wallMs = static_cast<double>(NowNs() - begin) / 1e6;
    run.sent = child.seen;
    run.cpuMs = static_cast<double>(WaitCpuNs(child)) / 1e6;
    if (!ok) throw std::runtime_error(std::string("cat did not write the whole file to the ") + LineName(kind));
  }
  CloseLine(line);
  return run;
}

// A display file as boards have them: a colour code or three on every
// line, and a rule of code page 437 line drawing now and then.
void WriteAnsiHelp(const std::string& folder, size_t bytes) {
  std::string help;
  for (int n = 1; help.size() < bytes; ++n) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "@X0E%5d @X0FKelvane display line with @X0Bcolour@X0F codes and some ordinary text.\r\n", n);
    help += line;
    if (n % 20 == 0) help += "@X09" + std::string(70, '\xc4') + "\r\n";
  }
  std::ofstream(folder + "/KVHELP.ASC", std::ios::binary) << help;
}

// DOOR.SYS of a caller on COM1 at 115200 (a pty takes any rate).
void RemoteDoorSys(const std::string& folder) {
  std::ifstream in(folder + "/DOOR.SYS", std::ios::binary);
  std::string line, out;
  for (int n = 1; std::getline(in, line); ++n) {
    if (n == 1) line = "COM1:";
    if (n == 2) line = "115200";
    out += line + "\n";
  }
  in.close();
  std::ofstream(folder + "/DOOR.SYS", std::ios::binary) << out;
}

// The 1 MB display file to a remote caller on each kind of line: CPU
// against cat, the line's speed against cat's, and a serial line at
// 115200 kept full.
void RemoteFigures(const std::string& only) {
  BenchBank bank;
  bank.dropFile = "DOOR.SYS";
  const std::string folder = MakeBank(bank);
  WriteAnsiHelp(folder, static_cast<size_t>(gRemoteMb) << 20);
  RemoteDoorSys(folder);
  const int pairs = std::max(5, gPairs / 4);
  for (LineKind kind : {LineKind::kStdio, LineKind::kSocket, LineKind::kSerial}) {
    const char* word[] = {"remote-stdio", "remote-socket", "remote-serial"};
    if (only.find("remote-") != std::string::npos && only.find(word[static_cast<int>(kind)]) == std::string::npos) {
      continue;  // another kind of line was asked for
    }
    // What the caller receives, for cat to send.
    const std::string sent = DoorRemote(folder, kind).sent;
    const std::string file = folder + "/SENT.BIN";
    std::ofstream(file, std::ios::binary) << sent;
    std::vector<std::pair<double, double>> cpu, speed;
    for (int i = 0; i < pairs; ++i) {
      RemoteRun d, c;
      if (i % 2 == 0) {
        d = DoorRemote(folder, kind);
        c = CatRemote(folder, file, sent.size(), kind);
      } else {
        c = CatRemote(folder, file, sent.size(), kind);
        d = DoorRemote(folder, kind);
      }
      cpu.emplace_back(d.cpuMs, c.cpuMs);
      speed.emplace_back(static_cast<double>(d.sent.size()) / d.wallMs / 1e3,
                         static_cast<double>(c.sent.size()) / c.wallMs / 1e3);
    }
    const std::string name = LineName(kind);
    RatioRow(std::to_string(gRemoteMb) + " MB ANSI file remote, " + name + ": CPU", "ms", cpu, 1.5);
    if (kind != LineKind::kSerial) RatioRow("  the line's speed, " + name, "MB/s", speed, 0.5, true);
  }
  // A serial line at 115200 carries 11520 bytes a second: the door is to
  // keep it full, as cat does.
  if (only.find("remote-") != std::string::npos && only.find("remote-115200") == std::string::npos) {
    RemoveBank(folder);
    return;
  }
  // cat's bytes, when no figure above has written them (only this one was asked for).
  if (!std::filesystem::exists(folder + "/SENT.BIN")) {
    std::ofstream(folder + "/SENT.BIN", std::ios::binary) << DoorRemote(folder, LineKind::kSerial).sent;
  }
  const int rate = 11520, ms = 3000;
  std::vector<std::pair<double, double>> full;
  for (int i = 0; i < 3; ++i) {
    const double d = static_cast<double>(DoorRemote(folder, LineKind::kSerial, rate, ms).sent.size());
    const double c = static_cast<double>(CatRemote(folder, folder + "/SENT.BIN", 0, LineKind::kSerial, rate, ms).sent.size());
    const double line = rate * ms / 1000.0;
    full.emplace_back(100.0 * d / line, 100.0 * c / line);
  }
  RatioRow("  serial line at 115200: % of the line used", "%", full, 0.99, true);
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
    gRows.push_back({std::string("10 s waiting at the ") + where + ": CPU", Format("%.0f ns", used * 1e6), "-", "-",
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
      "       [--remote-mb N]\n"
      "FIGURES: any of start, sign-in, display, remote, waiting (remote-stdio, remote-socket,\n"
      "remote-serial, remote-115200: only those remote figures)\n";
  // The programs, then option and value pairs.
  if (argc < 3 || argc % 2 == 0) {
    std::fputs(usage, stderr);
    return 2;
  }
  // Absolute: the children start in their bank folders.
  gDoor = std::filesystem::absolute(argv[1]);
  gBare = std::filesystem::absolute(argv[2]);
  std::string only = "start sign-in display remote waiting";
  for (int i = 3; i + 1 < argc; i += 2) {
    const std::string option = argv[i], value = argv[i + 1];
    if (option == "--static-bare") {
      gBareStatic = std::filesystem::absolute(value);
    } else if (option == "--pairs") {
      gPairs = std::max(3, std::atoi(value.c_str()));
    } else if (option == "--remote-mb") {
      gRemoteMb = std::clamp(std::atoi(value.c_str()), 1, 256);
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
    if (only.find("remote") != std::string::npos) RemoteFigures(only);
    if (only.find("waiting") != std::string::npos) WaitingFigures();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "door_bench: %s\n", e.what());
    return 1;
  }
  PrintTable(load);
  return 0;
}
