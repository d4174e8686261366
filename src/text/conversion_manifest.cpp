// The manifest is a small tab-separated file: a line per fact of the conversion ("Source	x.ifc"),
// then a head line "File	Size	Lines" and a line per file of the set.
#include "text/conversion_manifest.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdio>

#include "text/error.h"
#include "text/files.h"
#include "text/lines.h"

namespace qto::text {

namespace {

constexpr std::string_view kFinished = "finished";
constexpr std::string_view kUnfinished = "unfinished";
constexpr std::string_view kFilesHead = "File\tSize\tLines";

// Ties a key to the member that holds its text, so that writing and reading go through one table.
struct ManifestField {
  std::string_view key;
  std::string ConversionManifest::*text;
};
constexpr ManifestField kTextFields[] = {
    {"Source", &ConversionManifest::source},
    {"SourceModified", &ConversionManifest::sourceModified},
    {"HeaderDigest", &ConversionManifest::headerDigest},
    {"Version", &ConversionManifest::version},
};

// Takes the whole text or fails: from_chars accepts no sign or blank for an unsigned value and
// reports overflow, and the end check refuses whatever follows the digits. "812" gives 812; "",
// "-1", "1,024" and "812 " fail.
bool ParseCount(std::string_view text, std::uint64_t& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

std::string Count(std::uint64_t value) { return std::to_string(value); }

}  // namespace

std::string HeaderDigest(std::string_view ifcText) {
  const size_t end = ifcText.find("ENDSEC;");
  // Without an "ENDSEC;" the header counts as empty, so such texts share one digest, the starting
  // value below in hex: cbf29ce484222325.
  const std::string_view header = ifcText.substr(0, end == std::string_view::npos ? 0 : end);
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (const char c : header) {
    // The cast keeps a byte of 0x80 or more from being sign-extended where char is signed, which
    // would flip the hash's upper bits.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

void StatSource(const std::string& path, ConversionManifest& manifest) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) throw FileError(path, "cannot read: " + Reason(errno));
  manifest.sourceSize = static_cast<std::uint64_t>(info.st_size);
  char text[48];
  // The padding to nine digits keeps the fraction right: 5 ns past the second gives ".000000005",
  // where an unpadded ".5" would read as half a second.
  std::snprintf(text, sizeof text, "%lld.%09ld", static_cast<long long>(info.st_mtim.tv_sec), info.st_mtim.tv_nsec);
  manifest.sourceModified = text;
}

ManifestFile FileOnDisk(const std::string& folder, std::string name, std::uint64_t lines) {
  const std::string path = folder + name;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) throw FileError(path, "cannot read: " + Reason(errno));
  return {std::move(name), static_cast<std::uint64_t>(info.st_size), lines};
}

void WriteManifest(const std::string& folder, const ConversionManifest& manifest) {
  // An earlier manifest stays until Commit() below replaces it or, while a CommitGroup is open on
  // this thread, until that group commits.
  SafeFileWriter file(folder + std::string(kManifestFileName));
  file.WriteLine("Conversion\t" + std::string(manifest.finished ? kFinished : kUnfinished));
  file.WriteLine("Source\t" + manifest.source);
  file.WriteLine("SourceSize\t" + Count(manifest.sourceSize));
  for (const ManifestField& field : kTextFields)
    if (field.key != "Source") file.WriteLine(std::string(field.key) + "\t" + manifest.*field.text);
  file.WriteLine(kFilesHead);
  for (const ManifestFile& entry : manifest.files)
    file.WriteLine(entry.name + "\t" + Count(entry.size) + "\t" + Count(entry.lines));
  file.Commit();
}

std::optional<ConversionManifest> ReadManifest(const std::string& folder) {
  const std::string path = folder + std::string(kManifestFileName);
  struct stat info {};
  // Only a missing manifest yields none; another stat failure goes on to ReadWholeFile, which
  // reports it.
  if (::stat(path.c_str(), &info) != 0 && errno == ENOENT) return std::nullopt;
  const std::string text = ReadWholeFile(path);
  const auto bad = [&](size_t line, std::string_view why) {
    return FileError(path, "line " + std::to_string(line) + ": " + std::string(why));
  };
  ConversionManifest manifest;
  bool stated = false;
  bool inFiles = false;
  size_t number = 0;
  LineReader lines(text);
  std::string_view line;
  while (lines.Next(line)) {
    // Counted before blank lines are skipped, so that an error names the line's real place in the
    // file.
    ++number;
    if (line.empty()) continue;
    if (inFiles) {
      const size_t a = line.find('\t');
      // In "IfcWall.csv<TAB>812<TAB>9" the tabs stand at 11 and 15, which gives the name, "812"
      // and "9". A third tab would fall into the last part and make it no number; a == 0 is an
      // empty name.
      const size_t b = a == std::string_view::npos ? a : line.find('\t', a + 1);
      ManifestFile entry;
      if (b == std::string_view::npos || a == 0 || !ParseCount(line.substr(a + 1, b - a - 1), entry.size) ||
          !ParseCount(line.substr(b + 1), entry.lines))
        throw bad(number, "not a line \"file<TAB>size<TAB>lines\"");
      entry.name = std::string(line.substr(0, a));
      manifest.files.push_back(std::move(entry));
      continue;
    }
    if (line == kFilesHead) {
      inFiles = true;
      continue;
    }
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos) throw bad(number, "not a line \"key<TAB>value\"");
    const std::string_view key = line.substr(0, tab);
    const std::string_view value = line.substr(tab + 1);
    if (key == "Conversion") {
      if (value != kFinished && value != kUnfinished) throw bad(number, "the conversion is neither finished nor unfinished");
      manifest.finished = value == kFinished;
      stated = true;
    } else if (key == "SourceSize") {
      if (!ParseCount(value, manifest.sourceSize)) throw bad(number, "the size is not a number");
    } else {
      // A key found in no row is skipped, so a manifest with further facts still loads.
      for (const ManifestField& field : kTextFields)
        if (key == field.key) manifest.*field.text = std::string(value);
    }
  }
  // A manifest cut off before its head line is refused here instead of passing for a set without
  // files.
  if (!stated || !inFiles) throw FileError(path, "is not a conversion's manifest");
  return manifest;
}

// Stops at the first file that differs. Sizes alone are compared: line counts and `finished` are
// not looked at, so a caller has to check `finished` itself.
std::string ManifestDisagreement(const std::string& folder, const ConversionManifest& manifest) {
  for (const ManifestFile& entry : manifest.files) {
    struct stat info {};
    if (::stat((folder + entry.name).c_str(), &info) != 0) return entry.name + " is missing";
    if (static_cast<std::uint64_t>(info.st_size) != entry.size)
      return entry.name + " holds " + Count(static_cast<std::uint64_t>(info.st_size)) + " bytes, the conversion wrote " +
             Count(entry.size);
  }
  return {};
}

}  // namespace qto::text
