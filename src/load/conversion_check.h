// Before a load reads a class file: the folder's manifest (text/conversion_manifest.h) against the
// files on disk, so that the class files of a conversion that did not finish, or of two models,
// are never loaded as one model.
#pragma once

#include <string>

#include "text/log.h"
#include "load/layer.h"

namespace qto::load {

// Throws an Error that says what to do ("convert X again") when the manifest of `prjdir` (trailing
// "/") says its conversion did not finish or a file disagrees with it. A folder without a manifest
// (converted before there was one, or written by hand) is loaded as it is, with one warning.
void CheckConversion(const std::string& prjdir, const Log& log);

}  // namespace qto::load
