// A project model of many building elements on one storey, made in memory: walls of a few
// classes with names, a type, areas, lengths and volumes (every tenth a part of the element
// before it), for measuring the window's lists at the size of a large building.
#pragma once

#include <cstddef>
#include <string>

#include "model/project_model.h"
#include "model/relationship_store.h"

namespace qto::test {

// Appends one storey and `elements` building elements to the model: for each element a data row, a
// quantity row and a link to the storey. It clears nothing, so a second call on the same model
// adds the classes and rows again. With zero elements the loop body never runs, so its divisions
// by `elements` are never reached.
inline void FillSyntheticModel(model::ProjectModel& model, size_t elements) {
  using model::QuantityKind;
  model.BuildingStoreyHead = {{"T", "ID", "", "ID", ""}, {"T", "VC", "", "Name", ""}};
  model.BuildingStoreyData.Append({"IfcBuildingStorey", {{"52"}, {"Level 0"}}});
  model.CombBldgElementHead = {{"T", "ID", "", "ID", ""}, {"T", "VC", "", "GlobalId", ""}, {"T", "VC", "", "Name", ""},
                               {"T", "VC", "", "Tag", ""}};
  model.CombBldgElementQuantityHead = {{"T", "VC", "Type", "Name", ""},
                                       {"T", "AT", "", "NetSideArea", "", QuantityKind::Area},
                                       {"T", "AT", "", "Length", "", QuantityKind::Length},
                                       {"T", "AT", "", "Height", "", QuantityKind::Length},
                                       {"T", "AT", "", "NetVolume", "", QuantityKind::Volume},
                                       {"T", "AT", "", "GrossVolume", "", QuantityKind::Volume},
                                       {"T", "VC", "Pset_WallCommon", "FireRating", ""}};
  const char* classes[] = {"IfcWall", "IfcSlab", "IfcColumn", "IfcBeam"};
  // The numbers match the positions in the rows appended to BldgElementData below, where the id is
  // at 0.
  for (const char* cls : classes) model.BldgElementClasses.push_back({cls, "", "", {{"GlobalId", 1}, {"Name", 2}, {"Tag", 3}}, {}});
  for (size_t i = 0; i < elements; ++i) {
    const std::string id = std::to_string(1000 + i);
    // Cuts the elements into four consecutive blocks of classes: of 1000, the first 250 are walls
    // and the next 250 slabs. As i stays below elements, the index is at most 3.
    const char* cls = classes[i * 4 / elements];
    // `cls + 3` drops the "Ifc". The multiplier scatters the name numbers, so names do not arrive
    // sorted: with 1000 elements they run 0, 919, 838.
    model.BldgElementData.Append({cls, {{id}, {"3Gx" + id}, {std::string(cls + 3) + " " + std::to_string(i * 7919 % elements)}, {"T" + std::to_string(i % 97)}}});
    // The id leads the row and has no entry in the quantity head; the seven values after it follow
    // the head's order. GrossVolume is empty unless i divides by 3, and FireRating is empty for
    // even i. Element 9 gets area 9.2, length 279, volumes 153.25 and 9, and REI 90.
    model.BldgElementQuantity.Append({cls,
                                      {{id},
                                       {"Type " + std::to_string(i % 13)},
                                       {std::to_string(i % 1000) + "." + std::to_string(i % 7)},
                                       {std::to_string((i * 31) % 5000)},
                                       {"3000"},
                                       {std::to_string((i * 17) % 900) + ".25"},
                                       {i % 3 ? std::string() : std::to_string(i % 50)},
                                       {i % 2 ? "REI 90" : ""}}});
    model::IfcRelsAdd(model.AIfcRels, "IfcRelContainedInSpatialStructure_inverse",
                      model::TIfcRels{cls, id, "IfcBuildingStorey", "52"});
    // The first part is element 9, so i - 1 cannot wrap. The whole's class is computed anew
    // because it can lie in the block before: with 36 elements, slab 1009 is a part of wall 1008.
    if (i % 10 == 9)
      model::IfcRelsAdd(model.AIfcRels, "IfcRelAggregates_inverse",
                        model::TIfcRels{cls, id, classes[(i - 1) * 4 / elements], std::to_string(1000 + i - 1)});
  }
  for (const char* set : {"IfcRelAggregates_inverse", "IfcRelContainedInSpatialStructure_inverse"})
    model::qsort_TIfcRels(model.AIfcRels, set);
}

}  // namespace qto::test
