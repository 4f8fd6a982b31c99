// The settings file, as every program reads and writes it: the door, the
// maintenance and the report (through the bank's ReadBankSettings) and the
// installer. 17 lines with CR LF ends (LF alone is read too):
//
//   1-4   the drop file, the board's name, the sysop's first and last names
//   5     reserved: kept only to be written back as it was read
//   6-17  the bank's twelve numbers (bank/bank_state.h's BankSettings)
//
// One rule for each line, whoever reads it:
//
// - lines 1-4: the whole line less its trailing blanks, so that a blank
//   left after a name or a path never makes a different path or sysop;
// - line 5: the whole line;
// - lines 6-17: blanks before the number are skipped; the number is the
//   word up to the next blank or the line's end, and the rest of the line
//   is ignored (" 30 minutes" is 30); an empty line is 0. The word must be
//   a number as the door writes and reads one: an optional sign, digits, a
//   decimal point with digits, an exponent ("30", "-5", "2.5", ".5",
//   "1e2"). Anything else ("abc", "5x", "-") raises error 13, with a
//   message that names the file and the line. The value is held as a
//   single-precision number; one beyond that range is held at its end.
//
// A line the file does not have: for the door and the maintenance, which
// take the file as it is, error 62 naming the file; the installer, which
// writes the file whole again, takes it as empty (a number line: 0).
#pragma once

#include <array>
#include <string>
#include <vector>

namespace kv {

constexpr int kSettingsLines = 17;
// The bank's twelve numbers, lines 6 to 17.
constexpr int kBankLines = 12;
constexpr int kFirstBankLine = 6;

// The settings file's contents.
struct SettingsFile {
  std::string DropFilePath;  // line 1
  std::string BoardName;     // line 2
  std::string SysopFirst;    // line 3
  std::string SysopLast;     // line 4
  std::string Reserved;      // line 5, written back as it was read
  // MaxDepositDaily, MaxTimeInBank, MaxKiloInBank, MaxTimeWithdrawDaily,
  // MaxKiloWithdrawDaily, MaxTimeLoan, MaxKiloLoan, LoanInterest,
  // MaxTimeTransferDaily, MaxKiloTransferDaily, TaxRich, RichAccount%.
  std::array<float, kBankLines> Bank{};
};

// The lines of a settings file as read once, without their line ends
// (lines after the seventeenth are never read).
struct SettingsLines {
  std::string name;
  std::vector<std::string> lines;
  bool read = false;  // false: no file was read (error 52 on use)
};

// Reads the first 17 lines of the named file (53 when it is missing, 70
// when it may not be read or is not a regular file).
SettingsLines ReadSettingsLines(const std::string& name);
// The lines of a settings file's bytes.
SettingsLines SettingsLinesOf(const std::string& bytes, const std::string& name);

// Line n (1 to 5) by the rule above; 62 when the file has no line n.
std::string SettingsTextLine(const SettingsLines& file, int n);
// Line n (6 to 17) by the rule above; 62 when the file has no line n, 13
// when it holds no number.
float SettingsNumberLine(const SettingsLines& file, int n);

// The installer's reading of a whole file: lines it does not have are
// empty, or 0; a line that holds no number raises error 13.
SettingsFile ParseSettings(const std::string& bytes, const std::string& name);
// The bytes of the settings file: 17 lines, each ended by CR LF; lines 1-5
// as held, the numbers in plain decimal ("-5", "30"), a fraction or a very
// large value in the shortest text that reads back as the same number
// ("2.5", "3.4028235e+38").
std::string SettingsText(const SettingsFile& settings);

}  // namespace kv
