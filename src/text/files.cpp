/*
 * Reads files whole, and writes them under a temporary name that a rename turns into the target. A
 * SafeFileWriter gathers text in a buffer, hands it to stdio, and closes and renames on Commit().
 * While a CommitGroup is open on the thread, Commit() passes the temporary file to the group
 * instead, and the group's own Commit() does the renaming. Failures are thrown as file errors,
 * with errno saved before clean-up calls that could change it.
 */
#include "text/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "text/error.h"
#include "text/fault_injection.h"

namespace qto::text {

namespace {

constexpr size_t kWriteBuffer = 1 << 20;

// The innermost open group of this thread; outer_ links it to the enclosing ones, so groups must
// end in reverse order of construction, on the thread that made them. Writers on other threads do
// not join.
thread_local CommitGroup* openGroup = nullptr;

}  // namespace

CommitGroup::CommitGroup() : outer_(openGroup) { openGroup = this; }

CommitGroup::~CommitGroup() {
  openGroup = outer_;
  for (const auto& [temp, path] : files_) ::unlink(temp.c_str());
}

CommitGroup* CommitGroup::Open() { return openGroup; }

void CommitGroup::Add(std::string tempPath, std::string path) { files_.emplace_back(std::move(tempPath), std::move(path)); }

void CommitGroup::Commit() {
  if (openGroup == this) openGroup = outer_;
  // Once the first file is in place the set is committed: the others follow whatever happens.
  std::string firstError;
  for (size_t i = 0; i < files_.size(); ++i) {
    const auto& [temp, path] = files_[i];
    if (::rename(temp.c_str(), path.c_str()) != 0) {
      const int err = errno;
      ::unlink(temp.c_str());
      if (firstError.empty()) firstError = path + ": cannot replace: " + Reason(err);
    }
  }
  files_.clear();
  fault::AfterFilePlaced();
  if (!firstError.empty()) throw Error(firstError);
}

std::string Reason(int err) { return std::strerror(err); }

int CreateTemporaryBeside(const std::string& path, std::string& tempPath) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
    throw FileError(path, "cannot write: a folder stands in the file's place");
  // The same folder means the same file system, which rename needs to replace the target in one
  // step. mkstemp overwrites the six X with the name it created.
  tempPath = path + ".tmp-XXXXXX";
  const int fd = ::mkstemp(tempPath.data());
  if (fd < 0) throw FileError(path, "cannot create: " + Reason(errno));
  ::fchmod(fd, 0644);
  return fd;
}

std::string ReadWholeFile(const std::string& path) {
  // Without O_NONBLOCK, opening a named pipe would wait for a writer that may never come.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw FileError(path, "cannot open for reading: " + Reason(errno));
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int err = errno;
    ::close(fd);
    throw FileError(path, "cannot read: " + Reason(err));
  }
  if (S_ISDIR(info.st_mode)) {
    ::close(fd);
    throw FileError(path, "is a folder, not a file");
  }
  // A pipe or a device in a file's place (a link to /dev/zero, say) may never end.
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    throw FileError(path, "is not a regular file");
  }
  std::string content;
  if (info.st_size > 0) content.reserve(static_cast<size_t>(info.st_size));
  char block[1 << 16];
  for (;;) {
    // Straight into the string's storage while it has room; files that tell no size (those of
    // /proc) go on through a block.
    if (content.capacity() > content.size()) {
      // Growing to the capacity makes the spare room writable, and the resize after the read cuts
      // it back to what arrived. An interrupted read must restore `have`, or the zero filler would
      // stay as content.
      const size_t have = content.size();
      content.resize(content.capacity());
      const ssize_t got = ::read(fd, content.data() + have, content.size() - have);
      if (got < 0) {
        const int err = errno;
        if (err == EINTR) { content.resize(have); continue; }
        ::close(fd);
        throw FileError(path, "cannot read: " + Reason(err));
      }
      content.resize(have + static_cast<size_t>(got));
      if (got == 0) break;
      continue;
    }
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0) {
      const int err = errno;
      if (err == EINTR) continue;
      ::close(fd);
      throw FileError(path, "cannot read: " + Reason(err));
    }
    if (got == 0) break;
    content.append(block, static_cast<size_t>(got));
  }
  ::close(fd);
  return content;
}

SafeFileWriter::SafeFileWriter(std::string path) : path_(std::move(path)), countsFaultBytes_(fault::CountsBytes()) {
  const int fd = CreateTemporaryBeside(path_, tempPath_);
  file_ = ::fdopen(fd, "wb");
  if (!file_) {
    // A constructor that throws gets no destructor call, so the descriptor and the temporary file
    // are released by hand.
    const int err = errno;
    ::close(fd);
    ::unlink(tempPath_.c_str());
    throw FileError(path_, "cannot create: " + Reason(err));
  }
  buffer_.reserve(kWriteBuffer);
}

SafeFileWriter::~SafeFileWriter() {
  if (file_) std::fclose(file_);
  // file_ set means still being written, closed_ set means complete but not placed. With neither,
  // the temporary file has been renamed, handed on or removed and is no longer this writer's.
  if (file_ || closed_) ::unlink(tempPath_.c_str());
}

void SafeFileWriter::Write(std::string_view text) {
  if (!file_) throw FileError(path_, "cannot write: the file is closed");
  if (countsFaultBytes_) fault::BeforeWrite(path_, text.size());
  bytes_ += text.size();
  // Flushing first keeps the bytes in order. With 1,048,000 bytes buffered, 600 more would pass
  // the limit of 1,048,576, so the buffer is written out and the 600 start it anew.
  if (buffer_.size() + text.size() > kWriteBuffer) {
    Flush();
    if (text.size() > kWriteBuffer) {
      if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) Fail("cannot write: " + Reason(errno));
      return;
    }
  }
  buffer_.append(text);
}

void SafeFileWriter::Flush() {
  if (buffer_.empty()) return;
  if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) Fail("cannot write: " + Reason(errno));
  buffer_.clear();
}

void SafeFileWriter::Fail(const std::string& reason) {
  std::fclose(file_);
  file_ = nullptr;
  ::unlink(tempPath_.c_str());
  throw FileError(path_, reason);
}

void SafeFileWriter::Close() {
  if (!file_) throw FileError(path_, "cannot write: the file is closed");
  Flush();
  // stdio may hold bytes back, so a full disk can first show here or in fclose; both must succeed
  // before closed_ is set.
  if (std::fflush(file_) != 0) Fail("cannot write: " + Reason(errno));
  std::FILE* done = file_;
  file_ = nullptr;
  std::string().swap(buffer_);
  if (std::fclose(done) != 0) {
    const int err = errno;
    ::unlink(tempPath_.c_str());
    throw FileError(path_, "cannot write: " + Reason(err));
  }
  closed_ = true;
}

std::string SafeFileWriter::CommitLeavingOld() {
#if defined(__linux__) && defined(RENAME_EXCHANGE)
  if (CommitGroup::Open()) {
    Commit();
    return {};
  }
  if (!closed_) Close();
  struct stat old {};
  if (::lstat(path_.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
      ::renameat2(AT_FDCWD, tempPath_.c_str(), AT_FDCWD, path_.c_str(), RENAME_EXCHANGE) == 0) {
    // After the exchange tempPath_ names the earlier file. Clearing closed_ keeps the destructor
    // from deleting it: the caller receives the path and with it the file.
    closed_ = false;
    fault::AfterFilePlaced();
    return tempPath_;
  }
#endif
  Commit();
  return {};
}

void SafeFileWriter::Commit() {
  if (!closed_) Close();
  // From here the file is the group's, or is renamed or removed below. A second Commit() finds
  // neither closed_ nor file_ set and throws from Close().
  closed_ = false;
  if (CommitGroup* group = CommitGroup::Open()) {
    group->Add(tempPath_, path_);
    return;
  }
  if (::rename(tempPath_.c_str(), path_.c_str()) != 0) {
    const int err = errno;
    ::unlink(tempPath_.c_str());
    throw FileError(path_, "cannot replace: " + Reason(err));
  }
  fault::AfterFilePlaced();
}

}  // namespace qto::text
