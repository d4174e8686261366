/*
 * Turns the folder's manifest into one of three outcomes: a warning and a normal return when there
 * is none, an Error when the conversion is unfinished or a file disagrees, silence otherwise.
 */
#include "load/conversion_check.h"

#include <optional>

#include "text/conversion_manifest.h"
#include "text/error.h"

namespace qto::load {

void CheckConversion(const std::string& prjdir, const Log& log) {
  // For the messages only: "out/a/" reads "out/a", while a lone "/" stays.
  const std::string folder = prjdir.size() > 1 && prjdir.back() == '/' ? prjdir.substr(0, prjdir.size() - 1) : prjdir;
  const std::optional<ConversionManifest> manifest = ReadManifest(prjdir);
  if (!manifest) {
    log("   > Warning : " + folder + " has no " + std::string(kManifestFileName) +
        ": its class files are loaded unchecked, as one model");
    return;
  }
  const std::string again = ": convert " + manifest->source + " again";
  // Tested before the files are compared, so an unfinished conversion is reported as that and not
  // as a disagreement.
  if (!manifest->finished) throw Error(folder + ": the conversion of " + manifest->source + " did not finish" + again);
  const std::string disagreement = ManifestDisagreement(prjdir, *manifest);
  if (!disagreement.empty())
    throw Error(folder + ": the class files are not those the conversion of " + manifest->source + " wrote (" +
                disagreement + ")" + again);
}

}  // namespace qto::load
