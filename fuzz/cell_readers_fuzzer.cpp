// The class-file cell readers on any text: every line is walked cell by cell as the class data
// loader walks it, and every cell is read as a reference and as reference groups, group by group
// as the relationship handlers read them. A walk that does not move on is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/cell_readers.h"
#include "text/lines.h"

using namespace qto::text;
using namespace qto::model;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  LineReader lines(text);
  std::string_view line;
  std::string ifcRelClass, ifcRelClassId;
  TRelIds ids;
  while (lines.Next(line)) {
    std::string_view rest = line;
    std::string_view value;
    while (!rest.empty()) {
      const size_t before = rest.size();
      ExtractCSVValue(rest, "\t", value, rest);
      if (rest.size() >= before) std::abort();
      ExtractCSV1LData(value, ifcRelClass, ifcRelClassId);
      ExtractCSVmLData(value, ifcRelClass, ids);
      std::string_view groups = value;
      std::string_view group;
      while (!groups.empty()) {
        const size_t left = groups.size();
        ExtractCSVsLFieldSet(groups, group, groups);
        if (groups.size() >= left) std::abort();
        ExtractCSVmLData(group, ifcRelClass, ids);
      }
    }
  }
  return 0;
}
