// The readers of class-file cells. ExtractCSVValue cuts the next cell off a data line; the other
// three take apart the reference cells the conversion writes for attributes that point at other
// instances:
//   one reference ("1L"):       IfcBuildingStorey 57
//   reference groups ("mL"/"sL"): (3) IfcSpace 101 102 103   (1) IfcSlab 56   (groups joined by three
//                               blanks; an "mL" cell holds one group, an "sL" cell is walked group by
//                               group with ExtractCSVsLFieldSet)
// None of them reports an error: a malformed cell gives the values described below. The views they
// return point into their input.
#pragma once

#include <string>
#include <string_view>

#include "model/records.h"
#include "model/layer.h"

namespace qto::model {

// The next cell of csvline and the line after it. A cell starting with "'" is quoted: the value is
// the text up to the next "'", and the quote and one separator after it are dropped (no closing
// quote: empty value, remainder from the third character). Otherwise the cell ends at the first
// iFSep (one character; an empty iFSep never matches). An unquoted value holding "'" is cut to the
// text between its first two quotes, or emptied when it holds one.
void ExtractCSVValue(std::string_view csvline, std::string_view iFSep, std::string_view& csvnewvalue,
                     std::string_view& csvremainder);

// "<class> <id>": the class before the first blank, the id after it (further blanks included).
// Without a blank both outputs are left as they are.
void ExtractCSV1LData(std::string_view csvfield, std::string& ifcRelClass, std::string& ifcRelClassId);

// One reference group "(n) <class> <id> <id> ...". The ids always replace ifcRelClassIds; the class
// is left as it is when no blank follows it. Every blank ends an id, so adjacent blanks give empty
// ids and a cell of several groups yields their joints, counts and class names as ids too.
void ExtractCSVmLData(std::string_view csvfield, std::string& ifcRelClass, TRelIds& ifcRelClassIds);

// Splits the first group off a reference-group cell: the group before the three-character joint
// that precedes the next "(", and the rest from that "(" on. A cell without a next group is the
// group itself with an empty rest; so is a cell that begins with "(" and holds no blank, so that a
// walk over the rest always ends.
void ExtractCSVsLFieldSet(std::string_view csvfield, std::string_view& csvnewrelatedset,
                          std::string_view& csvremainderset);

}  // namespace qto::model
