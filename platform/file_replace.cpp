// Whole-file replacement through a temporary file and rename().
#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/files.h"
#include "platform/platform.h"

namespace kv {

namespace {

[[noreturn]] void Fail(int err, const std::string& what) { RaiseError(ErrnoToBasic(err), what); }

// The file a name stands for: the target of a symbolic link, else the name.
std::string RealTarget(const std::string& name) {
  struct stat st;
  if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return name;
  char buf[PATH_MAX];
  if (::realpath(name.c_str(), buf) == nullptr) return name;
  return buf;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

void WriteAllOrFail(int fd, const std::string& bytes, const std::string& temp, const std::string& name) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      int err = n < 0 ? errno : ENOSPC;
      ::close(fd);
      ::unlink(temp.c_str());
      Fail(err, "cannot write " + name);
    }
    done += static_cast<size_t>(n);
  }
}

// Writes the bytes into a new file beside target, made with mkstemp (so it
// is never one that someone put there), and gives it the mode (and, when
// owner is set, that file's owner). Returns the open file; temp is its name.
int WriteTemporary(const std::string& name, const std::string& target, const std::string& bytes,
                   mode_t mode, const struct stat* owner, std::string& temp) {
  std::string pattern = target + ".XXXXXX";
  std::vector<char> made(pattern.begin(), pattern.end());
  made.push_back('\0');
  int fd = ::mkstemp(made.data());
  if (fd < 0) Fail(errno, "cannot write " + name + " in the folder " + FolderOf(target));
  temp = made.data();
  WriteAllOrFail(fd, bytes, temp, name);
  if (owner != nullptr && (owner->st_uid != ::geteuid() || owner->st_gid != ::getegid())) {
    [[maybe_unused]] int ignored = ::fchown(fd, owner->st_uid, owner->st_gid);
  }
  if (::fchmod(fd, mode) != 0) {
    int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    Fail(err, "cannot write " + name);
  }
  return fd;
}

// Closes the temporary file, which is on the disk, and renames it over
// target.
void CloseAndRename(int fd, const std::string& temp, const std::string& target, const std::string& name) {
  if (::close(fd) != 0 || ::rename(temp.c_str(), target.c_str()) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    Fail(err, "cannot write " + name);
  }
}

// The whole replacement of one file: written, on the disk, renamed.
void WriteAndRename(const std::string& name, const std::string& target, const std::string& bytes, mode_t mode,
                    const struct stat* owner) {
  std::string temp;
  const int fd = WriteTemporary(name, target, bytes, mode, owner, temp);
  if (::fsync(fd) != 0) {
    int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    Fail(err, "cannot write " + name);
  }
  CloseAndRename(fd, temp, target, name);
}

// What PublishSharedFile refuses to replace.
void CheckPublishedName(const std::string& name) {
  if (name.empty()) RaiseError(64, "no file name given");
  struct stat st;
  if (::lstat(name.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) RaiseError(64, name + " is a folder");
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) RefuseFile(name, "it is not a regular file");
  }
}

}  // namespace

void ReplaceFile(const std::string& name, const std::string& bytes, bool executable) {
  if (name.empty()) RaiseError(64, "no file name given");
  const std::string target = RealTarget(name);
  struct stat st;
  bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) RaiseError(64, name + " is not a plain file");
  if (exists && ::access(target.c_str(), W_OK) != 0) Fail(errno, name + " may not be written");
  mode_t mode = exists ? (st.st_mode & 07777) : (executable ? 0755 : 0644);
  // A replaced file keeps its owner where we may set it (as root), so a
  // door that runs as the board's user still owns its files.
  WriteAndRename(name, target, bytes, mode, exists ? &st : nullptr);
}

void ReplaceSharedFile(const std::string& name, const std::string& bytes) {
  if (name.empty()) RaiseError(64, "no file name given");
  struct stat st;
  const bool exists = ::lstat(name.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) RefuseFile(name, "it is not a regular file");
  mode_t mode = kSharedFileMode;
  if (exists && S_ISREG(st.st_mode)) {
    if (::access(name.c_str(), W_OK) != 0) Fail(errno, name + " may not be written");
    mode = st.st_mode & 0777;
    if (st.st_uid != ::geteuid()) mode &= 0664;
  }
  WriteAndRename(name, name, bytes, mode, nullptr);
}

void PublishSharedFile(const std::string& name, const std::string& bytes, mode_t mode) {
  CheckPublishedName(name);
  WriteAndRename(name, name, bytes, mode, nullptr);
}

FileBatch::~FileBatch() { Drop(); }

void FileBatch::Drop() {
  for (const Pending& p : pending_) {
    ::close(p.fd);
    ::unlink(p.temp.c_str());
  }
  pending_.clear();
}

void FileBatch::Publish(const std::string& name, const std::string& bytes, mode_t mode) {
  CheckPublishedName(name);
  Pending p{name, "", -1};
  p.fd = WriteTemporary(name, name, bytes, mode, nullptr, p.temp);
  // The disk starts on these bytes now, while the next files are made.
  ::sync_file_range(p.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  pending_.push_back(std::move(p));
}

void FileBatch::Commit() {
  // Every file on the disk before any takes its name. Their writes were
  // started as they were added, so the first wait finds the others' bytes
  // written and their new blocks in the same journal commit.
  for (const Pending& p : pending_) {
    if (::fdatasync(p.fd) != 0) {
      const int err = errno;
      const std::string name = p.name;
      Drop();
      Fail(err, "cannot write " + name);
    }
  }
  while (!pending_.empty()) {
    const Pending p = pending_.front();
    pending_.erase(pending_.begin());
    try {
      CloseAndRename(p.fd, p.temp, p.name, p.name);
    } catch (const BasicError&) {
      Drop();
      throw;
    }
  }
}

void CreateEmptyFile(const std::string& name) {
  if (name.empty()) RaiseError(64, "no file name given");
  // The installer's own files, in the sysop's folder.
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0 && errno == EEXIST) return;
  if (fd < 0) Fail(errno, "cannot create " + name);
  if (::close(fd) != 0) Fail(errno, "cannot create " + name);
}

}  // namespace kv
