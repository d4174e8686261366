// The class data loader: ExtractCSVData loads one IFC class of a converted project. It rebuilds
// the class's column definitions from "QTO-<class>.txt" beside the executable, reads the class
// file "<class>.csv" of the project folder row by row, and hands every cell to the handlers of
// that class (cell_handlers.h), which fill the project model and the relationship store. It logs
// nothing; a missing or unreadable file throws an Error naming it, after the column definitions
// have been rebuilt.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "load/quantity_targets.h"
#include "load/quantity_writes.h"
#include "model/project_model.h"
#include "text/accents.h"
#include "load/layer.h"

namespace qto::load {

struct MaterialRows;

// What one load hands to every class call.
struct LoadContext {
  ProjectModel& model;
  const SubstitutionTables& tables;  // FromHtmlToChar is applied to the texts stored
  std::string exedir;  // with a trailing "/"
  std::string prjdir;  // the project folder, with a trailing "/"
  // Set while the quantity class files are loaded one after the other: they share the targets,
  // and their values wait here until each file is read (see QuantityWrites).
  QuantityTargets* quantityTargets = nullptr;
  QuantityWrites* quantityWrites = nullptr;
  // Set while the quantity class files are loaded beside the steps after them: the values those
  // steps give quantity rows wait here.
  QuantityValues* laterValues = nullptr;
  // The source code of each element quantity name, once the element quantities are in.
  const QuantityTargets::SourceCodes* quantitySetCodes = nullptr;
  // Set while the material classes are loaded: their rows go there.
  MaterialRows* materialRows = nullptr;
  // The type classes whose property sets are recorded: read again, a class gives the same ones.
  std::unordered_set<std::string> typeSetsRecorded = {};
};

// Writes the value into its quantity row, or keeps it in ctx.laterValues while that is set.
inline void SetQuantityValue(const LoadContext& ctx, const QuantityValue& value) {
  if (ctx.laterValues)
    ctx.laterValues->push_back(value);
  else
    WriteQuantityValue(value);
}

// One line of a column-definition file: character 1 the use code, characters 3-4 the field
// type, from character 6 to the end the name (blanks included). Shorter lines give shorter or
// empty fields.
TifcCol ParseColumnDefinition(std::string_view line);

// Loads one class; returns the number of data rows read.
size_t ExtractCSVData(LoadContext& ctx, const std::string& ifcClass);

// The data rows of a class file's text: what follows its title line and its column-name line.
std::string_view ClassFileRows(std::string_view text);

// ExtractCSVData with the data rows given instead of read from the class file: a run of whole
// lines of it. Loading a file's rows in consecutive runs, each into a model of its own, gives
// models that together hold what one load of the file gives, for a class whose handlers keep
// nothing from one row to the next (relationships, element quantities, single values). The
// model's tables and relation sets get room as for the rows of `roomFor` (the run itself, or the
// whole file for the first run, which the others are then added to).
size_t ExtractCSVRows(LoadContext& ctx, const std::string& ifcClass, std::string_view rows, std::string_view roomFor);

// ExtractCSVData of "IfcPropertySet" while its values wait in ctx.laterValues: the rows then only
// read the model. Past twice `partBytes` of rows, the second half is loaded on a thread of its own
// into a list of its own, appended to ctx.laterValues after the first half's values, so that the
// values wait in the order one call would give them. The set names are ranked first, in file
// order, so that every source gets the number one call would give it.
size_t ExtractPropertySets(LoadContext& ctx, size_t partBytes);

}  // namespace qto::load
