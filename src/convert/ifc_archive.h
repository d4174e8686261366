// A zipped IFC file: a zip archive holding one IFC file, as models are often exchanged. Its model is
// inflated into memory and read as if it were the IFC file itself; nothing of it goes to disk, so
// the class files land beside the archive and a damaged archive leaves nothing behind.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "convert/step_reader.h"
#include "convert/layer.h"

struct zip;  // libzip's open archive

namespace qto::convert {

// Whether the file `fileName`, whose content begins with `firstBytes`, is read as an archive: its
// name ends in ".ifczip" in any case, or it begins as a zip archive does (a STEP file never does),
// as a zipped model renamed ".ifc" does.
bool IsIfcArchive(std::string_view fileName, std::string_view firstBytes);

// The most bytes a model may inflate to, so that an archive cannot fill the memory: the memory
// available, at most 4 GiB; the environment variable QTO_MAX_INFLATED_BYTES sets another limit.
// Throws an Error when that variable is not a whole number.
std::uint64_t InflatedSizeCap();

// An archive whose bytes are held in memory, opened on its one ".ifc" entry (any case, in any
// folder of the archive). Folders and macOS's "__MACOSX/" metadata are not entries of their own.
class IfcArchive {
 public:
  // Throws a file error naming `path` when `bytes` are not a zip archive, when it holds no ".ifc"
  // entry or more than one (the message lists what it holds), or when the entry states a size
  // over `maxInflated`. `bytes` must outlive the archive.
  IfcArchive(std::string_view bytes, const std::string& path, std::uint64_t maxInflated);
  ~IfcArchive();
  IfcArchive(const IfcArchive&) = delete;
  IfcArchive& operator=(const IfcArchive&) = delete;

  const std::string& EntryName() const { return entryName_; }
  // The inflated size the archive states for the entry.
  std::uint64_t EntrySize() const { return entrySize_; }

  // Inflates the entry into `out`, EntrySize() bytes, reporting the bytes inflated. Throws a file
  // error naming the archive and the entry when the entry is damaged: its data do not inflate,
  // their check sum fails, or they inflate to another size than the stated one (never writing
  // past EntrySize() bytes).
  void Inflate(char* out, const Progress& progress = {}) const;

 private:
  struct Close {
    void operator()(zip* archive) const;
  };
  std::string path_;
  std::unique_ptr<zip, Close> archive_;
  std::uint64_t entryIndex_ = 0;
  std::string entryName_;
  std::uint64_t entrySize_ = 0;
};

}  // namespace qto::convert
