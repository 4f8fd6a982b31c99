// The bank settings screen: the twelve numbers of lines 6 to 17.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

#include "setup/screen_tools.h"
#include "setup/setup_screens.h"
#include "setup/setup_state.h"
#include "setup/text_screen.h"

namespace kv {

// The order is that of the settings array: label i belongs to element i of Settings.Bank. All are
// padded to 46 characters, so that from column 7 the entry field starts at column 53.
const std::array<const char*, 12> kBankLabels = {
    "Max. amount of time to deposit daily        : ",
    "Total amount of time allowed in account     : ",
    "Total amount of kilobytes allowed in account: ",
    "Total amount of time to withdraw daily      : ",
    "Total amount of kilobytes to withdraw daily : ",
    "Maximum time to loan a user at a time       : ",
    "Maximum kilobytes to loan a user at a time  : ",
    "Daily % interest charged on time loans      : ",
    "Maximum time to transfer to someone daily   : ",
    "Maximum kilobytes to transfer daily         : ",
    "Daily % tax deducted from rich accounts     : ",
    "How many minutes in an account is rich?     : ",
};

// Reads a typed field as a 16-bit number. Outer blanks and one leading sign are accepted; an empty
// field, a lone sign or any other character gives 0. capped may be null, and it is set only for a
// number out of range, not for such a 0.
int16_t FieldValue(const std::string& typed, bool* capped) {
  if (capped != nullptr) *capped = false;
  size_t at = typed.find_first_not_of(' ');
  size_t end = typed.find_last_not_of(' ');
  if (at == std::string::npos) return 0;
  std::string word = typed.substr(at, end - at + 1);
  bool negative = word[0] == '-';
  size_t digits = word[0] == '+' || word[0] == '-' ? 1 : 0;
  if (digits == word.size() || word.find_first_not_of("0123456789", digits) != std::string::npos) {
    return 0;
  }
  long value = 0;
  // Stopping once the value passes 32768 keeps a long row of digits from overflowing: 99999 ends
  // at 99999 and is then held at 32767. 32768 itself must get through, since -32768 is a valid
  // value.
  for (size_t i = digits; i < word.size() && value <= 32768; ++i) value = value * 10 + (word[i] - '0');
  if (negative) value = -value;
  if (value > 32767 || value < -32768) {
    if (capped != nullptr) *capped = true;
    return negative ? int16_t{-32768} : int16_t{32767};
  }
  return static_cast<int16_t>(value);
}

void BankSettingsScreen() {
  SetColour(7, 0);
  ClearScreen();
  DrawBox(5, 2, 75, 20, 1, kBoxDoubleTop, 15, "Kelvane Settings");
  SetColour(15, 1);
  PutText(5, 20, "\xC6");
  PutText(75, 20, "\xB5");
  PutText(5, 21, "\xB3" + std::string(69, ' ') + "\xB3");
  PutText(5, 22, "\xD4" + std::string(69, '\xCD') + "\xBE");
  SetColour(12);
  for (int i = 0; i < kBankLines; ++i) PutText(7, kFirstBankLine + i, kBankLabels[static_cast<size_t>(i)]);

  std::array<int16_t, kBankLines> typed{};
  for (int i = 0; i < kBankLines; ++i) {
    const int row = kFirstBankLine + i;
    Locate(53, row);
    bool capped = false;
    typed[static_cast<size_t>(i)] = FieldValue(EditField(5, 1, 14, 7, 1, ""), &capped);
    // A number beyond the 16-bit range is held at its end; the field
    // shows the value that will be saved.
    if (capped) PutText(53, row, std::to_string(typed[static_cast<size_t>(i)]));
  }

  SetColour(10);
  PutText(7, 21, "Save these changes (Y/N)? ");
  std::string key = ReadKey();
  if (key.size() == 1 && std::toupper(static_cast<unsigned char>(key[0])) == 'Y') {
    std::copy(typed.begin(), typed.end(), gSetup.Settings.Bank.begin());
    gSetup.WriteOnQuit = true;
  }
}

}  // namespace kv
