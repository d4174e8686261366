// A small conversion setup for the tests: an exedir with a substitution file and a schema of a few
// classes, and a project folder to convert into.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/test_support.h"
#include "support/layers.h"

namespace qto::test {

// The shipped substitution file, beside the executable.
inline void WriteAccents(const TempDir& exedir) {
  WriteFile(exedir / "QTO-accents.txt", ReadFile(QTO_SOURCE_DIR "/data/QTO-accents.txt"));
}

// A schema entry: its class-list line and, unless `general` is empty, the fields file it names.
struct SchemaClass {
  std::string line;
  std::string general;
  std::string fields;
};

// Five classes with the attribute layouts of their IFC entities (the first attributes only).
inline const std::vector<SchemaClass>& SmallSchema() {
  static const std::vector<SchemaClass> schema = {
      {"IfcProject", "IfcProject", "GlobalId text\nOwnerHistory id\nName text\nLongName text\n"},
      {"IfcSpace", "IfcSpace", "GlobalId text\nOwnerHistory id\nName text\nCompositionType enumeration\nElevation numeric\n"},
      {"IfcZone", "IfcZone", "GlobalId text\nOwnerHistory id\nName text\n"},
      {"IfcRelAggregates", "IfcRelAggregates",
       "GlobalId text\nOwnerHistory id\nName text\nDescription text\nRelatingObject id\nRelatedObjects idlist\n"},
      {"IfcPropertySingleValue", "IfcPropertySingleValue", "Name text\nDescription text\nNominalValue cvalue\nUnit id\n"},
  };
  return schema;
}

inline void WriteSchema(const TempDir& exedir, const std::vector<SchemaClass>& schema) {
  fs::create_directories(exedir / "ifc2csv");
  std::string list;
  for (const SchemaClass& entry : schema) {
    list += entry.line + "\r\n";
    if (!entry.general.empty()) WriteFile(exedir / "ifc2csv" / ("C2V-" + entry.general + ".txt"), entry.fields);
  }
  WriteFile(exedir / "ifc2csv" / "C2V-IfcClassList.txt", list);
}

// A STEP file around the given DATA section lines.
inline std::string StepFile(std::string_view data) {
  return "ISO-10303-21;\r\nHEADER;\r\nFILE_DESCRIPTION(('ViewDefinition [x]'),'2;1');\r\n"
         "FILE_NAME('#1=IFCSPACE(''h'');','2024-01-01T00:00:00',(''),(''),'','','');\r\n"
         "FILE_SCHEMA(('IFC2X3'));\r\nENDSEC;\r\nDATA;\r\n" +
         std::string(data) + "ENDSEC;\r\nEND-ISO-10303-21;\r\n";
}

// The names of the files in a folder that look like temporary files of a writer.
inline std::vector<std::string> TemporaryFiles(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().find(".tmp-") != std::string::npos) names.push_back(entry.path().filename());
  return names;
}

}  // namespace qto::test
