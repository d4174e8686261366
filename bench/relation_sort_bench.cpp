// The largest relation sets of a take-off are those of the element quantities: every quantity is
// one record of the set "" (element quantity -> quantity) and one of "inverse" (quantity ->
// element quantity), hundreds of thousands of each on a large model. Both are built here the way
// the load builds them, in instance-number order, and sorted.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

#include "model/relationship_store.h"

using namespace qto::model;

namespace {

constexpr const char* kParts[] = {"IfcQuantityArea", "IfcQuantityLength", "IfcQuantityVolume"};

// `count` element quantities of five quantities each (two areas, two lengths, a volume), numbered
// as an exporter writes them: the quantities first, then the element quantity holding them.
TATIfcRels ElementQuantitySets(int count) {
  TATIfcRels rels;
  int id = 70;
  for (int q = 0; q < count; ++q) {
    const int first = id;
    const std::string holder = std::to_string(first + 5);
    for (int part = 0; part < 5; ++part) {
      const char* cls = kParts[part / 2];
      const std::string quantity = std::to_string(first + part);
      IfcRelsAdd(rels, "", TIfcRels{"IfcElementQuantity", holder, cls, quantity});
      IfcRelsAdd(rels, "inverse", TIfcRels{cls, quantity, "IfcElementQuantity", holder});
    }
    id += 40;  // the elements, their placements and shapes come between
  }
  return rels;
}

void BM_SortElementQuantitySet(benchmark::State& state, const char* set) {
  // As `qto takeoff` runs: freed memory stays in the process for the next allocations.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    TATIfcRels rels = ElementQuantitySets(count);
    state.ResumeTiming();
    qsort_TIfcRels(rels, set);
    benchmark::DoNotOptimize(rels.Find(set)->IfcRels.data());
  }
  state.SetItemsProcessed(state.iterations() * count * 5);
}

BENCHMARK_CAPTURE(BM_SortElementQuantitySet, holds, "")->Arg(90000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortElementQuantitySet, inverse, "inverse")->Arg(90000)->Unit(benchmark::kMillisecond);

}  // namespace
