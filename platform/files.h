// Files as the door uses them: sequential text files read line by line,
// appended log lines, and fixed-length record files shared between BBS
// nodes. Every failure raises BasicError with the matching error number.
//
// The door's files lie in folders that other local users may write (node
// folders, often the bank's folder), so every routine here is safe there:
// a file is read only when it is a regular file, opened without blocking
// (a FIFO or a device put in its place is refused, never waited on); a
// file is written only when it is a regular file reached without a
// symbolic link; a file the door creates is made with O_EXCL (it never
// opens one someone put there meanwhile) and gets rw-rw---- (owner and
// group), whatever the umask. A refused file raises error 70 with a line
// for the sysop's log that names the file and says why.
//
// Record files are read and written one whole record at a time at offset
// (n - 1) x length. Locks are fcntl locks: one record, or the whole file.
// They are advisory and held per process, so every node that runs the door
// sees the others' changes and never writes over them. Taking one never
// blocks here: whoever waits for a lock decides how long and what else it
// watches meanwhile.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// True when a file or directory of that name exists.
bool PathExists(const std::string& name);
// True when a file (not a directory) of that name exists.
bool IsFile(const std::string& name);

// Deletes a file; a missing file is no error.
void DeleteFile(const std::string& name);

// The mode of every file the door creates: read and write for the owner
// and the group (boards whose nodes run as several users share a group).
constexpr unsigned kSharedFileMode = 0660;

// Raises error 70 for a file the door will not read or write, with why in
// the text for the sysop's log.
[[noreturn]] void RefuseFile(const std::string& name, const std::string& why);

// A text file read line by line. Lines may end in CR LF or LF; the line
// ends are not returned. The file is read in large pieces (64 KB or more)
// into one buffer, and a line is handed out as a view into it: a display
// file of a megabyte costs 16 reads and no copy per line.
class TextInput {
 public:
  TextInput() = default;
  TextInput(const TextInput&) = delete;
  TextInput& operator=(const TextInput&) = delete;
  ~TextInput();

  // Opens the file; 53 when it does not exist, 76 for a missing folder,
  // 70 when it may not be read or is not a regular file.
  void Open(const std::string& name);
  bool IsOpen() const { return fd_ >= 0; }
  // The next line; 52 when the file is not open, 62 past its end.
  std::string ReadLine() { return std::string(NextLine()); }
  // ReadLine without a copy: the view holds until the next NextLine,
  // ReadLine, AtEnd or Close.
  std::string_view NextLine();
  // True when no line is left.
  bool AtEnd();
  void Close();

 private:
  // Reads more of the file after what is held; false at its end.
  bool Fill();
  void Grow(size_t size);
  int fd_ = -1;
  std::string name_;
  std::unique_ptr<char[]> buffer_;  // size_ bytes, kept from file to file
  size_t size_ = 0;
  size_t begin_ = 0;          // the unread bytes are [begin_, end_)
  size_t end_ = 0;
  bool atEof_ = false;
};

// Appends one line and CR LF to a text file, creating it when missing. A
// link or a file that is not regular is refused (70).
void AppendTextLine(const std::string& name, const std::string& line);

// Reads a whole file into memory; 53 when it is missing, 70 when it is not
// a regular file, 62 when it holds more than most bytes.
std::string ReadWholeFile(const std::string& name, size_t most = SIZE_MAX);

// Writes the bytes over a file in place (creating it when missing); a link
// or a file that is not regular is refused (70). The door's own files are
// replaced with ReplaceSharedFile instead, which never writes into a file
// another user made.
void WriteWholeFile(const std::string& name, const std::string& bytes);

// A random-access file of fixed-length records, numbered from 1.
class RecordFile {
 public:
  RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile();

  // Opens for reading and writing; creates the file empty when it is
  // missing and create is true (otherwise 53). A link or a file that is not
  // regular is refused (70).
  void Open(const std::string& name, int length, bool create = true);
  bool IsOpen() const { return fd_ >= 0; }
  void Close();
  int length() const { return length_; }
  const std::string& name() const { return name_; }

  // Whole records in the file; a short piece at the end is not counted.
  int32_t Count() const;
  // Bytes in the file.
  int64_t Size() const;
  // Reads record n into buf (length bytes). False when the file has no
  // whole record n.
  bool Read(int32_t n, uint8_t* buf) const;
  // Writes record n from buf; 61 when the disk is full or the file may
  // grow no further. A write that fails part-way leaves no torn record at
  // the end of the file: it is cut back to its last whole record.
  void Write(int32_t n, const uint8_t* buf);
  // Reads up to count records from record n on into buf (count x length
  // bytes); returns the whole records read.
  int32_t ReadMany(int32_t n, int32_t count, uint8_t* buf) const;
  // All whole records, in one read.
  std::vector<uint8_t> ReadAll() const;
  // Writes count records from record n on from buf, in one write where the
  // system allows; a failure is reported and cut back as Write's.
  void WriteMany(int32_t n, int32_t count, const uint8_t* buf);

  // Takes an exclusive lock on record n (n 0: the whole file) when no
  // other process holds one over it; false at once when one does.
  bool TryLock(int32_t n);
  // The same, waiting up to ms milliseconds of real time while another
  // process holds the lock (looking again every 10 ms); false when it is
  // still held then.
  bool LockWithin(int32_t n, int ms);
  // Gives the lock on record n (0: the whole file) back.
  void Unlock(int32_t n);

 private:
  bool SetLock(int type, int32_t n);
  void CutToWholeRecords();
  size_t ReadBytes(int64_t at, uint8_t* buf, size_t size) const;
  int fd_ = -1;
  int length_ = 0;
  std::string name_;
};

}  // namespace kv
