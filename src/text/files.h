// Whole-file reading and safe writing. Every file the system reads is small enough, or read once
// in full (the IFC file), so it is read in one piece; every file it writes is written to a
// temporary file beside the target and renamed over it when complete, so that a failure never
// leaves a half-written file in the target's place.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qto::text {

// The whole content of a file. Throws a file error naming `path` when it cannot be read (missing,
// a folder, a pipe or a device, no right to read).
std::string ReadWholeFile(const std::string& path);

// The system's text for an errno value.
std::string Reason(int err);

// Makes the temporary file of a writer that renames it over `path` when complete: "<path>.tmp-"
// and six characters, beside it, readable by all. Returns its open descriptor and sets `tempPath`.
// Throws a file error naming `path` when a folder stands in the file's place or the file cannot be
// made.
int CreateTemporaryBeside(const std::string& path, std::string& tempPath);

// Files put in place together, as one set: while a group is open on a thread, a safe writer that
// commits on that thread only closes its temporary file and hands it to the group; Commit() then
// renames them all, in the order handed, one right after the other, so that no file of the set is
// put in place before every one is written in full. A group left without Commit() removes the
// temporary files, and every earlier file stays. The group is the scope of one run on one thread:
// the writers find it through that thread alone.
class CommitGroup {
 public:
  CommitGroup();
  ~CommitGroup();
  CommitGroup(const CommitGroup&) = delete;
  CommitGroup& operator=(const CommitGroup&) = delete;

  // The group open on this thread, the innermost one; null when none is.
  static CommitGroup* Open();
  // Takes a closed temporary file that is to replace `path`.
  void Add(std::string tempPath, std::string path);
  void Commit();

 private:
  CommitGroup* outer_;
  std::vector<std::pair<std::string, std::string>> files_;  // temporary file, target
};

// Writes one file through a temporary file in the same folder. Lines written with WriteLine end
// with CR LF. Commit() flushes, closes and renames over the target; Close() does the first two
// alone, for a file finished now and put in place later, holding no descriptor and no buffer
// meanwhile. A writer destroyed without Commit() removes its temporary file and leaves any earlier
// target untouched.
class SafeFileWriter {
 public:
  explicit SafeFileWriter(std::string path);
  ~SafeFileWriter();
  SafeFileWriter(const SafeFileWriter&) = delete;
  SafeFileWriter& operator=(const SafeFileWriter&) = delete;

  void Write(std::string_view text);
  void WriteLine(std::string_view line) {
    Write(line);
    Write("\r\n");
    ++lines_;
  }
  void Close();
  void Commit();
  // Commit() for a caller that removes the replaced file itself, later or on another thread: an
  // earlier regular file at the target is exchanged with the new one in one step where the file
  // system can, and its name returned, now holding the old text; empty when nothing was left over
  // (no earlier file, or it was replaced as Commit() does). Replacing a file that way skips the
  // work that some file systems do at a rename over a file (writing the new file out at once, so
  // that a crash cannot leave it empty), and freeing the old one waits for nobody but the caller.
  std::string CommitLeavingOld();
  const std::string& path() const { return path_; }
  // The bytes and the lines (WriteLine calls) written so far.
  std::uint64_t bytes() const { return bytes_; }
  std::uint64_t lines() const { return lines_; }

 private:
  void Flush();
  void Fail(const std::string& reason);

  std::string path_;
  std::string tempPath_;
  std::FILE* file_ = nullptr;
  bool closed_ = false;  // written in full, its temporary file waiting for Commit()
  std::string buffer_;
  std::uint64_t bytes_ = 0;
  bool countsFaultBytes_;  // a test build told to fail or die after so many bytes
  std::uint64_t lines_ = 0;
};

}  // namespace qto::text
