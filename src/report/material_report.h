// The material report "_Material_QTO.csv": one line per building element and material part
// (layer, profile, constituent or single material), with the element's GlobalId, class, name,
// type and storey, the part's material, category, thickness and share, and its quantities: a
// layer's area is the element's net side area (else net area) and its volume the element's net
// volume × the layer's thickness / the set's total thickness, so that the layers add up to it, or
// else the area × the thickness; a profile has the element's length and volume; a constituent its
// Fraction of the element's volume. Mass is volume × the material's density, in kg. A part
// without a volume says why in the last column.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/placement.h"
#include "model/project_model.h"
#include "report/takeoff_reports.h"
#include "report/layer.h"

namespace qto::report {

inline constexpr const char* kMaterialQTOFileName = "_Material_QTO.csv";

std::string MaterialQTOPath(const ProjectModel& model);

// One line of the material report, its values in the element report's units (mass in kg); NaN
// where there is none.
struct MaterialLine {
  size_t element = 0;  // row of BldgElementData
  const MaterialPart* part = nullptr;
  double thickness = kNoMeasure;  // in the project's length unit
  double share = kNoMeasure;      // of the element's volume
  double area = kNoMeasure;
  double length = kNoMeasure;
  double volume = kNoMeasure;
  double mass = kNoMeasure;
  std::string_view reason;  // why there is no volume
};

// Every line of the report, element by element in the model's order, parts in order.
std::vector<MaterialLine> MaterialLines(const ProjectModel& model);

// The lines of one element at a time (the window's values pane): the quantity columns the parts
// are measured from are found once.
class MaterialMeasure {
 public:
  explicit MaterialMeasure(const ProjectModel& model);
  // Appends the lines of element row e, none when it has no materials.
  void Lines(size_t e, std::vector<MaterialLine>& lines) const;

 private:
  const ProjectModel& model_;
  std::vector<size_t> netVolume_;  // value indexes, in order of preference
  std::vector<size_t> sideArea_;
  std::vector<size_t> length_;
};

// The report's columns as its header names them (a measured one with its unit); `number` for those
// whose fields are numbers, which the workbook writes as numbers.
struct MaterialColumn {
  std::string name;
  bool number = false;
};
std::vector<MaterialColumn> MaterialColumns(const ProjectUnits& units);

// The fields of a line, in column order, as the CSV report and the workbook's sheet write them.
class MaterialFields {
 public:
  explicit MaterialFields(const ProjectModel& model);
  std::vector<std::string> Of(const MaterialLine& line) const;

 private:
  const ProjectModel& model_;
  const PlacementOf placement_;
  size_t globalId_;
  size_t name_;
  std::vector<size_t> typeName_;  // the quantity row's type name column
  size_t storeyName_;
};

ReportSummary OutputMaterialQTO(const ProjectModel& model, const ReportOptions& options = {});

}  // namespace qto::report
