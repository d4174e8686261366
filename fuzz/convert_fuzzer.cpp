// The whole conversion of one IFC file held in memory against the shipped schema: the STEP reader,
// the id index and the encoding of every instance into its class-file row. Besides the sanitizers'
// findings, a row that the load would read out of step is a finding: a line break in it, more or
// fewer cells than the header, or a "text" cell that is not one whole string (the load's cell
// reader takes a quoted cell up to the next quote, whatever separators stand between).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"

namespace {

struct Schema {
  qto::SubstitutionTables substitution;
  std::vector<qto::TifcClassItem> ifcClassItemList;
  Schema() {
    const std::string exedir = qto::fuzz::ExeDir();
    qto::ReadAccentsFile(qto::AccentsMode::Conversion, exedir, substitution, qto::fuzz::Quiet);
    qto::ReadConversionSchema(exedir, ifcClassItemList, qto::fuzz::Quiet);
  }
};

// Every "text" cell is empty or one string: a quote first, the next quote last.
bool TextCellsAreWhole(const qto::TifcClassItem& item, std::string_view row) {
  row.remove_prefix(std::min(row.size(), row.find('\t')));
  for (const qto::TifcField& field : item.fields) {
    row.remove_prefix(1);
    const std::string_view cell = row.substr(0, row.find('\t'));
    row.remove_prefix(cell.size());
    if (field.type != qto::FieldType::Text || cell.empty()) continue;
    if (cell.front() != '\'' || cell.size() < 2 || cell.find('\'', 1) != cell.size() - 1) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Schema schema;
  std::vector<qto::TifcClassItem> classes = schema.ifcClassItemList;
  qto::TifcIdAndClassList ids;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    qto::ReadIfcText(text, "fuzz.ifc", classes, ids);
  } catch (const qto::Error&) {
    return 0;  // not a STEP file
  }
  qto::AttributeEncoder encoder(classes, ids, schema.substitution);
  std::string row;
  for (const qto::TifcClassItem& item : classes) {
    for (const qto::TifcInstance& instance : item.instances) {
      qto::ConvertIfcContentToCSV(item, instance, encoder, row);
      if (row.find_first_of("\r\n") != std::string::npos) std::abort();
      if (static_cast<size_t>(std::count(row.begin(), row.end(), '\t')) != item.fields.size()) std::abort();
      if (!TextCellsAreWhole(item, row)) std::abort();
    }
  }
  return 0;
}
