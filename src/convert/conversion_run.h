// The conversion run: from the substitution file, the schema and one IFC file to one class file
// per listed class in the IFC file's folder. The window and the command line both start it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "convert/attribute_encoding.h"
#include "convert/conversion_schema.h"
#include "convert/ifc_file.h"
#include "convert/step_reader.h"
#include "geometry/step_instances.h"
#include "text/accents.h"
#include "text/conversion_manifest.h"
#include "text/error.h"
#include "text/log.h"
#include "convert/layer.h"

namespace qto::convert {

// The tables of a run, emptied at its start. The IFC file's text is held only while the run needs
// it: the instances and the index of every instance point into it, so all are released when the
// run ends.
struct ConversionTables {
  std::vector<TifcClassItem> ifcClassItemList;
  TifcIdAndClassList ifcIdAndClassList;
  geometry::StepInstances everyInstance;  // every instance of the file by id, of any class
  SubstitutionTables substitution;
  IfcFileText ifcText;

  void Clear();
  void ReleaseIfcFile();
};

// Builds the class-file row of one instance into `row`: its id, then a tab and a cell per field.
void ConvertIfcContentToCSV(const TifcClassItem& item, const TifcInstance& instance,
                            AttributeEncoder& encoder, std::string& row);

// Writes the class file of every listed class into `folder` (with a trailing "/"): the title
// "IfcClass(n)", the header and one row per instance, also for a class without instances. A class
// listed twice gets one file. Each file is written to a temporary file and renamed over the old one
// when complete. Worker threads build the files; they are committed in class order. Returns each
// file as the manifest names it, and how many strings held bytes that are not UTF-8 (read as
// ISO 8859-1). `beforeFirstPlaced` runs once, before the first file replaces its old one: a failure
// before it leaves the folder as it was.
struct WrittenClassFiles {
  std::vector<ManifestFile> files;
  size_t latin1 = 0;
};
WrittenClassFiles WriteClassFiles(const ConversionTables& tables, const std::string& folder,
                                  const std::function<void()>& beforeFirstPlaced = {});

// Converts folder + ifcFileName, an IFC file or a zipped one (ifc_archive.h), into class files in
// `folder` (trailing "/"). An empty ifcFileName means the file list had no current file: the run
// fails with an Error after reading the substitution file and the schema, as the window's rule says.
void ConvertsIfcFileToCsv(ConversionTables& tables, const std::string& exedir,
                          const std::string& folder, const std::string& ifcFileName,
                          const Log& log, const Progress& progress = {});

// What a conversion writes besides the class files and the units file.
struct ConversionOptions {
  // The quantities measured on the geometry (computed_quantities.h). Without them an earlier
  // conversion's file is removed, so that no stale values are loaded.
  bool geometry = true;
  // A file without its closing lines is taken off as far as it goes, with a warning, instead of
  // refused.
  bool allowTruncated = false;
  // Replaces the class files of another model in the folder (its manifest names another file).
  bool replace = false;
  // The caller holds the output folder's lock already (a conversion followed by a take-off).
  bool folderLocked = false;
};

// The model an IFC file holds, by its name without the extension: "house.ifc" and its archive
// "house.ifczip" are one model.
std::string_view ModelName(std::string_view fileName);

// A folder whose manifest names another model than the one to convert there: the same file name
// is the same model, another is another model, whose files are not replaced unasked.
class OtherModelError : public Error {
 public:
  OtherModelError(std::string folder, std::string held, std::string converted);
  std::string folder;     // with its trailing "/"
  std::string held;       // the file the folder's class files come from
  std::string converted;  // the file that was to be converted there
};

// The IFC file the class files in `folder` come from, by its manifest; "" when it has none.
std::string ModelHeldIn(const std::string& folder);

// Throws an OtherModelError when `folder` holds another model's class files than `ifcFileName`'s.
void CheckFolderHoldsNoOtherModel(const std::string& folder, const std::string& ifcFileName);

// The same with the class files written into `outFolder` (trailing "/") instead. The run holds the
// folder's lock (text/folder_lock.h) throughout; it replaces no other model's files unless told
// to; it marks the folder's manifest unfinished before it replaces the first file and writes it
// finished after the last, so that a run that fails or is killed leaves a folder the load refuses.
void ConvertsIfcFileToCsv(ConversionTables& tables, const std::string& exedir, const std::string& folder,
                          const std::string& ifcFileName, const std::string& outFolder, const Log& log,
                          const Progress& progress = {}, const ConversionOptions& options = {});

}  // namespace qto::convert
