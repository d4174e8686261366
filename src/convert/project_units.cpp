/*
 * Works out the size and symbol of a model's units and writes them as a table and a log line.
 * ResolveUnits converts the instances of a few unit classes into named cells, and UnitResolver
 * follows the references from a unit to its conversion factor and on to the unit beneath. The
 * project's units fill one slot per kind, missing area and volume units come from the length slot,
 * and the remaining units follow. WriteUnitsFile and UnitsLogLine take that list as it is, so its
 * order and its use values decide what they show.
 */
#include "convert/project_units.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "text/files.h"
#include "text/quantity_kinds.h"
#include "text/measure_text.h"

namespace qto::convert {

namespace {

struct SIPrefix {
  // Compared with the whole Prefix cell, case included.
  std::string_view name;
  std::string_view symbol;
  double factor;
};

constexpr std::array<SIPrefix, 16> kPrefixes{{
    {"EXA", "E", 1e18}, {"PETA", "P", 1e15}, {"TERA", "T", 1e12}, {"GIGA", "G", 1e9},
    {"MEGA", "M", 1e6}, {"KILO", "k", 1e3}, {"HECTO", "h", 1e2}, {"DECA", "da", 1e1},
    {"DECI", "d", 1e-1}, {"CENTI", "c", 1e-2}, {"MILLI", "m", 1e-3}, {"MICRO", "µ", 1e-6},
    {"NANO", "n", 1e-9}, {"PICO", "p", 1e-12}, {"FEMTO", "f", 1e-15}, {"ATTO", "a", 1e-18},
}};

// The SI units the take-off measures in; the prefix scales the base unit before the power.
struct SIName {
  std::string_view name;
  std::string_view symbol;  // of the base unit
  std::string_view power;   // written after the symbol
  // The prefix factor is raised to this power: a square millimetre is 0.001² = 1e-6 m², not 0.001.
  int exponent;
  // Mass is measured in kg, so GRAM starts at 0.001 and KILO brings it to 0.001 × 1000 = 1, with
  // the symbol "kg".
  double base;  // the unprefixed unit in m, m², m³ or kg
};

constexpr std::array<SIName, 4> kSINames{{
    {"METRE", "m", "", 1, 1},
    {"SQUARE_METRE", "m", "²", 2, 1},
    {"CUBIC_METRE", "m", "³", 3, 1},
    {"GRAM", "g", "", 1, 1e-3},
}};

// Conversion-based units by the names exporters give them (compared without case, blanks or
// underscores): the symbol, and the size used when the file's own conversion factor cannot be read.
struct KnownUnit {
  // Has to be written as KeyOfName returns it, in upper case and without separators, or the lookup
  // cannot match it.
  std::string_view name;
  std::string_view symbol;
  double toSI;
};

constexpr std::array<KnownUnit, 17> kKnownUnits{{
    {"FOOT", "ft", 0.3048},
    {"INCH", "in", 0.0254},
    {"YARD", "yd", 0.9144},
    {"MILE", "mi", 1609.344},
    {"SQUAREFOOT", "ft²", 0.09290304},
    {"SQUAREINCH", "in²", 0.00064516},
    {"SQUAREYARD", "yd²", 0.83612736},
    {"SQUAREMILE", "mi²", 2589988.110336},
    {"ACRE", "acre", 4046.8564224},
    {"CUBICFOOT", "ft³", 0.028316846592},
    {"CUBICINCH", "in³", 0.000016387064},
    {"CUBICYARD", "yd³", 0.764554857984},
    {"LITRE", "l", 0.001},
    {"GALLONUS", "gal", 0.003785411784},
    {"POUND", "lb", 0.45359237},
    {"OUNCE", "oz", 0.028349523125},
    {"TONNE", "t", 1000},
}};

// The unit types of the take-off's kinds, in the order the units file lists the project's.
constexpr std::array<std::string_view, kUnitKinds.size()> kUnitTypes = [] {
  std::array<std::string_view, kUnitKinds.size()> types{};
  // Index k means the same kind here, in kUnitKinds and in the project slots of ResolveUnits.
  for (size_t k = 0; k < kUnitKinds.size(); ++k) types[k] = RowOf(kUnitKinds[k])->unitType;
  return types;
}();
static_assert(RowOf(kUnitKinds[0])->lengthPower == 1, "the length unit comes first: the others derive from it");

std::string KeyOfName(std::string_view name) {
  std::string key;
  for (char c : name) {
    // Hyphens and apostrophes go too: "square-foot" and "Square Foot" both give SQUAREFOOT. A
    // plural such as FEET matches no known unit and depends on the file's own factor.
    if (c == ' ' || c == '_' || c == '\'' || c == '-') continue;
    key += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  return key;
}

// The cells of one converted instance, by field name.
struct UnitInstance {
  std::string id;
  std::unordered_map<std::string, std::string> cells;
  std::string_view operator[](const std::string& field) const {
    // A field the instance does not have reads as empty, so callers need no test for it. The view
    // points into cells and lasts no longer than the instance.
    const auto it = cells.find(field);
    return it == cells.end() ? std::string_view() : std::string_view(it->second);
  }
};

using Instances = std::unordered_map<std::string, std::vector<UnitInstance>>;  // by class

// Units of other classes, such as IfcDerivedUnit, are not converted, so a reference to one finds
// nothing and is passed over.
constexpr std::array<std::string_view, 6> kUnitClasses{"IfcProject",         "IfcUnitAssignment",
                                                        "IfcSIUnit",          "IfcConversionBasedUnit",
                                                        "IfcConversionBasedUnitWithOffset", "IfcMeasureWithUnit"};

Instances ConvertedUnitInstances(const ConversionTables& tables) {
  Instances instances;
  AttributeEncoder encoder(tables.ifcClassItemList, tables.ifcIdAndClassList, tables.substitution);
  std::string row;
  for (const TifcClassItem& item : tables.ifcClassItemList) {
    if (std::find(kUnitClasses.begin(), kUnitClasses.end(), item.IfcClass) == kUnitClasses.end()) continue;
    // This makes an entry even for a class without instances, which is why ProjectUnitIds tests
    // for an empty list as well as a missing one.
    std::vector<UnitInstance>& list = instances[item.IfcClass];
    if (!list.empty()) continue;  // a class listed twice
    for (const TifcInstance& instance : item.instances) {
      ConvertIfcContentToCSV(item, instance, encoder, row);
      UnitInstance unit;
      // A view of row, which the next instance uses again, so the id and the cells are copied out
      // of it.
      std::string_view rest = row;
      size_t tab = rest.find('\t');
      unit.id = std::string(rest.substr(0, tab));
      for (const TifcField& field : item.fields) {
        // Once no tab is left, the remaining fields read as empty. Without the test npos + 1 would
        // wrap to 0 and give the last cell to the later fields as well.
        rest = tab == std::string_view::npos ? std::string_view() : rest.substr(tab + 1);
        tab = rest.find('\t');
        unit.cells[field.fieldname] = std::string(rest.substr(0, tab));
      }
      list.push_back(std::move(unit));
    }
  }
  return instances;
}

// The ids of a reference cell: "IfcSIUnit 12" or "(2) IfcSIUnit 12 13   (1) IfcConversionBasedUnit 20".
std::vector<std::string> ReferencedIds(std::string_view cell) {
  std::vector<std::string> ids;
  while (!cell.empty()) {
    const size_t blank = cell.find(' ');
    const std::string_view token = cell.substr(0, blank);
    cell = blank == std::string_view::npos ? std::string_view() : cell.substr(blank + 1);
    // Class names and counts such as "(2)" fail the digit test, which leaves 12, 13 and 20 of the
    // longer example. Blanks in a row give empty tokens, which all_of alone would accept.
    if (!token.empty() && std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; }))
      ids.emplace_back(token);
  }
  return ids;
}

std::string_view Unquoted(std::string_view text) {
  // A lone quote is both front and back, and size() - 2 would wrap, hence the minimum of two
  // characters.
  if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') return text.substr(1, text.size() - 2);
  return text;
}

// Finds units by instance id and works out their size in SI units. It keeps pointers into the
// Instances it is given, so that map has to outlive it and stay unchanged.
class UnitResolver {
 public:
  explicit UnitResolver(const Instances& instances) {
    for (const auto& [cls, list] : instances)
      for (const UnitInstance& unit : list) byId_.emplace(unit.id, Entry{&cls, &unit});
  }

  // The unit of that id, when it is a unit of a kind the take-off measures and its size is known.
  std::optional<StatedUnit> Resolve(const std::string& id, int depth = 0) const {
    const auto it = byId_.find(id);
    // Each conversion factor followed adds one to depth; a foot stated in metres reaches 1. The
    // limit ends the recursion when a factor leads back to its own unit.
    if (it == byId_.end() || depth > 8) return std::nullopt;
    const UnitInstance& unit = *it->second.unit;
    const std::string& cls = *it->second.cls;
    StatedUnit stated;
    stated.id = id;
    // Taken as the file states it and not checked here: ResolveUnits drops the types the take-off
    // does not use. The use stays empty for the caller to fill in.
    stated.type = std::string(unit["UnitType"]);
    if (cls == "IfcSIUnit") {
      const auto name = std::find_if(kSINames.begin(), kSINames.end(),
                                     [&](const SIName& n) { return n.name == unit["Name"]; });
      // Other SI units, such as RADIAN or SECOND, end here.
      if (name == kSINames.end()) return std::nullopt;
      double factor = name->base;
      std::string symbol;
      const auto prefix = std::find_if(kPrefixes.begin(), kPrefixes.end(),
                                       [&](const SIPrefix& p) { return p.name == unit["Prefix"]; });
      if (prefix != kPrefixes.end()) {
        // MILLI with CUBIC_METRE gives 0.001³ = 1e-9 and the symbol "mm³".
        factor *= std::pow(prefix->factor, name->exponent);
        symbol = prefix->symbol;
      }
      stated.symbol = symbol + std::string(name->symbol) + std::string(name->power);
      stated.toSI = factor;
      return stated;
    }
    if (cls == "IfcConversionBasedUnit" || cls == "IfcConversionBasedUnitWithOffset") {
      const std::string name(Unquoted(unit["Name"]));
      const std::string key = KeyOfName(name);
      const auto known = std::find_if(kKnownUnits.begin(), kKnownUnits.end(),
                                      [&](const KnownUnit& k) { return k.name == key; });
      // The key serves the lookup alone; a unit not in the table shows its name as the file writes
      // it.
      stated.symbol = known != kKnownUnits.end() ? std::string(known->symbol) : name;
      // The file's own factor goes before the table's: an inch stated as 25.4 mm gets 25.4 × 0.001
      // = 0.0254. A unit with neither is given up, as a made-up size would falsify the values
      // converted with it.
      if (const std::optional<double> factor = FactorOf(unit["ConversionFactor"], depth))
        stated.toSI = *factor;
      else if (known != kKnownUnits.end())
        stated.toSI = known->toSI;
      else
        return std::nullopt;
      return stated;
    }
    return std::nullopt;
  }

 private:
  struct Entry {
    const std::string* cls;
    const UnitInstance* unit;
  };

  // A conversion factor: the measure's value times the size of its unit.
  std::optional<double> FactorOf(std::string_view reference, int depth) const {
    const std::vector<std::string> ids = ReferencedIds(reference);
    if (ids.size() != 1) return std::nullopt;
    const auto it = byId_.find(ids.front());
    if (it == byId_.end() || *it->second.cls != "IfcMeasureWithUnit") return std::nullopt;
    double value = 0;
    // Zero or less is no size for a unit; Resolve then falls back on the table.
    if (!ParseMeasure((*it->second.unit)["ValueComponent"], value) || value <= 0) return std::nullopt;
    const std::vector<std::string> unitIds = ReferencedIds((*it->second.unit)["UnitComponent"]);
    if (unitIds.size() != 1) return std::nullopt;
    const std::optional<StatedUnit> unit = Resolve(unitIds.front(), depth + 1);
    if (!unit) return std::nullopt;
    return value * unit->toSI;
  }

  // By instance id; when an id comes twice, the entry met first stays.
  std::unordered_map<std::string, Entry> byId_;
};

bool IsTakeOffUnitType(std::string_view type) {
  return std::find(kUnitTypes.begin(), kUnitTypes.end(), type) != kUnitTypes.end();
}

// The ids of the project's unit assignment: the one its UnitsInContext names, else the first.
std::vector<std::string> ProjectUnitIds(const Instances& instances) {
  const auto assignments = instances.find("IfcUnitAssignment");
  // Without an assignment no unit is the project's, and ResolveUnits lists what it finds with an
  // empty use.
  if (assignments == instances.end() || assignments->second.empty()) return {};
  // The first assignment stands unless the first project names a single one that is found; several
  // names or an unknown id leave it in place.
  const UnitInstance* chosen = &assignments->second.front();
  if (const auto projects = instances.find("IfcProject"); projects != instances.end() && !projects->second.empty()) {
    const std::vector<std::string> named = ReferencedIds(projects->second.front()["UnitsInContext"]);
    for (const UnitInstance& assignment : assignments->second)
      if (named.size() == 1 && assignment.id == named.front()) chosen = &assignment;
  }
  return ReferencedIds((*chosen)["Units"]);
}

// 15 significant digits: a factor computed from two (25.4 mm) is written as the product meant.
void AppendFactor(double value, std::string& out) {
  char buffer[40];
  // A cubic millimetre comes out as "1e-09", whatever the locale. Fifteen digits with sign, point
  // and exponent fit well within 40 characters, so ec needs no test.
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  out.append(buffer, end);
}

}  // namespace

std::vector<StatedUnit> ResolveUnits(const ConversionTables& tables) {
  const Instances instances = ConvertedUnitInstances(tables);
  const UnitResolver resolver(instances);

  // One slot per kind, with length in slot 0, which the derivation below relies on.
  std::array<std::optional<StatedUnit>, kUnitTypes.size()> project;
  for (const std::string& id : ProjectUnitIds(instances)) {
    std::optional<StatedUnit> unit = resolver.Resolve(id);
    if (!unit) continue;
    const auto type = std::find(kUnitTypes.begin(), kUnitTypes.end(), unit->type);
    // The first unit of a kind wins. A second one is not lost: the last loop lists it with an
    // empty use.
    if (type == kUnitTypes.end() || project[type - kUnitTypes.begin()]) continue;
    unit->use = "project";
    project[type - kUnitTypes.begin()] = std::move(unit);
  }
  // Area and volume from the length unit, as IFC reads a model that states none: the symbol gets
  // the power the SI symbol has ("m²" is "m" and "²").
  if (const std::optional<StatedUnit> length = project[0]) {
    const QuantityKindRow& lengthRow = *RowOf(kUnitKinds[0]);
    for (size_t k = 1; k < kUnitKinds.size(); ++k) {
      const QuantityKindRow& row = *RowOf(kUnitKinds[k]);
      // A unit the project states is kept, and mass, whose length power is 0, cannot be derived
      // from a length.
      if (project[k] || row.lengthPower < 2) continue;
      const std::string_view power = row.siSymbol.substr(lengthRow.siSymbol.size());
      // With "ft" at 0.3048, area becomes "ft²" at 0.3048² = 0.09290304 and volume "ft³" at
      // 0.3048³. The id is empty, as no instance stands behind the unit.
      project[k] = StatedUnit{"", std::string(row.unitType), length->symbol + std::string(power),
                              std::pow(length->toSI, row.lengthPower), "derived"};
    }
  }

  std::vector<StatedUnit> units;
  // Empty slots are left out, so a position in units does not tell the kind; the type does.
  for (const std::optional<StatedUnit>& unit : project)
    if (unit) units.push_back(*unit);
  for (std::string_view cls : {"IfcSIUnit", "IfcConversionBasedUnit", "IfcConversionBasedUnitWithOffset"}) {
    const auto list = instances.find(std::string(cls));
    if (list == instances.end()) continue;
    for (const UnitInstance& instance : list->second) {
      if (!IsTakeOffUnitType(instance["UnitType"])) continue;
      // The project's units are in the list already and would otherwise come a second time with an
      // empty use.
      if (std::any_of(units.begin(), units.end(), [&](const StatedUnit& u) { return u.id == instance.id; })) continue;
      // A unit whose size cannot be found is left out without a message.
      if (std::optional<StatedUnit> unit = resolver.Resolve(instance.id)) units.push_back(std::move(*unit));
    }
  }
  return units;
}

void WriteUnitsFile(const std::vector<StatedUnit>& units, const std::string& folder) {
  SafeFileWriter writer(folder + std::string(kUnitsFileName));
  // Counts the unit rows alone, not the heading: three units give "_Units(3)".
  std::string line = "_Units(" + std::to_string(units.size()) + ")";
  writer.WriteLine(line);
  writer.WriteLine("ID\tUnitType\tSymbol\tFactorToSI\tUse");
  for (const StatedUnit& unit : units) {
    // The cells follow the order of the heading. A derived unit leaves its ID cell empty, but the
    // tab stays, so the columns still line up.
    line = unit.id + '\t' + unit.type + '\t' + unit.symbol + '\t';
    AppendFactor(unit.toSI, line);
    line += '\t';
    line += unit.use;
    writer.WriteLine(line);
  }
  writer.Commit();
}

std::string UnitsLogLine(const std::vector<StatedUnit>& units) {
  std::string line;
  std::string derived;
  for (const StatedUnit& unit : units) {
    // The line names the powers of length; a mass unit goes without saying.
    const QuantityKindRow* row = RowOfUnitType(unit.type);
    // An empty use marks a unit outside the project's set, which would only lengthen the line.
    if (unit.use.empty() || !row || row->lengthPower == 0) continue;
    const std::string_view kind = row->name;
    line += (line.empty() ? "units: " : ", ") + std::string(kind) + " " + unit.symbol;
    if (unit.use == "derived") derived += (derived.empty() ? "" : ", ") + std::string(kind);
  }
  // Reached as well when the project states a mass unit alone, or when the units listed all have
  // an empty use.
  if (line.empty()) return "units: none stated";
  if (!derived.empty()) line += " (" + derived + " from the length unit)";
  return line;
}

}  // namespace qto::convert
