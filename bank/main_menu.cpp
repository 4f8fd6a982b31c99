// The bank's main program: command line, start-up, sign-in and the main
// menu.
#include "bank/main_menu.h"

#include <random>
#include <vector>

#include "bank/account_file.h"
#include "bank/bank_state.h"
#include "bank/deposit.h"
#include "bank/error_handler.h"
#include "bank/return_to_bbs.h"
#include "bank/send_note.h"
#include "bank/settings.h"
#include "bank/sign_in.h"
#include "bank/statement.h"
#include "bank/withdraw.h"
#include "doorkit/door_input.h"
#include "doorkit/door_output.h"
#include "doorkit/door_startup.h"
#include "doorkit/door_state.h"
#include "doorkit/macros.h"
#include "doorkit/number_text.h"
#include "driver/local_screen.h"
#include "platform/platform.h"

namespace kv {

namespace {

const char* const kSquare = "\xFE";  // the small square of code page 437

std::vector<std::string> SplitWords(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  for (char c : line) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) words.push_back(word);
  if (words.size() > 10) words.resize(10);
  return words;
}

void Say(const std::string& text, int colour) {
  SetLocalColour(colour, 0);
  LocalWrite(text, 1);
}

void UsageScreen() {
  WinClear(1);
  std::string rule(39, '-');
  Say(rule, 7);
  Say("Error:  No configuration file specified", 14);
  Say(rule, 7);
  Say("", 7);
  Say("Command line: ", 15);
  Say("", 7);
  Say("KELVANE.EXE <full path> **ConfigFile** </M> <options>", 12);
  Say("", 7);
  Say("<> are optional, ** is required", 7);
  Say("You must supply the name of the configuration file on the command line.", 15);
  Say("If you are trying to run Maintenance, make sure the /M is", 13);
  Say("  immediatly following the name of the config. file!", 13);
  Say("", 7);
  Say("See the instructions, or OPTIONS.DOC for <options>", 12);
  SetLocalColour(7, 0);
  LocalWrite("", 1);
  LocalWrite("", 1);
}

// Acts on the bank's switches, word by word.
void ScanSwitches(const std::vector<std::string>& words) {
  for (const std::string& original : words) {
    std::string w = UpperCase(original);
    if (w.rfind("LOCKED:", 0) == 0) {
      Say(std::string(kSquare) + " Locked baud at: " + w.substr(7), 7);
    }
    if (w == "/D" || w == "-D") {
      gBank.DebugMode = 1;
      Say(std::string(kSquare) + " DEBUG MODE: ON", 7);
    }
    if (w == "/X1" || w == "-X1") {
      gBank.QbbsMode = 1;
      Say(std::string(kSquare) + " QBBS 2.76 MODE: ON", 7);
    } else if (w == "/X2" || w == "-X2") {
      gBank.QbbsMode = 2;
      Say(std::string(kSquare) + " QBBS 2.80 MODE: ON", 7);
    }
    if (w == "/M" || w == "-M" || w == "M") {
      Say(std::string(kSquare) + " MAINT RUN: ON", 7);
      Say("The daily maintenance run is not part of this version.", 12);
      EndProgram(1);
    }
  }
}

const std::vector<std::string>& FarewellQuotes() {
  static const std::vector<std::string> kQuotes = {
      "\"Time is the coin of your life. Spend it wisely.\"  - Carl Sandburg",
      "\"A penny saved is a penny earned.\"  - Benjamin Franklin",
      "\"Lost time is never found again.\"  - Benjamin Franklin",
      "Thanks for banking with us. Come back soon!",
      "\"The bad news is time flies. The good news is you're the pilot.\"",
      "Your minutes are safe with us. Have a good one!",
      "\"Never spend your money before you have it.\"  - Thomas Jefferson",
      "\"Beware of little expenses; a small leak will sink a great ship.\"",
      "Deposit early, withdraw wisely, and keep those kilobytes flowing!",
      "\"Take care of the minutes and the hours will take care of themselves.\"",
  };
  return kQuotes;
}

// The minutes part or the kilobytes part of a menu line, dimmed when it
// cannot be used at the moment.
std::string Part(const std::string& letter, const std::string& word, bool dim) {
  std::string bright = "@X0F(@X0E" + letter + "@X0F)@X0D" + word;
  if (!dim) return bright;
  return "@X08(@X08" + letter + "@X08)@X08" + word;
}

std::vector<std::string> MenuLines() {
  const BankSettings& s = gBank.Settings;
  const Account& a = gBank.Acct;
  bool depositTime = a.TimeLoan > 0 || a.TimeBalance == s.MaxTimeInBank ||
                     gBank.DepositedToday == s.MaxDepositDaily;
  bool depositKilo = a.KiloLoan > 0 || a.KiloBalance == s.MaxKiloInBank;
  bool withdrawTime = a.TimeLoan > 0 || gBank.WithdrawnToday == s.MaxTimeWithdrawDaily;
  bool withdrawKilo = a.KiloLoan > 0 || a.KiloWithdrawnToday == s.MaxKiloWithdrawDaily;
  std::vector<std::string> lines = {
      "@X0F(@X0ED@X0F)@X0Deposit " + Part("T", "ime", depositTime) + "@X07/" +
          Part("K", "ilobytes", depositKilo),
      "@X0F(@X0EW@X0F)@X0Dithdraw " + Part("T", "ime", withdrawTime) + "@X07/" +
          Part("K", "ilobytes", withdrawKilo),
      "@X0F(@X0ET@X0F)@X0Dransfer @X0F(@X0ET@X0F)@X0Dime@X07/@X0F(@X0EK@X0F)@X0Dilobytes",
      "@X0F(@X0EL@X0F)@X0Doan Office",
      "@X0F(@X0EA@X0F)@X0Dccount Statement",
      "@X0F(@X0EV@X0F)@X0Diew Accounts",
      "@X0F(@X0ES@X0F)@X0Dend Message   ",
      "@X0F(@X0EQ@X0F)@X0Duit Kelvane   @X0F(@X0E?@X0F)@X0DHelp",
  };
  if (gDoor.IsSysop == 1) lines[6] += "@X0F(@X0E!@X0F)@X0DSysOp Menu";
  return lines;
}

void DrawMenu() {
  ClearScreen();
  gDoor.ExitQuoteColour = 7;
  gDoor.ReturnTextColour = 9;
  gBank.Quotes = FarewellQuotes();
  std::minstd_rand random(static_cast<unsigned>(SecondsSinceMidnight()) + 1u);
  std::uniform_int_distribution<size_t> pick(0, gBank.Quotes.size() - 1);
  gDoor.ExitQuote = gBank.Quotes[pick(random)];
  DoorPrint(gDoor.BoardName, 0, 0, 15);
  gDoor.ReturnText = "@X09Returning to @X0F" + gDoor.BoardName + "@X09. . . ";
  DoorPrint(" presents ", 0, 0, 14);
  DoorPrint("Kelvane", 0, 0, 11);
  DoorPrint(" " + gDoor.DoorVersion, 0, 1, 7);
  NewLines(1);
  ShowStatement(1);
  std::vector<std::string> lines = MenuLines();
  ShowLines(lines, 0, 8);
}

void Refuse(const std::string& text) { DoorPrint(text, 0, 1, 15); }

void Hint(const std::string& text) { DoorPrint(text, 0, 1, 10); }

// The checks made before a money action; true when it may go ahead.
bool MayDepositTime() {
  const BankSettings& s = gBank.Settings;
  if (gBank.DepositedToday == s.MaxDepositDaily) {
    Refuse("You have already deposited the maximum amount today!");
  } else if (gBank.Acct.TimeLoan > 0) {
    Refuse("You need to payoff your loan at the LOAN OFFICE before you can deposit!");
  } else if (gBank.Acct.TimeBalance == s.MaxTimeInBank) {
    Refuse("You have the maximum amount of time in your bank already!");
  } else {
    return true;
  }
  return false;
}

bool MayDepositKilo() {
  if (gBank.Acct.KiloBalance == gBank.Settings.MaxKiloInBank) {
    Refuse("You have the maximum amount of kilobytes allowed in your account!");
  } else if (gBank.Acct.KiloLoan >= 1) {
    Refuse("You need to pay off your loan at the LOAN OFFICE before you can deposit!");
  } else {
    return true;
  }
  return false;
}

bool MayWithdrawTime() {
  if (gBank.WithdrawnToday == gBank.Settings.MaxTimeWithdrawDaily) {
    Refuse("You have already withdrawn the maximum amount of time for today!");
  } else if (gBank.Acct.TimeLoan >= 1) {
    Refuse("You need to payoff your loan at the LOAN OFFICE before you can withdraw!");
  } else {
    return true;
  }
  return false;
}

bool MayWithdrawKilo() {
  if (gBank.Acct.KiloWithdrawnToday == gBank.Settings.MaxKiloWithdrawDaily) {
    Refuse("You have already withdrawn the maximum amount of kilobytes today!");
  } else if (gBank.Acct.KiloLoan >= 1) {
    Refuse("You need to payoff your loan at the LOAN OFFICE before you can withdraw!");
  } else {
    return true;
  }
  return false;
}

// Serves one answer; false when the prompt is to be asked again without a
// redraw (after a hint or a refusal).
bool Serve(const std::string& answer) {
  if (answer == "D") {
    Hint("Try using short-cut keys, like DT for deposit time, DK for deposit kilo's!");
    return false;
  }
  if (answer == "W") {
    Hint("Try using short-cut keys, like WT for withdraw time, WK for withdraw kilo's!");
    return false;
  }
  if (answer == "T") {
    Hint("Try using short-cut keys, like TT for transfer time, TK for transfer kilo's!");
    return false;
  }
  if (answer == "DT") {
    if (!MayDepositTime()) return false;
    Deposit(1);
  } else if (answer == "DK") {
    if (!MayDepositKilo()) return false;
    Deposit(0);
  } else if (answer == "WT") {
    if (!MayWithdrawTime()) return false;
    Withdraw(1);
  } else if (answer == "WK") {
    if (!MayWithdrawKilo()) return false;
    Withdraw(0);
  } else if (answer == "A") {
    ClearScreen();
    ShowStatement(0);
    NewLines(2);
    DoorPrintPlain("@WAIT@", 1);
  } else if (answer == "V") {
    ListAccounts();
  } else if (answer == "S") {
    int16_t recipient = 0;
    SendNote("", recipient);
  } else if (answer == "Q") {
    ReturnToBbs();
  } else if (answer == "?") {
    gDoor.ValidKeys = "YyNnCc";
    ShowFile("KVHELP.ASC", 1, 1);
  } else if (answer == "/") {
    AboutScreen();
  }
  // "L", "TT", "TK" and "!" lead to the loan office, the transfers and the
  // SysOp menu, which this version does not have yet: the menu is redrawn
  // as for any other answer.
  return true;
}

void RunDoor(const std::string& commandLine) {
  WinDefine(1, 0, 1, 1, 25, 80);
  gDoor.Window = 1;
  std::vector<std::string> words = SplitWords(commandLine);
  if (words.empty()) {
    UsageScreen();
    EndProgram(1);
  }
  gDoor.DoorName = "Kelvane";
  gDoor.DoorVersion = "v1.00";
  SetLocalColour(7, 0);
  gBank.SettingsFile = words[0];
  gBank.QbbsMode = 0;
  ScanSwitches(words);

  // The settings file keeps the case it was given in; the options are
  // matched in upper case.
  size_t start = commandLine.find_first_not_of(" \t");
  std::string line = commandLine.substr(start);
  for (char& c : line) {
    if (c == '\t') c = ' ';
  }
  size_t space = line.find(' ');
  std::string rest = space == std::string::npos ? "" : line.substr(space);
  InitDoor(line.substr(0, space) + UpperCase(rest));

  ReadBankSettings(0);
  gDoor.FilterControlKeys = 1;
  gDoor.InputColour = 15;
  std::string now = TimeOfDay();
  gBank.StartHour = std::stoi(now.substr(0, 2));
  gBank.StartMinute = std::stoi(now.substr(3, 2));
  gBank.StartSecond = std::stoi(now.substr(6, 2));
  SignIn();
  MainMenu();
}

}  // namespace

void MainMenu() {
  for (;;) {
    DrawMenu();
    for (;;) {
      NewLines(1);
      gDoor.ValidKeys = "AaDdWwTtKkSsQqLlVv?!/";
      DoorInput("@X07(" + TrimmedNumber(gDoor.TimeLeft) + " Min. Left) @X0BWhat? ", 0, 2, 10);
      if (Serve(UpperCase(gDoor.InputText))) break;
    }
  }
}

void AboutScreen() {
  ClearScreen();
  std::string rule(35, '\xC4');
  DoorPrint(rule, 0, 1, 15);
  std::vector<std::string> lines = {
      "     @X0BKelvane, Version " + gDoor.DoorVersion.substr(1),
      "",
      "     @X0FThe bank for on-line minutes and download kilobytes.",
      "     @X07Deposit the time you do not need today, take it back",
      "     @X07on a busier day, and leave notes for other callers.",
      "",
      "     @X0AWritten for sysops who run their boards on Linux.",
  };
  ShowLines(lines, 0, static_cast<int>(lines.size()));
  DoorPrint(rule, 0, 1, 15);
  DoorPrintPlain("@WAIT@", 1);
}

int RunKelvane(const std::string& commandLine) {
  try {
    try {
      RunDoor(commandLine);
      return 0;
    } catch (const BasicError& e) {
      ErrorHandler(e.number);
    }
  } catch (const ProgramExit& exit) {
    gDoor.ConfigFile.Close();
    return exit.code;
  }
}

}  // namespace kv
