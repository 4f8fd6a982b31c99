// ACCOUNTS.DAT and MESSAGES.DAT: exact record bytes, round trips, and the
// merging writes that keep other nodes' changes.
#include "bank/account_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank/bank_state.h"
#include "call_fixture.h"
#include "platform/files.h"

namespace kv {
namespace {

// Tests the bank's records in three stages: the bytes of a single record, the merge of one call's
// changes into a disk record, and saves on real files. The file tests seed both files, read a
// record into gBank, change the file behind the call's back with OtherNodeWrites, then save and
// compare what is on disk. Accounts are built and compared as eight numbers in a fixed order: time
// and kilo balance, time and kilo loan, time deposited and withdrawn today, the note flag, and
// kilos withdrawn today.
Account MakeAccount(const std::string& name, std::vector<int16_t> numbers) {
  Account a;
  a.AcctName = FitText(name, kAcctNameWidth);
  a.TimeBalance = numbers[0];
  a.KiloBalance = numbers[1];
  a.TimeLoan = numbers[2];
  a.KiloLoan = numbers[3];
  a.TimeDepositedToday = numbers[4];
  a.TimeWithdrawnToday = numbers[5];
  a.NoteWaiting = numbers[6];
  a.KiloWithdrawnToday = numbers[7];
  return a;
}

// Must list the fields in the order MakeAccount takes them, or the comparisons would mix up
// fields.
std::vector<int16_t> NumbersOf(const Account& a) {
  return {a.TimeBalance,        a.KiloBalance,        a.TimeLoan,    a.KiloLoan,
          a.TimeDepositedToday, a.TimeWithdrawnToday, a.NoteWaiting, a.KiloWithdrawnToday};
}

// Only a pointer is passed on, so bytes must hold a whole 41-byte record.
Account Decode(const std::string& bytes) {
  return DecodeAccount(reinterpret_cast<const uint8_t*>(bytes.data()));
}
// The same holds here for the 74 bytes of a note.
Note DecodeN(const std::string& bytes) {
  return DecodeNote(reinterpret_cast<const uint8_t*>(bytes.data()));
}

TEST(FitTextTest, CutsOrPadsWithBlanks) {
  struct Row {
    std::string text;
    size_t width;
    std::string want;
  };
  for (const Row& r : std::vector<Row>{{"ABC", 5, "ABC  "},
                                       {"ABCDEFG", 3, "ABC"},
                                       {"", 2, "  "},
                                       {"EXACT", 5, "EXACT"},
                                       {" LEAD", 6, " LEAD "}}) {
    EXPECT_EQ(FitText(r.text, r.width), r.want) << r.text;
  }
}

TEST(AccountRecordTest, EncodesFieldByFieldLittleEndian) {
  Account a = MakeAccount("JOHN DOE", {0x1234, -2, 1, 256, -32768, 32767, 1, -1});
  std::string want = "JOHN DOE                 ";
  // The length 16 is needed because the bytes contain zeros, which would end a plain C string.
  // 0x1234 is stored as 34 12, -2 as FE FF and 256 as 00 01; with the 25 name characters this
  // makes 41 bytes.
  want += std::string("\x34\x12\xFE\xFF\x01\x00\x00\x01\x00\x80\xFF\x7F\x01\x00\xFF\xFF", 16);
  EXPECT_EQ(EncodeAccount(a), want);
  EXPECT_EQ(EncodeAccount(a).size(), 41u);
}

TEST(AccountRecordTest, RoundTripsAndCutsLongNames) {
  struct Row {
    std::string name;
    std::vector<int16_t> numbers;
    std::string storedName;
  };
  // The rows cover an empty name, one of exactly 25 characters, one cut from 28, and bytes above
  // 127, which must come back unchanged. The numbers include both ends of the 16-bit range.
  for (const Row& r : std::vector<Row>{
           {"", {0, 0, 0, 0, 0, 0, 0, 0}, std::string(25, ' ')},
           {"DELETED", {0, 0, 0, 0, 0, 0, 0, 0}, "DELETED                  "},
           {"ABCDEFGHIJKLMNOPQRSTUVWXY", {32767, -32768, 1, -1, 255, 256, 1, 0},
            "ABCDEFGHIJKLMNOPQRSTUVWXY"},
           {"ABCDEFGHIJKLMNOPQRSTUVWXYZ12", {5, 6, 7, 8, 9, 10, 0, -300},
            "ABCDEFGHIJKLMNOPQRSTUVWXY"},
           {"\x8E\x99 CP437", {1, 2, 3, 4, 5, 6, 1, 7}, FitText("\x8E\x99 CP437", 25)}}) {
    Account in = MakeAccount("", r.numbers);
    in.AcctName = r.name;  // unpadded: the encoder fits it
    Account out = Decode(EncodeAccount(in));
    EXPECT_EQ(out.AcctName, r.storedName);
    EXPECT_EQ(NumbersOf(out), r.numbers) << r.name;
  }
}

TEST(NoteRecordTest, EncodesAndRoundTrips) {
  Note n;
  // 513 is 0x0201, so its two bytes differ and show the byte order: 01 02.
  n.ToAcct = 513;
  n.FromAcct = 0;
  n.NoteText = "Hi there";
  std::string bytes = EncodeNote(n);
  ASSERT_EQ(bytes.size(), 74u);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x01\x02\x00\x00", 4));
  EXPECT_EQ(bytes.substr(4), FitText("Hi there", 70));

  n.FromAcct = -7;
  // Ten characters more than the text field holds, so the decoded note ends at 70.
  n.NoteText = std::string(80, 'x');
  Note back = DecodeN(EncodeNote(n));
  EXPECT_EQ(back.ToAcct, 513);
  EXPECT_EQ(back.FromAcct, -7);
  EXPECT_EQ(back.NoteText, std::string(70, 'x'));
}

TEST(MergeAccountTest, AppliesThisCallsChangeToTheDiskRecord) {
  struct Row {
    const char* what;
    int16_t disk, before, after, want;
  };
  // The wanted value is disk + (after - before), held within 16 bits: 50 + (30 - 10) = 70, while
  // 32000 + 1000 stops at 32767. The seven amounts share one rule and get the same values;
  // NoteWaiting stays 0 here because it is merged differently.
  for (const Row& r : std::vector<Row>{
           {"untouched keeps disk", 50, 10, 10, 50},
           {"deposit on top of other node's", 50, 10, 30, 70},
           {"withdrawal", 50, 10, 0, 40},
           {"counter below zero", 0, 0, -20, -20},
           {"saturates high", 32000, 0, 1000, 32767},
           {"saturates low", -32000, 0, -1000, -32768}}) {
    Account disk = MakeAccount("X", {r.disk, r.disk, r.disk, r.disk, r.disk, r.disk, 0, r.disk});
    Account before =
        MakeAccount("X", {r.before, r.before, r.before, r.before, r.before, r.before, 0, r.before});
    Account after =
        MakeAccount("X", {r.after, r.after, r.after, r.after, r.after, r.after, 0, r.after});
    Account out = MergeAccount(disk, before, after);
    EXPECT_EQ(NumbersOf(out),
              (std::vector<int16_t>{r.want, r.want, r.want, r.want, r.want, r.want, 0, r.want}))
        << r.what;
  }
}

TEST(MergeAccountTest, NoteWaitingIsAFlagAndTheNameIsTheCallers) {
  struct Row {
    int16_t disk, before, after, want;
  };
  // The flag is not added up. If the call left it as it was, the disk's value stands; if the call
  // changed it, the call's value wins. In the last row both sides set it and the result is 1, not
  // 2.
  for (const Row& r : std::vector<Row>{
           {1, 0, 0, 1},  // set by another node meanwhile: kept
           {0, 1, 1, 0},  // cleared elsewhere: kept
           {1, 1, 0, 0},  // cleared by this call
           {0, 0, 1, 1},  // set by this call
           {1, 0, 1, 1}}) {
    Account disk = MakeAccount("OTHER NAME", {0, 0, 0, 0, 0, 0, r.disk, 0});
    Account before = MakeAccount("MINE", {0, 0, 0, 0, 0, 0, r.before, 0});
    Account after = MakeAccount("MINE", {0, 0, 0, 0, 0, 0, r.after, 0});
    Account out = MergeAccount(disk, before, after);
    EXPECT_EQ(out.NoteWaiting, r.want) << r.disk << r.before << r.after;
    EXPECT_EQ(out.AcctName, FitText("MINE", 25));
  }
}

// Bank files in a temporary folder, opened as the sign-in opens them.
class BankFilesTest : public CallTest {
 protected:
  // The files are filled before OpenBankFiles, which counts their records into gBank.
  void Seed(const std::vector<Account>& accounts, const std::vector<Note>& notes = {}) {
    PutAccounts(accounts);
    PutNotes(notes);
    OpenBankFiles();
  }
  // What another node does: a plain rewrite of record n.
  void OtherNodeWrites(int n, const Account& a) {
    std::string bytes = ReadWholeFile("ACCOUNTS.DAT");
    // n counts from 1, so record 2 starts at byte 41. The replacement has the same length, which
    // leaves the other records where they are. gBank is not told of the change, just as with a
    // real second node.
    bytes.replace(static_cast<size_t>(n - 1) * 41, 41, EncodeAccount(a));
    WriteWholeFile("ACCOUNTS.DAT", bytes);
  }
};

TEST_F(BankFilesTest, OpeningCreatesMissingFilesAndCountsWholeRecords) {
  OpenBankFiles();
  EXPECT_TRUE(PathExists("ACCOUNTS.DAT"));
  EXPECT_TRUE(PathExists("MESSAGES.DAT"));
  EXPECT_EQ(gBank.NumAccounts, 0);
  CloseBankFiles();

  // 163 bytes are three whole records and a piece of 40, and the 149 bytes below are two notes and
  // one byte. The pieces must not be counted.
  WriteWholeFile("ACCOUNTS.DAT", std::string(41 * 3 + 40, ' '));
  WriteWholeFile("MESSAGES.DAT", std::string(74 * 2 + 1, '\0'));
  OpenBankFiles();
  EXPECT_EQ(gBank.NumAccounts, 3);
  EXPECT_EQ(gBank.NumNotes, 2);
}

TEST_F(BankFilesTest, SaveAccountKeepsChangesMadeMeanwhileByAnotherNode) {
  Seed({MakeAccount("ANN", {10, 0, 0, 0, 5, 0, 0, 0}), MakeAccount("BOB", {1, 1, 1, 1, 1, 1, 0, 1})});
  gBank.AcctNum = 1;
  ReadAccount(1);
  EXPECT_EQ(gBank.Acct.TimeDepositedToday, 5);

  // Another node gives ANN 40 minutes and a kilobyte loan.
  OtherNodeWrites(1, MakeAccount("ANN", {50, 0, 0, 7, 5, 0, 0, 0}));
  // This call deposits 20.
  gBank.Acct.TimeBalance = static_cast<int16_t>(gBank.Acct.TimeBalance + 20);
  gBank.Acct.TimeDepositedToday = static_cast<int16_t>(gBank.Acct.TimeDepositedToday + 20);
  gBank.Acct.TimeWithdrawnToday = static_cast<int16_t>(gBank.Acct.TimeWithdrawnToday - 20);
  SaveAccount();

  std::vector<Account> disk = Accounts();
  EXPECT_EQ(NumbersOf(disk[0]), (std::vector<int16_t>{70, 0, 0, 7, 25, -20, 0, 0}));
  EXPECT_EQ(NumbersOf(disk[1]), (std::vector<int16_t>{1, 1, 1, 1, 1, 1, 0, 1}));
  // The buffer now shows the record as written, other node's part included.
  EXPECT_EQ(NumbersOf(gBank.Acct), NumbersOf(disk[0]));

  // A second save with nothing changed writes nothing new.
  OtherNodeWrites(1, MakeAccount("ANN", {71, 0, 0, 7, 25, -20, 0, 0}));
  SaveAccount();
  EXPECT_EQ(Accounts()[0].TimeBalance, 71);
}

// The maintenance (or the sysop) frees the caller's empty record while the
// call goes on, and a new caller takes it: the call's changes go to a record
// of the caller's own (the first free one, else a new one), never over the
// new caller's.
TEST_F(BankFilesTest, ARecordFreedAndTakenMeanwhileIsNotWrittenOver) {
  Seed({MakeAccount("ANN", {0, 0, 0, 0, 0, 0, 0, 0}), MakeAccount("DELETED", {0, 0, 0, 0, 0, 0, 0, 0}),
        MakeAccount("BOB", {1, 1, 1, 1, 1, 1, 0, 1})});
  gBank.AcctNum = 1;
  ReadAccount(1);
  OtherNodeWrites(1, MakeAccount("CAROL", {0, 0, 0, 0, 0, 0, 0, 0}));
  gBank.Acct.TimeBalance = 20;
  gBank.Acct.TimeDepositedToday = 20;
  SaveAccount();
  std::vector<Account> disk = Accounts();
  EXPECT_EQ(disk[0].AcctName, FitText("CAROL", 25));
  EXPECT_EQ(NumbersOf(disk[0]), (std::vector<int16_t>(8, 0)));
  EXPECT_EQ(gBank.AcctNum, 2);
  EXPECT_EQ(disk[1].AcctName, FitText("ANN", 25));
  EXPECT_EQ(NumbersOf(disk[1]), (std::vector<int16_t>{20, 0, 0, 0, 20, 0, 0, 0}));

  // Again, through a guarded change, with no free record left: a new one.
  OtherNodeWrites(2, MakeAccount("DAVE", {3, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(UpdateAccount(gBank.AcctNum, [](Account& a) {
    a.KiloBalance = 7;
    return true;
  }));
  disk = Accounts();
  ASSERT_EQ(disk.size(), 4u);
  EXPECT_EQ(gBank.AcctNum, 4);
  EXPECT_EQ(disk[1].AcctName, FitText("DAVE", 25));
  EXPECT_EQ(NumbersOf(disk[1]), (std::vector<int16_t>{3, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(disk[3].AcctName, FitText("ANN", 25));
  EXPECT_EQ(disk[3].KiloBalance, 7);
  EXPECT_EQ(NumbersOf(disk[2]), (std::vector<int16_t>{1, 1, 1, 1, 1, 1, 0, 1}));

  // A record only freed, not taken, is simply the caller's again.
  OtherNodeWrites(4, MakeAccount("DELETED", {0, 0, 0, 0, 0, 0, 0, 0}));
  gBank.Acct.TimeBalance = static_cast<int16_t>(gBank.Acct.TimeBalance + 5);
  SaveAccount();
  EXPECT_EQ(gBank.AcctNum, 4);
  EXPECT_EQ(Accounts()[3].AcctName, FitText("ANN", 25));
  EXPECT_EQ(Accounts()[3].TimeBalance, 5);
}

// The caller's account moved to a free record takes none of the notes
// left there for its old holder.
TEST_F(BankFilesTest, ACallerMovedToAFreeRecordGetsNoneOfItsNotes) {
  // The first note is addressed to account 2, the record ANN is about to take; the second is for
  // account 1, which becomes CAROL's.
  Seed({MakeAccount("ANN", {0, 0, 0, 0, 0, 0, 0, 0}), MakeAccount("DELETED", {0, 0, 0, 0, 0, 0, 0, 0})},
       {Note{2, 1, FitText("for the old holder", 70)}, Note{1, 2, FitText("for CAROL", 70)}});
  gBank.AcctNum = 1;
  ReadAccount(1);
  OtherNodeWrites(1, MakeAccount("CAROL", {0, 0, 0, 0, 0, 0, 0, 0}));
  gBank.Acct.TimeBalance = 20;
  SaveAccount();
  EXPECT_EQ(gBank.AcctNum, 2);
  // The note for the old holder must be blank once ANN has moved in. Encoding both sides compares
  // all fields at once, with the text padded alike.
  EXPECT_EQ(EncodeNote(Notes()[0]), EncodeNote(Note{}));
  // The move clears notes by the number of the record taken, so the note for record 1 stays.
  EXPECT_EQ(Notes()[1].ToAcct, 1);
}

TEST_F(BankFilesTest, ClearingNoteWaitingWaitsForTheLastNote) {
  Note forAnn{1, 2, FitText("hello", 70)};
  Seed({MakeAccount("ANN", {0, 0, 0, 0, 0, 0, 1, 0})}, {forAnn});
  gBank.AcctNum = 1;
  ReadAccount(1);

  // The call clears its flag while note 1 is still addressed to account 1. The save must put the
  // flag back, on disk and in the buffer, or the note would wait unannounced.
  gBank.Acct.NoteWaiting = 0;
  SaveAccount();
  EXPECT_EQ(Accounts()[0].NoteWaiting, 1) << "a note for ANN is still on file";
  EXPECT_EQ(gBank.Acct.NoteWaiting, 1);

  FreeNote(1, 1);
  // The save above set the buffer's flag to 1 again, so it has to be cleared once more now that
  // the note is gone.
  gBank.Acct.NoteWaiting = 0;
  SaveAccount();
  EXPECT_EQ(Accounts()[0].NoteWaiting, 0);
}

TEST_F(BankFilesTest, FlagSetByAnotherNodeSurvivesASave) {
  Seed({MakeAccount("ANN", {0, 0, 0, 0, 0, 0, 0, 0})});
  gBank.AcctNum = 1;
  ReadAccount(1);
  // Stands in for another node that leaves a note for ANN after her record was read. The call
  // itself changes only KiloBalance, so the merge must keep the flag found on disk.
  FlagNoteWaiting(1);
  gBank.Acct.KiloBalance = 3;
  SaveAccount();
  EXPECT_EQ(NumbersOf(Accounts()[0]), (std::vector<int16_t>{0, 3, 0, 0, 0, 0, 1, 0}));
}

TEST_F(BankFilesTest, ReadingPastTheEndGivesAFreeRecord) {
  // The only record is full of nines, so any value carried over from it would show in the result
  // for record 2.
  Seed({MakeAccount("ANN", {9, 9, 9, 9, 9, 9, 1, 9})});
  ReadAccount(2);
  EXPECT_EQ(gBank.Acct.AcctName, FitText("DELETED", 25));
  EXPECT_EQ(NumbersOf(gBank.Acct), std::vector<int16_t>(8, 0));
}

TEST_F(BankFilesTest, StoreNoteTakesTheFirstFreeRecordElseAppends) {
  // ToAcct 0 marks a free record, so notes 2 and 3 can be used again. They are taken in order, and
  // the fourth note makes the file longer.
  Seed({}, {Note{3, 1, FitText("a", 70)}, Note{0, 0, FitText("", 70)}, Note{0, 0, FitText("", 70)}});
  EXPECT_EQ(StoreNote(Note{4, 2, "second"}), 2);
  EXPECT_EQ(StoreNote(Note{4, 2, "third"}), 3);
  EXPECT_EQ(StoreNote(Note{5, 0, "fourth"}), 4);
  std::vector<Note> notes = Notes();
  ASSERT_EQ(notes.size(), 4u);
  EXPECT_EQ(notes[1].NoteText, FitText("second", 70));
  EXPECT_EQ(notes[3].ToAcct, 5);
}

TEST_F(BankFilesTest, AppendedNoteOverwritesAShortPieceAtTheEnd) {
  // 74 + 30 = 104 bytes: one whole note and a piece too short to be one.
  std::string bytes = EncodeNote(Note{2, 1, "kept"}) + std::string(30, 'Z');
  WriteWholeFile("MESSAGES.DAT", bytes);
  WriteWholeFile("ACCOUNTS.DAT", "");
  OpenBankFiles();
  EXPECT_EQ(StoreNote(Note{3, 1, "new"}), 2);
  std::string after = ReadWholeFile("MESSAGES.DAT");
  // The new note must start at byte 74, over the piece, which gives 2 * 74 = 148. Writing it after
  // the piece would give 178 bytes and put it off the record grid.
  EXPECT_EQ(after.size(), 148u);
  EXPECT_EQ(after.substr(74), EncodeNote(Note{3, 1, "new"}));
}

TEST_F(BankFilesTest, FreeNoteOnlyFreesANoteStillAddressedToTheCaller) {
  Seed({}, {Note{1, 2, FitText("for one", 70)}, Note{3, 2, FitText("for three", 70)}});
  // The arguments are the note's number and the account it should be addressed to. Note 1 matches
  // and is emptied, both numbers 0 and the text blank; note 2 belongs to account 3 and must stay.
  FreeNote(1, 1);
  FreeNote(2, 1);  // taken over by a note for account 3 meanwhile
  std::vector<Note> notes = Notes();
  EXPECT_EQ(notes[0].ToAcct, 0);
  EXPECT_EQ(notes[0].FromAcct, 0);
  EXPECT_EQ(notes[0].NoteText, std::string(70, ' '));
  EXPECT_EQ(notes[1].ToAcct, 3);
}

}  // namespace
}  // namespace kv
