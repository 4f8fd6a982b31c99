// The SysOp menu ("!") through whole calls of the sysop SAM SYSOP: edits
// written at once and read back, freeing accounts and notes, the message
// list with its paging, and record numbers outside the files.
#include "bank/sysop_menu.h"

#include <string>

#include "bank/account_file.h"
#include "tests/bank/call_fixture.h"

namespace kv {
namespace {

constexpr const char* kSysop = "SAM SYSOP";

class SysopMenuTest : public CallTest {
 protected:
  // SAM (record 1) and BOB (record 2).
  void SetUp() override {
    CallTest::SetUp();
    Account bob = Named("BOB BAKER", 40);
    bob.KiloBalance = 300;
    bob.TimeLoan = 12;
    PutAccounts({Named(kSysop, 100), bob});
  }
};

TEST_F(SysopMenuTest, MenuAndEditsAreWrittenAndReadBack) {
  LogIn(kSysop);
  FakeType("!\r2\r2\r75\r3\r2\r999\r4\r2\r5\r6\r2\r1\r250\r\rQ\r");
  Run();
  const std::string& t = transcript();
  EXPECT_TRUE(Shows(t, "(S)end Message   (!)SysOp Menu"));
  EXPECT_TRUE(Shows(t, "Kelvane SysOp Menu\r\n------------------\r\n\r\n\r\n"
                       "(1) View Accounts\r\n(2) Edit Time\r\n(3) Edit Kilobytes\r\n(4) Edit Loans\r\n"
                       "(5) Delete Account\r\n(6) View Messages\r\n(7) Delete Message\r\n\r\n\r\n"
                       "Do What [ENTER=quit]? 2"));
  EXPECT_TRUE(Shows(t, "Edit which user #? 2\r\nBOB BAKER has 40 minutes in his/her account.\r\n"
                       "Enter new minutes: 75"));
  EXPECT_TRUE(Shows(t, "BOB BAKER has 300 kilobytes in his/her account.\r\nEnter new kilobytes: 999"));
  EXPECT_TRUE(Shows(t, "BOB BAKER has a loan of 12 minutes, and 0 kilobytes.\r\n"
                       "Enter new time loan: 5\r\nEnter new kilobyte loan: 6"));
  // The sysop's own account takes the new figure at once.
  EXPECT_TRUE(Shows(t, "SAM SYSOP has 100 minutes in his/her account.\r\nEnter new minutes: 250"));
  EXPECT_TRUE(Shows(t, "Time in Account:  250"));
  std::vector<Account> a = Accounts();
  EXPECT_EQ(a[0].TimeBalance, 250);
  EXPECT_EQ(a[1].TimeBalance, 75);
  EXPECT_EQ(a[1].KiloBalance, 999);
  EXPECT_EQ(a[1].TimeLoan, 5);
  EXPECT_EQ(a[1].KiloLoan, 6);
}

TEST_F(SysopMenuTest, DeleteAccountChangesOnlyTheNameAndOnlyOnYes) {
  const std::string before = ReadWholeFile("ACCOUNTS.DAT");
  LogIn(kSysop);
  FakeType("!\r5\r2\rN\r");
  FakeType("5\r2\ry\r\rQ\r");
  Run();
  EXPECT_EQ(Occurrences(transcript(), "Are you sure you want to delete BOB BAKER's account (Y/N)? "), 2);
  std::vector<Account> a = Accounts();
  EXPECT_EQ(a[1].AcctName, FitText("DELETED", kAcctNameWidth));
  EXPECT_EQ(a[1].TimeBalance, 40);
  EXPECT_EQ(a[1].KiloBalance, 300);
  EXPECT_EQ(EncodeAccount(a[0]), before.substr(0, kAccountLength));
}

// The notes left for a deleted account are freed with it: the next holder
// of the record never reads them. Notes to others stay.
TEST_F(SysopMenuTest, DeletingAnAccountFreesItsNotes) {
  PutNotes({Note{2, 1, FitText("Bob, the door code is 4711", 70)}, Note{1, 2, FitText("For Sam", 70)}});
  LogIn(kSysop);
  FakeType("!\r5\r2\ry\r\rQ\r");
  Run();
  EXPECT_EQ(Accounts()[1].AcctName, FitText("DELETED", kAcctNameWidth));
  EXPECT_EQ(EncodeNote(Notes()[0]), EncodeNote(Note{}));
  EXPECT_EQ(Notes()[1].ToAcct, 1);
}

TEST_F(SysopMenuTest, RecordNumbersOutsideTheFilesGoBackToTheMenu) {
  PutNotes({Note{2, 1, "hello"}});
  const std::string accounts = ReadWholeFile("ACCOUNTS.DAT");
  const std::string notes = ReadWholeFile("MESSAGES.DAT");
  LogIn(kSysop);
  // 0, a letter and 3 for each account action; 0 and 2 to free a note.
  FakeType("!\r2\r0\r2\rY\r2\r3\r3\r3\r4\r3\r5\r3\r7\r0\r7\r2\r\rQ\r");
  Run();
  const std::string& t = transcript();
  EXPECT_EQ(Occurrences(t, "That user doesn't exist!"), 4);
  EXPECT_EQ(Occurrences(t, "That message doesn't exist!"), 1);
  EXPECT_EQ(Occurrences(t, "Do What [ENTER=quit]? "), 9);
  EXPECT_EQ(ReadWholeFile("ACCOUNTS.DAT"), accounts);
  EXPECT_EQ(ReadWholeFile("MESSAGES.DAT"), notes);
}

TEST_F(SysopMenuTest, MessagesListedWithPagingAndFreed) {
  std::vector<Note> notes;
  for (int n = 1; n <= 23; ++n) notes.push_back(Note{2, 0, "Note " + std::to_string(n)});
  notes[2] = Note{};  // a free record is listed as well
  PutNotes(notes);
  LogIn(kSysop);
  FakeType("!\r6\rY\r 6\rN\r7\r2\r\rQ\r");
  Run();
  const std::string& t = transcript();
  EXPECT_TRUE(Shows(t, "Message # 1 is from User # 0 to User # 2\r\nNote 1\r\n"));
  EXPECT_TRUE(Shows(t, "Message # 3 is from User # 0 to User # 0\r\n\r\n"));
  EXPECT_TRUE(Shows(t, "Message # 21 is from User # 0 to User # 2\r\nNote 21\r\n"
                       "More? [Y]es, [N]o, [C]ontinuous: Y\r\n"
                       "Message # 22 is from User # 0 to User # 2\r\n"));
  EXPECT_TRUE(Shows(t, "Note 23\r\n"));
  EXPECT_EQ(Occurrences(t, "Message # 22 "), 1);  // the second list stopped at N
  std::vector<Note> after = Notes();
  EXPECT_EQ(after[1].ToAcct, 0);
  EXPECT_EQ(after[1].NoteText, std::string(kNoteTextWidth, ' '));
  EXPECT_EQ(after[3].ToAcct, 2);
  EXPECT_EQ(Accounts()[1].NoteWaiting, 0);
}

TEST_F(SysopMenuTest, NoMessagesAndNoMenuForOtherCallers) {
  LogIn(kSysop);
  FakeType("!\r6\r\rQ\r");
  Run();
  EXPECT_TRUE(Shows(transcript(), "There are currently no active messages."));

  ResetCall();
  LogIn("BOB BAKER");
  FakeType("!\rQ\r");
  Run();
  EXPECT_FALSE(Shows(transcript(), "SysOp Menu"));
}

}  // namespace
}  // namespace kv
