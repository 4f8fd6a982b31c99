// Failures in the sysop's words.
#include "setup/error_report.h"

namespace kv {

namespace {

const char* Meaning(int number) {
  switch (number) {
    case 6:
      return "overflow";
    case 13:
      return "type mismatch";
    case 52:
      return "bad file number";
    case 53:
      return "file not found";
    case 57:
      return "device I/O error";
    case 61:
      return "disk full";
    case 62:
      return "input past end of file";
    case 64:
      return "bad file name";
    case 70:
      return "permission denied";
    case 71:
      return "disk not ready";
    case 76:
      return "path not found";
    default:
      return "failure";
  }
}

}  // namespace

std::string ErrorReport(const BasicError& error) {
  return "Error " + std::to_string(error.number) + " (" + Meaning(error.number) + "): " + error.what();
}

}  // namespace kv
