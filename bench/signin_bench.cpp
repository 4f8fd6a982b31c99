// Benchmarks of the bank's files: signing in to a full bank of 32,767
// accounts with the caller in the last record, and saving the caller's
// record under its lock.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bank/account_file.h"
#include "bank/bank_state.h"
#include "bank/sign_in.h"
#include "doorkit/door_startup.h"
#include "doorkit/door_state.h"
#include "driver/local_screen.h"
#include "platform/fake_platform.h"
#include "platform/files.h"

namespace {

// A bank folder with n accounts named "CALLER <i>"; the current directory.
class BankFolder {
 public:
  // mkdtemp writes the folder's name into tmpl, so it must be a writable array. The current
  // directory belongs to the whole process, and the bank's files are written by bare name, so old_
  // is saved before the change.
  explicit BankFolder(int n) {
    char tmpl[] = "/tmp/kvbenchXXXXXX";
    dir_ = ::mkdtemp(tmpl);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    std::string bytes;
    for (int i = 1; i <= n; ++i) {
      kv::Account a;
      a.AcctName = kv::FitText("CALLER " + std::to_string(i), kv::kAcctNameWidth);
      a.TimeBalance = static_cast<int16_t>(i % 300);
      bytes += kv::EncodeAccount(a);
    }
    kv::WriteWholeFile("ACCOUNTS.DAT", bytes);
    kv::WriteWholeFile("MESSAGES.DAT", "");
  }
  ~BankFolder() {
    // Steps out of the folder before it is deleted.
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }

 private:
  std::string dir_;
  std::filesystem::path old_;
};

void PrepareCaller(const std::string& name) {
  kv::FakeReset();
  kv::ResetDoorState();
  kv::ResetBankState();
  kv::WinReset();
  kv::DefineLocalWindows();
  // Not 0, which CallUnderway takes to mean that there is no call.
  kv::gDoor.BaudRate = 1;
  // A minute of the day: 780, or 13:00.
  kv::gDoor.EndMinute = 12 * 60 + 60;
  kv::gCaller.UserName = name;
  kv::gCaller.StartMinutes = 60;
  kv::gCaller.ByteLimit = 999;
}

void BM_SignInLastOf32767(benchmark::State& state) {
  BankFolder bank(32767);
  for (auto _ : state) {
    // Every pass needs a caller not yet signed in, so this reset is inside the timed loop and
    // counts in the figure.
    PrepareCaller("CALLER 32767");
    kv::SignIn();
    benchmark::DoNotOptimize(kv::gBank.AcctNum);
    if (kv::gBank.AcctNum != 32767) state.SkipWithError("wrong account");
  }
  kv::ResetBankState();
}
BENCHMARK(BM_SignInLastOf32767)->Unit(benchmark::kMillisecond);

void BM_SaveAccount(benchmark::State& state) {
  BankFolder bank(1000);
  PrepareCaller("CALLER 500");
  // Signing in once outside the loop leaves only the save to be timed.
  kv::SignIn();
  for (auto _ : state) {
    // Flips the lowest bit, so each save has a changed record yet the balance never drifts: 200
    // becomes 201, then 200 again.
    kv::gBank.Acct.TimeBalance = static_cast<int16_t>(kv::gBank.Acct.TimeBalance ^ 1);
    kv::SaveAccount();
  }
  kv::ResetBankState();
}
BENCHMARK(BM_SaveAccount)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
