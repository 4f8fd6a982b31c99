// The bank's main menu: the menu screen with its dimmed entries, the
// answers and the checks made before the money actions, and the about
// screen.
#include "bank/main_menu.h"

#include <random>
#include <vector>

#include "bank/account_file.h"
#include "bank/bank_state.h"
#include "bank/deposit.h"
#include "bank/limits.h"
#include "bank/loan_office.h"
#include "bank/return_to_bbs.h"
#include "bank/send_note.h"
#include "bank/statement.h"
#include "bank/sysop_menu.h"
#include "bank/transfer_menu.h"
#include "bank/withdraw.h"
#include "doorkit/door_input.h"
#include "doorkit/door_output.h"
#include "doorkit/door_startup.h"
#include "doorkit/door_state.h"
#include "doorkit/host_readback.h"
#include "doorkit/macros.h"
#include "platform/number_text.h"
#include "platform/installed_files.h"
#include "platform/platform.h"

namespace kv {

namespace {

// The list is built on the first call and lives until the program ends, so the reference stays
// valid. It must never be empty, because PickFarewellQuote subtracts 1 from its size.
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
  // Dimming changes the colours only. The visible text stays the same, and the keys still work, so
  // Serve must make its own checks.
  if (!dim) return bright;
  return "@X08(@X08" + letter + "@X08)@X08" + word;
}

std::vector<std::string> MenuLines() {
  const BankSettings& s = gBank.Settings;
  const Account& a = gBank.Acct;
  bool depositTime = DepositMinutesClosed(a, s) != Closed::kOpen;
  bool depositKilo = DepositKilobytesClosed(a, s) != Closed::kOpen;
  bool withdrawTime = WithdrawMinutesClosed(a, s) != Closed::kOpen;
  bool withdrawKilo = WithdrawKilobytesClosed(a, s) != Closed::kOpen;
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
  gDoor.ExitQuote = PickFarewellQuote();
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

// Neither this nor Hint clears the screen or waits for a key. Serve has to return false
// afterwards, or the redraw would wipe the message at once.
void Refuse(const std::string& text) { DoorPrint(text, 0, 1, 15); }

void Hint(const std::string& text) { DoorPrint(text, 0, 1, 10); }

// What the menu says of each reason a money action is closed. Kilobyte
// deposits have no daily maximum and withdrawals no account maximum, so
// those texts stay empty.
struct ClosedTexts {
  const char* dailyMaximum;
  const char* loan;
  const char* accountFull;
};

constexpr ClosedTexts kDepositMinutes = {
    "You have already deposited the maximum amount today!",
    "You need to payoff your loan at the LOAN OFFICE before you can deposit!",
    "You have the maximum amount of time in your bank already!"};
constexpr ClosedTexts kDepositKilobytes = {
    "", "You need to pay off your loan at the LOAN OFFICE before you can deposit!",
    "You have the maximum amount of kilobytes allowed in your account!"};
constexpr ClosedTexts kWithdrawMinutes = {
    "You have already withdrawn the maximum amount of time for today!",
    "You need to payoff your loan at the LOAN OFFICE before you can withdraw!", ""};
constexpr ClosedTexts kWithdrawKilobytes = {
    "You have already withdrawn the maximum amount of kilobytes today!",
    "You need to payoff your loan at the LOAN OFFICE before you can withdraw!", ""};

// The check made before a money action; true when it may go ahead,
// otherwise the reason is told.
bool MayBegin(Closed why, const ClosedTexts& texts) {
  if (why == Closed::kOpen) return true;
  Refuse(why == Closed::kDailyMaximum ? texts.dailyMaximum
         : why == Closed::kLoan       ? texts.loan
                                      : texts.accountFull);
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
  const bool move = answer == "DT" || answer == "DK" || answer == "WT" || answer == "WK";
  if (move && HostRefusesMove()) return false;
  const Account& a = gBank.Acct;
  const BankSettings& s = gBank.Settings;
  if (answer == "DT") {
    if (!MayBegin(DepositMinutesClosed(a, s), kDepositMinutes)) return false;
    Deposit(1);
  } else if (answer == "DK") {
    if (!MayBegin(DepositKilobytesClosed(a, s), kDepositKilobytes)) return false;
    Deposit(0);
  } else if (answer == "WT") {
    if (!MayBegin(WithdrawMinutesClosed(a, s), kWithdrawMinutes)) return false;
    Withdraw(1);
  } else if (answer == "WK") {
    if (!MayBegin(WithdrawKilobytesClosed(a, s), kWithdrawKilobytes)) return false;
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
    ShowFile(DocumentPath("KVHELP.ASC"), 1, 1, "YyNnCc");
  } else if (answer == "/") {
    AboutScreen();
  } else if (answer == "L") {
    LoanOffice();
  } else if (answer == "TT") {
    TransferMenu(1);
  } else if (answer == "TK") {
    TransferMenu(0);
  } else if (answer == "!" && gDoor.IsSysop == 1) {
    SysopMenu();
  }
  return true;
}

}  // namespace

std::string PickFarewellQuote() {
  // The generator is seeded once per run and kept between calls, so successive redraws continue
  // one random sequence.
  static std::mt19937 random{std::random_device{}()};
  const std::vector<std::string>& quotes = FarewellQuotes();
  // Both ends are included, so the ten quotes give indexes 0 to 9.
  std::uniform_int_distribution<size_t> pick(0, quotes.size() - 1);
  return quotes[pick(random)];
}

void MainMenu() {
  ShowGameNotice();
  for (;;) {
    DrawMenu();
    for (;;) {
      NewLines(1);
      DoorInput("@X07(" + TrimmedNumber(gDoor.TimeLeft) + " Min. Left) @X0BWhat? ", 0, 2, 10, "AaDdWwTtKkSsQqLlVv?!/");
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
  // The count comes from the list itself, so lines can be added above without changing this call.
  ShowLines(lines, 0, static_cast<int>(lines.size()));
  DoorPrint(rule, 0, 1, 15);
  DoorPrintPlain("@WAIT@", 1);
}

}  // namespace kv
