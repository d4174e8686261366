/*
 * Splits the quantities of each building element over its material parts and writes one CSV line
 * per part. The measure resolves the quantity columns once and then turns one element at a time
 * into lines; the fields object turns each line into texts in the order of the header. NaN stands
 * for a missing number: it passes through the arithmetic, decides whether a line gets a reason and
 * ends as an empty field. Lines point into the model's materials, so the model must outlive them
 * unchanged.
 */
#include "report/material_report.h"

#include <cmath>

#include "model/placement.h"
#include "report/csv_field.h"
#include "report/report_lines.h"
#include "report/takeoff_reports.h"
#include "text/files.h"
#include "text/measure_text.h"

namespace qto::report {

namespace {

constexpr size_t kNone = static_cast<size_t>(-1);

// The value indexes of the quantity columns of the names (prefix and fieldname), in order of
// preference.
std::vector<size_t> QuantityIndexes(const TifcHead& head, std::initializer_list<std::string_view> names) {
  // Names are the outer loop, so the result follows the given preference and not the table: with
  // NetVolume in column 7 and Volume in column 2, column 7 comes first. A name the head lacks adds
  // nothing.
  std::vector<size_t> indexes;
  for (const std::string_view name : names)
    for (size_t j = 0; j < head.size(); ++j)
      if (head[j].prefix + head[j].fieldname == name) indexes.push_back(QuantityValueIndex(j));
  return indexes;
}

// Here the position in the head is itself the index into a row's values, without
// QuantityValueIndex. Of equal fieldnames the first wins.
size_t DataColumn(const TifcHead& head, std::string_view name) {
  for (size_t k = 0; k < head.size(); ++k)
    if (head[k].fieldname == name) return k;
  return kNone;
}

// A row may be shorter than its head, so the index is checked against the row too. Text that does
// not parse counts as missing.
double ValueOf(const TifcRow& row, size_t k) {
  double value = kNoMeasure;
  if (k == kNone || k >= row.values.size()) return kNoMeasure;
  return ParseMeasure(row.values[k].value.view(), value) ? value : kNoMeasure;
}

// The first of the columns that holds a number.
double FirstValueOf(const TifcRow& row, const std::vector<size_t>& indexes) {
  // The fallback is made per row: an element whose NetVolume cell holds no number takes Volume,
  // then GrossVolume. A zero is a number and ends the search.
  for (const size_t k : indexes) {
    const double value = ValueOf(row, k);
    if (!std::isnan(value)) return value;
  }
  return kNoMeasure;
}

// The view points into the row's cell and is valid only while that cell stays unchanged.
std::string_view CellOf(const TifcRow& row, size_t k) {
  return k != kNone && k < row.values.size() ? row.values[k].value.view() : std::string_view();
}

std::string Formatted(double value) { return std::isnan(value) ? std::string() : FormatMeasure(value); }

// The empty row is static because a reference to it is returned; CellOf then yields an empty text
// for it.
const TifcRow& QuantityRowOf(const ProjectModel& model, size_t e) {
  static const TifcRow kNoRow;
  return e < model.BldgElementQuantity.size() ? model.BldgElementQuantity[e] : kNoRow;
}

}  // namespace

std::string MaterialQTOPath(const ProjectModel& model) { return model.prjdir + kMaterialQTOFileName; }

// The indexes are fixed here, so the quantity head must not change while the object is in use.
MaterialMeasure::MaterialMeasure(const ProjectModel& model)
    : model_(model),
      netVolume_(QuantityIndexes(model.CombBldgElementQuantityHead, {"NetVolume", "Volume", "GrossVolume"})),
      sideArea_(QuantityIndexes(model.CombBldgElementQuantityHead,
                                {"NetSideArea", "NetArea", "Area", "GrossSideArea", "GrossArea"})),
      length_(QuantityIndexes(model.CombBldgElementQuantityHead, {"Length"})) {}

std::vector<MaterialLine> MaterialLines(const ProjectModel& model) {
  const MaterialMeasure measure(model);
  std::vector<MaterialLine> lines;
  for (size_t e = 0; e < model.elementMaterials.size(); ++e) measure.Lines(e, lines);
  return lines;
}

// Adds to the lines already there, and adds nothing for an element outside either table.
void MaterialMeasure::Lines(size_t e, std::vector<MaterialLine>& lines) const {
  const ProjectModel& model = model_;
  const double lengthToSI = model.units.of(QuantityKind::Length).toSI;
  const double areaToSI = model.units.of(QuantityKind::Area).toSI;
  const double volumeToSI = model.units.of(QuantityKind::Volume).toSI;
  if (e >= model.elementMaterials.size() || e >= model.BldgElementQuantity.size()) return;
  const ElementMaterials& materials = model.elementMaterials[e];
  const TifcRow& quantities = model.BldgElementQuantity[e];
  const double volume = FirstValueOf(quantities, netVolume_);
  const double area = FirstValueOf(quantities, sideArea_);
  const double total = materials.TotalThicknessSI();
  // Counted before the main loop because a profile's share depends on how many profiles there are.
  size_t profiles = 0;
  for (const MaterialPart& part : materials.parts) profiles += part.kind == MaterialPartKind::Profile;
  for (const MaterialPart& part : materials.parts) {
    MaterialLine line;
    line.element = e;
    line.part = &part;
    switch (part.kind) {
      case MaterialPartKind::Layer:
        line.area = area;
        // Thickness is held in SI and shown in the project's unit: 0.2 m becomes 200 in a project
        // in millimetres.
        if (!std::isnan(part.thicknessSI)) line.thickness = part.thicknessSI / lengthToSI;
        if (total > 0 && !std::isnan(part.thicknessSI)) line.share = part.thicknessSI / total;
        // With a volume of 6 and layers of 0.2 and 0.1, the first layer has share 2/3 and volume
        // 4.
        if (!std::isnan(volume) && !std::isnan(line.share)) {
          line.volume = volume * line.share;
        } else if (!std::isnan(area) && !std::isnan(part.thicknessSI)) {
          // Without a usable volume and share, area times thickness is worked out in SI and
          // converted back: 10 m2 by 0.2 m gives 2 m3.
          line.volume = area * areaToSI * part.thicknessSI / volumeToSI;
        } else {
          line.reason = "no volume nor area of the element";
        }
        break;
      case MaterialPartKind::Profile:
        line.length = FirstValueOf(quantities, length_);
        // Only a lone profile can take the whole volume; several would each claim it and the sum
        // would be too large.
        if (profiles == 1) {
          line.share = 1;
          line.volume = volume;
        }
        if (std::isnan(line.volume)) line.reason = profiles == 1 ? "no volume of the element" : "several profiles";
        break;
      case MaterialPartKind::Constituent:
        line.share = part.fraction;
        // A missing element volume makes the product NaN, which the next test turns into a reason.
        if (!std::isnan(part.fraction)) line.volume = volume * part.fraction;
        if (std::isnan(line.volume))
          line.reason = std::isnan(part.fraction) ? "no fraction of the constituent" : "no volume of the element";
        break;
      case MaterialPartKind::Single:
        line.area = area;
        // A list of materials gives no split, so its lines carry the element's area but no volume.
        // Adding up their areas would count the element several times.
        if (materials.parts.size() == 1) {
          line.share = 1;
          line.volume = volume;
        }
        if (std::isnan(line.volume))
          line.reason = materials.parts.size() == 1 ? "no volume of the element" : "a list of materials without shares";
        break;
    }
    // The volume goes back to SI first, as the density is per SI volume: 4 m3 at 2400 gives 9600
    // kg.
    if (!std::isnan(line.volume) && !std::isnan(part.densitySI)) line.mass = line.volume * volumeToSI * part.densitySI;
    lines.push_back(line);
  }
}

// The order here must match the texts built in MaterialFields::Of, which are paired with these
// columns by position alone.
std::vector<MaterialColumn> MaterialColumns(const ProjectUnits& units) {
  return {{"GlobalId"},
          {"Bldg Element"},
          {"Name"},
          {"TypeName"},
          {"StoreyName"},
          {"Material"},
          {"Category"},
          {"Part"},
          {NameWithUnit("Thickness", QuantityKind::Length, units), true},
          {"Share", true},
          {NameWithUnit("Area", QuantityKind::Area, units), true},
          {NameWithUnit("Length", QuantityKind::Length, units), true},
          {NameWithUnit("Volume", QuantityKind::Volume, units), true},
          {"Mass (kg)", true},
          {"NoVolumeReason"}};
}

MaterialFields::MaterialFields(const ProjectModel& model)
    : model_(model),
      placement_(model),
      globalId_(DataColumn(model.CombBldgElementHead, "GlobalId")),
      name_(DataColumn(model.CombBldgElementHead, "Name")),
      // The type's cells are written into the quantity row.
      typeName_(QuantityIndexes(model.CombBldgElementQuantityHead, {"TypeName"})),
      storeyName_(DataColumn(model.BuildingStoreyHead, "Name")) {}

// The line's element must be a valid row of BldgElementData; a missing storey, type or quantity
// row just gives an empty text.
std::vector<std::string> MaterialFields::Of(const MaterialLine& line) const {
  const TifcRow& element = model_.BldgElementData[line.element];
  const std::vector<uint32_t>& storeys = placement_->elementStorey;
  const uint32_t storey = line.element < storeys.size() ? storeys[line.element] : Placement::kNone;
  const std::string_view storeyText =
      storey < model_.BuildingStoreyData.size() ? CellOf(model_.BuildingStoreyData[storey], storeyName_) : std::string_view();
  const std::string_view typeText =
      typeName_.empty() ? std::string_view() : CellOf(QuantityRowOf(model_, line.element), typeName_[0]);
  return {std::string(CellOf(element, globalId_)),
          element.IfcClass,
          std::string(CellOf(element, name_)),
          std::string(typeText),
          std::string(storeyText),
          line.part->name,
          line.part->category,
          std::string(MaterialPartKindName(line.part->kind)),
          Formatted(line.thickness),
          Formatted(line.share),
          Formatted(line.area),
          Formatted(line.length),
          Formatted(line.volume),
          Formatted(line.mass),
          std::string(line.reason)};
}

ReportSummary OutputMaterialQTO(const ProjectModel& model, const ReportOptions& options) {
  const CsvFieldStyle style = FieldStyleOf(options);
  const char separator = style.separator;
  SafeFileWriter file(MaterialQTOPath(model));
  if (options.byteOrderMark) file.Write(kByteOrderMark);
  std::string text;
  // Header and rows share this one path, so both get the same separator, quoting and formula
  // handling.
  const auto appendLine = [&](const auto& fields, const auto& textOf) {
    bool first = true;
    for (const auto& field : fields) {
      if (!first) text += separator;
      first = false;
      AppendField(text, textOf(field), style);
    }
    text += "\r\n";
  };
  appendLine(MaterialColumns(model.units), [](const MaterialColumn& column) -> const std::string& { return column.name; });
  const MaterialFields fields(model);
  ReportSummary summary;
  for (const MaterialLine& line : MaterialLines(model)) {
    appendLine(fields.Of(line), [](const std::string& field) -> const std::string& { return field; });
    ++summary.rows;
    // A layer with an area but no volume is not counted here, though it carries a reason.
    if (std::isnan(line.volume) && std::isnan(line.area) && std::isnan(line.length)) ++summary.rowsWithoutQuantity;
  }
  // The table is gathered in memory and written in one go; Commit comes last, after all content.
  file.Write(text);
  file.Commit();
  return summary;
}

}  // namespace qto::report
