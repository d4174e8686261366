// Text kept by the model's stores in eight bytes a piece, and the blocks that hold it. A store of
// hundreds of thousands of short texts (ids, class names, property names) would spend more on
// string objects and their allocations than on the text.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string_view>
#include <vector>

#include "model/layer.h"

namespace qto::model {

// Text a store owns, in eight bytes: the address of its bytes, which its length precedes (one byte;
// from 255 bytes on, 0xFF and the length in the four bytes before it). It reads as a
// std::string_view, valid as long as the store that made it.
class StoredText {
 public:
  StoredText() = default;  // empty

  const char* data() const { return data_; }
  size_t size() const {
    const auto shortLength = static_cast<unsigned char>(data_[-1]);
    if (shortLength != kLongText) return shortLength;
    uint32_t length = 0;
    std::memcpy(&length, data_ - 1 - sizeof length, sizeof length);
    return length;
  }
  bool empty() const { return data_[-1] == 0; }
  std::string_view view() const { return {data_, size()}; }
  operator std::string_view() const { return view(); }
  int compare(std::string_view other) const { return view().compare(other); }

  friend bool operator==(StoredText a, std::string_view b) { return a.view() == b; }
  friend bool operator==(StoredText a, StoredText b) { return a.data_ == b.data_ || a.view() == b.view(); }
  friend auto operator<=>(StoredText a, std::string_view b) { return a.view() <=> b; }
  friend auto operator<=>(StoredText a, StoredText b) { return a.view() <=> b.view(); }
  friend std::ostream& operator<<(std::ostream& out, StoredText text) { return out << text.view(); }

 private:
  friend class TextStore;
  // The room `text` takes in a store, and the text written there (`Room(text)` bytes at `at`).
  static size_t Room(std::string_view text) {
    return text.size() + (text.size() < kLongText ? 1 : 1 + sizeof(uint32_t));
  }
  static StoredText Write(char* at, std::string_view text);

  static constexpr unsigned char kLongText = 0xFF;
  static constexpr char kNoText[2] = {0, 0};
  explicit StoredText(const char* data) : data_(data) {}
  const char* data_ = kNoText + 1;
};

// Blocks of text that never move: the texts a StoredText views stay where they are when the store
// moves or hands its blocks over to another. It cannot be copied.
class TextStore {
 public:
  TextStore() = default;
  TextStore(TextStore&& other) noexcept { *this = std::move(other); }
  TextStore& operator=(TextStore&& other) noexcept;
  TextStore(const TextStore&) = delete;
  TextStore& operator=(const TextStore&) = delete;

  // A copy of `text`, valid as long as this store or the one it is handed over to.
  StoredText Keep(std::string_view text);
  // Takes over the blocks of `other`, which is left empty: what it kept stays valid.
  void TakeOver(TextStore&& other);
  void Clear();

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* free_ = nullptr;
  size_t left_ = 0;
};

}  // namespace qto::model
