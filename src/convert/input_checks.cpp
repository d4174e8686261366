/*
 * Turns what the reading of a text found into a refusal or a warning. RefuseDamagedText throws the
 * first finding that applies as a file error, except that a truncated text is logged instead when
 * the caller allows it. SharedGlobalIdsWarning gathers the GlobalIds of the listed instances,
 * sorts equal ones together and words one message from the runs it finds. The functions keep no
 * state between calls and leave the findings and the instances unchanged.
 */
#include "convert/input_checks.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>

#include "text/error.h"

namespace qto::convert {

namespace {

constexpr size_t kNamedGlobalIds = 5;

std::string LineText(std::string_view text, size_t offset) { return "line " + std::to_string(LineOf(text, offset)); }

// The GlobalId an instance's attribute text begins with: its first string, as written.
std::string_view FirstString(std::string_view attributes) {
  size_t at = 0;
  while (at < attributes.size() && (attributes[at] == ' ' || attributes[at] == '\r' || attributes[at] == '\n')) ++at;
  // An unset value, written $, has no opening quote and gives an empty view, which the caller
  // takes as no GlobalId. A string that is not closed gives the same.
  if (at == attributes.size() || attributes[at] != '\'') return {};
  const size_t close = attributes.find('\'', at + 1);
  if (close == std::string_view::npos) return {};
  return attributes.substr(at + 1, close - at - 1);
}

}  // namespace

void RefuseDamagedText(const TextFindings& findings, std::string_view text, const std::string& path,
                       bool allowTruncated, const Log& log) {
  // Huge and repeated ids refuse the file whatever allowTruncated says, so both are tested before
  // the truncation.
  if (findings.hugeIdAt != TextFindings::kNone)
    throw FileError(path, "the instance id #" + std::string(findings.hugeId) + " at " +
                              LineText(text, findings.hugeIdAt) + " is 2^63 or more: no reference can reach it");
  if (findings.repeatedAt != TextFindings::kNone) {
    const std::string first = findings.repeatedFirstAt == TextFindings::kNone
                                  ? "an earlier line"
                                  : LineText(text, findings.repeatedFirstAt);
    throw FileError(path, "the instance id #" + std::to_string(findings.repeatedId) + " is given twice, at " + first +
                              " and at " + LineText(text, findings.repeatedAt) +
                              ": references to it cannot tell the two apart");
  }
  if (!findings.cutShort) return;
  // The last line that holds something: a text may end with its line break.
  const size_t last = text.ends_with('\n') ? text.size() - 1 : text.size();
  std::string reason = "the file is cut short: it ends at " + LineText(text, last) + " without " +
                       (findings.dataOpen ? "\"ENDSEC;\" and " : "") + "\"END-ISO-10303-21;\"";
  if (!allowTruncated) throw FileError(path, reason + " (--allow-truncated takes off what it holds)");
  log("   > Warning : " + path + ": " + reason + "; taken off as far as it goes (--allow-truncated)");
}

std::string SharedGlobalIdsWarning(const std::vector<TifcClassItem>& ifcClassItemList) {
  // GlobalId, then the instance's class and id, sorted: the shared ones stand side by side.
  // Sorted by a hash of the GlobalId first: strings are compared only where the hashes agree.
  struct Holder {
    std::uint64_t hash;
    // A view, not a copy: the attribute text has to outlive the holders.
    std::string_view globalId;
    size_t order;  // in file order within a class, classes in list order
    const TifcClassItem* item;
    std::string_view id;
  };
  std::vector<Holder> holders;
  size_t order = 0;
  for (const TifcClassItem& item : ifcClassItemList) {
    if (item.fields.empty() || item.fields.front().fieldname != "GlobalId") continue;
    for (const TifcInstance& instance : item.instances) {
      const std::string_view globalId = FirstString(instance.Instance_rec());
      if (!globalId.empty())
        holders.push_back({std::hash<std::string_view>{}(globalId), globalId, order, &item, instance.Instance_Id()});
      // Counted for instances without a GlobalId too: the number only compares positions, so gaps
      // do no harm.
      ++order;
    }
  }
  // Equal strings have equal hashes, so the holders of one GlobalId end up side by side. Different
  // GlobalIds with the same hash are still parted by the string comparison.
  std::sort(holders.begin(), holders.end(), [](const Holder& a, const Holder& b) {
    if (a.hash != b.hash) return a.hash < b.hash;
    return a.globalId != b.globalId ? a.globalId < b.globalId : a.order < b.order;
  });
  // The shared ones in the order their first holder comes.
  std::vector<std::pair<size_t, std::string>> shared;  // first holder's order, its text
  size_t instances = 0;
  // i stands at the start of a run and j just past its end. Runs of 3, 1 and 2 holders give two
  // shared GlobalIds of five instances; the single one is passed over.
  for (size_t i = 0; i < holders.size();) {
    size_t j = i + 1;
    while (j < holders.size() && holders[j].globalId == holders[i].globalId) ++j;
    if (j - i > 1) {
      instances += j - i;
      std::string named = std::string(holders[i].globalId) + " (";
      for (size_t k = i; k < j; ++k)
        named += (k > i ? ", " : "") + holders[k].item->IfcClass + " #" + std::string(holders[k].id);
      shared.emplace_back(holders[i].order, named + ")");
    }
    i = j;
  }
  if (shared.empty()) return {};
  // The runs were found in hash order, which means nothing to a reader. No two have the same first
  // order, so the texts never decide.
  std::sort(shared.begin(), shared.end());
  std::string text = "GlobalIds given to more than one instance: " + std::to_string(shared.size()) + " GlobalId" +
                     (shared.size() == 1 ? "" : "s") + " of " + std::to_string(instances) +
                     " instances, which selections and comparisons by GlobalId take for one: ";
  // The counts above cover all shared GlobalIds, the list stops at kNamedGlobalIds: of seven, five
  // are named and "; ..." follows.
  for (size_t s = 0; s < std::min(shared.size(), kNamedGlobalIds); ++s) text += (s > 0 ? "; " : "") + shared[s].second;
  if (shared.size() > kNamedGlobalIds) text += "; ...";
  return text;
}

std::string Latin1Warning(size_t strings) {
  // Zero gives a sentence too ("0 strings"), so a caller with nothing to report has to skip the
  // call.
  return "strings that are not UTF-8 read as ISO 8859-1 (Latin-1): " + std::to_string(strings) +
         (strings == 1 ? " string" : " strings");
}

}  // namespace qto::convert
