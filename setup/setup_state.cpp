// KVSETUP's state for the whole run.
#include "setup/setup_state.h"

namespace kv {

SetupState gSetup;

void ResetSetupState() { gSetup = SetupState{}; }

}  // namespace kv
