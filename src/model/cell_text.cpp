#include "model/cell_text.h"

#include <ostream>

namespace qto::model {

void CellText::Init(std::string_view text) {
  if (text.size() <= kInline) {
    Zero();
    if (!text.empty()) std::memcpy(bytes_, text.data(), text.size());
    bytes_[kInline] = static_cast<char>(text.size());
    return;
  }
  char* heap = new char[text.size()];
  std::memcpy(heap, text.data(), text.size());
  std::memcpy(bytes_, &heap, sizeof heap);
  const uint64_t word = static_cast<uint64_t>(text.size()) | (uint64_t{kHeapTag} << 56);
  std::memcpy(bytes_ + 8, &word, sizeof word);
}

void CellText::assign(std::string_view text) {
  // Text of the same length that lives on the heap is overwritten in place (memmove: it may be
  // this cell's own text); anything else is made anew, after the old text has been read.
  if (OnHeap() && text.size() == HeapSize()) {
    std::memmove(const_cast<char*>(HeapData()), text.data(), text.size());
    return;
  }
  CellText fresh(text);
  *this = std::move(fresh);
}

std::ostream& operator<<(std::ostream& out, const CellText& text) { return out << text.view(); }

}  // namespace qto::model
