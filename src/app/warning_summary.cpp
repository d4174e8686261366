#include "app/warning_summary.h"

#include <algorithm>
#include <cctype>

namespace qto::app {

namespace {

// What marks a warning in the log, wherever the step's indentation puts it.
constexpr std::string_view kWarningMarker = "> Warning :";

// Kinds that read better said in words, by their key; any other kind is shown by its key.
struct KnownKind {
  std::string_view key;
  std::string_view words;  // after the count
};
constexpr KnownKind kKnownKinds[] = {
    {"*.csv: cannot open for reading: No such file or directory", "class files could not be read"},
    {"*.csv has no rows", "reports have no rows"},
};

bool IsLetters(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

// "IfcWall", "IfcQuantityLength": a class name as the log writes it.
bool IsClassName(std::string_view word) {
  return word.size() > 3 && word.starts_with("Ifc") && std::isupper(static_cast<unsigned char>(word[3])) &&
         std::all_of(word.begin(), word.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// ".csv" of "dir/IfcWall.csv"; empty when the word does not end in a three-letter extension.
std::string_view ExtensionOf(std::string_view word) {
  const size_t dot = word.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || word.size() - dot != 4 || !IsLetters(word.substr(dot + 1))) return {};
  return word.substr(dot);
}

// Whether a word (without the punctuation around it) names a file, a folder or a class. A word
// with a slash inside ("Input/output") is a path only when it starts like one.
bool IsName(std::string_view word) {
  return IsClassName(word) || !ExtensionOf(word).empty() || word.starts_with('/') || word.starts_with("./") ||
         word.starts_with("../");
}

// A word of a message with the punctuation around it split off.
struct Word {
  std::string_view before, core, after;
};

Word SplitWord(std::string_view word) {
  const size_t begin = std::min(word.find_first_not_of("(\"'"), word.size());
  const size_t end = word.find_last_not_of(":,;)\"'");
  const size_t coreEnd = end == std::string_view::npos || end < begin ? begin : end + 1;
  return {word.substr(0, begin), word.substr(begin, coreEnd - begin), word.substr(coreEnd)};
}

// Calls `visit` with each space-separated word of `message`, blanks kept as empty words.
template <class Visit>
void ForEachWord(std::string_view message, Visit visit) {
  for (size_t at = 0;;) {
    const size_t end = std::min(message.find(' ', at), message.size());
    visit(message.substr(at, end - at), end < message.size());
    if (end == message.size()) return;
    at = end + 1;
  }
}

// "1591 IfcElementAssembly": the message already counts per class.
bool CountsPerClass(std::string_view message) {
  bool afterNumber = false;
  bool counts = false;
  ForEachWord(message, [&](std::string_view word, bool) {
    const std::string_view core = SplitWord(word).core;
    counts = counts || (afterNumber && IsClassName(core));
    afterNumber = !core.empty() && std::all_of(core.begin(), core.end(), [](char c) { return c >= '0' && c <= '9'; });
  });
  return counts;
}

// A message's kind: the message with each name replaced by "*" and its extension; and the first
// name it holds, without its folder.
struct KeyAndName {
  std::string key;
  std::string name;
};

KeyAndName KeyOf(std::string_view message) {
  KeyAndName result;
  ForEachWord(message, [&](std::string_view text, bool spaceAfter) {
    const Word word = SplitWord(text);
    if (IsName(word.core)) {
      result.key += std::string(word.before) + "*" + std::string(ExtensionOf(word.core)) + std::string(word.after);
      if (result.name.empty()) {
        std::string_view name = word.core;
        if (name.size() > 1 && name.back() == '/') name.remove_suffix(1);
        result.name = name.substr(name.rfind('/') + 1);
      }
    } else {
      result.key += text;
    }
    if (spaceAfter) result.key += ' ';
  });
  return result;
}

// "IfcBeam.csv, IfcColumn.csv, IfcDoor.csv, ..."
std::string NameList(const std::vector<std::string>& names, size_t count) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return count > names.size() ? text + ", ..." : text;
}

}  // namespace

void WarningSummary::Add(std::string_view line) {
  const size_t marker = line.find(kWarningMarker);
  if (marker == std::string_view::npos) return;
  std::string_view message = line.substr(marker + kWarningMarker.size());
  message.remove_prefix(std::min(message.find_first_not_of(' '), message.size()));

  KeyAndName kind = CountsPerClass(message) ? KeyAndName{std::string(message), {}} : KeyOf(message);
  const auto [entry, isNew] = kindOfKey_.try_emplace(kind.key, kinds_.size());
  if (isNew) kinds_.push_back({std::move(kind.key), std::string(message), {}, {}});
  Kind& k = kinds_[entry->second];
  if (!k.messages.emplace(message).second) return;
  if (k.names.size() < kMostNames && !kind.name.empty()) k.names.push_back(std::move(kind.name));
}

std::vector<std::string> WarningSummary::Lines() const {
  std::vector<std::string> lines;
  const size_t shown = kinds_.size() <= kMostLines ? kinds_.size() : kMostLines - 1;
  for (size_t i = 0; i < shown; ++i) {
    const Kind& kind = kinds_[i];
    const size_t count = kind.messages.size();
    if (count == 1) {
      lines.push_back("qto: warning: " + kind.first);
      continue;
    }
    const auto known = std::find_if(std::begin(kKnownKinds), std::end(kKnownKinds),
                                    [&](const KnownKind& k) { return k.key == kind.key; });
    const std::string what = known != std::end(kKnownKinds) ? std::string(known->words)
                                                            : "warnings \"" + kind.key + "\"";
    lines.push_back("qto: warning: " + std::to_string(count) + " " + what + " (" + NameList(kind.names, count) + ")");
  }
  if (shown < kinds_.size()) {
    size_t more = 0;
    for (size_t i = shown; i < kinds_.size(); ++i) more += kinds_[i].messages.size();
    lines.push_back("qto: warning: " + std::to_string(more) + " more warnings of " + std::to_string(kinds_.size() - shown) +
                    " other kinds; --verbose shows them all");
  }
  return lines;
}

}  // namespace qto::app
