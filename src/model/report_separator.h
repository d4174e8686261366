// The report field separators, defined once: the window's separator group lists their names in
// this order, the command line takes the same names, and a report request carries the chosen one
// as its oFSep.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace qto::model {

enum class ReportSeparator : std::uint8_t { Comma, Semicolon, Tab, Pipe };

struct ReportSeparatorEntry {
  ReportSeparator separator;
  std::string_view name;  // as the window's group and the command line show it
  std::string_view text;  // what the reports write between fields
};

inline constexpr std::array<ReportSeparatorEntry, 4> kReportSeparators{{
    {ReportSeparator::Comma, "comma", ","},
    {ReportSeparator::Semicolon, "semicolon", ";"},
    {ReportSeparator::Tab, "tab", "\t"},
    {ReportSeparator::Pipe, "pipe", "|"},
}};

// The window's and the command line's choice when nobody makes one.
inline constexpr ReportSeparator kDefaultReportSeparator = ReportSeparator::Semicolon;

constexpr const ReportSeparatorEntry& EntryOf(ReportSeparator separator) {
  return kReportSeparators[static_cast<size_t>(separator)];
}
static_assert(EntryOf(ReportSeparator::Pipe).separator == ReportSeparator::Pipe, "table order is enum order");

constexpr std::string_view SeparatorText(ReportSeparator separator) { return EntryOf(separator).text; }

// The names in table order: the window's group items, the command line's choices.
inline std::vector<std::string_view> SeparatorNames() {
  std::vector<std::string_view> names;
  for (const ReportSeparatorEntry& entry : kReportSeparators) names.push_back(entry.name);
  return names;
}

// The separator of a position in the table (the window's group index), or none.
constexpr std::optional<ReportSeparator> SeparatorAt(int index) {
  if (index < 0 || static_cast<size_t>(index) >= kReportSeparators.size()) return std::nullopt;
  return kReportSeparators[static_cast<size_t>(index)].separator;
}

constexpr std::optional<ReportSeparator> SeparatorNamed(std::string_view name) {
  for (const ReportSeparatorEntry& entry : kReportSeparators)
    if (entry.name == name) return entry.separator;
  return std::nullopt;
}

constexpr std::optional<ReportSeparator> SeparatorWithText(std::string_view text) {
  for (const ReportSeparatorEntry& entry : kReportSeparators)
    if (entry.text == text) return entry.separator;
  return std::nullopt;
}

}  // namespace qto::model
