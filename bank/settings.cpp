// Reading the bank's settings file.
#include "bank/settings.h"

#include <algorithm>
#include <cstdint>

#include "bank/bank_state.h"
#include "doorkit/door_state.h"
#include "doorkit/number_text.h"

namespace kv {

namespace {

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

void ReadBankSettings(int openFile) {
  TextInput& file = gDoor.ConfigFile;
  if (openFile == 1) {
    file.Open(gBank.SettingsFile);
    gDoor.DropFilePath = TrimRight(file.ReadLine());
    gDoor.BoardName = TrimRight(file.ReadLine());
    gDoor.SysopFirst = TrimRight(file.ReadLine());
    gDoor.SysopLast = TrimRight(file.ReadLine());
  }
  file.ReadLine();  // line 5 is reserved
  BankSettings& s = gBank.Settings;
  for (float* value : {&s.MaxDepositDaily, &s.MaxTimeInBank, &s.MaxKiloInBank,
                       &s.MaxTimeWithdrawDaily, &s.MaxKiloWithdrawDaily, &s.MaxTimeLoan,
                       &s.MaxKiloLoan, &s.LoanInterest, &s.MaxTimeTransferDaily,
                       &s.MaxKiloTransferDaily, &s.TaxRich}) {
    *value = static_cast<float>(TextValue(file.ReadLine()));
  }
  // A count of minutes held as a 16-bit number: a value beyond that range
  // is held at its end, never wrapped.
  double rich = RoundHalfEven(TextValue(file.ReadLine()));
  s.RichAccount = static_cast<int16_t>(std::clamp(rich, -32768.0, 32767.0));
  file.Close();
}

}  // namespace kv
