// Files as the door uses them: sequential text files read line by line,
// appended log lines, and fixed-length record files shared between BBS
// nodes. Every failure raises BasicError with the matching error number.
//
// Record files are read and written one whole record at a time at offset
// (n - 1) x length. Locks are fcntl locks: one record, or the whole file.
// They are advisory and held per process, so every node that runs the door
// sees the others' changes and never writes over them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kv {

// True when a file or directory of that name exists.
bool PathExists(const std::string& name);
// True when a file (not a directory) of that name exists.
bool IsFile(const std::string& name);

// Deletes a file; a missing file is no error.
void DeleteFile(const std::string& name);

// A text file read line by line. Lines may end in CR LF or LF; the line
// ends are not returned.
class TextInput {
 public:
  TextInput() = default;
  TextInput(const TextInput&) = delete;
  TextInput& operator=(const TextInput&) = delete;
  ~TextInput();

  // Opens the file; 53 when it does not exist, 76 for a missing folder,
  // 70 when it may not be read.
  void Open(const std::string& name);
  bool IsOpen() const { return fp_ != nullptr; }
  // The next line; 52 when the file is not open, 62 past its end.
  std::string ReadLine();
  // True when no line is left.
  bool AtEnd();
  void Close();

 private:
  std::FILE* fp_ = nullptr;
  std::string name_;
  char* line_ = nullptr;  // getdelim's buffer, kept from line to line
  size_t lineCapacity_ = 0;
};

// Appends one line and CR LF to a text file, creating it when missing.
void AppendTextLine(const std::string& name, const std::string& line);

// Reads a whole file into memory; 53 when it is missing.
std::string ReadWholeFile(const std::string& name);

// Replaces a file with the given bytes.
void WriteWholeFile(const std::string& name, const std::string& bytes);

// A random-access file of fixed-length records, numbered from 1.
class RecordFile {
 public:
  RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile();

  // Opens for reading and writing; creates the file empty when it is
  // missing and create is true (otherwise 53).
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

  // Exclusive locks, waiting until they are granted.
  void LockRecord(int32_t n);
  void UnlockRecord(int32_t n);
  void LockAll();
  void UnlockAll();

 private:
  void SetLock(int type, int64_t start, int64_t len);
  void CutToWholeRecords();
  size_t ReadBytes(int64_t at, uint8_t* buf, size_t size) const;
  int fd_ = -1;
  int length_ = 0;
  std::string name_;
};

// Holds a lock on one record of a RecordFile for as long as it lives.
class RecordLock {
 public:
  RecordLock(RecordFile& file, int32_t n) : file_(file), n_(n) { file_.LockRecord(n_); }
  ~RecordLock() { file_.UnlockRecord(n_); }
  RecordLock(const RecordLock&) = delete;
  RecordLock& operator=(const RecordLock&) = delete;

 private:
  RecordFile& file_;
  int32_t n_;
};

// Holds a lock on a whole RecordFile for as long as it lives.
class FileLock {
 public:
  explicit FileLock(RecordFile& file) : file_(file) { file_.LockAll(); }
  ~FileLock() { file_.UnlockAll(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  RecordFile& file_;
};

}  // namespace kv
