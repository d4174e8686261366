#include "model/tifc_data.h"

#include <utility>

namespace qto {

size_t TifcData::Append(TifcRow row) {
  rows_.push_back(std::move(row));
  next_.push_back(npos);
  prev_.push_back(npos);
  linked_.push_back(0);
  const size_t i = rows_.size() - 1;
  Link(i);
  return i;
}

void TifcData::SetId(size_t i, std::string id) {
  Unlink(i);
  auto& values = rows_[i].values;
  if (values.empty()) values.resize(1);
  values[0].value = std::move(id);
  Link(i);
}

void TifcData::SetCell(size_t i, size_t col, std::string value) {
  if (col == 0) {
    SetId(i, std::move(value));
    return;
  }
  auto& values = rows_[i].values;
  const bool hadId = !values.empty();
  if (values.size() < col + 1) values.resize(col + 1);
  values[col].value = std::move(value);
  // Growing an empty row gives it an (empty) id, as a scan over values[0] would see it.
  if (!hadId) Link(i);
}

void TifcData::Resize(size_t n) {
  // Rows leave from the back, so each one is the last of its chain when it is unlinked.
  while (rows_.size() > n) {
    Unlink(rows_.size() - 1);
    rows_.pop_back();
    next_.pop_back();
    prev_.pop_back();
    linked_.pop_back();
  }
  rows_.resize(n);
  next_.resize(n, npos);
  prev_.resize(n, npos);
  linked_.resize(n, 0);
}

void TifcData::Clear() {
  rows_.clear();
  next_.clear();
  prev_.clear();
  linked_.clear();
  index_.clear();
}

size_t TifcData::FindFirst(std::string_view id) const {
  const auto it = index_.find(id);
  return it == index_.end() ? npos : it->second.first;
}

std::vector<size_t> TifcData::FindAll(std::string_view id) const {
  std::vector<size_t> found;
  for (size_t i = FindFirst(id); i != npos; i = next_[i]) found.push_back(i);
  return found;
}

void TifcData::Link(size_t i) {
  if (linked_[i] || rows_[i].values.empty()) return;
  linked_[i] = 1;
  auto [it, inserted] = index_.try_emplace(rows_[i].values[0].value);
  Chain& chain = it->second;
  if (inserted) {
    chain.first = chain.last = i;
    return;
  }
  // Appending is the common case: the new row goes after the last one.
  size_t before = chain.last;
  while (before != npos && before > i) before = prev_[before];
  const size_t after = before == npos ? chain.first : next_[before];
  prev_[i] = before;
  next_[i] = after;
  if (before == npos) chain.first = i; else next_[before] = i;
  if (after == npos) chain.last = i; else prev_[after] = i;
}

void TifcData::Unlink(size_t i) {
  if (!linked_[i]) return;
  linked_[i] = 0;
  const auto it = index_.find(rows_[i].values[0].value);
  Chain& chain = it->second;
  if (prev_[i] == npos) chain.first = next_[i]; else next_[prev_[i]] = next_[i];
  if (next_[i] == npos) chain.last = prev_[i]; else prev_[next_[i]] = prev_[i];
  prev_[i] = next_[i] = npos;
  if (chain.first == npos) index_.erase(it);
}

}  // namespace qto
