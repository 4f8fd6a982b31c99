// The bank folders the door is benchmarked on: a settings file, N accounts
// named "CALLER <i>", optionally notes (one of them waiting for a chosen
// caller), a DOOR.SYS and a large help file.
#pragma once

#include <string>

namespace kvbench {

struct BenchBank {
  int accounts = 1000;
  int notes = 0;            // notes in MESSAGES.DAT, none addressed to noteFor but the last
  int noteFor = 0;          // the account whose note is the last record (0: none)
  std::string dropFile = "DORINFO1.DEF";
  size_t helpBytes = 0;     // a KVHELP.ASC of about this size (0: none)
  bool richWithLoans = false;  // every account rich, with a minutes loan and daily counters
  int freeEvery = 0;        // every freeEvery-th note record is free (0: none)
};

// A new folder under /tmp holding the bank; returns its path.
std::string MakeBank(const BenchBank& bank);
// Writes ACCOUNTS.DAT and MESSAGES.DAT of the bank into folder again, as made.
void ResetBankFiles(const std::string& folder, const BenchBank& bank);
// Removes the folder and everything in it.
void RemoveBank(const std::string& folder);

}  // namespace kvbench
