/*
 * Opens a zipped IFC model held in memory, finds its single .ifc entry and inflates it into a
 * buffer the caller provides. The constructor does the choosing and checking: it refuses an
 * archive with no model or with several, and one whose stated size exceeds the cap passed in, a
 * limit of the kind InflatedSizeCap works out. Inflate relies on the entry index, name and size
 * stored there, and holds the inflated data to that size.
 */
#include "convert/ifc_archive.h"

#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "text/error.h"

namespace qto::convert {

namespace {

constexpr std::string_view kZipMagic = "PK\x03\x04";
constexpr std::uint64_t kLargestModel = std::uint64_t{4} << 30;
// Inflated between two progress reports.
constexpr std::uint64_t kInflateStep = 16u << 20;
// Names an error message lists of an archive's entries.
constexpr size_t kNamesListed = 8;

bool EndsWithIgnoringCase(std::string_view text, std::string_view ending) {
  // Without this check the start of the comparison below would lie before the text.
  if (text.size() < ending.size()) return false;
  return std::equal(ending.begin(), ending.end(), text.end() - static_cast<std::ptrdiff_t>(ending.size()),
                    [](char a, char b) {
                      // tolower is undefined for negative values, which a plain char gives for
                      // bytes above 127, as in UTF-8 names.
                      return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                    });
}

// MemAvailable of /proc/meminfo, else the free pages; 0 when neither is known.
std::uint64_t AvailableMemory() {
  std::ifstream meminfo("/proc/meminfo");
  for (std::string line; std::getline(meminfo, line);) {
    constexpr std::string_view key = "MemAvailable:";
    if (!line.starts_with(key)) continue;
    const size_t digits = line.find_first_not_of(' ', key.size());
    std::uint64_t kilobytes = 0;
    // The number is in kB and parsing stops at the blank before the unit: "MemAvailable: 2000000
    // kB" gives 2048000000 bytes. A line that does not parse leads on to the sysconf figures.
    if (digits != std::string::npos &&
        std::from_chars(line.data() + digits, line.data() + line.size(), kilobytes).ec == std::errc{})
      return kilobytes * 1024;
  }
  const long pages = ::sysconf(_SC_AVPHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  return pages > 0 && pageSize > 0 ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) : 0;
}

// "a.txt, b.png", the first few names and how many more there are.
std::string NameList(const std::vector<std::string>& names) {
  std::string list;
  for (size_t i = 0; i < names.size() && i < kNamesListed; ++i) list += (i ? ", " : "") + names[i];
  // With ten names, eight are listed and " and 2 more" follows.
  if (names.size() > kNamesListed) list += " and " + std::to_string(names.size() - kNamesListed) + " more";
  return list;
}

// Entries that are no files of the export: folders, and the metadata macOS adds under "__MACOSX/"
// (a "._m.ifc" beside every "m.ifc" it zips).
bool IsMetadataOrFolder(std::string_view name) {
  return name.empty() || name.back() == '/' || name.starts_with("__MACOSX/");
}

std::string Reason(zip_error_t& error) {
  // The text belongs to the error, so it is copied before the error is released; call this once
  // per error.
  std::string reason = zip_error_strerror(&error);
  zip_error_fini(&error);
  return reason;
}

}  // namespace

bool IsIfcArchive(std::string_view fileName, std::string_view firstBytes) {
  // Either sign is enough: a zip renamed to "m.ifc" is known by its first bytes, and a file named
  // ".ifczip" counts as an archive whatever it holds.
  return EndsWithIgnoringCase(fileName, ".ifczip") || firstBytes.starts_with(kZipMagic);
}

std::uint64_t InflatedSizeCap() {
  constexpr const char* kVariable = "QTO_MAX_INFLATED_BYTES";
  // A value set here replaces the computed cap entirely, even above 4 GiB; an empty one counts as
  // not set.
  if (const char* set = std::getenv(kVariable); set && *set) {
    const std::string_view text = set;
    std::uint64_t bytes = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), bytes);
    // The whole text must be digits: "4GB" stops at the "G", "-1" does not parse, and a number
    // past 64 bits is out of range.
    if (ec != std::errc{} || end != text.data() + text.size())
      throw Error(std::string(kVariable) + " is '" + set + "': it must be a whole number of bytes");
    return bytes;
  }
  const std::uint64_t available = AvailableMemory();
  // With 2048000000 bytes available that is the cap; with 8 GiB it is 4 GiB, as it is when the
  // memory is unknown.
  return available ? std::min(kLargestModel, available) : kLargestModel;
}

// Discarding closes the archive without writing anything back.
void IfcArchive::Close::operator()(zip* archive) const { zip_discard(archive); }

IfcArchive::IfcArchive(std::string_view bytes, const std::string& path, std::uint64_t maxInflated) : path_(path) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 leaves the buffer with the caller: libzip reads from `bytes` in place, so they must
  // outlive this object, Inflate included.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!source) throw FileError(path, "cannot read as a zip archive: " + Reason(error));
  archive_.reset(zip_open_from_source(source, ZIP_RDONLY, &error));
  if (!archive_) {
    // An opened archive owns its source; after a failed open it is still ours to free.
    zip_source_free(source);
    throw FileError(path, "cannot read as a zip archive: " + Reason(error));
  }
  zip_error_fini(&error);

  std::vector<std::string> names;
  std::vector<std::string> modelNames;
  std::vector<std::uint64_t> models;  // the indexes of the .ifc entries
  const zip_int64_t count = zip_get_num_entries(archive_.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const char* name = zip_get_name(archive_.get(), index, 0);
    if (!name || IsMetadataOrFolder(name)) continue;
    names.emplace_back(name);
    if (!EndsWithIgnoringCase(name, ".ifc")) continue;
    // The index in the archive is kept, not the position among the names: after a folder and a
    // text file the model has index 2, though only one name precedes it.
    models.push_back(index);
    modelNames.emplace_back(name);
  }
  if (models.empty())
    throw FileError(path, "holds no .ifc file (" +
                              (names.empty() ? std::string("the archive is empty") : "entries: " + NameList(names)) + ")");
  if (models.size() > 1)
    throw FileError(path, "holds " + std::to_string(models.size()) + " .ifc files (" + NameList(modelNames) +
                              "): it must hold exactly one");

  entryIndex_ = models.front();
  entryName_ = modelNames.front();
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive_.get(), entryIndex_, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
    throw FileError(path, "cannot read the size of " + entryName_ + ": " + zip_strerror(archive_.get()));
  entrySize_ = stat.size;
  // This compares the size the archive states, before anything is inflated; Inflate later refuses
  // data that turns out shorter or longer.
  if (entrySize_ > maxInflated)
    throw FileError(path, entryName_ + " inflates to " + std::to_string(entrySize_) + " bytes, more than the " +
                              std::to_string(maxInflated) +
                              " that may be held in memory (the memory available, at most 4 GiB, or "
                              "QTO_MAX_INFLATED_BYTES)");
}

IfcArchive::~IfcArchive() = default;

void IfcArchive::Inflate(char* out, const Progress& progress) const {
  const auto damaged = [&](const std::string& reason) {
    return FileError(path_, entryName_ + " is damaged: " + reason);
  };
  struct FileClose {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
  };
  const std::unique_ptr<zip_file_t, FileClose> file(zip_fopen_index(archive_.get(), entryIndex_, 0));
  if (!file) throw FileError(path_, "cannot inflate " + entryName_ + ": " + zip_strerror(archive_.get()));

  std::uint64_t done = 0;
  while (done < entrySize_) {
    // `out` must have room for entrySize_ bytes. The request never passes what is left of them, so
    // an entry longer than stated cannot write beyond the buffer. A 40 MiB model takes at least
    // three reads, of at most 16 MiB each.
    const zip_int64_t got = zip_fread(file.get(), out + done, std::min(entrySize_ - done, kInflateStep));
    if (got < 0) throw damaged(zip_error_strerror(zip_file_get_error(file.get())));
    if (got == 0)
      throw damaged("it inflates to " + std::to_string(done) + " bytes, not the " + std::to_string(entrySize_) +
                    " the archive states");
    done += static_cast<std::uint64_t>(got);
    if (progress) progress(done, entrySize_);
  }
  // Reading on to the end has the check sum compared, and tells an entry longer than stated.
  char past = 0;
  // The extra byte goes into a local, as `out` is full by now. An entry of stated size 0 skips the
  // loop but is still checked here.
  const zip_int64_t got = zip_fread(file.get(), &past, 1);
  if (got < 0) throw damaged(zip_error_strerror(zip_file_get_error(file.get())));
  if (got > 0)
    throw damaged("it inflates to more than the " + std::to_string(entrySize_) + " bytes the archive states");
}

}  // namespace qto::convert
