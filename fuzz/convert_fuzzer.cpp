// The whole conversion of one IFC file held in memory against the shipped schema: the STEP reader,
// the id index and the encoding of every instance into its class-file row. Besides the sanitizers'
// findings, a row that the load would read out of step is a finding: a line break in it, more or
// fewer cells than the header, or a "text" cell that is not one whole string (the load's cell
// reader takes a quoted cell up to the next quote, whatever separators stand between).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"

using namespace qto::fuzz;  // and, through it, the engine's layers

namespace {

struct Schema {
  SubstitutionTables substitution;
  std::vector<TifcClassItem> ifcClassItemList;
  Schema() {
    const std::string exedir = qto::fuzz::ExeDir();
    ReadAccentsFile(AccentsMode::Conversion, exedir, substitution, qto::fuzz::Quiet);
    ReadConversionSchema(exedir, ifcClassItemList, qto::fuzz::Quiet);
  }
};

// Every "text" cell is empty or one string: a quote first, the next quote last.
bool TextCellsAreWhole(const TifcClassItem& item, std::string_view row) {
  row.remove_prefix(std::min(row.size(), row.find('\t')));
  for (const TifcField& field : item.fields) {
    row.remove_prefix(1);
    const std::string_view cell = row.substr(0, row.find('\t'));
    row.remove_prefix(cell.size());
    if (field.encoding != qto::convert::Encoding::Text || cell.empty()) continue;
    if (cell.front() != '\'' || cell.size() < 2 || cell.find('\'', 1) != cell.size() - 1) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Schema schema;
  std::vector<TifcClassItem> classes = schema.ifcClassItemList;
  TifcIdAndClassList ids;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    ReadIfcText(text, "fuzz.ifc", classes, ids);
  } catch (const Error&) {
    return 0;  // not a STEP file
  }
  AttributeEncoder encoder(classes, ids, schema.substitution);
  std::string row;
  for (const TifcClassItem& item : classes) {
    for (const TifcInstance& instance : item.instances) {
      ConvertIfcContentToCSV(item, instance, encoder, row);
      if (row.find_first_of("\r\n") != std::string::npos) std::abort();
      if (static_cast<size_t>(std::count(row.begin(), row.end(), '\t')) != item.fields.size()) std::abort();
      if (!TextCellsAreWhole(item, row)) std::abort();
    }
  }
  return 0;
}
