// Record numbers and amounts typed as digits.
#include "bank/ask_account.h"

#include "bank/bank_state.h"
#include "bank/record_reuse.h"
#include "doorkit/door_input.h"
#include "doorkit/door_output.h"
#include "doorkit/door_state.h"
#include "platform/number_text.h"

namespace kv {

int16_t AskNumber(const std::string& prompt, int digits, int colour,
                  const std::string& validKeys) {
  DoorInput(prompt, 0, digits, colour, validKeys);
  // At most four digits: the value always fits.
  return static_cast<int16_t>(TextValue(gDoor.InputText));
}

int16_t AskAccountNumber(const std::string& prompt, int colour, const std::string& validKeys) {
  const int16_t n = AskNumber(prompt, 3, colour, validKeys);
  if (n > AccountsOnDisk()) {
    DoorPrint("That user doesn't exist!", 0, 1, 15);
    Pause(1);
    return 0;
  }
  return n;
}

}  // namespace kv
