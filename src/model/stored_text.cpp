/*
 * Packs texts, each behind its length, into heap blocks that change owner but never move, so that
 * the pointers handed out survive moving and merging stores.
 */
#include "model/stored_text.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace qto::model {

namespace {

// Text is kept in blocks of this size; a text longer than a block gets one of its own.
constexpr size_t kTextBlock = 64 * 1024;

}  // namespace

StoredText StoredText::Write(char* at, std::string_view text) {
  if (text.size() > UINT32_MAX) throw std::length_error("a text of 4 GiB or more cannot be kept");
  // "abc" becomes 3, a, b, c in 4 bytes; a text of 300 bytes takes 305: four of length, 0xFF, then
  // the text.
  if (text.size() >= kLongText) {
    const auto length = static_cast<uint32_t>(text.size());
    std::memcpy(at, &length, sizeof length);
    at += sizeof length;
  }
  *at++ = static_cast<char>(std::min<size_t>(text.size(), kLongText));
  // An empty view may have a null data pointer, which memcpy must not get even for zero bytes.
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  return StoredText(at);
}

TextStore& TextStore::operator=(TextStore&& other) noexcept {
  if (this == &other) return *this;
  blocks_ = std::move(other.blocks_);
  free_ = other.free_;
  left_ = other.left_;
  // Without this, other would go on writing into a block it no longer owns.
  other.Clear();
  return *this;
}

StoredText TextStore::Keep(std::string_view text) {
  const size_t room = StoredText::Room(text);
  if (room > left_) {
    const size_t size = std::max(kTextBlock, room);
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
    free_ = blocks_.back().get();
    left_ = size;
  }
  const StoredText kept = StoredText::Write(free_, text);
  free_ += room;
  left_ -= room;
  return kept;
}

void TextStore::TakeOver(TextStore&& other) {
  if (this == &other) return;
  // Keep goes on filling the block at free_, wherever in blocks_ that one stands.
  for (auto& block : other.blocks_) blocks_.push_back(std::move(block));
  other.Clear();
}

void TextStore::Clear() {
  blocks_.clear();
  free_ = nullptr;
  left_ = 0;
}

}  // namespace qto::model
