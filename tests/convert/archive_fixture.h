// Zip archives for the tests of zipped IFC files, built with libzip as any zip tool would, and
// the byte offsets that a test needs to damage one on purpose.
#pragma once

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/test_support.h"
#include "support/layers.h"

namespace qto::test {

struct ZipEntry {
  std::string name;  // a name ending in "/" is a folder
  std::string content;
  bool deflated = true;  // otherwise stored as it is
};

// Writes an archive of the entries, in their order; it must have at least one (libzip writes no
// file for an empty archive: EmptyZip() is one).
inline void WriteZip(const fs::path& path, const std::vector<ZipEntry>& entries) {
  ASSERT_FALSE(entries.empty());
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr) << path << ": libzip error " << error;
  for (const ZipEntry& entry : entries) {
    if (entry.name.ends_with('/')) {
      ASSERT_GE(zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_UTF_8), 0) << zip_strerror(archive);
      continue;
    }
    // The buffers are read at zip_close, while `entries` still holds them.
    zip_source_t* source = zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
    ASSERT_NE(source, nullptr) << zip_strerror(archive);
    const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(index, 0) << zip_strerror(archive);
    const zip_int32_t method = entry.deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE;
    ASSERT_EQ(zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), method, 0), 0);
  }
  ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

// An archive without entries: its end record alone.
inline std::string EmptyZip() { return std::string("PK\x05\x06", 4) + std::string(18, '\0'); }

inline std::uint32_t ReadLittle32(std::string_view bytes, size_t at) {
  std::uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return value;
}
inline void WriteLittle32(std::string& bytes, size_t at, std::uint32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Where the data of the archive's first entry begin: past its local header, name and extra field.
inline size_t FirstEntryData(std::string_view archive) {
  const auto little16 = [&](size_t at) {
    return static_cast<size_t>(static_cast<unsigned char>(archive[at])) |
           static_cast<size_t>(static_cast<unsigned char>(archive[at + 1])) << 8;
  };
  return 30 + little16(26) + little16(28);
}

// Where the central directory states the first entry's inflated size.
inline size_t FirstEntryStatedSize(std::string_view archive) {
  const size_t header = archive.find("PK\x01\x02");
  return header == std::string_view::npos ? 0 : header + 24;
}

// Sets an environment variable for the life of the object and restores it after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace qto::test
