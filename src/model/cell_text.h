// The text of one cell of the model: bytes like a std::string, in 16 bytes instead of 32. A model
// of a million building elements holds tens of millions of cells, most of them empty or short
// (numbers, ids, short names), so the cell keeps up to 15 bytes inline and only longer text on the
// heap; half the size is half the memory the tables touch as they are filled and read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>
#include "model/layer.h"

namespace qto::model {

class CellText {
 public:
  CellText() noexcept { Zero(); }
  CellText(std::string_view text) { Init(text); }  // NOLINT: a cell is made from text anywhere
  CellText(const std::string& text) { Init(text); }  // NOLINT
  CellText(const char* text) { Init(text); }  // NOLINT
  CellText(const CellText& other) { Init(other.view()); }
  CellText(CellText&& other) noexcept {
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    other.Zero();
  }
  ~CellText() { Free(); }

  CellText& operator=(const CellText& other) {
    if (this != &other) assign(other.view());
    return *this;
  }
  CellText& operator=(CellText&& other) noexcept {
    if (this != &other) {
      Free();
      std::memcpy(bytes_, other.bytes_, sizeof bytes_);
      other.Zero();
    }
    return *this;
  }
  CellText& operator=(std::string_view text) {
    assign(text);
    return *this;
  }
  CellText& operator=(const std::string& text) { return *this = std::string_view(text); }
  CellText& operator=(const char* text) { return *this = std::string_view(text); }

  // Replaces the text; `text` may view this cell's own text.
  void assign(std::string_view text);
  void clear() noexcept {
    Free();
    Zero();
  }

  size_t size() const noexcept { return OnHeap() ? static_cast<size_t>(HeapSize()) : Tag(); }
  bool empty() const noexcept { return size() == 0; }
  const char* data() const noexcept { return OnHeap() ? HeapData() : bytes_; }
  std::string_view view() const noexcept { return {data(), size()}; }
  operator std::string_view() const noexcept { return view(); }  // NOLINT: read wherever text is
  std::string str() const { return std::string(view()); }
  // Copies the text to `out` and returns the end of the copy. `out` must have room for
  // size() + kCopySlack bytes: short text is copied as a whole block, with bytes after it that
  // the caller writes over or drops.
  static constexpr size_t kCopySlack = 16;
  char* CopyTo(char* out) const noexcept {
    if (!OnHeap()) {
      std::memcpy(out, bytes_, sizeof bytes_);
      return out + Tag();
    }
    const size_t n = static_cast<size_t>(HeapSize());
    std::memcpy(out, HeapData(), n);
    return out + n;
  }

  friend bool operator==(const CellText& a, const CellText& b) noexcept { return a.view() == b.view(); }
  friend bool operator==(const CellText& a, std::string_view b) noexcept { return a.view() == b; }
  friend bool operator==(const CellText& a, const std::string& b) noexcept { return a.view() == b; }
  friend bool operator==(const CellText& a, const char* b) noexcept { return a.view() == b; }

 private:
  // Inline: the text in bytes 0-14 and its length in byte 15. On the heap: a pointer in bytes 0-7,
  // the length in bytes 8-14 and kHeapTag in byte 15. All zero bytes are the empty text.
  static constexpr size_t kInline = 15;
  static constexpr unsigned char kHeapTag = 0x80;
  static constexpr uint64_t kSizeMask = (uint64_t{1} << 56) - 1;

  unsigned char Tag() const noexcept { return static_cast<unsigned char>(bytes_[kInline]); }
  bool OnHeap() const noexcept { return Tag() == kHeapTag; }
  const char* HeapData() const noexcept {
    const char* p;
    std::memcpy(&p, bytes_, sizeof p);
    return p;
  }
  uint64_t HeapSize() const noexcept {
    uint64_t word;
    std::memcpy(&word, bytes_ + 8, sizeof word);
    return word & kSizeMask;
  }
  void Zero() noexcept { std::memset(bytes_, 0, sizeof bytes_); }
  void Init(std::string_view text);
  void Free() noexcept {
    if (OnHeap()) delete[] HeapData();
  }

  alignas(8) char bytes_[16];
};

static_assert(sizeof(CellText) == 16);

std::ostream& operator<<(std::ostream& out, const CellText& text);

}  // namespace qto::model
