// The bank's state for the whole call: one instance, reset between calls
// run in one process (the tests).
#include "bank/bank_state.h"

#include <memory>

namespace kv {

BankState gBank;

void ResetBankState() {
  // BankState holds open files and cannot be assigned; rebuilding it in
  // place closes them and gives every later field its default as well.
  std::destroy_at(&gBank);
  std::construct_at(&gBank);
}

}  // namespace kv
