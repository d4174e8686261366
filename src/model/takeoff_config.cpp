/*
 * Fills a ProjectModel with the take-off's settings from line-based text files found through
 * ConfigFolders. Columns are appended to two heads, one for IfcSpace and one for building
 * elements, so the order of the calls is the order of the columns, and classification systems
 * refer to their columns by position in those heads. The synonym and single-property loaders add
 * nothing: they amend columns and systems already present, so they have to run after the loaders
 * that append these. No loader here empties a list before appending to it, so a second call on the
 * same model adds its entries again.
 */
#include "model/takeoff_config.h"

#include <array>
#include <cstdint>
#include <string>

#include "text/error.h"
#include "text/files.h"
#include "text/lines.h"
#include "text/text_helpers.h"

namespace qto::model {

namespace {

// Hands the lines of a file to onLine in file order, empty ones included, so each caller decides
// what an empty line means. The text is local to this call: a callback that keeps a line, or a
// field cut from it, has to copy it.
template <typename OnLine>
void ForEachLine(const std::string& path, OnLine onLine) {
  const std::string text = ReadWholeFile(path);
  LineReader lines(text);
  std::string_view line;
  while (lines.Next(line)) onLine(line);
}

TifcCol Column(std::string_view fieldtype, std::string_view prefix, std::string_view fieldname,
               QuantityKind kind = QuantityKind::None) {
  return TifcCol{"T", std::string(fieldtype), std::string(prefix), std::string(fieldname), "", kind};
}

// The quantity head of a kind: "IfcSpace" gives the space head, anything else the element head.
TifcHead& QuantityHeadOf(ProjectModel& model, std::string_view kind) {
  return kind == "IfcSpace" ? model.SpaceQuantityHead : model.CombBldgElementQuantityHead;
}

// Joins the two names with a blank after each: "A" and "B" give "A B ". The prefix is also the key
// by which a system's columns are found again later, so both uses must build it here, trailing
// blank included.
std::string ClassificationPrefix(std::string_view ICSname, std::string_view ICStable) {
  std::string prefix;
  prefix.append(ICSname).append(" ").append(ICStable).append(" ");
  return prefix;
}

void ExtractCommonColumns(TifcHead& head, const std::string& path) {
  ForEachLine(path, [&](std::string_view line) {
    if (!line.empty()) head.push_back(Column("AT", "", line));
  });
}

}  // namespace

void LoadInformationClassificationSystems(ProjectModel& model, const ConfigFolders& config) {
  ForEachLine(config.PathOf("QTO-InformationClasssificationSystemsTables.txt"), [&](std::string_view line) {
    if (line.empty()) return;
    std::string_view first;
    std::string_view rest;
    ExtractFieldFromStrLine(' ', line, first, rest);
    // Only lines whose first field is "T" describe a system; others are skipped.
    if (first != "T") return;
    std::string_view ICSname;
    std::string_view ICStable;
    std::string_view AppliesTo;
    ExtractFieldFromStrLine(' ', rest, ICSname, rest);
    ExtractFieldFromStrLine(' ', rest, ICStable, AppliesTo);

    TifcHead& head = AppliesTo == "IfcSpace" ? model.SpaceQuantityHead : model.CombBldgElementQuantityHead;
    // Taken before the two columns are appended, so that it is the position of the code column:
    // with 12 columns in the head, code gets 12 and name 13. The two appends below must stay in
    // this order.
    const auto L = static_cast<int32_t>(head.size());
    const std::string prefix = ClassificationPrefix(ICSname, ICStable);
    head.push_back(Column("VC", prefix, "code"));
    head.push_back(Column("VC", prefix, "name"));

    TInfoClassSystemTable system;
    system.ICSname = ICSname;
    system.ICStable = ICStable;
    system.AppliesTo = AppliesTo;
    system.IndexInQuantityHeadForCode = L;
    system.IndexInQuantityHeadForName = L + 1;
    model.InfoClassSystemTable.push_back(std::move(system));
  });
}

// Appends the type and quantity columns of "IfcSpace" or "IfcBldgElement" to the matching head.
// For another class there is no head: its files are still read, but their lines are dropped.
void ExtractQuantityColumns(ProjectModel& model, const ConfigFolders& config, std::string_view ifcClass) {
  TifcHead* head = ifcClass == "IfcSpace"         ? &model.SpaceQuantityHead
                   : ifcClass == "IfcBldgElement" ? &model.CombBldgElementQuantityHead
                                                  : nullptr;
  const auto read = [&](std::string_view suffix, std::string_view fieldtype, std::string_view prefix,
                        QuantityKind kind) {
    // The file name is put together from class and suffix: "IfcSpace" and "Type.txt" give
    // "QTO-col-IfcSpaceType.txt".
    const std::string path = config.PathOf("QTO-col-" + std::string(ifcClass) + std::string(suffix));
    ForEachLine(path, [&](std::string_view line) {
      // An empty line is not skipped here, unlike in the common columns: it becomes a column with
      // an empty field name.
      if (head) head->push_back(Column(fieldtype, prefix, line, kind));
    });
  };
  // The type columns first, then the quantity columns of each kind in the kinds' order.
  read("Type.txt", "VC", "Type", QuantityKind::None);
  for (const QuantityKindRow& row : kQuantityKinds) read(row.columnFile, "AT", "", row.kind);
}

void ExtractSpaceCommonColumns(ProjectModel& model, const ConfigFolders& config) {
  ExtractCommonColumns(model.SpaceQuantityHead, config.PathOf("QTO-col-SpaceCommon.txt"));
}

void ExtractBldgElementCommonColumns(ProjectModel& model, const ConfigFolders& config) {
  ExtractCommonColumns(model.CombBldgElementQuantityHead, config.PathOf("QTO-col-BuildingElementCommon.txt"));
}

void ExtractQuantitySynonyms(ProjectModel& model, const ConfigFolders& config, std::string_view ifcClass) {
  TifcHead* head = ifcClass == "IfcSpace"         ? &model.SpaceQuantityHead
                   : ifcClass == "IfcBldgElement" ? &model.CombBldgElementQuantityHead
                                                  : nullptr;
  const std::string path = config.PathOf("QTO-col-" + std::string(ifcClass) + "QuantitySynonyms.txt");
  ForEachLine(path, [&](std::string_view line) {
    if (!head) return;
    std::string_view name;
    std::string_view synonym;
    ExtractFieldFromStrLine(';', line, name, synonym);
    const std::string fieldname = StripBlanksFromStr(name);
    // Only the first column with the name gets the synonym. A later line for the same name
    // replaces it, and a name without a column is ignored.
    for (TifcCol& col : *head) {
      if (col.fieldname == fieldname) {
        col.synonym = StripBlanksFromStr(synonym);
        break;
      }
    }
  });
}

// Each line holds system name, table, "name" or "code", and then the property that supplies that
// value. A line whose system was not loaded for AppliesTo changes nothing.
void LoadSinglePropertyClassificationNamesAndCodes(ProjectModel& model, const ConfigFolders& config,
                                                   std::string_view AppliesTo) {
  const std::string path = config.PathOf("QTO-col-" + std::string(AppliesTo) + "Classification.txt");
  TifcHead& head = QuantityHeadOf(model, AppliesTo);
  ForEachLine(path, [&](std::string_view line) {
    if (line.empty()) return;
    std::string_view ICSname;
    std::string_view ICStable;
    std::string_view kind;
    std::string_view property;
    ExtractFieldFromStrLine(' ', line, ICSname, property);
    ExtractFieldFromStrLine(' ', property, ICStable, property);
    ExtractFieldFromStrLine(' ', property, kind, property);

    for (TInfoClassSystemTable& system : model.InfoClassSystemTable) {
      if (system.AppliesTo != AppliesTo || system.ICSname != ICSname || system.ICStable != ICStable) continue;
      if (kind == "name") system.SinglePropertyForName = StripBlanksFromStr(property);
      if (kind == "code") system.SinglePropertyForCode = StripBlanksFromStr(property);
      const std::string prefix = ClassificationPrefix(ICSname, ICStable);
      // Looks the column up by prefix and field name and stores its present position; when none
      // matches, the position recorded at loading stays.
      for (size_t k = 0; k < head.size(); ++k) {
        if (head[k].prefix != prefix || head[k].fieldname != kind) continue;
        if (kind == "name")
          system.IndexInQuantityHeadForName = static_cast<int32_t>(k);
        else
          system.IndexInQuantityHeadForCode = static_cast<int32_t>(k);
        break;
      }
      // Only the first system that matches on all three fields is updated.
      break;
    }
  });
}

void LoadBldgElementClasses(ProjectModel& model, const ConfigFolders& config) {
  const std::string path = config.PathOf("QTO-BldgElementClasses.txt");
  size_t lineNumber = 0;
  // The class names become the names of the files the load opens: a name that is no IFC name (a
  // "/" or "..", from a project folder's own copy) would reach outside the folder.
  const auto checked = [&](std::string_view name) {
    // An empty name passes, since a line may be empty or leave out its type.
    if (name.empty() || IsIfcName(name)) return name;
    // A long name is garbage, not a typing error: the message shows its start.
    constexpr size_t kShown = 60;
    const std::string shown = name.size() > kShown ? std::string(name.substr(0, kShown)) + "..." : std::string(name);
    throw FileError(path, "line " + std::to_string(lineNumber) + ": \"" + shown + "\" is not an IFC class name");
  };
  ForEachLine(path, [&](std::string_view line) {
    // Counted before the checks, which read it through their capture, so that messages number
    // lines from 1.
    ++lineNumber;
    // Every line gets an entry, even one that is empty or starts with a blank, whose class name
    // then stays empty.
    TIfcMemberClass& entry = model.BldgElementClasses.emplace_back();
    // A line without a blank is a class name alone: Read becomes "F" and no type is set.
    if (line.find(' ') == std::string_view::npos) {
      entry.IfcClass = checked(line);
      entry.Read = "F";
      return;
    }
    std::string_view ifcClass;
    std::string_view rest;
    ExtractFieldFromStrLine(' ', line, ifcClass, rest);
    if (ifcClass.empty()) return;
    std::string_view typeOrStyle;
    std::string_view read;
    ExtractFieldFromStrLine(' ', rest, typeOrStyle, read);
    entry.IfcClass = checked(ifcClass);
    entry.TypeOrStyle = checked(typeOrStyle);
    entry.Read = read;
  });
}

void LoadQuantitySourceRanks(ProjectModel& model, const ConfigFolders& config) {
  model.quantitySources.SetRanks(ReadQuantitySourceRanks(config.PathOf(kQuantitySourceRanksFile)));
}

// Appends each non-empty line as it stands, keeping file order and duplicates.
void LoadPSetsToRead(ProjectModel& model, const ConfigFolders& config) {
  ForEachLine(config.PathOf("QTO-PSetsToRead.txt"), [&](std::string_view line) {
    if (!line.empty()) model.PSets.emplace_back(line);
  });
}

}  // namespace qto::model
