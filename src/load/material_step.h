// The material step of the load: every element's material parts (model/material_parts.h).
#pragma once

#include "load/load_steps.h"
#include "load/layer.h"

namespace qto::load {

// Reads the material classes and fills model.elementMaterials (protected: an error is a warning).
// A project folder without the material class files gives no materials.
void LoadMaterials(LoadState& s);

}  // namespace qto::load
