// The dialogue shared by deposits and withdrawals.
#include "bank/amount_dialogue.h"

#include "bank/account_file.h"

#include "doorkit/call_guard.h"
#include "doorkit/door_input.h"
#include "doorkit/door_output.h"
#include "doorkit/door_state.h"
#include "platform/number_text.h"

namespace kv {

bool AskAmount(const std::string& prompt, const std::string& cancelText, double& amount) {
  DoorInput(prompt, 0, 3, 14, "0123456789");
  amount = TextValue(gDoor.InputText);
  if (gDoor.InputText.empty() || gDoor.InputText == " " || amount == 0) {
    DoorPrint(cancelText, 0, 1, 12);
    Pause(1);
    return false;
  }
  return true;
}

void RefuseAmount(const std::string& text) { DoorPrint(text, 0, 1, 12); }

bool TakeAmount(const AmountCheck& check, const std::function<void(Account&)>& take) {
  std::vector<std::string> refusal;
  // Nothing is shown while the record is locked: the caller may be slow to
  // read, and other nodes wait for the lock.
  bool taken = UpdateAccount(gBank.AcctNum, [&](Account& fresh) {
    refusal = check(fresh);
    if (!refusal.empty()) return false;
    take(fresh);
    return true;
  });
  for (const std::string& line : refusal) RefuseAmount(line);
  return taken;
}

void ConfirmAmount(const std::string& text) {
  // The minutes just moved may bring a time warning: it comes first.
  CheckCall();
  DoorPrint(text, 0, 1, 15);
  NewLines(2);
  DoorPrintPlain("@WAIT@", 1);
}

}  // namespace kv
