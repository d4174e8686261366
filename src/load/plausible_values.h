// Whether a file's quantity value is plausible beside the one measured on the geometry. Exporters
// write values in the wrong unit (a volume in litres, a perimeter in feet in a millimetre file) or
// one element's value on each of its parts; such values differ from the geometry's by a unit
// factor or by several times, where a true difference of modelling stays within a few per cent.
#pragma once

#include <string_view>

#include "load/layer.h"

namespace qto::load {

// How far apart a file's value and the geometry's lie beyond what modelling explains: the unit
// factor between them ("1000", "0.3048"), "more than 3 times" for another factor beyond 3, or
// empty when they are plausible (or either is not above 0, where no factor applies).
std::string_view ImplausibleFactor(double file, double geometry);

// Whether the geometry's value disagrees with the file's beyond the share `--quantities checked`
// allows (5 %): the geometry's then replaces it.
bool DisagreesBeyondCheck(double file, double geometry);

}  // namespace qto::load
