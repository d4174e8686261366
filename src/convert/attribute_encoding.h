// Attribute encoding: turns an instance's attribute text into the cells of its class-file row, one
// attribute per field, by the field's type. References are resolved through the id index into
// "class id" text.
//
// Strings are found on the text as read: a string ends only at its closing quote (a quote inside it
// is doubled), so commas and parentheses inside it are text. Its content then goes through the
// substitution tables and the STEP escapes are decoded into UTF-8, without ever producing a
// character that would split a cell or a row: a quote becomes "&#39;" (which the load's
// substitution turns back into "'"), a raw tab, CR or LF a blank, and an escape that would decode
// to a quote, comma, parenthesis or control character stays as written.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "convert/conversion_schema.h"
#include "convert/step_reader.h"
#include "text/accents.h"
#include "convert/layer.h"

namespace qto::convert {

// The lead characters: the first character of an attribute tells its form.
inline constexpr std::string_view cChar = "'.#$*(,";

struct TifcClassAndIds {
  std::uint32_t classIndex = 0;
  std::vector<std::string_view> Ids;
};

// What the encoding reads (the class table, the id index, the substitution tables) and the scratch
// space it reuses from row to row, so that a row costs no allocation once the buffers have grown.
struct AttributeEncoder {
  AttributeEncoder(const std::vector<TifcClassItem>& classes, const TifcIdAndClassList& ids,
                   const SubstitutionTables& tables)
      : ifcClassItemList(classes), ifcIdAndClassList(ids), substitution(tables) {
    for (size_t c = 0; c < stringBytes.size(); ++c) {
      if (tables.FromUnicodeToHtml.isFirstByte[c] || tables.FromHtmlToChar.isFirstByte[c]) stringBytes[c] |= kSubstituted;
    }
    for (unsigned char c : {'\\', '\t', '\r', '\n'}) stringBytes[c] |= kDecoded;
    // A byte from 0x80 on may begin no UTF-8 character (Latin-1 from an old exporter).
    for (size_t c = 0x80; c < stringBytes.size(); ++c) stringBytes[c] |= kHigh;
    stringBytes['\''] |= kQuote;
    for (size_t c = 0; c < 0x80; ++c) {
      if (stringBytes[c] & (kSubstituted | kDecoded)) {
        if (askedAscii < askedBytes.size()) askedBytes[askedAscii] = static_cast<char>(c);
        ++askedAscii;
      }
    }
    for (size_t c = 0x80; c < stringBytes.size(); ++c) askedHigh = askedHigh || stringBytes[c] != 0;
  }

  const std::vector<TifcClassItem>& ifcClassItemList;
  const TifcIdAndClassList& ifcIdAndClassList;
  const SubstitutionTables& substitution;
  // What a byte of a string may need: a string holding none of these bytes is copied as it is.
  enum : std::uint8_t { kSubstituted = 1, kDecoded = 2, kQuote = 4, kHigh = 8 };
  std::array<std::uint8_t, 256> stringBytes{};
  // The ASCII bytes that strings may need more than a copy for, when they are few (a string is then
  // searched sixteen bytes at a time), and whether any byte from 0x80 on is one.
  std::array<char, 6> askedBytes{'\'', '\'', '\'', '\'', '\'', '\''};  // unused ones: a quote, which ends the search
  size_t askedAscii = 0;
  bool askedHigh = false;
  std::string attributes;  // the attribute text of the instance being encoded, made plain
  std::string piece;       // a piece of a string under substitution
  // Pieces under substitution as they came out, by their text: names and values repeat all over a
  // model, and each pair of the tables that a piece holds costs a pass over it. Up to a few
  // megabytes a thread; pieces past them are substituted anew each time.
  struct PieceHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  std::unordered_map<std::string, std::string, PieceHash, std::equal_to<>> substituted;
  size_t substitutedBytes = 0;
  std::vector<TifcClassAndIds> groups;
  size_t groupsUsed = 0;
  // Strings whose bytes were not UTF-8 and were read as ISO 8859-1, for the run's warning.
  size_t latin1Strings = 0;
};

// The attribute text made plain: blanks and line breaks outside strings removed, every string
// content substituted, decoded and made safe (see above). Strings keep their quotes.
void PlainAttributeText(std::string_view raw, AttributeEncoder& encoder, std::string& out);
// The same, as `raw` itself when it is plain already, else as the encoder's `attributes`.
std::string_view PlainAttributes(std::string_view raw, AttributeEncoder& encoder);

// Appends the decoded UTF-8 form of a string's content (the text between its quotes, as read) to
// `out`, after the substitution tables. Content that is not UTF-8 is read as ISO 8859-1 first, the
// bytes of whole UTF-8 characters kept as they are.
void DecodeStepString(std::string_view content, AttributeEncoder& encoder, std::string& out);

// Encodes the first attribute of the plain attribute text `ifcContent` by `ifcFieldType`, appending
// its cell to `csvContent`; `ifcContentReturned` becomes the text from the next attribute on (empty
// after the last attribute, and after an unknown type, which leaves every later cell empty).
void FetchIfcField(std::string_view ifcContent, Encoding ifcFieldType, AttributeEncoder& encoder,
                   std::string& csvContent, std::string_view& ifcContentReturned);

// Appends the references of `ifcinput` ("#5,#7,#9" or "5"), grouped by listed class in order of
// first occurrence: "(2) IfcSpace 5 9   (1) IfcZone 7". Unlisted and unknown ids are dropped.
void BuildClassAndIdSet(std::string_view ifcinput, AttributeEncoder& encoder, std::string& csvoutput);

}  // namespace qto::convert
