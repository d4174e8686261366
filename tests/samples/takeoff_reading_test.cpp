// End-to-end check of the take-off reports against a reading of the IFC text of our own: for
// every shared sample, `qto run` writes the reports, and this file reads the sample's instances
// itself to say, for every reported space and element, which storey its parents give it, which
// quantity values its highest-ranked sources supply and which sets those are, which reported
// aggregate it is part of, and which materials it is made of. The reading shares no code with the
// conversion or the load, so a fault in either (a relation read the wrong way round, a rank
// applied in the wrong order, a value taken from a set that should not supply it, a layer left
// out) shows up as a difference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "support/test_support.h"

namespace qto::test {
namespace {

// ---- The STEP DATA section ----

struct StepValue {
  enum class Kind { Null, Derived, Ref, Text, Enum, Number, List, Typed };
  Kind kind = Kind::Null;
  std::string text;  // decoded string, enumeration, number as written, or a typed value's type
  uint64_t ref = 0;
  std::vector<StepValue> items;  // a list's items; a typed value's one argument
};

struct StepInstance {
  std::string entity;  // upper case, as written
  std::vector<StepValue> args;
};

using StepFile = std::unordered_map<uint64_t, StepInstance>;

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

uint32_t Hex(std::string_view digits) { return static_cast<uint32_t>(std::strtoul(std::string(digits).c_str(), nullptr, 16)); }

// A string's content (quotes already undoubled) with its escapes turned into UTF-8: runs of UTF-16
// (\X2\) or UCS-4 (\X4\) code units ended by \X0\, \X\hh and \S\c for Latin-1, \P.\ code page
// switches dropped, and \\ for a backslash.
std::string DecodeStepText(std::string_view raw) {
  std::string out;
  for (size_t i = 0; i < raw.size();) {
    const std::string_view rest = raw.substr(i);
    if (rest.starts_with("\\X2\\") || rest.starts_with("\\X4\\")) {
      const size_t width = rest[2] == '2' ? 4 : 8;
      const size_t end = raw.find("\\X0\\", i + 4);
      const size_t stop = end == std::string_view::npos ? raw.size() : end;
      uint32_t high = 0;
      for (size_t j = i + 4; j + width <= stop; j += width) {
        const uint32_t unit = Hex(raw.substr(j, width));
        if (width == 4 && unit >= 0xD800 && unit < 0xDC00) {
          high = unit;
          continue;
        }
        AppendUtf8(out, high && unit >= 0xDC00 && unit < 0xE000 ? 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00) : unit);
        high = 0;
      }
      i = end == std::string_view::npos ? raw.size() : end + 4;
    } else if (rest.starts_with("\\X\\") && rest.size() >= 5) {
      AppendUtf8(out, Hex(rest.substr(3, 2)));
      i += 5;
    } else if (rest.starts_with("\\S\\") && rest.size() >= 4) {
      AppendUtf8(out, static_cast<unsigned char>(rest[3]) + 128u);
      i += 4;
    } else if (rest.size() >= 4 && rest[1] == 'P' && rest[3] == '\\') {
      i += 4;
    } else if (rest.starts_with("\\\\")) {
      out += '\\';
      i += 2;
    } else {
      out += raw[i++];
    }
  }
  return out;
}

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

class StepReader {
 public:
  explicit StepReader(std::string_view text) : text_(text) {}

  // Every instance "#id=ENTITY(args);" between "DATA;" and its "ENDSEC;".
  StepFile ReadData() {
    StepFile file;
    const size_t header = text_.find("ENDSEC;");
    pos_ = text_.find("DATA;", header == std::string_view::npos ? 0 : header);
    if (pos_ == std::string_view::npos) throw std::runtime_error("no DATA section");
    pos_ += 5;
    while (true) {
      SkipBlanks();
      if (pos_ >= text_.size() || text_.substr(pos_).starts_with("ENDSEC")) return file;
      Expect('#');
      const uint64_t id = Digits();
      SkipBlanks();
      Expect('=');
      SkipBlanks();
      StepInstance instance;
      while (pos_ < text_.size() && IsNameChar(text_[pos_])) instance.entity += text_[pos_++];
      SkipBlanks();
      Expect('(');
      instance.args = ListItems();
      SkipBlanks();
      Expect(';');
      file[id] = std::move(instance);
    }
  }

 private:
  [[noreturn]] void Fail(const char* what) const {
    throw std::runtime_error(std::string(what) + " at byte " + std::to_string(pos_));
  }
  void Expect(char c) {
    if (pos_ >= text_.size() || text_[pos_] != c) Fail((std::string("expected ") + c).c_str());
    ++pos_;
  }
  void SkipBlanks() {
    while (pos_ < text_.size()) {
      if (std::isspace(static_cast<unsigned char>(text_[pos_]))) {
        ++pos_;
      } else if (text_.substr(pos_).starts_with("/*")) {
        const size_t end = text_.find("*/", pos_ + 2);
        pos_ = end == std::string_view::npos ? text_.size() : end + 2;
      } else {
        return;
      }
    }
  }
  uint64_t Digits() {
    uint64_t n = 0;
    const size_t start = pos_;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) n = n * 10 + static_cast<uint64_t>(text_[pos_++] - '0');
    if (pos_ == start) Fail("expected digits");
    return n;
  }
  // The items up to the ")" that closes a list whose "(" has been read.
  std::vector<StepValue> ListItems() {
    std::vector<StepValue> items;
    SkipBlanks();
    if (pos_ < text_.size() && text_[pos_] == ')') {
      ++pos_;
      return items;
    }
    while (true) {
      items.push_back(Value());
      SkipBlanks();
      if (pos_ < text_.size() && text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      Expect(')');
      return items;
    }
  }
  StepValue Value() {
    SkipBlanks();
    if (pos_ >= text_.size()) Fail("unexpected end");
    StepValue v;
    const char c = text_[pos_];
    if (c == '$' || c == '*') {
      v.kind = c == '$' ? StepValue::Kind::Null : StepValue::Kind::Derived;
      ++pos_;
    } else if (c == '#') {
      ++pos_;
      v.kind = StepValue::Kind::Ref;
      v.ref = Digits();
    } else if (c == '\'') {
      v.kind = StepValue::Kind::Text;
      std::string raw;
      for (++pos_;; ++pos_) {
        if (pos_ >= text_.size()) Fail("unterminated string");
        if (text_[pos_] != '\'') {
          raw += text_[pos_];
        } else if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
          raw += '\'';
          ++pos_;
        } else {
          ++pos_;
          break;
        }
      }
      v.text = DecodeStepText(raw);
    } else if (c == '.') {
      v.kind = StepValue::Kind::Enum;
      const size_t end = text_.find('.', pos_ + 1);
      if (end == std::string_view::npos) Fail("unterminated enumeration");
      v.text = text_.substr(pos_ + 1, end - pos_ - 1);
      pos_ = end + 1;
    } else if (c == '"') {
      v.kind = StepValue::Kind::Text;
      const size_t end = text_.find('"', pos_ + 1);
      if (end == std::string_view::npos) Fail("unterminated binary");
      v.text = text_.substr(pos_ + 1, end - pos_ - 1);
      pos_ = end + 1;
    } else if (c == '(') {
      ++pos_;
      v.kind = StepValue::Kind::List;
      v.items = ListItems();
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.') {
      v.kind = StepValue::Kind::Number;
      while (pos_ < text_.size() && std::string_view("0123456789+-.eE").find(text_[pos_]) != std::string_view::npos) v.text += text_[pos_++];
    } else if (IsNameChar(c)) {
      v.kind = StepValue::Kind::Typed;
      while (pos_ < text_.size() && IsNameChar(text_[pos_])) v.text += text_[pos_++];
      SkipBlanks();
      Expect('(');
      v.items = ListItems();
    } else {
      Fail("unexpected character");
    }
    return v;
  }

  std::string_view text_;
  size_t pos_ = 0;
};

// ---- What the IFC text says of the objects ----

const StepValue kNull;

const StepValue& Arg(const StepInstance& instance, size_t position) {
  return position < instance.args.size() ? instance.args[position] : kNull;
}

std::string TextOf(const StepValue& v) { return v.kind == StepValue::Kind::Text ? v.text : std::string(); }

std::vector<uint64_t> RefsOf(const StepValue& v) {
  std::vector<uint64_t> refs;
  if (v.kind == StepValue::Kind::Ref) refs.push_back(v.ref);
  for (const StepValue& item : v.items) {
    if (item.kind == StepValue::Kind::Ref) refs.push_back(item.ref);
  }
  return refs;
}

// A value as a cell would show it: a string's text, an enumeration's name, a number as written,
// a typed value's content; empty for $.
std::string PlainValue(const StepValue& v) {
  switch (v.kind) {
    case StepValue::Kind::Text:
    case StepValue::Kind::Enum:
    case StepValue::Kind::Number:
      return v.text;
    case StepValue::Kind::Typed:
      return v.items.empty() ? std::string() : PlainValue(v.items.front());
    default:
      return std::string();
  }
}

struct IfcReading {
  StepFile instances;
  std::unordered_map<std::string, std::vector<uint64_t>> byGlobalId;
  std::unordered_map<uint64_t, uint64_t> containedIn;   // element -> spatial structure
  std::unordered_map<uint64_t, uint64_t> aggregatedBy;  // part -> whole
  std::unordered_map<uint64_t, std::vector<uint64_t>> definitionsOf;  // object -> property definitions
  std::unordered_map<uint64_t, uint64_t> typeOf;                      // object -> type object

  const StepInstance* Find(uint64_t id) const {
    const auto it = instances.find(id);
    return it == instances.end() ? nullptr : &it->second;
  }
  std::string EntityOf(uint64_t id) const {
    const StepInstance* instance = Find(id);
    return instance ? instance->entity : std::string();
  }

  // The object of that GlobalId, of that entity when several share it; 0 when none.
  uint64_t Object(const std::string& globalId, const std::string& entity) const {
    const auto it = byGlobalId.find(globalId);
    if (it == byGlobalId.end()) return 0;
    for (uint64_t id : it->second) {
      if (EntityOf(id) == entity) return id;
    }
    return it->second.front();
  }

  // The nearest storey above the object: its containing structure first, else its aggregate,
  // repeatedly; a building, site or project above it, or nothing, means none.
  uint64_t StoreyOf(uint64_t id) const {
    for (int depth = 0; depth < 64; ++depth) {
      const auto contained = containedIn.find(id);
      const auto aggregated = aggregatedBy.find(id);
      if (contained != containedIn.end()) id = contained->second;
      else if (aggregated != aggregatedBy.end()) id = aggregated->second;
      else return 0;
      const std::string entity = EntityOf(id);
      if (entity == "IFCBUILDINGSTOREY") return id;
      if (entity == "IFCBUILDING" || entity == "IFCSITE" || entity == "IFCPROJECT") return 0;
    }
    return 0;
  }
};

IfcReading ReadIfc(const std::string& text) {
  IfcReading r;
  r.instances = StepReader(text).ReadData();
  for (const auto& [id, instance] : r.instances) {
    const StepValue& first = Arg(instance, 0);
    if (first.kind == StepValue::Kind::Text && first.text.size() == 22) r.byGlobalId[first.text].push_back(id);
    if (instance.entity == "IFCRELCONTAINEDINSPATIALSTRUCTURE") {
      for (uint64_t element : RefsOf(Arg(instance, 4))) r.containedIn[element] = Arg(instance, 5).ref;
    } else if (instance.entity == "IFCRELAGGREGATES") {
      for (uint64_t part : RefsOf(Arg(instance, 5))) r.aggregatedBy[part] = Arg(instance, 4).ref;
    } else if (instance.entity == "IFCRELDEFINESBYPROPERTIES") {
      for (uint64_t object : RefsOf(Arg(instance, 4))) r.definitionsOf[object].push_back(Arg(instance, 5).ref);
    } else if (instance.entity == "IFCRELDEFINESBYTYPE") {
      for (uint64_t object : RefsOf(Arg(instance, 4))) r.typeOf[object] = Arg(instance, 5).ref;
    }
  }
  return r;
}

// ---- The take-off configuration, as far as this check needs it ----

std::string WithoutBlanks(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c != ' ') out += c;
  }
  return out;
}

// A data file's lines without their line ends; empty lines dropped.
std::vector<std::string> DataLines(const std::string& name) {
  std::vector<std::string> lines;
  const std::string text = ReadFile(BinDir() + name);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

bool MatchesPattern(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) return name.empty();
  if (pattern.front() == '*') {
    for (size_t skip = 0; skip <= name.size(); ++skip) {
      if (MatchesPattern(pattern.substr(1), name.substr(skip))) return true;
    }
    return false;
  }
  return !name.empty() && name.front() == pattern.front() && MatchesPattern(pattern.substr(1), name.substr(1));
}

struct SourceRank {
  std::string kind;  // "quantities", "properties" or "type-properties"
  std::vector<std::string> patterns;
};

std::vector<SourceRank> ReadRanks() {
  std::vector<SourceRank> ranks;
  for (const std::string& line : DataLines("QTO-QuantitySourceRanks.txt")) {
    if (line.front() == '#') continue;
    const size_t blank = line.find(' ');
    SourceRank rank{line.substr(0, blank), {}};
    std::string rest = blank == std::string::npos ? std::string() : line.substr(blank + 1);
    for (size_t start = 0; start <= rest.size();) {
      size_t end = rest.find(';', start);
      if (end == std::string::npos) end = rest.size();
      rank.patterns.push_back(rest.substr(start, end - start));
      start = end + 1;
    }
    ranks.push_back(rank);
  }
  return ranks;
}

struct TakeoffConfig {
  std::vector<SourceRank> ranks;
  std::set<std::string> psetsToRead;

  // 0 for the highest rank; -1 when no line takes the set.
  int RankOf(std::string_view kind, const std::string& setName) const {
    for (size_t i = 0; i < ranks.size(); ++i) {
      if (ranks[i].kind != kind) continue;
      for (const std::string& pattern : ranks[i].patterns) {
        if (MatchesPattern(pattern, setName)) return static_cast<int>(i);
      }
    }
    return -1;
  }
};

// The quantity columns of one report and the names that fill each.
struct QuantityColumns {
  std::vector<std::string> names;
  std::vector<std::set<std::string>> fillers;  // the column's name and its synonyms, blanks removed

  explicit QuantityColumns(const std::string& kind) {
    for (const char* measure : {"Area", "Length", "Volume"}) {
      for (const std::string& line : DataLines("QTO-col-" + kind + "Quantity" + measure + ".txt")) {
        names.push_back(line);
        fillers.push_back({WithoutBlanks(line)});
      }
    }
    for (const std::string& line : DataLines("QTO-col-" + kind + "QuantitySynonyms.txt")) {
      const size_t semicolon = line.find(';');
      if (semicolon == std::string::npos) continue;
      const auto column = std::find(names.begin(), names.end(), WithoutBlanks(line.substr(0, semicolon)));
      if (column != names.end()) fillers[static_cast<size_t>(column - names.begin())].insert(WithoutBlanks(line.substr(semicolon + 1)));
    }
  }

  // The first column a quantity or property of that name fills; -1 for none.
  int ColumnOf(const std::string& name) const {
    const std::string key = WithoutBlanks(name);
    if (key.empty()) return -1;
    for (size_t k = 0; k < fillers.size(); ++k) {
      if (fillers[k].count(key)) return static_cast<int>(k);
    }
    return -1;
  }
};

// One value a set offers for a column of an object.
struct Supply {
  int rank = 0;
  std::string value;
  std::string set;
};

// What the sets offer, column by column: an element quantity's measures, a listed property set's
// single values. `kind` ranks a property set: "properties" for the object's own, "type-properties"
// for those of its type, named "<set> (type)".
void AddSupplies(const IfcReading& ifc, uint64_t definitionId, std::string_view kind, const TakeoffConfig& config,
                 const QuantityColumns& columns, std::vector<std::vector<Supply>>& supplies) {
  const StepInstance* definition = ifc.Find(definitionId);
  if (!definition) return;
  const std::string setName = TextOf(Arg(*definition, 2));
  const bool quantities = definition->entity == "IFCELEMENTQUANTITY";
  if (quantities && kind != "properties") return;
  if (!quantities && !(definition->entity == "IFCPROPERTYSET" && config.psetsToRead.count(setName))) return;
  const int rank = config.RankOf(quantities ? "quantities" : kind, setName);
  if (rank < 0) return;
  const std::string shownName = kind == "type-properties" ? setName + " (type)" : setName;
  for (uint64_t memberId : RefsOf(Arg(*definition, quantities ? 5 : 4))) {
    const StepInstance* member = ifc.Find(memberId);
    if (!member) continue;
    const bool measure = member->entity == "IFCQUANTITYAREA" || member->entity == "IFCQUANTITYLENGTH" ||
                         member->entity == "IFCQUANTITYVOLUME";
    if (quantities ? !measure : member->entity != "IFCPROPERTYSINGLEVALUE") continue;
    const int column = columns.ColumnOf(TextOf(Arg(*member, 0)));
    if (column < 0) continue;
    supplies[static_cast<size_t>(column)].push_back({rank, PlainValue(Arg(*member, quantities ? 3 : 2)), shownName});
  }
}

// What every listed source of the object offers, column by column: its own sets, and for a
// building element the property sets its type object holds (HasPropertySets).
std::vector<std::vector<Supply>> SuppliesOf(const IfcReading& ifc, uint64_t object, const TakeoffConfig& config,
                                            const QuantityColumns& columns) {
  std::vector<std::vector<Supply>> supplies(columns.names.size());
  if (const auto definitions = ifc.definitionsOf.find(object); definitions != ifc.definitionsOf.end())
    for (uint64_t definitionId : definitions->second) AddSupplies(ifc, definitionId, "properties", config, columns, supplies);
  const auto type = ifc.typeOf.find(object);
  const StepInstance* typeObject = type == ifc.typeOf.end() ? nullptr : ifc.Find(type->second);
  if (typeObject && ifc.EntityOf(object) != "IFCSPACE")
    for (uint64_t setId : RefsOf(Arg(*typeObject, 5))) AddSupplies(ifc, setId, "type-properties", config, columns, supplies);
  return supplies;
}

// The supplies of the highest rank among those offered.
std::vector<Supply> Winners(const std::vector<Supply>& offered) {
  std::vector<Supply> best;
  for (const Supply& s : offered) {
    if (!best.empty() && s.rank > best.front().rank) continue;
    if (!best.empty() && s.rank < best.front().rank) best.clear();
    best.push_back(s);
  }
  return best;
}

// ---- The reports ----

// Fields split at the separator, lines at CR LF or LF; a field that starts with a double quote
// runs to the next lone double quote, doubled ones standing for one.
std::vector<std::vector<std::string>> ReadDelimited(std::string_view text, char separator) {
  std::vector<std::vector<std::string>> lines;
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  bool fieldStart = true;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c != '"') field += c;
      else if (i + 1 < text.size() && text[i + 1] == '"') field += text[++i];
      else quoted = false;
    } else if (c == '"' && fieldStart) {
      quoted = true;
      fieldStart = false;
    } else if (c == separator) {
      fields.push_back(std::move(field));
      field.clear();
      fieldStart = true;
    } else if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
      if (c == '\r') ++i;
      fields.push_back(std::move(field));
      lines.push_back(std::move(fields));
      field.clear();
      fields.clear();
      fieldStart = true;
    } else {
      field += c;
      fieldStart = false;
    }
  }
  if (!field.empty() || !fields.empty()) {
    fields.push_back(std::move(field));
    lines.push_back(std::move(fields));
  }
  return lines;
}

struct Report {
  std::string name;
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;

  int Column(std::string_view title) const {
    const auto it = std::find(header.begin(), header.end(), title);
    return it == header.end() ? -1 : static_cast<int>(it - header.begin());
  }
};

Report ReadReport(const fs::path& path) {
  Report report{path.filename().string(), {}, {}};
  auto lines = ReadDelimited(ReadFile(path), ';');
  if (lines.empty()) return report;
  report.header = std::move(lines.front());
  report.rows.assign(std::make_move_iterator(lines.begin() + 1), std::make_move_iterator(lines.end()));
  return report;
}

std::string Unquoted(std::string_view cell) {
  if (cell.size() >= 2 && cell.front() == '\'' && cell.back() == '\'') cell = cell.substr(1, cell.size() - 2);
  return std::string(cell);
}

// A cell's value without the type a property value is written with ("IFCLENGTHMEASURE(8000.)")
// and without the quotes of a text.
std::string CellValue(std::string_view cell) {
  const size_t open = cell.find('(');
  if (open != std::string_view::npos && open > 0 && cell.back() == ')' &&
      std::all_of(cell.begin(), cell.begin() + static_cast<long>(open), [](char c) { return IsNameChar(c); })) {
    cell = cell.substr(open + 1, cell.size() - open - 2);
  }
  return Unquoted(cell);
}

bool AsNumber(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size();
}

// Numbers compare by value, to a relative 1e-9; anything else as text.
bool SameValue(const std::string& cell, const std::string& expected) {
  const std::string got = CellValue(cell);
  double a = 0;
  double b = 0;
  if (AsNumber(got, a) && AsNumber(expected, b)) return a == b || std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b));
  return got == expected;
}

// ---- One sample, taken off once per test program ----

struct TakenOff {
  TempDir folder;
  RunResult run;
  IfcReading ifc;
  Report spaces;
  Report elements;
  Report materials;
};

const TakenOff& TakeOff(const std::string& sample) {
  static std::map<std::string, std::unique_ptr<TakenOff>> cache;
  auto& slot = cache[sample];
  if (!slot) {
    slot = std::make_unique<TakenOff>();
    const std::string source = SharedSamplesDir() + "/" + sample;
    const fs::path copy = slot->folder / sample;
    fs::copy_file(source, copy);
    // The file's quantities alone: this reading predicts what the file's sets supply, not what the
    // geometry measures.
    slot->run = Run(ShellQuote(BinDir() + "qto") + " run --quantities file " + ShellQuote(copy.string()));
    slot->ifc = ReadIfc(ReadFile(source));
    if (slot->run.exitCode == 0) {
      slot->spaces = ReadReport(slot->folder / "_Space_QTO.csv");
      slot->elements = ReadReport(slot->folder / "_BldgElement_QTO.csv");
      slot->materials = ReadReport(slot->folder / "_Material_QTO.csv");
    }
  }
  return *slot;
}

// Differences found by one check, printed as one failure with the first few.
class Findings {
 public:
  explicit Findings(std::string what) : what_(std::move(what)) {}
  void Add(const std::string& line) {
    if (shown_.size() < kMostShown) shown_.push_back(line);
    ++count_;
  }
  void Expect() const {
    if (count_ == 0) return;
    std::string text;
    for (const std::string& line : shown_) text += "\n  " + line;
    if (count_ > shown_.size()) text += "\n  ... and " + std::to_string(count_ - shown_.size()) + " more";
    ADD_FAILURE() << what_ << ": " << count_ << (count_ == 1 ? " difference" : " differences") << text;
  }

 private:
  static constexpr size_t kMostShown = 12;
  std::string what_;
  std::vector<std::string> shown_;
  size_t count_ = 0;
};

// A report with the IFC class of its rows and its quantity configuration.
struct ReportCase {
  const Report& report;
  const char* quantityKind;  // "IfcSpace" or "IfcBldgElement"
};

std::vector<ReportCase> ReportsOf(const TakenOff& t) {
  return {{t.spaces, "IfcSpace"}, {t.elements, "IfcBldgElement"}};
}

// The entity a row stands for: IFCSPACE in the space report, its "Bldg Element" cell in the other.
std::string RowEntity(const Report& report, const std::vector<std::string>& row) {
  const int classColumn = report.Column("Bldg Element");
  std::string entity = classColumn < 0 ? std::string("IFCSPACE") : row[static_cast<size_t>(classColumn)];
  for (char& c : entity) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return entity;
}

// Calls check(row, object, label) for every row whose GlobalId names an object; a short row is
// read with empty fields for those it lacks (the width check reports it).
template <typename Check>
void ForEachRow(const TakenOff& t, const Report& report, Check check) {
  const int idColumn = report.Column("GlobalId");
  ASSERT_GE(idColumn, 0) << report.name << " has no GlobalId column";
  for (std::vector<std::string> row : report.rows) {
    if (row.size() <= static_cast<size_t>(idColumn)) continue;
    row.resize(std::max(row.size(), report.header.size()));
    const std::string globalId = Unquoted(row[static_cast<size_t>(idColumn)]);
    const uint64_t object = t.ifc.Object(globalId, RowEntity(report, row));
    if (object == 0) continue;
    check(row, object, report.name + " " + globalId + " (#" + std::to_string(object) + ")");
  }
}

const char* const kSamples[] = {"AC20-FZK-Haus.ifc", "LargeBuilding.ifc", "Schependomlaan-kalkzandsteen.ifc"};

class TakeoffReading : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    const std::string shared = SharedSamplesDir();
    std::error_code ec;
    if (shared.empty() || !fs::exists(fs::path(shared) / GetParam(), ec)) {
      GTEST_SKIP() << "shared sample " << GetParam() << " not found (set QTO_SHARED_SAMPLES)";
    }
    sample_ = &TakeOff(GetParam());
    ASSERT_EQ(sample_->run.exitCode, 0) << sample_->run.err;
  }
  const TakenOff* sample_ = nullptr;
};

// Every line has the header's fields, and every row names by its GlobalId an object of its class.
TEST_P(TakeoffReading, LinesAreFullWidthAndNameTheirObjects) {
  const TakenOff* t = sample_;
  for (const ReportCase& c : ReportsOf(*t)) {
    ASSERT_FALSE(c.report.header.empty()) << c.report.name << " is empty";
    if (c.report.Column("Bldg Element") < 0) {
      size_t spaces = 0;
      for (const auto& [id, instance] : t->ifc.instances) spaces += instance.entity == "IFCSPACE";
      EXPECT_EQ(c.report.rows.size(), spaces) << c.report.name << ": one line per space of the file";
    } else {
      EXPECT_FALSE(c.report.rows.empty()) << c.report.name << " has no rows";
    }
    const int idColumn = c.report.Column("GlobalId");
    ASSERT_GE(idColumn, 0) << c.report.name << " has no GlobalId column";
    Findings findings(std::string(GetParam()) + " " + c.report.name + " lines");
    for (size_t i = 0; i < c.report.rows.size(); ++i) {
      const auto& row = c.report.rows[i];
      const std::string label = c.report.name + " line " + std::to_string(i + 2);
      if (row.size() != c.report.header.size()) {
        findings.Add(label + ": " + std::to_string(row.size()) + " fields, header " + std::to_string(c.report.header.size()));
        continue;
      }
      const std::string globalId = Unquoted(row[static_cast<size_t>(idColumn)]);
      const std::string entity = RowEntity(c.report, row);
      const uint64_t object = t->ifc.Object(globalId, entity);
      if (object == 0) findings.Add(label + ": no instance has GlobalId " + globalId);
      else if (t->ifc.EntityOf(object) != entity) findings.Add(label + ": " + globalId + " is an " + t->ifc.EntityOf(object) + ", not " + entity);
    }
    findings.Expect();
  }
}

// The position of each storey attribute a report may show.
const std::map<std::string, size_t, std::less<>> kStoreyAttributes = {
    {"GlobalId", 0}, {"Name", 2}, {"Description", 3}, {"ObjectType", 4},
    {"LongName", 7}, {"CompositionType", 8}, {"Elevation", 9}};

TEST_P(TakeoffReading, StoreyIsTheNearestOneAboveTheObject) {
  const TakenOff* t = sample_;
  for (const ReportCase& c : ReportsOf(*t)) {
    std::vector<std::pair<size_t, size_t>> storeyColumns;  // report column, attribute position
    for (size_t k = 0; k < c.report.header.size(); ++k) {
      const std::string& title = c.report.header[k];
      if (!title.starts_with("Storey")) continue;
      const auto attribute = kStoreyAttributes.find(title.substr(6));
      if (attribute == kStoreyAttributes.end()) ADD_FAILURE() << c.report.name << ": unknown storey column " << title;
      else storeyColumns.emplace_back(k, attribute->second);
    }
    ASSERT_FALSE(storeyColumns.empty()) << c.report.name << " has no storey columns";
    Findings findings(std::string(GetParam()) + " " + c.report.name + " storeys");
    ForEachRow(*t, c.report, [&](const std::vector<std::string>& row, uint64_t object, const std::string& label) {
      const uint64_t storey = t->ifc.StoreyOf(object);
      const StepInstance* instance = t->ifc.Find(storey);
      for (const auto& [column, position] : storeyColumns) {
        const std::string expected = instance ? PlainValue(Arg(*instance, position)) : std::string();
        const std::string& cell = row[column];
        if (expected.empty() ? cell.empty() : SameValue(cell, expected)) continue;
        findings.Add(label + " " + c.report.header[column] + ": '" + cell + "', the file gives " +
                     (instance ? "storey #" + std::to_string(storey) + " '" + expected + "'" : std::string("no storey")));
      }
    });
    findings.Expect();
  }
}

// The quantity columns in a report: the area, length and volume columns in a row.
int QuantityBlock(const Report& report, const QuantityColumns& columns) {
  if (columns.names.empty()) return -1;
  const auto at = std::search(report.header.begin(), report.header.end(), columns.names.begin(), columns.names.end());
  return at == report.header.end() ? -1 : static_cast<int>(at - report.header.begin());
}

TakeoffConfig ShippedConfig() {
  TakeoffConfig config;
  config.ranks = ReadRanks();
  for (const SourceRank& rank : config.ranks) {
    EXPECT_TRUE(rank.kind == "quantities" || rank.kind == "properties" || rank.kind == "type-properties")
        << "QTO-QuantitySourceRanks.txt: kind " << rank.kind;
  }
  for (const std::string& line : DataLines("QTO-PSetsToRead.txt")) config.psetsToRead.insert(line);
  return config;
}

// Each quantity cell holds a value of the highest-ranked source that supplies its column, or
// nothing when no listed source does.
TEST_P(TakeoffReading, QuantitiesComeFromTheHighestRankedSource) {
  const TakenOff* t = sample_;
  const TakeoffConfig config = ShippedConfig();
  ASSERT_FALSE(config.ranks.empty()) << "no ranks in QTO-QuantitySourceRanks.txt";
  for (const ReportCase& c : ReportsOf(*t)) {
    const QuantityColumns columns(c.quantityKind);
    const int first = QuantityBlock(c.report, columns);
    ASSERT_GE(first, 0) << c.report.name << " lacks the quantity columns in their configured order";
    Findings findings(std::string(GetParam()) + " " + c.report.name + " quantity values");
    ForEachRow(*t, c.report, [&](const std::vector<std::string>& row, uint64_t object, const std::string& label) {
      const auto supplies = SuppliesOf(t->ifc, object, config, columns);
      for (size_t k = 0; k < columns.names.size(); ++k) {
        const std::string& cell = row[static_cast<size_t>(first) + k];
        const std::vector<Supply> winners = Winners(supplies[k]);
        if (winners.empty()) {
          if (!cell.empty()) findings.Add(label + " " + columns.names[k] + ": '" + cell + "', no listed source supplies it");
          continue;
        }
        if (std::any_of(winners.begin(), winners.end(), [&](const Supply& s) { return SameValue(cell, s.value); })) continue;
        std::string offered;
        for (const Supply& s : supplies[k]) offered += " " + s.set + "(rank " + std::to_string(s.rank) + ")=" + s.value;
        findings.Add(label + " " + columns.names[k] + ": '" + cell + "', expected " + winners.front().value + " of " +
                     winners.front().set + "; offered:" + offered);
      }
    });
    findings.Expect();
  }
}

std::set<std::string> SourceNames(const std::string& cell) {
  std::set<std::string> names;
  if (cell.empty()) return names;
  for (size_t start = 0;;) {
    const size_t end = cell.find("; ", start);
    names.insert(Unquoted(cell.substr(start, end == std::string::npos ? std::string::npos : end - start)));
    if (end == std::string::npos) return names;
    start = end + 2;
  }
}

std::string Joined(const std::set<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : "; ") + name;
  return text;
}

// QuantitySource names exactly the sets whose values won the row's quantity columns.
TEST_P(TakeoffReading, QuantitySourceNamesTheSuppliersOfTheValues) {
  const TakenOff* t = sample_;
  const TakeoffConfig config = ShippedConfig();
  for (const ReportCase& c : ReportsOf(*t)) {
    const QuantityColumns columns(c.quantityKind);
    const int sourceColumn = c.report.Column("QuantitySource");
    ASSERT_GE(sourceColumn, 0) << c.report.name << " has no QuantitySource column";
    Findings findings(std::string(GetParam()) + " " + c.report.name + " QuantitySource");
    ForEachRow(*t, c.report, [&](const std::vector<std::string>& row, uint64_t object, const std::string& label) {
      const auto supplies = SuppliesOf(t->ifc, object, config, columns);
      const std::set<std::string> reported = SourceNames(row[static_cast<size_t>(sourceColumn)]);
      // Within a rank any supplier of a column may have won it; each column needs one of its
      // winners named, and each name must have won a column.
      std::set<std::string> possible;
      std::string missing;
      for (size_t k = 0; k < columns.names.size(); ++k) {
        std::set<std::string> winners;
        for (const Supply& s : Winners(supplies[k])) winners.insert(s.set);
        possible.insert(winners.begin(), winners.end());
        if (!winners.empty() && std::none_of(winners.begin(), winners.end(), [&](const std::string& n) { return reported.count(n) > 0; })) {
          missing += " " + columns.names[k] + " from " + Joined(winners) + ";";
        }
      }
      std::string extra;
      for (const std::string& name : reported) {
        if (!possible.count(name)) extra += " " + name + ";";
      }
      if (missing.empty() && extra.empty()) return;
      findings.Add(label + ": '" + row[static_cast<size_t>(sourceColumn)] + "'" + (missing.empty() ? "" : ", not named:" + missing) +
                   (extra.empty() ? "" : ", named but won nothing:" + extra));
    });
    findings.Expect();
  }
}

// PartOf holds the GlobalId cell of the row of the object's aggregate, when it has one in the
// same report.
TEST_P(TakeoffReading, PartOfNamesTheAggregateRow) {
  const TakenOff* t = sample_;
  for (const ReportCase& c : ReportsOf(*t)) {
    const int partOfColumn = c.report.Column("PartOf");
    const int idColumn = c.report.Column("GlobalId");
    ASSERT_GE(partOfColumn, 0) << c.report.name << " has no PartOf column";
    ASSERT_GE(idColumn, 0) << c.report.name << " has no GlobalId column";
    std::unordered_map<uint64_t, std::string> rowIdCells;
    ForEachRow(*t, c.report, [&](const std::vector<std::string>& row, uint64_t object, const std::string&) {
      rowIdCells[object] = row[static_cast<size_t>(idColumn)];
    });
    Findings findings(std::string(GetParam()) + " " + c.report.name + " PartOf");
    ForEachRow(*t, c.report, [&](const std::vector<std::string>& row, uint64_t object, const std::string& label) {
      const auto whole = t->ifc.aggregatedBy.find(object);
      const auto wholeRow = whole == t->ifc.aggregatedBy.end() ? rowIdCells.end() : rowIdCells.find(whole->second);
      const std::string expected = wholeRow == rowIdCells.end() ? std::string() : wholeRow->second;
      const std::string& cell = row[static_cast<size_t>(partOfColumn)];
      if (cell != expected) findings.Add(label + ": '" + cell + "', expected '" + expected + "'");
    });
    findings.Expect();
  }
}

// ---- Materials ----

// The material names a material select stands for, in order: a layer set's layers (a layer
// without a material "(no material)"), a profile set's profiles and a constituent set's
// constituents by their material, a list's materials, a single material.
std::vector<std::string> MaterialNames(const IfcReading& ifc, uint64_t id, int depth = 0) {
  const StepInstance* instance = ifc.Find(id);
  if (!instance || depth > 4) return {};
  const std::string& entity = instance->entity;
  const auto materialOf = [&](const StepValue& ref) {
    const StepInstance* material = ref.kind == StepValue::Kind::Ref ? ifc.Find(ref.ref) : nullptr;
    return material && material->entity == "IFCMATERIAL" ? TextOf(Arg(*material, 0)) : std::string("(no material)");
  };
  // Where each kind of part names its material.
  static const std::map<std::string, size_t> kPartMaterial = {{"IFCMATERIALLAYER", 0},
                                                              {"IFCMATERIALLAYERWITHOFFSETS", 0},
                                                              {"IFCMATERIALPROFILE", 2},
                                                              {"IFCMATERIALPROFILEWITHOFFSETS", 2},
                                                              {"IFCMATERIALCONSTITUENT", 2}};
  // Where each set lists its parts, and where a usage names its set.
  static const std::map<std::string, size_t> kSetParts = {
      {"IFCMATERIALLAYERSET", 0},
      {"IFCMATERIALPROFILESET", 2},
      {"IFCMATERIALCONSTITUENTSET", 2},
      {"IFCMATERIALLIST", 0}};
  static const std::map<std::string, size_t> kUsageSet = {{"IFCMATERIALLAYERSETUSAGE", 0},
                                                          {"IFCMATERIALPROFILESETUSAGE", 0},
                                                          {"IFCMATERIALPROFILESETUSAGETAPERING", 0}};
  if (entity == "IFCMATERIAL") return {TextOf(Arg(*instance, 0))};
  if (const auto part = kPartMaterial.find(entity); part != kPartMaterial.end())
    return {materialOf(Arg(*instance, part->second))};
  if (const auto usage = kUsageSet.find(entity); usage != kUsageSet.end())
    return MaterialNames(ifc, Arg(*instance, usage->second).ref, depth + 1);
  std::vector<std::string> names;
  if (const auto set = kSetParts.find(entity); set != kSetParts.end())
    for (const uint64_t item : RefsOf(Arg(*instance, set->second)))
      for (std::string& name : MaterialNames(ifc, item, depth + 1)) names.push_back(std::move(name));
  return names;
}

std::string JoinedNames(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : " / ") + name;
  return joined;
}

// The Material cells an element may rightly have: those of each association of its own, else of
// its type's; several where the file associates it more than once.
std::set<std::string> ExpectedMaterials(const IfcReading& ifc,
                                        const std::unordered_map<uint64_t, std::vector<uint64_t>>& associated,
                                        uint64_t object) {
  auto own = associated.find(object);
  if (own == associated.end()) {
    const auto type = ifc.typeOf.find(object);
    if (type != ifc.typeOf.end()) own = associated.find(type->second);
  }
  std::set<std::string> cells;
  if (own == associated.end()) return {""};
  for (const uint64_t material : own->second) cells.insert(JoinedNames(MaterialNames(ifc, material)));
  return cells;
}

// Every element's Material cell is what its associations in the file name; the share of elements
// with a material is printed for the record.
TEST_P(TakeoffReading, MaterialNamesAreTheFilesAssociations) {
  const TakenOff* t = sample_;
  std::unordered_map<uint64_t, std::vector<uint64_t>> associated;  // object -> material selects
  for (const auto& [id, instance] : t->ifc.instances)
    if (instance.entity == "IFCRELASSOCIATESMATERIAL")
      for (const uint64_t object : RefsOf(Arg(instance, 4))) associated[object].push_back(Arg(instance, 5).ref);
  const Report& report = t->elements;
  const int materialColumn = report.Column("Material");
  ASSERT_GE(materialColumn, 0) << report.name << " has no Material column";
  Findings findings(std::string(GetParam()) + " Material");
  size_t rows = 0;
  size_t withMaterial = 0;
  ForEachRow(*t, report, [&](const std::vector<std::string>& row, uint64_t object, const std::string& label) {
    const std::string cell = Unquoted(row[static_cast<size_t>(materialColumn)]);
    const std::set<std::string> expected = ExpectedMaterials(t->ifc, associated, object);
    ++rows;
    withMaterial += !cell.empty();
    // A name a spreadsheet would take for a formula is written with an apostrophe first.
    const bool shielded = cell.starts_with('\'') && expected.count(cell.substr(1));
    if (!expected.count(cell) && !shielded)
      findings.Add(label + ": '" + cell + "', expected '" + *expected.begin() + "'");
  });
  findings.Expect();
  EXPECT_GT(withMaterial, 0u) << "every shared sample associates materials";
  std::printf("%s: %zu of %zu element rows with a material (%.1f %%)\n", GetParam(), withMaterial, rows,
              rows ? 100.0 * static_cast<double>(withMaterial) / static_cast<double>(rows) : 0.0);
}

// The layers of a wall or slab with a net volume add up to it, within 0.5 %.
TEST_P(TakeoffReading, LayerVolumesAddUpToTheElementsNetVolume) {
  const TakenOff* t = sample_;
  const Report& elements = t->elements;
  const Report& materials = t->materials;
  ASSERT_FALSE(materials.header.empty()) << "no material report";
  const int id = elements.Column("GlobalId");
  int netVolume = -1;
  for (size_t c = 0; c < elements.header.size() && netVolume < 0; ++c)
    if (elements.header[c].starts_with("NetVolume")) netVolume = static_cast<int>(c);
  const int partId = materials.Column("GlobalId");
  const int partKind = materials.Column("Part");
  int partVolume = -1;
  for (size_t c = 0; c < materials.header.size() && partVolume < 0; ++c)
    if (materials.header[c].starts_with("Volume")) partVolume = static_cast<int>(c);
  ASSERT_GE(id, 0);
  ASSERT_GE(netVolume, 0) << "no NetVolume column";
  ASSERT_GE(partId, 0);
  ASSERT_GE(partKind, 0);
  ASSERT_GE(partVolume, 0);
  std::map<std::string, double> layerSums;
  for (const std::vector<std::string>& row : materials.rows) {
    double volume = 0;
    if (row.size() > static_cast<size_t>(partVolume) && row[static_cast<size_t>(partKind)] == "layer" &&
        AsNumber(row[static_cast<size_t>(partVolume)], volume))
      layerSums[row[static_cast<size_t>(partId)]] += volume;
  }
  Findings findings(std::string(GetParam()) + " layer volumes");
  size_t layered = 0;
  double worst = 0;
  const int cls = elements.Column("Bldg Element");
  for (const std::vector<std::string>& row : elements.rows) {
    if (row.size() <= static_cast<size_t>(netVolume)) continue;
    const std::string& entity = row[static_cast<size_t>(cls)];
    if (!entity.starts_with("IfcWall") && !entity.starts_with("IfcSlab")) continue;
    const auto sum = layerSums.find(row[static_cast<size_t>(id)]);
    double volume = 0;
    if (sum == layerSums.end() || !AsNumber(CellValue(row[static_cast<size_t>(netVolume)]), volume) || volume <= 0)
      continue;
    ++layered;
    const double off = std::fabs(sum->second - volume) / volume;
    worst = std::max(worst, off);
    if (off > 0.005)
      findings.Add(row[static_cast<size_t>(id)] + ": layers " + std::to_string(sum->second) + ", net volume " +
                   std::to_string(volume));
  }
  findings.Expect();
  std::printf("%s: %zu layered walls and slabs with a net volume, layers off by at most %.2g %%\n", GetParam(),
              layered, 100 * worst);
}

INSTANTIATE_TEST_SUITE_P(Shared, TakeoffReading, ::testing::ValuesIn(kSamples),
                         [](const ::testing::TestParamInfo<const char*>& info) { return TestNameOfModel(info.param); });

}  // namespace
}  // namespace qto::test
