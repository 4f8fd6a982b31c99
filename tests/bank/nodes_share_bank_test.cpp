// Several nodes on one bank: whole calls run at the same moment in separate
// processes (fcntl locks only part processes) on one bank folder. Six
// nodes sign up the same new caller at once, then each sends two notes to
// a caller who is reading his notes meanwhile, deposits twice into one
// shared account, and signs up a caller of its own. Afterwards no account may be lost, doubled or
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
#include "bank/main_menu.h"
#include "doorkit/door_output.h"
#include "doorkit/door_state.h"
#include "driver/local_screen.h"
#include "platform/fake_platform.h"
#include "platform/files.h"
#include "tests/bank/call_fixture.h"

namespace kv {
namespace {

constexpr int kRounds = 10;
constexpr int kSenders = 6;
constexpr int kNotesPerSender = 2;
constexpr const char* kSeenFile = "EVE.SEEN";

struct Call {
  std::string name;
  std::string keys;  // after the log-in
};

// The calls one node makes, one after the other. Bank at the start:
// account 1 SHARED, free records 2 and 3, account 4 EVE.
std::vector<Call> NodeCalls(int node) {
  if (node == kSenders) return {{"EVE", std::string(kSenders * kNotesPerSender, ' ') + "\rQ\r"}};
  std::string tag = std::to_string(node);
  std::string notes;
  for (int k = 0; k < kNotesPerSender; ++k) {
    notes += "S\r4\rNote " + std::to_string(k) + " from node " + tag + "\r ";
  }
  return {
      // Every sender signs up as the same new caller at the same moment.
      {"NEWCOMER", notes + "Q\r"},
      {"SHARED", "DT\r10\r DT\r10\r Q\r"},
      {"NODE " + tag, "Q\r"},
  };
}
class NodesShareBankTest : public CallTest {
 protected:
  void SeedBank() {
    Account shared, freeRecord, eve;
    shared.AcctName = "SHARED";
    shared.TimeBalance = 100;
    freeRecord.AcctName = "DELETED";
    eve.AcctName = "EVE";
    WriteWholeFile("ACCOUNTS.DAT", EncodeAccount(shared) + EncodeAccount(freeRecord) +
                                       EncodeAccount(freeRecord) + EncodeAccount(eve));
    WriteWholeFile("MESSAGES.DAT", "");
  }

  // In the child: one whole call. True when it ended by the caller's quit.
  bool RunCall(const Call& call) {
    FakeReset();
    ResetDoorState();
    ResetBankState();
    WinReset();
    transcript_.clear();
    SetLocalTranscript(&transcript_);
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
      WriteWholeFile(kSeenFile, std::to_string(seen));
    }
    return code == 0 && transcript_.find("HAVE A NICE DAY") != std::string::npos &&
           transcript_.find("keyboard time has expired") == std::string::npos;
  }

  bool RunNode(int node) {
    for (const Call& call : NodeCalls(node)) {
      if (!RunCall(call)) return false;
    }
    return true;
  }

  // Starts every node at once and waits for all of them.
  void RunRound() {
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<pid_t> children;
    for (int node = 0; node <= kSenders; ++node) {
      pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        ::close(gate[1]);
        char c;
        (void)!::read(gate[0], &c, 1);  // returns when the parent opens the gate
        _exit(RunNode(node) ? 0 : 1);
      }
      children.push_back(pid);
    }
    ::close(gate[0]);
    ::close(gate[1]);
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
    // Seven new callers: two into the free records, five appended.
    EXPECT_EQ(accounts.size(), 9u);
    std::vector<std::string> names = {"SHARED", "EVE", "NEWCOMER"};
    for (int node = 0; node < kSenders; ++node) names.push_back("NODE " + std::to_string(node));
    for (const std::string& name : names) EXPECT_EQ(records[name].size(), 1u) << name;
    EXPECT_EQ(records["EVE"], std::vector<int>{4});

    const Account& shared = accounts[0];
    EXPECT_EQ(shared.TimeBalance, 100 + kSenders * 20);
    EXPECT_EQ(shared.TimeDepositedToday, kSenders * 20);
    EXPECT_EQ(shared.TimeWithdrawnToday, -kSenders * 20);

    // Every note was either shown to EVE or is still waiting, flagged.
    int waiting = 0;
    std::string bytes = ReadWholeFile("MESSAGES.DAT");
    for (size_t at = 0; at + kNoteLength <= bytes.size(); at += kNoteLength) {
      Note note = DecodeNote(reinterpret_cast<const uint8_t*>(bytes.data()) + at);
      if (note.ToAcct == 4) ++waiting;
    }
    int seen = std::stoi(ReadWholeFile(kSeenFile));
    EXPECT_EQ(seen + waiting, kSenders * kNotesPerSender);
    if (waiting > 0) {
      EXPECT_EQ(accounts[3].NoteWaiting, 1) << waiting << " notes unflagged";
    }

    std::filesystem::current_path(dir_);
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace kv
