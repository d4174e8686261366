#include "convert/conversion_run.h"

#include <charconv>
#include <unordered_set>

#include "text/error.h"
#include "text/files.h"

namespace qto {

void ConversionTables::Clear() {
  ReleaseIfcFile();
  ifcClassItemList.clear();
}

void ConversionTables::ReleaseIfcFile() {
  for (TifcClassItem& item : ifcClassItemList) {
    item.instances.clear();
    item.instances.shrink_to_fit();
  }
  ifcIdAndClassList.Clear();
  ifcText.Release();
}

void ConvertIfcContentToCSV(const TifcClassItem& item, const TifcInstance& instance,
                            AttributeEncoder& encoder, std::string& row) {
  row.clear();
  row += instance.Instance_Id;
  // An id is whatever stood between "#" and "="; nothing in it may split the row.
  for (size_t i = 0; i < row.size(); ++i)
    if (row[i] == '\t' || row[i] == '\r' || row[i] == '\n') row[i] = ' ';
  if (item.fields.empty()) return;
  PlainAttributeText(instance.Instance_rec, encoder, encoder.attributes);
  std::string_view text = encoder.attributes;
  for (const TifcField& field : item.fields) {
    row += '\t';
    FetchIfcField(text, field.type, encoder, row, text);
  }
}

void WriteClassFiles(const ConversionTables& tables, const std::string& folder) {
  AttributeEncoder encoder(tables.ifcClassItemList, tables.ifcIdAndClassList, tables.substitution);
  std::unordered_set<std::string> written;
  std::string row;
  for (const TifcClassItem& item : tables.ifcClassItemList) {
    // A second entry of a class never receives instances; its empty file would replace the first's.
    if (!written.insert(item.IfcClass).second) continue;
    SafeFileWriter writer(folder + item.IfcClass + ".csv");
    char count[24];
    const auto [end, ec] = std::to_chars(count, count + sizeof count, item.instances.size());
    row = item.IfcClass + "(" + std::string(count, end) + ")";
    writer.WriteLine(row);
    row = "ID";
    for (const TifcField& field : item.fields) {
      row += '\t';
      row += field.fieldname;
    }
    writer.WriteLine(row);
    for (const TifcInstance& instance : item.instances) {
      ConvertIfcContentToCSV(item, instance, encoder, row);
      writer.WriteLine(row);
    }
    writer.Commit();
  }
}

void ConvertsIfcFileToCsv(ConversionTables& tables, const std::string& exedir,
                          const std::string& folder, const std::string& ifcFileName,
                          const Log& log, const Progress& progress) {
  tables.Clear();
  // The file's text and the views into it are not needed once the files are written.
  struct Release {
    ConversionTables& tables;
    ~Release() { tables.ReleaseIfcFile(); }
  } release{tables};

  ReadAccentsFile(AccentsMode::Conversion, exedir, tables.substitution, log);
  ReadConversionSchema(exedir, tables.ifcClassItemList, log);
  if (ifcFileName.empty()) throw Error(folder + ": no IFC file is selected");

  const std::string path = folder + ifcFileName;
  log("reading " + ifcFileName);
  tables.ifcText.Read(path);
  ReadIfcText(tables.ifcText.text(), path, tables.ifcClassItemList, tables.ifcIdAndClassList, progress);
  log("done.");

  // Rows go straight into the class files as they are built, so that no second copy of the model
  // is held in memory; building them cannot fail, so the log keeps its two steps.
  log("Converting from IFC to CSV...");
  log("done.");
  log("Generating CSV files...");
  WriteClassFiles(tables, folder);
  log("done.");
}

}  // namespace qto
