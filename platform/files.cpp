// Text and record files over POSIX file descriptors and stdio.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/file_replace.h"
#include "platform/platform.h"

namespace kv {

namespace {

// The first read buffer of a text file: a display file of a megabyte is
// read in 16 pieces.
constexpr size_t kReadBuffer = 65536;

// Opens name for reading when it is a regular file, without waiting on a
// FIFO or a device (refused: nothing is read from them), and hands back the
// descriptor in blocking mode.
int OpenRegularToRead(const std::string& name) {
  if (name.empty()) RaiseError(64, "empty file name");
  struct stat st;
  // stat follows links, so a link to a regular file may be read here, unlike in
  // OpenRegularToWrite.
  if (::stat(name.c_str(), &st) != 0) RaiseErrno(name);
  if (!S_ISREG(st.st_mode)) RefuseFile(name, "it is not a regular file");
  int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) RaiseErrno(name);
  // Swapped for something else between the look and the open.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    RefuseFile(name, "it is not a regular file");
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Opens name for writing (flags: O_WRONLY|O_APPEND or O_RDWR) when it is a
// regular file reached without a link; creates it with O_EXCL and
// kSharedFileMode when it is missing and create is set.
int OpenRegularToWrite(const std::string& name, int flags, bool create) {
  if (name.empty()) RaiseError(64, "empty file name");
  // At most two passes. The first opens an existing file or, on ENOENT, tries to create it; if
  // another process creates it in between, the second pass opens that one. With tries at 1 a
  // failed open always raises, so a name that keeps appearing and vanishing cannot hold the loop.
  for (int tries = 0;; ++tries) {
    int fd = ::open(name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && errno == ELOOP) RefuseFile(name, "it is a symbolic link");
    // A FIFO that nobody reads gives ENXIO to a write-only, non-blocking open; other special files
    // that do open are caught by the fstat below.
    if (fd < 0 && errno == ENXIO) RefuseFile(name, "it is not a regular file");
    if (fd >= 0) {
      struct stat st;
      if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        RefuseFile(name, "it is not a regular file");
      }
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      return fd;
    }
    if (errno != ENOENT || !create || tries > 0) RaiseErrno(name);
    fd = ::open(name.c_str(), flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kSharedFileMode);
    if (fd >= 0) {
      // The umask does not narrow it: nodes running as several users of one
      // group share the bank.
      if (::fchmod(fd, kSharedFileMode) != 0) {
        // Kept before close, which may change errno.
        int err = errno;
        ::close(fd);
        RaiseError(ErrnoToBasic(err), name);
      }
      return fd;
    }
    // Made by someone else meanwhile: opened as any existing file, once.
    if (errno != EEXIST) RaiseErrno(name);
  }
}

}  // namespace

void RefuseFile(const std::string& name, const std::string& why) {
  BasicError error(70, name + " refused: " + why);
  error.logged = "Refused to use " + name + ": " + why + ".";
  throw error;
}

bool PathExists(const std::string& name) {
  struct stat st;
  return !name.empty() && ::stat(name.c_str(), &st) == 0;
}

// A FIFO or a device also counts as a file here; the open routines are what refuse those.
bool IsFile(const std::string& name) {
  struct stat st;
  return !name.empty() && ::stat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

void DeleteFile(const std::string& name) {
  // unlink removes a symbolic link itself, not the file it names.
  if (::unlink(name.c_str()) != 0 && errno != ENOENT) RaiseErrno(name);
}

// ---- TextInput ----

TextInput::~TextInput() { Close(); }

void TextInput::Open(const std::string& name) {
  Close();
  fd_ = OpenRegularToRead(name);
  name_ = name;
  begin_ = end_ = 0;
  if (size_ < kReadBuffer) Grow(kReadBuffer);
  atEof_ = false;
}

// The buffer made size bytes large, its bytes so far kept; the rest is
// not cleared, as reads fill it before it is read.
void TextInput::Grow(size_t size) {
  auto larger = std::make_unique_for_overwrite<char[]>(size);
  if (end_ > 0) std::memcpy(larger.get(), buffer_.get(), end_);
  buffer_ = std::move(larger);
  size_ = size;
}

bool TextInput::Fill() {
  if (atEof_) return false;
  // The unread part moves to the front; a line longer than the whole
  // buffer makes it larger.
  if (begin_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == size_) Grow(size_ * 2);
  for (;;) {
    ssize_t n = ::read(fd_, buffer_.get() + end_, size_ - end_);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) RaiseErrno(name_);
    if (n == 0) atEof_ = true;
    end_ += static_cast<size_t>(n);
    return n > 0;
  }
}

std::string_view TextInput::NextLine() {
  if (fd_ < 0) RaiseError(52, "file not open");
  size_t scanned = 0;  // bytes of the line already searched for its end
  for (;;) {
    const char* line = buffer_.get() + begin_;
    const size_t held = end_ - begin_;
    const auto* lf = static_cast<const char*>(std::memchr(line + scanned, '\n', held - scanned));
    size_t length = 0;
    if (lf != nullptr) {
      length = static_cast<size_t>(lf - line);
      begin_ += length + 1;
    } else {
      scanned = held;
      if (Fill()) continue;
      if (held == 0) RaiseError(62, name_);
      line = buffer_.get() + begin_;  // Fill may have moved it to the front
      length = held;                   // the last line, without a line end
      begin_ = end_;
    }
    if (length > 0 && line[length - 1] == '\r') --length;
    return {line, length};
  }
}

bool TextInput::AtEnd() {
  if (fd_ < 0) return true;
  return begin_ == end_ && !Fill();
}

void TextInput::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  begin_ = end_ = 0;
}

// ---- whole files and log lines ----

namespace {

// write may take only part: of 10 bytes with 4 taken, the next pass sends 6 from offset 4. On
// failure the descriptor is closed here, so callers must not close it again.
void WriteAll(int fd, const std::string& bytes, const std::string& name) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      RaiseError(ErrnoToBasic(err), name);
    }
    done += static_cast<size_t>(n);
  }
}

}  // namespace

void AppendTextLine(const std::string& name, const std::string& line) {
  int fd = OpenRegularToWrite(name, O_WRONLY | O_APPEND, true);
  // The line and its CR LF go out from one buffer, and O_APPEND puts each write at the current end
  // of the file, so lines from several nodes do not overwrite each other.
  WriteAll(fd, line + "\r\n", name);
  if (::close(fd) != 0) RaiseErrno(name);
}

std::string ReadWholeFile(const std::string& name, size_t most) {
  int fd = OpenRegularToRead(name);
  std::string bytes;
  char buf[65536];
  for (;;) {
    // Tested before each read, including the one that finds the end: a file of exactly most bytes
    // passes, one byte more raises. Memory use stays within one buffer above most.
    if (bytes.size() > most) {
      ::close(fd);
      RaiseError(62, name + " is larger than expected");
    }
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      RaiseError(ErrnoToBasic(err), name);
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return bytes;
}

void WriteWholeFile(const std::string& name, const std::string& bytes) {
  int fd = OpenRegularToWrite(name, O_WRONLY, true);
  // The old content is gone from here on, so a write that fails later leaves the file short.
  if (::ftruncate(fd, 0) != 0) {
    int err = errno;
    ::close(fd);
    RaiseError(ErrnoToBasic(err), name);
  }
  WriteAll(fd, bytes, name);
  if (::close(fd) != 0) RaiseErrno(name);
}

// ---- RecordFile ----

RecordFile::~RecordFile() { Close(); }

void RecordFile::Open(const std::string& name, int length, bool create) {
  Close();
  fd_ = OpenRegularToWrite(name, O_RDWR, create);
  // Must be above zero, since Count and CutToWholeRecords divide by it.
  length_ = length;
  name_ = name;
}

void RecordFile::Close() {
  // Closing any descriptor of a file drops all fcntl locks this process holds on it, even those
  // taken through another RecordFile.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

int64_t RecordFile::Size() const {
  if (fd_ < 0) RaiseError(52, "file not open");
  struct stat st;
  if (::fstat(fd_, &st) != 0) RaiseErrno(name_);
  return st.st_size;
}

int32_t RecordFile::Count() const { return static_cast<int32_t>(Size() / length_); }

bool RecordFile::Read(int32_t n, uint8_t* buf) const {
  if (fd_ < 0) RaiseError(52, "file not open");
  if (n < 1) RaiseError(63, "bad record number");
  // With length 128, record 3 starts at 256. The cast comes before the multiplication so that
  // offsets past 2 GB do not overflow an int.
  off_t at = static_cast<off_t>(n - 1) * length_;
  size_t done = 0;
  while (done < static_cast<size_t>(length_)) {
    ssize_t got = ::pread(fd_, buf + done, length_ - done, at + static_cast<off_t>(done));
    if (got < 0) {
      if (errno == EINTR) continue;
      RaiseErrno(name_);
    }
    // The file ends before or inside the record; buf may already hold part of it.
    if (got == 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

void RecordFile::Write(int32_t n, const uint8_t* buf) { WriteMany(n, 1, buf); }

void RecordFile::WriteMany(int32_t n, int32_t count, const uint8_t* buf) {
  if (fd_ < 0) RaiseError(52, "file not open");
  if (n < 1) RaiseError(63, "bad record number");
  off_t at = static_cast<off_t>(n - 1) * length_;
  const size_t size = static_cast<size_t>(count) * static_cast<size_t>(length_);
  size_t done = 0;
  while (done < size) {
    ssize_t put = ::pwrite(fd_, buf + done, size - done, at + static_cast<off_t>(done));
    if (put < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      CutToWholeRecords();
      RaiseError(ErrnoToBasic(err), name_);
    }
    done += static_cast<size_t>(put);
  }
}

// With length 128, a file of 300 bytes is cut to 256. Whole records that WriteMany had already
// added stay.
void RecordFile::CutToWholeRecords() {
  struct stat st;
  if (::fstat(fd_, &st) != 0) return;
  // Best effort: the write's own error is what gets reported.
  if (st.st_size % length_ != 0) (void)!::ftruncate(fd_, st.st_size - st.st_size % length_);
}

// Reads up to size bytes from offset at; returns the bytes read.
size_t RecordFile::ReadBytes(int64_t at, uint8_t* buf, size_t size) const {
  if (fd_ < 0) RaiseError(52, "file not open");
  size_t done = 0;
  while (done < size) {
    ssize_t got = ::pread(fd_, buf + done, size - done, static_cast<off_t>(at) + static_cast<off_t>(done));
    if (got < 0) {
      if (errno == EINTR) continue;
      RaiseErrno(name_);
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

int32_t RecordFile::ReadMany(int32_t n, int32_t count, uint8_t* buf) const {
  if (n < 1) RaiseError(63, "bad record number");
  size_t got = ReadBytes(static_cast<int64_t>(n - 1) * length_, buf, static_cast<size_t>(count) * length_);
  // 428 bytes read at length 128 give 3 records; the 44 bytes left over in buf are not counted.
  return static_cast<int32_t>(got / static_cast<size_t>(length_));
}

std::vector<uint8_t> RecordFile::ReadAll() const {
  int64_t whole = static_cast<int64_t>(Count()) * length_;
  std::vector<uint8_t> bytes(static_cast<size_t>(whole));
  size_t done = ReadBytes(0, bytes.data(), bytes.size());
  // The file may have shrunk since Count looked, so only whole records actually read are kept.
  bytes.resize(done - done % static_cast<size_t>(length_));
  return bytes;
}

bool RecordFile::SetLock(int type, int32_t n) {
  if (fd_ < 0) RaiseError(52, "file not open");
  struct flock fl {};
  fl.l_type = static_cast<short>(type);
  fl.l_whence = SEEK_SET;
  fl.l_start = n == 0 ? 0 : static_cast<off_t>(n - 1) * length_;
  // Length 0 means to the end of the file however far it grows, so a whole-file lock also covers
  // records added later.
  fl.l_len = n == 0 ? 0 : length_;
  while (::fcntl(fd_, F_SETLK, &fl) != 0) {
    // F_SETLK never waits; either error means another process holds a conflicting lock.
    if (errno == EAGAIN || errno == EACCES) return false;
    if (errno != EINTR) RaiseErrno(name_);
  }
  return true;
}

// Locks are not counted: taking one this process already holds succeeds, and a single Unlock frees
// it.
bool RecordFile::TryLock(int32_t n) { return SetLock(F_WRLCK, n); }

bool RecordFile::LockWithin(int32_t n, int ms) {
  constexpr int kLookMs = 10;
  // Tries first and sleeps after, so ms 0 means one try. With ms 25 it tries at 0, 10, 20 and 30.
  for (int waited = 0;; waited += kLookMs) {
    if (TryLock(n)) return true;
    if (waited >= ms) return false;
    struct timespec pause {0, kLookMs * 1000000L};
    ::nanosleep(&pause, nullptr);
  }
}
// Unlocking 0 also frees every single-record lock this process holds on the file.
void RecordFile::Unlock(int32_t n) { SetLock(F_UNLCK, n); }

}  // namespace kv
