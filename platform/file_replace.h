// Writing whole files so that a failure never leaves one half written (the
// installer's settings file and launchers, the door's text drop files):
// the new bytes go to a temporary file in the same folder, which takes the
// file's name only once it is complete. Failures raise BasicError with the
// error number and a message that names the file.
//
// Two kinds: the installer's files, in a folder that is the sysop's, and
// the door's files (drop files, MODUSER.DAT, MAINT.DAT...), in folders that
// other local users may write.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace kv {

// Replaces (or creates) the file with the bytes. A file that may not be
// written stays as it is (70); an existing file keeps its permissions (and
// its owner, when the program may set it), a new one gets rw-r--r--, or
// rwxr-xr-x when executable is set. A symbolic
// link is followed, so the file it names is replaced.
void ReplaceFile(const std::string& name, const std::string& bytes, bool executable = false);

// Replaces (or creates) a file of the door's in a folder others may write:
// a symbolic link there is itself replaced, never the file it names; a
// name that is neither a regular file nor a link is refused (70). The new
// file is the door's own, never given to the old file's owner: it keeps
// the old file's permissions when that was the door's too, otherwise the
// old permissions without write permission for others (the board still
// reads it; the group is the door's own), and rw-rw---- when there was
// none.
void ReplaceSharedFile(const std::string& name, const std::string& bytes);

// Replaces (or creates) a file that others read (the bank's report), as
// ReplaceSharedFile does, but with exactly the mode given whatever the
// umask; a folder of that name is refused (64).
void PublishSharedFile(const std::string& name, const std::string& bytes, mode_t mode);

// Files published together, each as PublishSharedFile would, with one wait
// for the disk for all of them: Publish writes a file's bytes to its
// temporary file at once; Commit waits until every one is on the disk, then
// renames each over its name in the order added. A file not committed (an
// error, or the batch dropped before Commit) leaves its name as it was and
// no temporary file behind. A rename that fails leaves the files renamed
// before it in place and the later ones as they were.
class FileBatch {
 public:
  FileBatch() = default;
  FileBatch(const FileBatch&) = delete;
  FileBatch& operator=(const FileBatch&) = delete;
  ~FileBatch();

  void Publish(const std::string& name, const std::string& bytes, mode_t mode);
  void Commit();

 private:
  struct Pending {
    std::string name;
    std::string temp;
    int fd = -1;
  };
  void Drop();
  std::vector<Pending> pending_;
};

// Creates an empty file that does not exist yet (an existing one is left
// alone and is no error).
void CreateEmptyFile(const std::string& name);

}  // namespace kv
