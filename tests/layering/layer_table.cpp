// Reading the layer table and checking includes against it; see layer_table.h.
#include "layering/layer_table.h"

#include <regex>
#include <sstream>

namespace qto::test {

LayerTable ReadLayerTable(std::string_view text) {
  LayerTable table;
  std::istringstream lines{std::string(text)};
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string layer;
    // A blank line yields no word and is skipped like a comment; a '#' after the first word is
    // read as a used layer.
    if (!(words >> layer) || layer.starts_with('#')) continue;
    table.layers.push_back(layer);
    // Creates the row even when no words follow, so a bottom layer such as "text" has an empty set
    // and MarkdownOf's at() finds it.
    auto& uses = table.uses[layer];
    for (std::string used; words >> used;) uses.insert(used);
  }
  return table;
}

std::string LayerOf(const LayerTable& table, std::string_view path) {
  std::string best;
  for (const std::string& layer : table.layers) {
    // The size test guards the index, and the '/' test keeps "loader/y.h" out of layer "load". For
    // "app/qt/window.h" both "app" and "app/qt" match, and the longer wins.
    if (path.size() > layer.size() && path.starts_with(layer) && path[layer.size()] == '/' &&
        layer.size() > best.size())
      best = layer;
  }
  return best;
}

std::string Describe(const BadArrow& arrow) {
  std::string text = "src/" + arrow.file + ":" + std::to_string(arrow.line) + ": ";
  if (arrow.to.empty())
    text += "#include \"" + arrow.include + "\" names no layer of src/layers.txt";
  else
    text += arrow.from + " -> " + arrow.to + " is not in src/layers.txt (#include \"" + arrow.include + "\")";
  return text;
}

std::vector<BadArrow> BadArrowsOf(const LayerTable& table, std::string_view path, std::string_view text) {
  // The backslash before the last quote keeps the raw string from ending at the group's
  // parenthesis. The ^ anchor passes over includes behind "//".
  static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"]*)\")");
  const std::string from = LayerOf(table, path);
  const auto row = table.uses.find(from);
  std::vector<BadArrow> bad;
  std::istringstream lines{std::string(text)};
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    std::smatch match;
    if (!std::regex_search(line, match, kInclude)) continue;
    const std::string include = match[1];
    const std::string to = LayerOf(table, include);
    // An empty `to` is refused first, so a file outside every layer doesn't match it as its own;
    // such a file has no row either, and all its quoted includes are reported.
    const bool allowed = !to.empty() && (to == from || (row != table.uses.end() && row->second.contains(to)));
    if (!allowed) bad.push_back({std::string(path), number, from, to, include});
  }
  return bad;
}

std::string MarkdownOf(const LayerTable& table) {
  std::string text = "| layer | may include |\n|---|---|\n";
  for (auto layer = table.layers.rbegin(); layer != table.layers.rend(); ++layer) {
    text += "| `" + *layer + "` |";
    // The row in the table's order, the highest layer first.
    std::string used;
    // Walks the layers, not the set, which would give alphabetical order; a used name without a
    // row of its own is left out.
    for (auto below = table.layers.rbegin(); below != table.layers.rend(); ++below)
      if (table.uses.at(*layer).contains(*below)) used += (used.empty() ? " `" : ", `") + *below + "`";
    text += used + " |\n";
  }
  return text;
}

}  // namespace qto::test
