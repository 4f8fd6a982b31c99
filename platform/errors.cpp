// Run-time errors and the one exit path.
#include <cerrno>

#include "platform/platform.h"

namespace kv {

// Turns failed system calls and run-time errors into numbered exceptions: RaiseErrno maps errno
// through ErrnoToBasic and throws by way of RaiseError, while ErrorMeaning puts a number into
// words. EndProgram leaves by an exception too, so both failure and exit travel up the stack to a
// handler.
BasicError::BasicError(int number_, const std::string& what)
    : std::runtime_error(what), number(number_) {}

// Gives string literals, never null, so nothing is to be freed. A number without a case, such as
// ErrnoToBasic's fallback 5, reads as "failure".
const char* ErrorMeaning(int number) {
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

void RaiseError(int number, const std::string& what) { throw BasicError(number, what); }

int ErrnoToBasic(int err) {
  switch (err) {
    case ENOENT:
      return 53;
    case ENOTDIR:
      return 76;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return 70;
    // A spent quota or a file at its size limit counts as a full disk: EDQUOT becomes 61, "disk
    // full".
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return 61;
    case EBADF:
      return 52;
    case ENAMETOOLONG:
    case EINVAL:
    case EISDIR:
      return 64;
    case EIO:
    case ENXIO:
    case ENODEV:
      return 71;
    default:
      return 5;
  }
}

void RaiseErrno(const std::string& what) {
  // Copied before anything else runs, as a later library call may overwrite errno.
  int err = errno;
  RaiseError(ErrnoToBasic(err), what);
}

// Thrown instead of calling exit(), so that destructors run as the stack unwinds to the handler.
void EndProgram(int code) { throw ProgramExit{code}; }

}  // namespace kv
