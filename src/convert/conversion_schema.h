// The conversion schema: which IFC classes are converted, and which attributes of each become which
// columns with which encoding. It is read at every run from "ifc2csv/" beside the executable: the
// class list "C2V-IfcClassList.txt" and one fields file "C2V-" + general class + ".txt" per class
// line, so that classes with the same attribute layout share a fields file.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "text/log.h"
#include "text/text_helpers.h"
#include "convert/layer.h"

namespace qto::convert {

// The nine field-type names of a fields file, in this order: how an attribute is encoded into its
// cell. Encoding numbers them the same way.
inline constexpr std::string_view cType[] = {"text",   "enumeration", "numeric", "boolean", "cvalue",
                                             "id",     "idlist",      "cidlist", "latlon"};
enum class Encoding : std::uint8_t {
  Text, Enumeration, Numeric, Boolean, Cvalue, Id, Idlist, Cidlist, Latlon,
  Unknown,  // any other name: this cell and every later cell of the instance stay empty
};

// The encoding of a field-type name; exact and case-sensitive, so "text " is Unknown.
Encoding EncodingOf(std::string_view name);

struct TifcField {
  std::string fieldname;
  std::string fieldtype;
  Encoding encoding = Encoding::Unknown;  // of fieldtype, looked up once when the schema is read
};

// One instance: views into the IFC file's text, which the run keeps alive while they are used.
// Files list millions of instances, so one takes 16 bytes: where its id starts, and where its
// attribute text starts and how long it is; the id's end is found again at its "=".
class TifcInstance {
 public:
  // Statements up to this long fit: the offsets are 32 bits.
  static constexpr std::uint64_t kMostBytes = UINT32_MAX;

  TifcInstance() = default;
  // `id` and `rec` view one statement: the id (trimmed), then its "=", the entity and "(", then the
  // attributes. Throws a std::length_error past kMostBytes and a std::invalid_argument when `rec`
  // does not follow `id`.
  TifcInstance(std::string_view id, std::string_view rec) : id_(id.data()) {
    if (rec.data() < id.data() + id.size()) throw std::invalid_argument("an instance's attributes must follow its id");
    const auto offset = static_cast<std::uint64_t>(rec.data() - id.data());
    if (offset > kMostBytes || rec.size() > kMostBytes - offset) throw std::length_error("an instance of 4 GiB or more");
    recOffset_ = static_cast<std::uint32_t>(offset);
    recLength_ = static_cast<std::uint32_t>(rec.size());
  }

  // The id as written, without the blanks around it. It starts without blanks and holds no "=":
  // it ends before the first one, blanks trimmed. Ids are a few digits: a plain loop beats a search.
  std::string_view Instance_Id() const {
    size_t end = 0;
    while (end < recOffset_ && id_[end] != '=') ++end;
    while (end > 0 && IsBlankOrBreak(id_[end - 1])) --end;
    return {id_, end};
  }
  // The attribute text as read: after the entity's "(" up to its ";".
  std::string_view Instance_rec() const { return {id_ + recOffset_, recLength_}; }
  // Where its statement starts, to fetch it ahead of its reading.
  const char* StatementStart() const { return id_; }

 private:
  const char* id_ = nullptr;
  std::uint32_t recOffset_ = 0;  // from id_
  std::uint32_t recLength_ = 0;
};
static_assert(sizeof(TifcInstance) == 16);

struct TifcClassItem {
  std::string IfcClass;         // as spelled in the class list: the class file's name
  std::string GeneralIfcClass;  // names the fields file
  std::vector<TifcField> fields;
  std::vector<TifcInstance> instances;
};

// The schema folder beside the executable.
inline std::string SchemaDir(const std::string& exedir) { return exedir + "ifc2csv/"; }

// Appends the class list's entries to `ifcClassItemList`, each with the fields of its fields file,
// logging "reading IfcClassList", a "   reading fields from " / "   done" pair per class and
// "done". A missing or unreadable file throws an Error naming it.
void ReadConversionSchema(const std::string& exedir, std::vector<TifcClassItem>& ifcClassItemList,
                          const Log& log);

// The pieces of the reading, on text held in memory.
void ParseClassListLine(std::string_view line, std::string& IfcClass, std::string& GeneralIfcClass);
void ParseFieldsFile(std::string_view text, std::vector<TifcField>& fields);

}  // namespace qto::convert
