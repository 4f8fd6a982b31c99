// Report files through a temporary file and rename().
#include "report/publish_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/platform.h"

namespace kv {

namespace {

[[noreturn]] void Fail(int err, const std::string& temp, const std::string& what) {
  if (!temp.empty()) ::unlink(temp.c_str());
  RaiseError(ErrnoToBasic(err), what);
}

}  // namespace

std::string InFolder(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder == ".") return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

void PublishFile(const std::string& folder, const std::string& name, const std::string& bytes,
                 mode_t mode) {
  const std::string target = InFolder(folder, name);
  struct stat st;
  if (::lstat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    RaiseError(64, target + " is a folder");
  }
  // A name of our own beside the target; one left by a run that died is
  // taken over only after it is removed, never written through.
  const std::string temp = InFolder(folder, "." + name + "." + std::to_string(::getpid()));
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0 && errno == EEXIST && ::unlink(temp.c_str()) == 0) {
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  }
  if (fd < 0) Fail(errno, "", "cannot write " + target);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      int err = n < 0 ? errno : ENOSPC;
      ::close(fd);
      Fail(err, temp, "cannot write " + target);
    }
    done += static_cast<size_t>(n);
  }
  // The mode exactly, whatever the umask: a web server must read the page.
  if (::fchmod(fd, mode) != 0) {
    int err = errno;
    ::close(fd);
    Fail(err, temp, "cannot write " + target);
  }
  if (::close(fd) != 0) Fail(errno, temp, "cannot write " + target);
  if (::rename(temp.c_str(), target.c_str()) != 0) Fail(errno, temp, "cannot write " + target);
}

}  // namespace kv
