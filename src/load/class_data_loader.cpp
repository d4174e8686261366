// ExtractCSVData: the column-definition step, the class-file step and the cell dispatch, with the
// handlers of the four spatial levels (project, site, building, storey), which keep every cell as
// read in their data table.
#include "load/class_data_loader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "load/cell_handlers.h"
#include "model/cell_readers.h"
#include "model/config_folders.h"
#include "text/assert.h"
#include "text/files.h"
#include "text/lines.h"
#include "text/mapped_file.h"
#include "text/task_group.h"

namespace qto::load {

namespace {

bool IsSpatialLevel(const LoadCall& call) { return call.levelData != nullptr; }

void SpatialLevelCell(LoadCall& call, std::string& cell) {
  TifcData& data = *call.levelData;
  const size_t row = static_cast<size_t>(call.jRow) - 1;
  if (call.iCol == 0) {
    // Rebuilt by every call: a row of an earlier load of the class must not lend its cells.
    data.Resize(row);
    TifcRow fresh;
    fresh.IfcClass = call.ifcClass;
    data.Append(std::move(fresh));
  }
  data.SetCell(row, static_cast<size_t>(call.iCol), cell);
}

// The handlers by class, in the order every cell runs through them.
const std::array<CellHandler, 17> kCellDispatch{{
    {IsMemberClass, MemberRowCell},
    {IsSpatialLevel, SpatialLevelCell},
    {IsSpaceClass, SpaceCell},
    {IsRelAggregates, RelAggregatesCell, true},
    {IsRelContainedInSpatialStructure, RelContainedInSpatialStructureCell, true},
    {IsElementQuantity, ElementQuantityCell, true},
    {IsRelDefinesByProperties, RelatedGroupsThenRelatingCell, true},
    {IsRelDefinesByType, RelatedSetThenRelatingCell, true},
    {IsRelAssociatesClassification, RelatedSetThenRelatingCell, true},
    {IsRelAssignsToGroup, RelatedGroupsThenRelatingCell, true},
    {IsQuantityClass, QuantityCell, true},
    {IsPropertySingleValue, PropertySingleValueCell},
    {IsPropertySet, PropertySetCell, true},
    {IsTypeClass, TypeRowCell},
    {IsClassificationReference, ClassificationReferenceCell, true},
    {IsSpaceTypeOrZone, SpaceTypeOrZoneCell},
    {IsMaterialClass, MaterialCell},
}};

constexpr int kRowsToForetell = 64;

void ReadColumnDefinitions(LoadCall& call, TifcHead* ownHead) {
  const std::string path = ConfigFolders{call.ctx.prjdir, call.ctx.exedir}.PathOf("QTO-" + call.ifcClass + ".txt");
  const std::string text = ReadWholeFile(path);
  const bool member = IsMemberClass(call);
  const bool type = IsTypeClass(call);
  if (member) call.model.BldgElementClasses[call.eRows[0]].cols.clear();
  if (type)
    for (int32_t e : call.typeRows) call.model.BldgElementClasses[e].tcols.clear();

  call.iCol = 0;
  LineReader lines(text);
  std::string_view line;
  while (lines.Next(line)) {
    TifcCol def = ParseColumnDefinition(line);
    if (member) MemberColumnDefinition(call, def);
    if (type) TypeColumnDefinition(call, def);
    call.usedCols.push_back(def.fieldused == "T");
    call.fieldTypes.push_back(FieldTypeOf(def.fieldtype));
    call.defs.push_back(std::move(def));
    ++call.iCol;
  }
  call.iFields = call.iCol;
  // The row loop reads a column's use and type by its index, up to iFields.
  QTO_ASSERT(call.usedCols.size() == call.defs.size() && call.fieldTypes.size() == call.defs.size() &&
             call.defs.size() == static_cast<size_t>(call.iFields));
  if (ownHead) *ownHead = call.defs;
}

}  // namespace

TifcCol ParseColumnDefinition(std::string_view line) {
  TifcCol def;
  def.fieldused = std::string(line.substr(0, 1));
  if (line.size() > 2) def.fieldtype = std::string(line.substr(2, 2));
  if (line.size() > 5) def.fieldname = std::string(line.substr(5));
  return def;
}

namespace {

// One call of the class data loader: its state, column definitions and handlers, made before the
// class file is read, and the loop over the file's data rows.
class ClassCall {
 public:
  ClassCall(LoadContext& ctx, const std::string& ifcClass) : ctx_(ctx), call_(ctx, ifcClass) {
    ProjectModel& model = ctx.model;
    if (!model.BldgElementClasses.empty()) {
      GetActualMemberIndex(model.BldgElementClasses, "Class", ifcClass, call_.eRows);
      GetActualMemberIndex(model.BldgElementClasses, "Type", ifcClass, call_.typeRows);
      call_.typedElements.resize(call_.typeRows.size());
      call_.typedRows.resize(call_.typeRows.size());
    }
    call_.levelData = LevelDataOfClass(model, ifcClass);

    ReadColumnDefinitions(call_, HeadOfClass(model, ifcClass));
    call_.recordTypeSets = !ctx.typeSetsRecorded.contains(ifcClass);

    for (const CellHandler& entry : kCellDispatch) {
      if (!entry.handle || !entry.applies(call_)) continue;
      handlers_.push_back(entry.handle);
      usedColumnsOnly_ = usedColumnsOnly_ && entry.usedColumnsOnly;
    }
    // Compared first: a load of quantities beside the later steps only reads it.
    if (model.prjdir != ctx.prjdir) model.prjdir = ctx.prjdir;
  }

  // Hands every cell of the data rows (the lines of `rows`) to the handlers; returns their number.
  // Room is made for the rows and records of `roomFor`, which holds them.
  size_t Rows(std::string_view rows, std::string_view roomFor) {
    ProjectModel& model = ctx_.model;
    LoadCall& call = call_;
    call.rowCount = CountLineBreaks(roomFor) + 1;
    // The relation records of the first rows foretell those of the file: their sets get room for
    // all of them at once. A record takes at least two bytes of the file (an id and a separator).
    // The quantity loads, which may run beside other steps, add none.
    const bool foretell = !ctx_.quantityTargets && call.rowCount > 2 * kRowsToForetell;
    const std::vector<size_t> setSizes = foretell ? model.AIfcRels.SetSizes() : std::vector<size_t>{};
    LineReader lines(rows);
    std::string_view line;
    call.jRow = 0;
    std::string cell;
    while (lines.Next(line)) {
      if (foretell && call.jRow == kRowsToForetell)
        model.AIfcRels.ReserveLikeSoFar(setSizes, 1.25 * static_cast<double>(call.rowCount) / kRowsToForetell,
                                        roomFor.size() / 2);
      ++call.jRow;
      std::string_view rest = line;
      std::string_view value;
      call.rowDone = false;
      for (call.iCol = 0; call.iCol < call.iFields; ++call.iCol) {
        ExtractCSVValue(rest, model.iFSep, value, rest);
        if (handlers_.empty() || (usedColumnsOnly_ && call.iCol > 0 && !call.usedCols[call.iCol])) continue;
        cell.assign(value);
        for (auto handle : handlers_) handle(call, cell);
        if (call.rowDone && handlers_.size() == 1) break;
      }
    }
    return static_cast<size_t>(call.jRow);
  }

  LoadCall& call() { return call_; }

 private:
  LoadContext& ctx_;
  LoadCall call_;
  std::vector<void (*)(LoadCall&, std::string&)> handlers_;
  bool usedColumnsOnly_ = true;
};

}  // namespace

std::string_view ClassFileRows(std::string_view text) {
  // The title line and the column-name line are never compared with the definitions.
  for (int skip = 0; skip < 2; ++skip) {
    const size_t lf = text.find('\n');
    text = lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1);
  }
  return text;
}

size_t ExtractCSVData(LoadContext& ctx, const std::string& ifcClass) {
  ClassCall call(ctx, ifcClass);
  const FileBytes text(ctx.prjdir + ifcClass + ".csv");
  const std::string_view rows = ClassFileRows(text.view());
  const size_t count = call.Rows(rows, rows);
  text.CheckUnchanged();
  if (IsTypeClass(call.call())) ctx.typeSetsRecorded.insert(ifcClass);
  return count;
}

size_t ExtractCSVRows(LoadContext& ctx, const std::string& ifcClass, std::string_view rows, std::string_view roomFor) {
  ClassCall call(ctx, ifcClass);
  return call.Rows(rows, roomFor);
}

size_t ExtractPropertySets(LoadContext& ctx, size_t partBytes) {
  const std::string ifcClass = "IfcPropertySet";
  // Both calls are made here, as making one writes the class's head into the model.
  ClassCall first(ctx, ifcClass);
  const FileBytes text(ctx.prjdir + ifcClass + ".csv");
  const std::string_view rows = ClassFileRows(text.view());
  const size_t middle = ctx.laterValues && rows.size() > 2 * partBytes ? rows.find('\n', rows.size() / 2)
                                                                        : std::string_view::npos;
  if (middle == std::string_view::npos) {
    const size_t count = first.Rows(rows, rows);
    text.CheckUnchanged();
    return count;
  }
  const std::string_view head = rows.substr(0, middle + 1);
  const std::string_view tail = rows.substr(middle + 1);

  // What both halves look up lazily is made now, so that they only read.
  RankPropertySetNames(first.call(), rows);
  ctx.model.PropertySingleValueData.Index();
  QuantityValues tailValues;
  LoadContext tailCtx = ctx;
  tailCtx.laterValues = &tailValues;
  ClassCall second(tailCtx, ifcClass);
  second.call().propertySetNames = first.call().propertySetNames;

  size_t tailRows = 0;
  TaskGroup half;
  half.Run([&] { tailRows = second.Rows(tail, tail); });
  const size_t headRows = first.Rows(head, head);
  half.Wait();
  ctx.laterValues->insert(ctx.laterValues->end(), tailValues.begin(), tailValues.end());
  text.CheckUnchanged();
  return headRows + tailRows;
}

}  // namespace qto::load
