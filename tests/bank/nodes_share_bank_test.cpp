// Several nodes on one bank: whole calls run at the same moment in separate
// processes (fcntl locks only part processes) on one bank folder. Six
// nodes repeatedly sign up the same new caller at once and leave notes,
// some for a caller who is reading his notes meanwhile; then they deposit
// into one shared account and each signs up a caller of its own. Afterwards no account may be lost, doubled or
// overwritten, no deposit lost, and no note lost or left unflagged.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bank/account_file.h"
#include "bank/bank_state.h"
#include "app/kelvane_run.h"
#include "doorkit/door_output.h"
#include "doorkit/door_state.h"
#include "driver/local_screen.h"
#include "platform/fake_platform.h"
#include "platform/files.h"
#include "tests/bank/call_fixture.h"
#include "tests/bank/shared_barrier.h"

namespace kv {
namespace {

constexpr int kRounds = 5;
constexpr int kSenders = 6;
constexpr int kNewcomerSteps = 6;
constexpr int kSteps = kNewcomerSteps + 2;
constexpr int kOtherAccounts = 5000;
constexpr int kOtherNotes = 2000;
constexpr const char* kSeenFile = "EVE.SEEN";

struct Call {
  std::string name;
  std::string keys;  // after the log-in
};

// The call a node makes at a step; every node starts its step's call at
// the same moment. At each newcomer step every sender signs up the same new
// caller and leaves a note for account 5, and one of them a note for EVE,
// who signs in at every step, reads what is waiting, and stays on a while.
Call NodeCall(int node, int step) {
  if (node == kSenders) {
    std::string keys(kNewcomerSteps, ' ');
    for (int i = 0; i < 8; ++i) keys += "A\r ";
    return {"EVE", keys + "Q\r"};
  }
  std::string tag = std::to_string(node);
  if (step < kNewcomerSteps) {
    std::string keys;
    if (step % kSenders == node) keys += "S\r4\rFor Eve at step " + std::to_string(step) + "\r ";
    keys += "S\r5\rNote " + std::to_string(step) + " from node " + tag + "\r ";
    return {"NEWCOMER " + std::to_string(step), keys + "Q\r"};
  }
  if (step == kNewcomerSteps) return {"SHARED", "DT\r10\r DT\r10\r Q\r"};
  return {"NODE " + tag, "Q\r"};
}

class NodesShareBankTest : public CallTest {
 protected:
  // A bank of some size, so that reading and scanning its files takes
  // time, as it does on a busy board: account 1 SHARED, free records 2 and
  // 3, account 4 EVE, then other callers; their notes fill MESSAGES.DAT.
  void SeedBank() {
    Account shared, freeRecord, eve, other;
    shared.AcctName = "SHARED";
    shared.TimeBalance = 100;
    freeRecord.AcctName = "DELETED";
    eve.AcctName = "EVE";
    std::string accounts = EncodeAccount(shared) + EncodeAccount(freeRecord) +
                           EncodeAccount(freeRecord) + EncodeAccount(eve);
    for (int i = 0; i < kOtherAccounts; ++i) {
      other.AcctName = "OTHER " + std::to_string(i);
      accounts += EncodeAccount(other);
    }
    WriteWholeFile("ACCOUNTS.DAT", accounts);
    std::string notes;
    for (int i = 0; i < kOtherNotes; ++i) notes += EncodeNote(Note{5, 6, "for another"});
    WriteWholeFile("MESSAGES.DAT", notes);
  }

  // In the child: one whole call. True when it ended by the caller's quit.
  bool RunCall(const Call& call) {
    ResetCall();
    LogIn(call.name);
    FakeType(call.keys);
    int code = RunKelvane("KELVANE.CFG LOCAL");
    if (call.name == "EVE") {
      int seen = 0;
      const std::string shown = "You have a message waiting for you from ";
      for (size_t at = transcript_.find(shown); at != std::string::npos;
           at = transcript_.find(shown, at + 1)) {
        ++seen;
      }
      if (PathExists(kSeenFile)) seen += std::stoi(ReadWholeFile(kSeenFile));
      WriteWholeFile(kSeenFile, std::to_string(seen));
    }
    return code == 0 && transcript_.find("HAVE A NICE DAY") != std::string::npos &&
           transcript_.find("keyboard time has expired") == std::string::npos;
  }

  // In the child: every step's call, waiting for all nodes before each.
  bool RunNode(int node, SharedBarrier& gate) {
    bool ok = true;
    for (int step = 0; step < kSteps; ++step) {
      gate.Wait();
      ok = RunCall(NodeCall(node, step)) && ok;
    }
    return ok;
  }

  void RunRound() {
    SharedBarrier gate(kSenders + 1);
    std::vector<pid_t> children;
    for (int node = 0; node <= kSenders; ++node) {
      pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        ::alarm(60);  // a node stuck at the barrier ends instead of hanging the test
        _exit(RunNode(node, gate) ? 0 : 1);
      }
      children.push_back(pid);
    }
    for (pid_t pid : children) {
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a node's call failed";
    }
  }
};

TEST_F(NodesShareBankTest, NoAccountDepositOrNoteIsLost) {
  for (int round = 0; round < kRounds; ++round) {
    std::filesystem::path folder = std::filesystem::path(dir_) / ("round" + std::to_string(round));
    std::filesystem::create_directory(folder);
    std::filesystem::current_path(folder);
    Limits limits;
    limits.maxDepositDaily = 999;
    limits.maxTimeInBank = 9999;
    WriteSettings(limits);
    SeedBank();
    RunRound();
    SCOPED_TRACE("round " + std::to_string(round));

    EXPECT_FALSE(PathExists("KVERROR.LOG"));
    std::vector<Account> accounts = Accounts();
    std::map<std::string, std::vector<int>> records;
    for (size_t i = 0; i < accounts.size(); ++i) {
      std::string name = accounts[i].AcctName;
      name.erase(name.find_last_not_of(' ') + 1);
      records[name].push_back(static_cast<int>(i + 1));
    }
    // Ten new callers: two into the free records, eight appended.
    std::vector<std::string> names = {"SHARED", "EVE"};
    for (int k = 0; k < kNewcomerSteps; ++k) names.push_back("NEWCOMER " + std::to_string(k));
    for (int node = 0; node < kSenders; ++node) names.push_back("NODE " + std::to_string(node));
    EXPECT_EQ(accounts.size(), names.size() + kOtherAccounts);
    for (const std::string& name : names) EXPECT_EQ(records[name].size(), 1u) << name;
    EXPECT_EQ(records["EVE"], std::vector<int>{4});

    const Account& shared = accounts[0];
    EXPECT_EQ(shared.TimeBalance, 100 + kSenders * 20);
    EXPECT_EQ(shared.TimeDepositedToday, kSenders * 20);
    EXPECT_EQ(shared.TimeWithdrawnToday, -kSenders * 20);

    // No note lost or overwritten; every note for EVE either shown to her
    // or still waiting, flagged.
    int forOthers = 0, forEve = 0;
    std::string bytes = ReadWholeFile("MESSAGES.DAT");
    for (size_t at = 0; at + kNoteLength <= bytes.size(); at += kNoteLength) {
      Note note = DecodeNote(reinterpret_cast<const uint8_t*>(bytes.data()) + at);
      if (note.ToAcct == 5) ++forOthers;
      if (note.ToAcct == 4) ++forEve;
    }
    EXPECT_EQ(forOthers, kOtherNotes + kSenders * kNewcomerSteps);
    int seen = std::stoi(ReadWholeFile(kSeenFile));
    EXPECT_EQ(seen + forEve, kNewcomerSteps);
    if (forEve > 0) {
      EXPECT_EQ(accounts[3].NoteWaiting, 1) << forEve << " notes unflagged";
    }

    std::filesystem::current_path(dir_);
    if (HasFailure()) break;
  }
}

// Two nodes of one account sign in at once with a time loan and a note
// waiting, and both are at the note when the other goes on: the loan is
// collected once, by one of them, on the record as it stands on disk.
TEST_F(NodesShareBankTest, TwoNodesCollectOneLoanOnce) {
  Account ann;
  ann.AcctName = FitText("ANN ABLE", kAcctNameWidth);
  ann.TimeLoan = 30;
  ann.NoteWaiting = 1;
  WriteWholeFile("ACCOUNTS.DAT", EncodeAccount(ann));
  WriteWholeFile("MESSAGES.DAT", EncodeNote(Note{1, 0, "Pay up"}));
  SharedBarrier gate(2);
  std::vector<pid_t> children;
  for (int node = 0; node < 2; ++node) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::alarm(60);
      ResetCall();
      FakeType("ANN ABLE\r");
      FakeType("Y\r");
      FakeAct([&gate] { gate.Wait(); });  // at the note, both nodes at once
      FakeType("  Q\r");
      int code = RunKelvane("KELVANE.CFG LOCAL");
      WriteWholeFile("NODE" + std::to_string(node), transcript_);
      _exit(code);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::string both = ReadWholeFile("NODE0") + ReadWholeFile("NODE1");
  auto count = [&](const std::string& part) {
    int n = 0;
    for (size_t at = both.find(part); at != std::string::npos; at = both.find(part, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("Loan fully paid off from time on hand!  Thanks!"), 1) << both;
  EXPECT_EQ(count("You now owe us"), 0) << both;
  std::vector<Account> accounts = Accounts();
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_EQ(accounts[0].TimeLoan, 0);
}

}  // namespace
}  // namespace kv
