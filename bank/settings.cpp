// Reading the bank's settings file.
#include "bank/settings.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "bank/bank_state.h"
#include "doorkit/door_state.h"
#include "platform/number_text.h"

namespace kv {

namespace {

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A number line's value as the single-precision number it is held as. A
// value beyond that range is held at the range's end.
float LineValue(const std::string& line) {
  constexpr double kMax = std::numeric_limits<float>::max();
  return static_cast<float>(std::clamp(TextValue(line), -kMax, kMax));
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
    *value = LineValue(file.ReadLine());
  }
  // A count of minutes held as a 16-bit number: the single-precision value
  // rounded, and a value beyond the 16-bit range held at its end, never
  // wrapped.
  double rich = RoundHalfEven(LineValue(file.ReadLine()));
  s.RichAccount = static_cast<int16_t>(std::clamp(rich, -32768.0, 32767.0));
  file.Close();
}

}  // namespace kv
