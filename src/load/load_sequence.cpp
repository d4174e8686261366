// The project load in order, one step after the other on the calling thread: the load as the
// algorithm has it, and the reference that the plan of parallel_steps.cpp must match.
#include "load/load_steps.h"

namespace qto::load {

void LoadInSequence(LoadState& s) {
  PrepareModel(s);                 // 0
  ReadAccentsAndProjectFiles(s);   // 1
  LoadObjectsAndDefinitions(s);    // 2-20
  LoadValuesAndClassifications(s); // 21-28
}

void LoadObjectsAndDefinitions(LoadState& s) {
  LoadProjectStructure(s);      // 2-6
  LoadClassificationSystems(s); // 7
  LoadSpaces(s);                // 8-11
  LoadStoreys(s);               // 12-13
  LoadElementConfiguration(s);  // 14-17
  LoadBldgElements(s);          // 18
  LoadPropertyDefinitions(s);   // 19-20
}

void LoadValuesAndClassifications(LoadState& s) {
  LoadQuantities(s);            // 21
  LoadPropertySteps(s, s.log);  // 22-26
  FitValueSources(s.model);
  LoadClassifications(s);       // 27
  s.ctx.quantitySetCodes = nullptr;
  if (FillsFromGeometry(s)) FillFromGeometry(s, s.log);  // 28
  FinishLoad(s, PlaceAndFindUnread(s.model));
}

}  // namespace qto::load
