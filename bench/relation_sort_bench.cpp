// The largest relation set a take-off sorts is "IfcRelDefinesByProperties": a record per object and
// property set (or element quantity) defined on it, a hundred thousand and more on a large model.
// Exporters write each set just before the relationship that relates it, so the records arrive in
// ascending runs of set ids; a model assembled from several exports (or a repeated one, as the
// bench's real-derived models are) starts a run at each of them, and ids of one digit more start
// another ("99" sorts after "100"). Built here that way, and sorted.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

#include "model/relationship_store.h"

using namespace qto::model;

namespace {

// `copies` exports of `rows` relationships each, numbered on from each other: every tenth relates
// an element quantity, the others property sets, each to one wall or slab.
TATIfcRels DefinitionSet(int copies, int rows) {
  TATIfcRels rels;
  int id = 100;
  for (int copy = 0; copy < copies; ++copy) {
    for (int row = 0; row < rows; ++row) {
      const std::string definition = std::to_string(id);
      const std::string object = std::to_string(id + 7 - (row % 3) * 40);
      IfcRelsAdd(rels, "IfcRelDefinesByProperties",
                 TIfcRels{row % 10 == 9 ? "IfcElementQuantity" : "IfcPropertySet", definition,
                          row % 2 ? "IfcSlab" : "IfcWall", object});
      id += 9;
    }
  }
  return rels;
}

void BM_SortDefinitionSet(benchmark::State& state) {
  // As `qto takeoff` runs: freed memory stays in the process for the next allocations.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  const int copies = static_cast<int>(state.range(0));
  const int rows = 110000 / copies;
  for (auto _ : state) {
    state.PauseTiming();
    TATIfcRels rels = DefinitionSet(copies, rows);
    state.ResumeTiming();
    qsort_TIfcRels(rels, "IfcRelDefinesByProperties");
    benchmark::DoNotOptimize(rels.Find("IfcRelDefinesByProperties")->IfcRels.data());
  }
  state.SetItemsProcessed(state.iterations() * copies * rows);
}

// One export, and a hundred: 110,000 records in each.
BENCHMARK(BM_SortDefinitionSet)->Arg(1)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
