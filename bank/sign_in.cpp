// Sign-in: opens the bank files (and the QuickBBS exit file), finds the
// caller's account or creates it, shows the notes waiting for the caller
// and collects an outstanding loan from the minutes or kilobytes on hand.
#include "bank/sign_in.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "bank/account_file.h"
#include "bank/bank_state.h"
#include "bank/exit_info.h"
#include "bank/loan_office.h"
#include "bank/record_reuse.h"
#include "bank/transfer_notes.h"
#include "doorkit/call_guard.h"
#include "doorkit/call_time.h"
#include "doorkit/caller_text.h"
#include "doorkit/door_exit.h"
#include "doorkit/door_output.h"
#include "doorkit/door_startup.h"
#include "doorkit/door_state.h"
#include "doorkit/host_account.h"
#include "platform/number_text.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace kv {

namespace {

int16_t Saturate(double value) {
  return static_cast<int16_t>(std::clamp<double>(value, std::numeric_limits<int16_t>::min(),
                                                 std::numeric_limits<int16_t>::max()));
}

std::string_view TrimBlanks(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// The name the caller's account is kept under: the name the board gives,
// or with the ALIAS word the board's unique user name (hosts that do not
// keep real names unique would otherwise let one caller open another's
// account by signing up under the same real name).
std::string AccountKey() {
  return std::string(TrimBlanks(gDoor.AccountsByAlias == 1 ? gCaller.UserAlias : gCaller.UserName));
}

// A name longer than the field would be stored cut, and its cut would be
// another caller's whole name: such a caller would take that account and
// its minutes. He is turned away instead.
bool NameTooLong(const std::string& key) { return key.size() > static_cast<size_t>(kAcctNameWidth); }

// A name as the account file may hold it: blanks around it do not count.
// Most fields hold the name from their first byte, padded with blanks,
// and are matched with one comparison of the whole field.
class StoredName {
 public:
  explicit StoredName(std::string_view name) : name_(name) {
    whole_ = !name.empty() && name.size() <= static_cast<size_t>(kAcctNameWidth) && name.front() != ' ' &&
             name.back() != ' ';
    if (whole_) padded_ = std::string(name) + std::string(kAcctNameWidth - name.size(), ' ');
    if (whole_) std::memcpy(&head_, padded_.data(), sizeof head_);
  }
  bool Holds(const uint8_t* field) const {
    if (whole_ && field[0] != ' ') {
      // Most records differ in their first eight bytes: one comparison.
      uint64_t head;
      std::memcpy(&head, field, sizeof head);
      return head == head_ && std::memcmp(field, padded_.data(), kAcctNameWidth) == 0;
    }
    return TrimBlanks(std::string_view(reinterpret_cast<const char*>(field), kAcctNameWidth)) == name_;
  }

 private:
  static_assert(kAcctNameWidth >= 8, "a name field holds at least eight bytes");
  std::string name_, padded_;
  uint64_t head_ = 0;   // the padded field's first eight bytes
  bool whole_ = false;  // the padded field can be compared whole
};

// Accounts read at a time while the caller's record is looked for: 64 KB,
// on the stack, so that even the biggest bank costs no fresh memory, and
// 21 reads at the most (each read costs more than its bytes).
constexpr int32_t kAccountPiece = 1600;

// Finds the caller's record, or creates it in the last free record seen
// (else after the last record). The whole file stays locked meanwhile, so
// two nodes never create the same caller twice nor take the same record.
// False when the caller has no account and the bank has no room for one.
bool FindOrCreateAccount() {
  FileLock lock(gBank.Accounts);
  int32_t count = gBank.Accounts.Count();
  // Taken again under the lock; the caller's new record is not counted.
  gBank.NumAccounts = static_cast<int16_t>(std::min<int32_t>(count, 32767));

  const StoredName wanted(AccountKey());
  const StoredName deleted("DELETED");
  int16_t freeRecord = 0;
  // Read in pieces through one small buffer: a big bank costs reads, not
  // a fresh buffer of its whole size. A 32-bit counter: a 16-bit one would
  // never pass 32767.
  uint8_t piece[kAccountPiece * kAccountLength];
  for (int32_t first = 1; first <= gBank.NumAccounts; first += kAccountPiece) {
    const int32_t want = std::min<int32_t>(kAccountPiece, gBank.NumAccounts - first + 1);
    const int32_t got = gBank.Accounts.ReadMany(first, want, piece);
    for (int32_t i = 0; i < got; ++i) {
      const uint8_t* record = piece + static_cast<size_t>(i) * kAccountLength;
      if (wanted.Holds(record)) {
        gBank.AcctNum = static_cast<int16_t>(first + i);
        gBank.Acct = DecodeAccount(record);
        gBank.AcctOnDisk = gBank.Acct;
        return true;
      }
      if (deleted.Holds(record)) freeRecord = static_cast<int16_t>(first + i);
    }
    if (got < want) {
      count = first + got - 1;  // the file was cut meanwhile
      break;
    }
  }

  int32_t n = freeRecord != 0 ? freeRecord : count + 1;
  // Record numbers are 16-bit: there is no record 32768.
  if (n > 32767) return false;
  // Notes left for the record's old owner are not the new caller's.
  if (freeRecord != 0) FreeNotesTo(freeRecord);
  Account fresh;
  fresh.AcctName = FitText(AccountKey(), kAcctNameWidth);
  // A file whose length is not a whole number of records ends in a short
  // piece; record count + 1 starts at byte count x 41, right over it, so
  // the new record and all later ones stay at (n - 1) x 41.
  std::string bytes = EncodeAccount(fresh);
  gBank.Accounts.Write(n, reinterpret_cast<const uint8_t*>(bytes.data()));
  gBank.AcctNum = static_cast<int16_t>(n);
  gBank.Acct = fresh;
  gBank.AcctOnDisk = fresh;
  return true;
}

// Sends the caller back to the board without an account: says why, notes
// it in KVERROR.LOG for the sysop and leaves through the door exit. No
// account was touched.
[[noreturn]] void TurnAway(const std::vector<std::string>& lines, const std::string& why) {
  ClearScreen();
  for (const std::string& line : lines) DoorPrint(line, 0, 1, 12);
  NewLines(1);
  AppendTextLine("KVERROR.LOG", "Caller " + HarmlessText(gCaller.UserName) + " was turned away on " +
                                    TimeOfDay() + ", " + DateText() + ": " + why);
  CloseBankFiles();
  ExitDoor();
}

// "DELETED" marks a free record: an account under that name would be
// taken over by the next new caller, with its balance.
bool ReservedName(const std::string& key) { return UpperCase(key) == "DELETED"; }

// Notes read at a time while the caller's notes are looked for (8 KB).
constexpr int32_t kNotePiece = 110;

// Shows note n and frees it.
void ShowNote(int32_t n, const Note& note) {
  SaveAccount();
  ClearScreen();
  // A sender number below 1 cannot name an account (0 is the bank; a
  // negative one only stands in a damaged file) and would end every
  // later call of this caller before the note could be freed.
  std::string sender = NoteSender(0, "");
  if (note.FromAcct > 0) {
    ReadAccount(note.FromAcct);
    sender = NoteSender(note.FromAcct, TrimSpaces(gBank.Acct.AcctName));
    ReadAccount(gBank.AcctNum);
  }
  DoorPrint("You have a message waiting for you from " + sender + ":", 0, 1, 14);
  NewLines(1);
  DoorPrint(NoteShown(note.NoteText), 0, 1, 11);
  NewLines(1);
  DoorPrintPlain("@WAIT@", 1);
  FreeNote(n, gBank.AcctNum);
}

// Every note addressed to the caller, in file order. MESSAGES.DAT is read
// in pieces through one buffer, and read afresh past each note shown, as
// the caller may have taken his time over it. The flag stays set until
// all are shown, so the saves in between need not look through the file
// for a note left.
void ShowWaitingNotes() {
  uint8_t piece[kNotePiece * kNoteLength];
  int32_t first = 1;
  for (;;) {
    const int32_t got = gBank.Messages.ReadMany(first, kNotePiece, piece);
    int32_t next = 0;
    for (int32_t i = 0; i < got && next == 0; ++i) {
      const uint8_t* record = piece + static_cast<size_t>(i) * kNoteLength;
      if (DecodeNoteAddressee(record) != gBank.AcctNum) continue;
      ShowNote(first + i, DecodeNote(record));
      next = first + i + 1;
    }
    if (next != 0) {
      first = next;
    } else if (got < kNotePiece) {
      break;
    } else {
      first += got;
    }
  }
  // A flag with no note behind it is cleared as well (at the next save).
  gBank.Acct.NoteWaiting = 0;
}

// What the collection at sign-in did.
enum class Collected { kNothing, kTimeInPart, kTimeInFull, kKiloInPart, kKiloInFull };

// The time loan, from the minutes on hand, always leaving 5. With 5 or
// fewer minutes left nothing is taken and the loan stays as it is. The
// whole loan is taken only as far as a host that takes the bank's moves
// back holds the minutes.
Collected CollectTimeLoan(Account& fresh) {
  const float payment = static_cast<float>(std::max(0.0, RoundHalfEven(gDoor.TimeLeft - 5.0)));
  const bool inPart = fresh.TimeLoan >= payment;
  float taken = -(inPart ? payment : static_cast<float>(fresh.TimeLoan));
  AdjustTime(taken);
  fresh.TimeLoan = Saturate(fresh.TimeLoan + taken);
  return inPart || fresh.TimeLoan != 0 ? Collected::kTimeInPart : Collected::kTimeInFull;
}

// The kilobyte loan, from the kilobytes on hand. A negative figure on hand
// pays nothing and is left as it is.
Collected CollectKiloLoan(Account& fresh) {
  if (fresh.KiloLoan < gBank.KiloLeft && fresh.KiloLoan <= HostKilobytesHeld()) {
    gBank.KiloLeft = static_cast<int16_t>(gBank.KiloLeft - fresh.KiloLoan);
    HostKilobytesMoved(-fresh.KiloLoan);
    fresh.KiloLoan = 0;
    return Collected::kKiloInFull;
  }
  const auto taken = static_cast<int16_t>(std::max(
      0.0, std::min({static_cast<double>(gBank.KiloLeft), static_cast<double>(fresh.KiloLoan), HostKilobytesHeld()})));
  fresh.KiloLoan = static_cast<int16_t>(fresh.KiloLoan - taken);
  gBank.KiloLeft = static_cast<int16_t>(gBank.KiloLeft - taken);
  HostKilobytesMoved(-taken);
  return Collected::kKiloInPart;
}

// Collects one loan, checked and made on the record as it stands on disk
// under its lock, like every other change: two nodes of one account that
// sign in together collect it once, and a loan another node has paid
// meanwhile is not collected again. The caller is told afterwards, so a
// call lost at the prompt does not take the minutes and keep the loan.
void CollectLoan() {
  Collected done = Collected::kNothing;
  UpdateAccount(gBank.AcctNum, [&](Account& fresh) {
    // Only one loan per call: the kilobyte loan waits while a time loan is due.
    if (fresh.TimeLoan > 0) {
      done = CollectTimeLoan(fresh);
    } else if (fresh.KiloLoan > 0) {
      done = CollectKiloLoan(fresh);
    }
    return done != Collected::kNothing;
  });
  if (done == Collected::kNothing) return;
  ClearScreen();
  CheckCall();  // the minutes collected may bring a time warning: it comes first
  LoanOfficeTitle();
  NewLines(1);
  DoorPrint("Ahhh.. Looks like you OWE US!", 0, 1, 15);
  DoorPrint("Automatically paying off loan from account...", 0, 1, 31);
  switch (done) {
    case Collected::kTimeInFull:
      DoorPrint("Loan fully paid off from time on hand!  Thanks!", 0, 1, 14);
      break;
    case Collected::kTimeInPart:
      DoorPrint("You now owe us" + NumberText(gBank.Acct.TimeLoan) + " minutes!", 0, 1, 14);
      break;
    case Collected::kKiloInFull:
      DoorPrint("Kilobyte Loan fully paid off from account!  Thanks!", 0, 1, 14);
      break;
    case Collected::kKiloInPart:
    case Collected::kNothing:
      DoorPrint("You now owe us" + NumberText(gBank.Acct.KiloLoan) + " kilobytes!", 0, 1, 14);
      break;
  }
  DoorPrint("", 0, 0, 14);
  DoorPrintPlain("@WAIT@", 1);
}

}  // namespace

void SignIn() {
  OpenBankFiles();
  if (gBank.QbbsMode > 0) {
    SetLocalColour(7, 0);
    LocalWrite("Cool, a QuickBBS Board!!", 1);
    if (gBank.DebugMode == 1) LocalWrite("\a");
    ReadExitInfo();
  }

  const std::string key = AccountKey();
  if (key.empty()) {
    TurnAway({gDoor.AccountsByAlias == 1 ? "Sorry, the board gave no user name for you (its ALIAS line is empty),"
                                         : "Sorry, the board gave no name for you,",
              "so the bank cannot tell whose account is yours. Please tell the sysop."},
             gDoor.AccountsByAlias == 1 ? "the drop file has no user name on its alias line."
                                        : "the drop file gives an empty name.");
  }
  if (NameTooLong(key)) {
    TurnAway({"Sorry, your name is longer than the 25 characters an account name holds,",
              "so no account can be kept under it. Please tell the sysop."},
             "the name is longer than 25 characters.");
  }
  if (ReservedName(key)) {
    TurnAway({"Sorry, the name DELETED marks a free account in this bank,",
              "so no account can be opened under it. Please call again under your own name."},
             "the name DELETED marks free accounts.");
  }
  if (!FindOrCreateAccount()) {
    TurnAway({"Sorry, the bank is full: all 32767 accounts are taken, so there is no room",
              "for a new account. Please tell the sysop."},
             "the bank is full (32767 accounts), no room for a new account.");
  }
  gBank.AcctNameTrimmed = TrimSpaces(gBank.Acct.AcctName);
  // The sysop's own name decides, not the account's.
  if (gCaller.UserName == UpperCase(gDoor.SysopName)) gDoor.IsSysop = 1;

  if (gBank.QbbsMode == 1 || gBank.QbbsMode == 2) {
    gBank.KiloLeft = Saturate(int32_t{ExitField(kExitDailyKLimit)} - ExitField(kExitTodayK));
    gBank.KiloStart = gBank.KiloLeft;
  } else {
    gBank.KiloLeft = Saturate(RoundHalfEven(HostKilobytesOnHand(gCaller.ByteLimit)));
  }

  // From here on every way out of the door settles with a QuickBBS board.
  if (gBank.QbbsMode > 0) gDoor.SettleWithBbs = SettleExitInfo;

  if (gBank.Acct.NoteWaiting == 1) ShowWaitingNotes();
  if (gBank.Acct.TimeLoan > 0 || gBank.Acct.KiloLoan > 0) CollectLoan();
}

}  // namespace kv
