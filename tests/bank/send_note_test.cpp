// Notes: the "Send a Message" dialogue through whole calls, and the direct
// delivery that transfers and the maintenance use.
#include "bank/send_note.h"

#include <string>
#include <vector>

#include "bank/account_file.h"
#include "bank/bank_state.h"
#include "bank/transfer_notes.h"
#include "platform/files.h"
#include "tests/bank/call_fixture.h"

namespace kv {
namespace {

constexpr const char* kPrompt = "ACCOUNT NUMBER to send your message to (0=LIST)? ";

using SendNoteTest = CallTest;

TEST_F(SendNoteTest, DialogueStoresTheNoteAndFlagsTheRecipient) {
  Account bob = Named("BOB BAKER", 77);
  bob.TimeDepositedToday = 5;
  PutAccounts({bob, Named("ANN ABLE")});
  LogIn("ANN ABLE");
  FakeType("S\r1\rHello Bob, see you!\r \rQ\r");
  Run();

  const std::string& t = transcript();
  EXPECT_NE(t.find("Send a Message to Another User"), std::string::npos);
  EXPECT_NE(t.find(std::string(30, '\xC4')), std::string::npos);
  EXPECT_NE(t.find("Enter your note below, 70 characters max."), std::string::npos);
  EXPECT_NE(t.find("(" + std::string(70, '-') + ")"), std::string::npos);
  EXPECT_NE(t.find("Your message was saved, and the user will see it the next time"),
            std::string::npos);

  std::vector<Note> notes = Notes();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(EncodeNote(notes[0]), EncodeNote(Note{1, 2, "Hello Bob, see you!"}));
  Account after = Accounts()[0];
  bob.NoteWaiting = 1;
  EXPECT_EQ(EncodeAccount(after), EncodeAccount(bob)) << "only the flag changes";
}

// A caller named like the bank types what reads as the bank's gift note:
// the receiver sees it as the caller's text, from a caller.
TEST_F(SendNoteTest, TypedNotesNeverPassForTheBanks) {
  PutAccounts({Named("ANN ABLE")});
  const std::string forged = "@X0BI gave you @X0E999 @X0Bminutes!";
  LogIn("Kelvane");
  FakeType("S\r1\r" + forged + "\r \rQ\r");
  Run();
  ASSERT_EQ(Notes().size(), 1u);
  EXPECT_EQ(Notes()[0].NoteText, FitText(" " + forged, kNoteTextWidth)) << "stored so it reads as typed";

  ResetCall();
  LogIn("ANN ABLE");
  FakeType(" Q\r");
  Run();
  EXPECT_TRUE(Shows(transcript(), "You have a message waiting for you from KELVANE, account 2:"));
  EXPECT_TRUE(Shows(transcript(), forged)) << "its codes shown as typed";
}

// The bank's own gift and request notes are known by their whole form,
// nothing more or less.
TEST(TransferNoteTest, OnlyTheBanksWholeFormIsATransferNote) {
  struct Case {
    const char* text;
    bool transfer;
  } cases[] = {
      {"@X0BI gave you @X0E30 @X0Bminutes!", true},
      {"@X0BCan I have @X0E450 @X0Bkilobytes from you please?!", true},
      {"@X0BI gave you @X0E-5 @X0Bkilobytes!   ", true},  // blanks after it, a negative amount
      {"@X0BI gave you @X0E @X0Bminutes!", false},        // no amount
      {"@X0BI gave you @X0E-- @X0Bminutes!", false},
      {"@X0BI gave you @X0E3x @X0Bminutes!", false},
      {"@X0BI gave you @X0E30 @X0Bminutes!@X00hidden", false},
      {"@X0BI gave you @X0E30 @X0Bhours!", false},
      {"@X0BCan I have @X0E30 @X0Bminutes!?", false},
      {" @X0BI gave you @X0E30 @X0Bminutes!", false},  // as a typed note is stored
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsTransferNote(c.text), c.transfer) << c.text;
}

TEST_F(SendNoteTest, ZeroListsTooLargeAsksAgainEnterCancels) {
  PutAccounts({Named("BOB BAKER"), Named("CY CRANE")});
  LogIn("ANN ABLE", false);
  FakeType("S\r0\r 9\r\rQ\r");  // the list ends with @WAIT@
  Run();
  const std::string& t = transcript();
  EXPECT_EQ(Occurrences(t, kPrompt), 3);
  EXPECT_NE(t.find("CY CRANE", t.find(kPrompt)), std::string::npos) << "0 lists the accounts";
  EXPECT_NE(t.find(std::string(30, '-')), std::string::npos) << "rule without ANSI";
  EXPECT_EQ(t.find("Enter your note below"), std::string::npos);
  EXPECT_TRUE(Notes().empty());
  EXPECT_EQ(Accounts().size(), 3u);
}

// The list shows every account on disk, the one opened during this call
// too, and each number it shows can be sent a note; a free record cannot
// (it is asked again, as a number past the last record is).
TEST_F(SendNoteTest, AccountsOpenedDuringTheCallAreListedAndReachable) {
  PutAccounts({Named("BOB BAKER"), Named("CY CRANE")});
  LogIn("ANN ABLE");  // new: appended as record 3
  FakeAct([] {
    // Meanwhile EVE, new on another node, is appended as record 4.
    WriteWholeFile("ACCOUNTS.DAT", ReadWholeFile("ACCOUNTS.DAT") + EncodeAccount(Named("EVE EAST")));
  });
  FakeType("V\r \rS\r0\r 6\r3\rHi me\r \rQ\r");
  Run();
  const std::string& t = transcript();
  for (const char* line : {" 3 ANN ABLE", " 4 EVE EAST"}) {
    EXPECT_EQ(Occurrences(t, line), 2) << line;  // in "V" and in the note's list
  }
  EXPECT_EQ(Occurrences(t, kPrompt), 3);
  std::vector<Note> notes = Notes();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(EncodeNote(notes[0]), EncodeNote(Note{3, 3, "Hi me"}));
}

TEST_F(SendNoteTest, AFreeRecordIsAskedAgain) {
  PutAccounts({Named("ANN ABLE"), Named("DELETED")});
  LogIn("ANN ABLE");
  FakeType("S\r2\r\rQ\r");
  Run();
  EXPECT_EQ(Occurrences(transcript(), kPrompt), 2);
  EXPECT_TRUE(Notes().empty());
}

// Direct delivery: the recipient's record was read into the buffer and
// possibly changed (a gift); the change reaches the record as it stands on
// disk, with the flag, and the caller's own record comes back.
class DeliveryTest : public CallTest {
 protected:
  void SetUp() override {
    CallTest::SetUp();
    PutAccounts({Named("ANN ABLE", 50), Named("BOB BAKER", 10)});
    WriteWholeFile("MESSAGES.DAT", EncodeNote(Note{2, 1, "older"}) + EncodeNote(Note{}));
    OpenBankFiles();
  }
};

TEST_F(DeliveryTest, GiftAndNoteReachTheRecipientAsItStandsOnDisk) {
  gBank.AcctNum = 1;
  gBank.AcctNameTrimmed = "ANN ABLE";
  ReadAccount(2);
  gBank.Acct.TimeBalance = static_cast<int16_t>(gBank.Acct.TimeBalance + 15);
  // Meanwhile BOB, on another node, deposits 5.
  std::string bytes = ReadWholeFile("ACCOUNTS.DAT");
  bytes.replace(41, 41, EncodeAccount(Named("BOB BAKER", 15)));
  WriteWholeFile("ACCOUNTS.DAT", bytes);

  int16_t to = 2;
  SendNote("I gave you 15 minutes!", to);

  EXPECT_EQ(Accounts()[1].TimeBalance, 30);
  EXPECT_EQ(Accounts()[1].NoteWaiting, 1);
  std::vector<Note> notes = Notes();
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(EncodeNote(notes[1]), EncodeNote(Note{2, 1, "I gave you 15 minutes!"}));
  EXPECT_EQ(gBank.Acct.AcctName, FitText("ANN ABLE", 25));
  EXPECT_EQ(gBank.Acct.TimeBalance, 50);
}

TEST_F(DeliveryTest, WithNoCallerSignedInTheBankSends) {
  gBank.AcctNum = 2;  // the maintenance's record in hand
  ReadAccount(2);
  int16_t to = 2;
  SendNote("You were taxed 3 minutes on your account!", to);
  EXPECT_EQ(Notes()[1].FromAcct, 0);
  EXPECT_EQ(gBank.Acct.NoteWaiting, 1);
}

}  // namespace
}  // namespace kv
