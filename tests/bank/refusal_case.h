// A money action the bank refuses, as a table row: the account and limits
// it starts from, the menu command and amount the caller gives, and the
// text that must refuse it.
#pragma once

#include <ostream>
#include <string>

#include "tests/bank/call_fixture.h"

namespace kv {

struct RefusalCase {
  const char* name;
  const char* command;
  Preset preset;
  Limits limits;
  const char* amount;
  const char* refusal;
};

// Failures name the case rather than dump its bytes.
inline void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RefusalTest : public CallTest, public testing::WithParamInterface<RefusalCase> {
 protected:
  // Runs a call in which `caller` gives the case's command and amount and
  // then types `rest`. Returns ACCOUNTS.DAT as it stood before the call.
  std::string RunRefusedCall(const std::string& caller, const std::string& rest) {
    const RefusalCase& c = GetParam();
    WriteSettings(c.limits);
    PutAccount(caller, c.preset);
    std::string before = ReadWholeFile("ACCOUNTS.DAT");
    LogIn(caller);
    FakeType(std::string(c.command) + "\r" + c.amount + "\r" + rest);
    Run();
    return before;
  }
};

}  // namespace kv
