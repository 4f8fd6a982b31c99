// The door and the installer read the settings file by one rule: the
// golden file (the one the installer's tests write byte for byte) reads the
// same through the door's settings reader and the installer's, and every
// number line either gives both the same value or is refused by both, with
// the file and the line named; a whole call reports the refusal through the
// program-wide error handler, as it reports a short file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank/bank_state.h"
#include "bank/settings.h"
#include "call_fixture.h"
#include "doorkit/door_state.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "settings/settings_file.h"

namespace kv {
namespace {

using GoldenSettingsTest = CallTest;

const std::string kGolden = KV_SOURCE_DIR "/tests/fixtures/KELVANE.CFG";

// The bank's twelve settings as the door holds them.
std::vector<float> DoorBank() {
  const BankSettings& s = gBank.Settings;
  return {s.MaxDepositDaily,      s.MaxTimeInBank,        s.MaxKiloInBank,
          s.MaxTimeWithdrawDaily, s.MaxKiloWithdrawDaily, s.MaxTimeLoan,
          s.MaxKiloLoan,          s.LoanInterest,         s.MaxTimeTransferDaily,
          s.MaxKiloTransferDaily, s.TaxRich,              static_cast<float>(s.RichAccount)};
}

TEST_F(GoldenSettingsTest, TheDoorReadsWhatTheInstallerWrites) {
  gBank.SettingsFile = kGolden;
  ReadBankSettings(1);
  EXPECT_EQ(gDoor.DropFilePath, "/srv/bbs/node1/DORINFO1.DEF");
  EXPECT_EQ(gDoor.BoardName, "The Golden Anchor BBS");
  EXPECT_EQ(gDoor.SysopFirst, "Sam");
  EXPECT_EQ(gDoor.SysopLast, "Sysop");
  const std::vector<float> written = {60, 300, 32767, 60, 1000, 30, 500, 5, 30, 500, 2, 250};
  EXPECT_EQ(DoorBank(), written);

  const std::string golden = ReadWholeFile(kGolden);
  const SettingsFile installer = ParseSettings(golden, kGolden);
  EXPECT_EQ(std::vector<float>(installer.Bank.begin(), installer.Bank.end()), written);
  EXPECT_EQ(installer.BoardName, gDoor.BoardName);
  EXPECT_EQ(SettingsText(installer), golden);
}

// Line 8 (the most kilobytes in an account) holding each text, through the
// door's reader and the installer's.
TEST_F(GoldenSettingsTest, EveryNumberLineIsReadOrRefusedAlikeByBoth) {
  struct {
    std::string line;
    float value;  // when read
    bool refused;
  } cases[] = {
      {"30", 30, false},   {" 30 kilobytes", 30, false}, {"", 0, false},       {"\t-4", -4, false},
      {"2.5", 2.5f, false}, {".5", 0.5f, false},          {"1e2", 100, false},  {"100000", 100000, false},
      {"lots", 0, true},   {"5x", 0, true},              {"-", 0, true},       {"2.5.1", 0, true},
  };
  for (const auto& c : cases) {
    const std::string bytes = "D\r\nB\r\nS\r\nL\r\n\r\n1\r\n2\r\n" + c.line + "\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n";
    WriteWholeFile("KELVANE.CFG", bytes);
    gBank.SettingsFile = "KELVANE.CFG";
    std::string door, installer;
    try {
      ReadBankSettings(1);
      EXPECT_EQ(gBank.Settings.MaxKiloInBank, c.value) << c.line;
    } catch (const BasicError& e) {
      EXPECT_EQ(e.number, 13) << c.line;
      door = e.what();
    }
    try {
      const SettingsFile s = ParseSettings(bytes, "KELVANE.CFG");
      EXPECT_EQ(s.Bank[2], c.value) << c.line;
      // What the installer writes back, the door reads as it read the line.
      EXPECT_EQ(ParseSettings(SettingsText(s), "KELVANE.CFG").Bank, s.Bank) << c.line;
    } catch (const BasicError& e) {
      EXPECT_EQ(e.number, 13) << c.line;
      installer = e.what();
    }
    EXPECT_EQ(!door.empty(), c.refused) << c.line;
    EXPECT_EQ(door, installer) << c.line;
    if (c.refused) {
      EXPECT_EQ(door, "KELVANE.CFG, line 8: \"" + c.line + "\" is not a number");
    }
  }
}

// Trailing blanks after a name or a path are no part of it, in the door as
// in the installer: the sysop is still the sysop.
TEST_F(GoldenSettingsTest, TextLinesLoseTheirTrailingBlanksAlike) {
  WriteSettings(Limits{}, "DORINFO1.DEF  ", "The Test Board ", "SAM ", "SYSOP  ");
  const std::string bytes = ReadWholeFile("KELVANE.CFG");
  const SettingsFile installer = ParseSettings(bytes, "KELVANE.CFG");
  LogIn("SAM SYSOP");
  FakeType("Q\r");
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(gDoor.SysopName, "SAM SYSOP");
  EXPECT_EQ(gDoor.IsSysop, 1);
  EXPECT_EQ(gDoor.BoardName, "The Test Board");
  EXPECT_EQ(installer.DropFilePath, "DORINFO1.DEF");
  EXPECT_EQ(installer.BoardName, gDoor.BoardName);
  EXPECT_EQ(installer.SysopLast, "SYSOP");
}

TEST_F(GoldenSettingsTest, ACallWithANumberLineThatIsNoNumberStopsWithTheFileAndLineNamed) {
  WriteWholeFile("KELVANE.CFG", "D\r\nB\r\nS\r\nL\r\n\r\n1\r\n2\r\nlots\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n");
  LogIn("JOHN DOE");
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(ReadWholeFile("KVERROR.LOG"),
            "Error  13  occurred on 12:00:00, 12-14-2026 while user JOHN DOE was online. "
            "type mismatch: KELVANE.CFG, line 8: \"lots\" is not a number\r\n");
  EXPECT_NE(transcript().find("Error  13 !!!!\r\ntype mismatch: KELVANE.CFG, line 8: \"lots\" is not a number\r\n"),
            std::string::npos);
  EXPECT_FALSE(PathExists("ACCOUNTS.DAT"));  // nothing was signed in
}

}  // namespace
}  // namespace kv
