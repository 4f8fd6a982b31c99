// Failures in the sysop's words.
#include "setup/error_report.h"

#include "platform/platform.h"

namespace kv {


std::string ErrorReport(const BasicError& error) {
  return "Error " + std::to_string(error.number) + " (" + ErrorMeaning(error.number) + "): " + error.what();
}

}  // namespace kv
