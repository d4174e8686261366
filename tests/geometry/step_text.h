// Test STEP texts for the geometry readers: a text of "#id=ENTITY(...);" statements indexed the way
// the conversion indexes a file, and the few facts the tests look up in it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "geometry/step_instances.h"

namespace qto::geometry::test {

// Adds every statement start ("#12=" or "#12 =", outside strings) of `text` to `instances`; gives
// their ids in the text's order.
inline std::vector<std::int64_t> IndexStatements(std::string_view text, StepInstances& instances) {
  std::vector<std::int64_t> ids;
  instances.SetText(text, 1 << 22);
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\'') inString = !inString;
    if (inString || c != '#') continue;
    size_t at = i + 1;
    std::int64_t id = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && id < (std::int64_t{1} << 50))
      id = id * 10 + (text[at++] - '0');
    if (at == i + 1) continue;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    if (at < text.size() && text[at] == '=') {
      instances.Add(id, i);
      ids.push_back(id);
    }
  }
  return ids;
}

// A text and its index; the index points into the text, so the pair stays where it was made.
class StepText {
 public:
  explicit StepText(std::string text) : text_(std::move(text)) { ids_ = IndexStatements(text_, instances_); }
  StepText(const StepText&) = delete;
  StepText& operator=(const StepText&) = delete;

  const StepInstances& instances() const { return instances_; }
  const std::vector<std::int64_t>& ids() const { return ids_; }
  // The attribute text of instance `id`, as the conversion hands a product to the shape reader.
  std::string_view AttributesOf(std::int64_t id) const {
    const auto instance = instances_.Find(id);
    return instance ? instance->attributes : std::string_view();
  }

 private:
  std::string text_;
  StepInstances instances_;
  std::vector<std::int64_t> ids_;
};

}  // namespace qto::geometry::test
