// Whole-file reading and safe writing. Every file the system reads is small enough, or read once
// in full (the IFC file), so it is read in one piece; every file it writes is written to a
// temporary file beside the target and renamed over it when complete, so that a failure never
// leaves a half-written file in the target's place.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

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

 private:
  void Flush();
  void Fail(const std::string& reason);

  std::string path_;
  std::string tempPath_;
  std::FILE* file_ = nullptr;
  bool closed_ = false;  // written in full, its temporary file waiting for Commit()
  std::string buffer_;
};

}  // namespace qto::text
