// Sign-in: opens the bank files (and the QuickBBS exit file), finds or
// creates the caller's account, shows the notes waiting for the caller and
// collects outstanding loans.
#pragma once

namespace kv {

void SignIn();

}  // namespace kv
