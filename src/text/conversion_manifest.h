// The manifest of a converted folder, "_Conversion.csv": which IFC file the class files come from
// (name, size, modification time, a digest of its HEADER section), the program that wrote them,
// and every file of the set with its size and line count. A conversion writes it twice: first as
// unfinished, before it replaces any file, then, last of all, finished. The load compares it with
// the files on disk before it reads any, so that a folder whose conversion did not finish, or that
// holds the files of two models, is refused instead of loaded as one model. Both jobs use it,
// hence this layer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qto::text {

inline constexpr std::string_view kManifestFileName = "_Conversion.csv";

struct ManifestFile {
  std::string name;  // in the folder
  std::uint64_t size = 0;
  std::uint64_t lines = 0;
  bool operator==(const ManifestFile&) const = default;
};

struct ConversionManifest {
  bool finished = false;
  std::string source;  // the IFC file's name
  std::uint64_t sourceSize = 0;
  std::string sourceModified;  // seconds since 1970, with nanoseconds: "1704441772.123456789"
  std::string headerDigest;    // 16 hex digits
  std::string version;
  std::vector<ManifestFile> files;
  bool operator==(const ConversionManifest&) const = default;
};

// The digest of an IFC text's HEADER section (the text up to its first "ENDSEC;").
std::string HeaderDigest(std::string_view ifcText);

// Sets the size and modification time of the source from the file at `path`.
void StatSource(const std::string& path, ConversionManifest& manifest);

// A file of the set as it lies in `folder` now: its size, with `lines` as its writer counted them.
ManifestFile FileOnDisk(const std::string& folder, std::string name, std::uint64_t lines);

// Writes the manifest into `folder` (trailing "/") through a temporary file.
void WriteManifest(const std::string& folder, const ConversionManifest& manifest);

// The folder's manifest; none when it has none. Throws a file error naming it when it cannot be
// read or is not a manifest.
std::optional<ConversionManifest> ReadManifest(const std::string& folder);

// Where the files in `folder` disagree with the manifest: "" when they agree, else what is wrong
// ("IfcWall.csv is missing", "IfcWall.csv holds 812 bytes, the conversion wrote 1,024").
std::string ManifestDisagreement(const std::string& folder, const ConversionManifest& manifest);

}  // namespace qto::text
