// Bank folders for the benchmarks, written byte by byte as the door's
// record files lay them out (41-byte accounts, 74-byte notes).
#include "bench_bank.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace kvbench {

namespace {

// Low byte first whatever the host's order, negatives in two's complement: 1000 becomes E8 03 and
// -20 becomes EC FF.
void Put16(std::string& out, int value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // One check covers a failed open too, since the stream stays failed and the write does nothing.
  if (!out) throw std::runtime_error("cannot write " + path);
}

// Cuts as well as pads, so a long text cannot shift the records after it.
std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// A record is 25 bytes of name and eight 16-bit fields, 41 in all, so account i starts at (i - 1)
// * 41.
std::string Accounts(const BenchBank& bank) {
  std::string bytes;
  for (int i = 1; i <= bank.accounts; ++i) {
    bytes += Padded("CALLER " + std::to_string(i), 25);
    const int plain[8] = {i % 300, 0, 0, 0, 0, 0, i == bank.noteFor ? 1 : 0, 0};
    const int rich[8] = {1000, 50, 100, 0, 20, -20, 0, 30};
    for (int f : bank.richWithLoans ? rich : plain) Put16(bytes, f);
  }
  return bytes;
}

std::string Notes(const BenchBank& bank) {
  std::string bytes;
  for (int i = 1; i <= bank.notes; ++i) {
    const bool last = i == bank.notes && bank.noteFor != 0;
    // The last note stays in use even where freeEvery divides its number; testing freeEvery first
    // avoids a remainder by zero.
    if (!last && bank.freeEvery > 0 && i % bank.freeEvery == 0) {
      bytes += std::string(4, '\0') + std::string(70, ' ');  // free: to no one, from no one, blank
      continue;
    }
    // Fillers go to accounts 1 to 500, so a noteFor above 500, such as 1000, gets the last note
    // alone.
    Put16(bytes, last ? bank.noteFor : 1 + i % 500);
    Put16(bytes, last ? 2 : 1 + i % 7);
    bytes += Padded(last ? "Thanks for the minutes, see you on Friday." : "Note number " + std::to_string(i), 70);
  }
  return bytes;
}

const char* const kLimits[] = {"60", "300", "2000", "60", "1000", "30", "500", "5", "30", "500", "2", "250"};

}  // namespace

std::string MakeBank(const BenchBank& bank) {
  // mkdtemp fills in the X's in place, so this must be a writable array.
  char pattern[] = "/tmp/kvdoorbenchXXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a folder under /tmp");
  const std::string folder = pattern;
  std::string settings = bank.dropFile + "\r\nBench BBS\r\nSAM\r\nSYSOP\r\n\r\n";
  for (const char* limit : kLimits) settings += std::string(limit) + "\r\n";
  Write(folder + "/KELVANE.CFG", settings);
  ResetBankFiles(folder, bank);

  // DOOR.SYS as a board writes it, for the last caller of the bank.
  std::ifstream fixture(KV_SOURCE_DIR "/tests/fixtures/dropfiles/doorsys-local/DOOR.SYS", std::ios::binary);
  std::string line, doorSys;
  for (int n = 1; std::getline(fixture, line); ++n) {
    // getline drops the \n but leaves any \r, which the replacement line has to carry over.
    if (n == 10) line = "CALLER " + std::to_string(bank.accounts) + (line.ends_with("\r") ? "\r" : "");
    doorSys += line + "\n";
  }
  // A fixture that could not be opened also ends here, as the loop then reads no line.
  if (doorSys.empty()) throw std::runtime_error("no DOOR.SYS fixture");
  Write(folder + "/DOOR.SYS", doorSys);

  if (bank.helpBytes > 0) {
    std::string help;
    for (int n = 1; help.size() < bank.helpBytes; ++n) {
      help += "Line " + std::to_string(n) +
              " of the bank's help: deposit the minutes you do not need today.\r\n";
    }
    Write(folder + "/KVHELP.ASC", help);
  }
  return folder;
}

// Other files in the folder stay, so maint_bench removes MAINT.DAT itself before each run.
void ResetBankFiles(const std::string& folder, const BenchBank& bank) {
  Write(folder + "/ACCOUNTS.DAT", Accounts(bank));
  Write(folder + "/MESSAGES.DAT", Notes(bank));
}

void RemoveBank(const std::string& folder) { std::filesystem::remove_all(folder); }

}  // namespace kvbench
