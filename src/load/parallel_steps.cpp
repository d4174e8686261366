// The load's thread plan: the steps of the sequence, with the large relation and value classes read
// ahead on two workers from step 1 on, and some steps run beside the next ones. Whatever runs
// beside, model and log end as the sequence leaves them: what runs beside touches other parts of
// the model, or only reads; values that must land after another step's wait for it; log lines
// that would come later wait behind those of the step before them. A class of a step run beside
// that is listed as a building element or type makes rows of its own: then the steps run in order.
#include "load/load_steps.h"

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "load/cell_handlers.h"
#include "load/computed_values.h"
#include "load/quantity_files.h"
#include "text/assert.h"
#include "text/task_group.h"

namespace qto::load {

namespace {

// Whether loading one of the classes would make rows: it is listed as a building element or type.
bool MakesRows(const ProjectModel& model, std::span<const std::string_view> classes) {
  for (std::string_view ifcClass : classes)
    if (ListedAsBldgElementOrType(model.BldgElementClasses, ifcClass)) return true;
  return false;
}

bool MakesRows(const ProjectModel& model, std::initializer_list<std::string_view> classes) {
  return MakesRows(model, std::span<const std::string_view>(classes.begin(), classes.size()));
}

// The classes of step 27, which neither the placement nor the waiting values may run beside when
// they make rows.
bool ClassificationsMakeRows(const ProjectModel& model) {
  return MakesRows(model, {"IfcRelAssociatesClassification", "IfcClassificationReference"});
}

// The quantity cells the classification step may write: a system's code cell and the name cell
// after it, in either quantity table.
std::vector<char> ClassificationCells(const ProjectModel& model) {
  std::vector<char> cells;
  for (const TInfoClassSystemTable& system : model.InfoClassSystemTable) {
    if (system.IndexInQuantityHeadForCode < 0) continue;
    const size_t code = QuantityValueIndex(static_cast<size_t>(system.IndexInQuantityHeadForCode));
    if (cells.size() < code + 2) cells.resize(code + 2, 0);
    cells[code] = cells[code + 1] = 1;
  }
  return cells;
}

// Steps 21 to 28 with the quantity class files (21) on a thread of their own while steps 22 to 26
// run: the two touch different parts of the model, except that the property sets (26) also write
// quantity values, which must land after the quantities' own. Those values wait until the
// quantities are in, and the later steps' log lines wait behind the quantities' lines.
class SideBySide {
 public:
  // Whether the plan applies: there are quantities, and no class of steps 21 to 26 makes rows.
  static bool Applies(const LoadState& s) {
    return s.hasBaseQuantity && !MakesRows(s.model, kQuantityClasses) &&
           !MakesRows(s.model, {"IfcPropertySingleValue", "IfcPropertySet"});
  }

  explicit SideBySide(LoadState& s) : s_(s), quantityCtx_(QuantityContext(s, targets_)), quantityFiles_(quantityCtx_) {}

  // 21-26, and the placement meanwhile.
  void LoadQuantitiesAndPropertySteps() {
    StartQuantities();
    StartPlacement();
    try {
      LoadPropertySteps(s_, laterSteps_);
    } catch (...) {
      // This step's error is the load's: the quantities are let finish and the values that wait
      // for them written, whatever became of them.
      quantities_.Join();
      placing_.Join();
      WriteQuantityValues(laterValues_);
      throw;
    }
    // The files the quantities' thread has not taken yet are read here too.
    quantityFiles_.Help();
    quantities_.Wait();
    placing_.Wait();
    s_.ctx.laterValues = nullptr;
  }

  // The waiting values, then 27 with the values and the geometry fill (28) beside it.
  void WriteValuesAndClassify();

  // 28 unless it ran beside, the placement unless it was found beside, and the load's end.
  void Finish() {
    if (FillsFromGeometry(s_) && !fillBeside_) FillFromGeometry(s_, s_.log);
    FinishLoad(s_, placeBeside_ ? std::move(placed_) : PlaceAndFindUnread(s_.model));
  }

 private:
  static LoadContext QuantityContext(const LoadState& s, QuantityTargets& targets) {
    LoadContext ctx = s.ctx;
    ctx.quantityTargets = &targets;
    return ctx;
  }

  void StartQuantities();
  void StartPlacement();

  LoadState& s_;
  QuantityTargets targets_;
  LoadContext quantityCtx_;
  QuantityFiles quantityFiles_;
  // Stream 0 the quantities' lines, stream 1 the later steps': these go out once the quantities
  // are in, and not at all when their load fails, as that error then ends the load.
  OrderedLog ordered_{s_.log, 2};
  const Log laterSteps_ = ordered_.Stream(1);
  QuantityValues laterValues_;
  bool placeBeside_ = false;
  Placed placed_;
  bool fillBeside_ = false;
  std::vector<std::string> fillLog_;
  // Last: joined before anything their tasks use goes, on every way out.
  TaskGroup quantities_;
  TaskGroup placing_;
  TaskGroup laterWrites_;
};

void SideBySide::StartQuantities() {
  ProjectModel& model = s_.model;
  // The indexes the quantities look up are brought up to date first; from then on both sides
  // only read them, and the relation sets.
  model.SpaceQuantity.Index();
  model.BldgElementQuantity.Index();
  quantities_.Run([this, names = BldgElementClassNames(model.BldgElementClasses)] {
    // However this task ends, a helper waits no longer than it.
    struct Settle {
      QuantityFiles& files;
      ~Settle() { files.Settle(); }
    } settle{quantityFiles_};
    targets_.Make(
        s_.model, [&names](std::string_view ifcClass) { return names.count(ifcClass) > 0; }, &s_.setCodes);
    quantityFiles_.Open();
    quantityFiles_.ReadAndWriteAll(ordered_.Stream(0));
    ordered_.Close(0);
  });
  s_.ctx.laterValues = &laterValues_;
}

void SideBySide::StartPlacement() {
  // Where each space and element stands, and which related classes nothing reads, depend on the
  // data rows and the relation sets alone, which no step from here to the classifications changes
  // (unless a class of theirs makes rows): they are found on a thread of their own meanwhile, the
  // tables' indexes made first so that it only reads.
  placeBeside_ = !ClassificationsMakeRows(s_.model);
  if (!placeBeside_) return;
  ProjectModel& model = s_.model;
  model.BuildingStoreyData.Index();
  model.SpaceData.Index();
  model.BldgElementData.Index();
  placing_.Run([this] { placed_ = PlaceAndFindUnread(s_.model); });
}

void SideBySide::WriteValuesAndClassify() {
  ProjectModel& model = s_.model;
  // The waiting values go in before the classification step, which writes its codes and names
  // after them. Only those in the cells the step writes must be in first: the others are written
  // on a thread of their own while the step runs (unless the step's classes make rows), and then
  // while the data tables' indexes that the storey grid and the reports look up are made. The
  // sources get room for every row first, so that the two writers never grow them.
  FitValueSources(model);
  // No step adds to the waiting values any more: a thread of its own may walk them.
  QTO_ASSERT(!s_.ctx.laterValues);
  const bool writeBeside = !laterValues_.empty() && !ClassificationsMakeRows(model);
  // 28. The geometry fills quantity cells that are empty once the waiting values are in, and the
  //     classification step writes none of those: the thread that writes the waiting values fills
  //     them next, while the step runs, and its log lines follow the step's. Checked quantities
  //     also replace values already in their cells, whose sources the step's writer reads: that
  //     fill waits for the step, as in the sequence.
  fillBeside_ = writeBeside && FillsFromGeometry(s_) && s_.options.quantities != QuantitiesMode::Checked;
  if (fillBeside_) PrepareComputedQuantities(model, s_.ctx.prjdir);
  if (writeBeside) {
    const std::vector<char> codeCells = ClassificationCells(model);
    laterWrites_.Run([this, codeCells] {
      WriteQuantityValuesIn(laterValues_, codeCells, false);
      if (fillBeside_) FillFromGeometry(s_, [this](std::string_view line) { fillLog_.emplace_back(line); });
    });
    WriteQuantityValuesIn(laterValues_, codeCells, true);
  } else {
    WriteQuantityValues(laterValues_);
  }

  LoadClassifications(s_);  // 27
  if (writeBeside) {
    model.BldgElementData.Index();
    model.SpaceData.Index();
  }
  // What the fill logged goes out after the step's lines, up to its error if it failed.
  const std::exception_ptr error = ErrorOf([this] { laterWrites_.Wait(); });
  for (const std::string& line : fillLog_) s_.log(line);
  if (error) std::rethrow_exception(error);
}

}  // namespace

void LoadInParallel(LoadState& s) {
  PrepareModel(s);                // 0
  ReadAccentsAndProjectFiles(s);  // 1
  std::optional<ClassPreloader> ahead(std::in_place, s.model.substitution, s.ctx.exedir, s.ctx.prjdir, s.model.iFSep);
  s.ahead = &*ahead;
  LoadObjectsAndDefinitions(s);  // 2-20
  if (!SideBySide::Applies(s)) {
    LoadValuesAndClassifications(s);  // 21-28 in order
    s.ahead = nullptr;
    return;
  }
  SideBySide plan(s);
  plan.LoadQuantitiesAndPropertySteps();  // 21-26
  plan.WriteValuesAndClassify();          // 27, 28
  // The workers read the substitution tables in the model: they end before it is handed over.
  s.ahead = nullptr;
  ahead.reset();
  s.ctx.quantitySetCodes = nullptr;
  plan.Finish();
}

}  // namespace qto::load
