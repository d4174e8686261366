// The take-off configuration read from plain text files (config_folders.h says where): the quantity columns
// of spaces and building elements with their synonyms, the classification systems and the single
// properties that carry their codes, the building-element classes with their type classes, and the
// property sets whose properties are read. Every reader appends to the model's tables and empties
// none; a missing or unreadable file raises an Error naming it, keeping what was appended before.
// Lines are split at the first blank (or ";"): no occurrence gives two empty parts. Nothing is
// trimmed unless said.
#pragma once

#include <string>
#include <string_view>

#include "model/config_folders.h"
#include "model/project_model.h"
#include "model/layer.h"

namespace qto::model {

// "QTO-InformationClasssificationSystemsTables.txt", lines "T <ICSname> <ICStable> <AppliesTo>":
// one system per line whose first word is exactly "T", with a code and a name column in
// SpaceQuantityHead (AppliesTo exactly "IfcSpace") or else in CombBldgElementQuantityHead.
void LoadInformationClassificationSystems(ProjectModel& model, const ConfigFolders& config);

// "QTO-col-<ifcClass>Type.txt", then the column file of each quantity kind in the kinds' order
// ("...QuantityArea.txt", "...QuantityLength.txt", ...): one column per line, an empty line too
// ("Type" columns are "VC" with prefix "Type", the others "AT", each with the kind its file
// measures). ifcClass "IfcSpace" or "IfcBldgElement"; any
// other reads the files and changes nothing.
void ExtractQuantityColumns(ProjectModel& model, const ConfigFolders& config, std::string_view ifcClass);

// "QTO-col-SpaceCommon.txt" / "QTO-col-BuildingElementCommon.txt": one "AT" column per non-empty line.
void ExtractSpaceCommonColumns(ProjectModel& model, const ConfigFolders& config);
void ExtractBldgElementCommonColumns(ProjectModel& model, const ConfigFolders& config);

// "QTO-col-<ifcClass>QuantitySynonyms.txt", lines "<fieldname>;<synonym>", blanks removed from
// both: the first column of that fieldname gets the synonym.
void ExtractQuantitySynonyms(ProjectModel& model, const ConfigFolders& config, std::string_view ifcClass);

// "QTO-col-<AppliesTo>Classification.txt", lines "<ICSname> <ICStable> <kind> <property>": kind
// "code" or "name" names the single property (blanks removed) that carries that system's code or
// name, and points the system at its column of that kind.
void LoadSinglePropertyClassificationNamesAndCodes(ProjectModel& model, const ConfigFolders& config,
                                                   std::string_view AppliesTo);

// "QTO-BldgElementClasses.txt", lines "<IfcClass>" or "<IfcClass> <TypeOrStyle> <Read>": one entry
// per line, an empty line too.
void LoadBldgElementClasses(ProjectModel& model, const ConfigFolders& config);

inline constexpr const char* kQuantitySourceRanksFile = "QTO-QuantitySourceRanks.txt";

// "QTO-QuantitySourceRanks.txt" (quantity_sources.h): the ranks of the sets values come from.
void LoadQuantitySourceRanks(ProjectModel& model, const ConfigFolders& config);

// "QTO-PSetsToRead.txt": every non-empty line, unchanged, is a property-set name to read.
void LoadPSetsToRead(ProjectModel& model, const ConfigFolders& config);

}  // namespace qto::model
