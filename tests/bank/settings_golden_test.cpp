// The door reads the golden settings file, the one the installer's tests
// write byte for byte, through its own settings reader: what KVSETUP
// writes is what the door takes.
#include <gtest/gtest.h>

#include "bank/bank_state.h"
#include "bank/settings.h"
#include "doorkit/door_state.h"

namespace kv {
namespace {

TEST(GoldenSettingsTest, TheDoorReadsWhatTheInstallerWrites) {
  ResetBankState();
  ResetDoorState();
  gBank.SettingsFile = KV_SOURCE_DIR "/tests/fixtures/KELVANE.CFG";
  ReadBankSettings(1);
  EXPECT_EQ(gDoor.DropFilePath, "/srv/bbs/node1/DORINFO1.DEF");
  EXPECT_EQ(gDoor.BoardName, "The Golden Anchor BBS");
  EXPECT_EQ(gDoor.SysopFirst, "Sam");
  EXPECT_EQ(gDoor.SysopLast, "Sysop");
  const BankSettings& s = gBank.Settings;
  const float read[] = {s.MaxDepositDaily,      s.MaxTimeInBank,        s.MaxKiloInBank,
                        s.MaxTimeWithdrawDaily, s.MaxKiloWithdrawDaily, s.MaxTimeLoan,
                        s.MaxKiloLoan,          s.LoanInterest,         s.MaxTimeTransferDaily,
                        s.MaxKiloTransferDaily, s.TaxRich};
  const float written[] = {60, 300, 32767, 60, 1000, 30, 500, 5, 30, 500, 2};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(read[i], written[i]) << "line " << i + 6;
  EXPECT_EQ(s.RichAccount, 250);
  EXPECT_FALSE(gDoor.ConfigFile.IsOpen());
  ResetDoorState();
}

}  // namespace
}  // namespace kv
