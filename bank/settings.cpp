// Reading the bank's settings file.
#include "bank/settings.h"

#include <algorithm>
#include <cstdint>

#include "bank/bank_state.h"
#include "doorkit/door_state.h"
#include "platform/number_text.h"
#include "settings/settings_file.h"

namespace kv {

void ReadBankSettings(int openFile) {
  if (openFile == 1) {
    gDoor.Settings = ReadSettingsLines(gBank.SettingsFile);
    gDoor.DropFilePath = SettingsTextLine(gDoor.Settings, 1);
    gDoor.BoardName = SettingsTextLine(gDoor.Settings, 2);
    gDoor.SysopFirst = SettingsTextLine(gDoor.Settings, 3);
    gDoor.SysopLast = SettingsTextLine(gDoor.Settings, 4);
  }
  const SettingsLines& file = gDoor.Settings;
  SettingsTextLine(file, 5);  // line 5 is reserved, but must be there
  BankSettings& s = gBank.Settings;
  int n = kFirstBankLine;
  for (float* value : {&s.MaxDepositDaily, &s.MaxTimeInBank, &s.MaxKiloInBank,
                       &s.MaxTimeWithdrawDaily, &s.MaxKiloWithdrawDaily, &s.MaxTimeLoan,
                       &s.MaxKiloLoan, &s.LoanInterest, &s.MaxTimeTransferDaily,
                       &s.MaxKiloTransferDaily, &s.TaxRich}) {
    *value = SettingsNumberLine(file, n++);
  }
  // A count of minutes held as a 16-bit number: the single-precision value
  // rounded, and a value beyond the 16-bit range held at its end, never
  // wrapped.
  double rich = RoundHalfEven(SettingsNumberLine(file, n));
  s.RichAccount = static_cast<int16_t>(std::clamp(rich, -32768.0, 32767.0));
}

}  // namespace kv
