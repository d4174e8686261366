#include "model/cell_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace qto::model {
namespace {

// Texts on both sides of the inline limit, and bytes that a length or marker byte could be
// mistaken for.
std::vector<std::string> Texts() {
  return {"",
          "7",
          "7.650999",
          std::string(14, 'a'),
          std::string(15, 'b'),
          std::string(16, 'c'),
          "'19OKrRo_M8$VQ9JVOIX8lA'",
          std::string("a\0b", 3),
          std::string(15, '\x80'),
          std::string(15, '\0'),
          std::string(40, '\xff'),
          std::string(100000, 'z')};
}

TEST(CellText, HoldsEveryTextByteForByte) {
  for (const std::string& text : Texts()) {
    SCOPED_TRACE(text.size());
    const CellText fromString(text);
    const CellText fromView{std::string_view(text)};
    EXPECT_EQ(fromString.view(), text);
    EXPECT_EQ(fromView.view(), text);
    EXPECT_EQ(fromString.size(), text.size());
    EXPECT_EQ(fromString.empty(), text.empty());
    EXPECT_EQ(fromString.str(), text);
    EXPECT_TRUE(fromString == fromView);
  }
}

TEST(CellText, CopiesItsTextOutWithinTheSlack) {
  for (const std::string& text : Texts()) {
    SCOPED_TRACE(text.size());
    const CellText cell(text);
    // Text already in the buffer stays; the copy ends where the text ends.
    std::string buffer = "ab" + std::string(text.size() + CellText::kCopySlack, '#');
    char* end = cell.CopyTo(buffer.data() + 2);
    EXPECT_EQ(end - buffer.data(), static_cast<std::ptrdiff_t>(2 + text.size()));
    EXPECT_EQ(buffer.substr(0, 2 + text.size()), "ab" + text);
  }
}

TEST(CellText, CopiesMovesAndAssignmentsKeepTheirOwnText) {
  for (const std::string& first : Texts()) {
    for (const std::string& second : Texts()) {
      CellText a(first);
      CellText b(second);
      CellText copy(a);
      a = b;  // copy assignment over any earlier text
      EXPECT_EQ(a.view(), second);
      EXPECT_EQ(copy.view(), first);
      b = "changed";  // the copy does not share b's text
      EXPECT_EQ(a.view(), second);

      CellText moved(std::move(copy));
      EXPECT_EQ(moved.view(), first);
      EXPECT_TRUE(copy.empty());  // NOLINT: a moved-from cell is empty
      moved = std::move(a);
      EXPECT_EQ(moved.view(), second);
      EXPECT_TRUE(a.empty());  // NOLINT
    }
  }
}

TEST(CellText, AssignsFromItsOwnText) {
  for (const std::string& text : Texts()) {
    CellText cell(text);
    // Self-assignment, through a reference so that the compiler does not warn of it.
    const CellText& self = cell;
    cell = self;
    EXPECT_EQ(cell.view(), text);
    cell = cell.view();
    EXPECT_EQ(cell.view(), text);
    if (text.size() < 2) continue;
    // A tail of itself: shorter, so the text moves within or out of the heap.
    cell = cell.view().substr(1);
    EXPECT_EQ(cell.view(), text.substr(1));
  }
  // Text of the same length on the heap is overwritten in place.
  CellText cell("0123456789abcdefghij");
  const std::string_view shifted = "123456789abcdefghijX";
  cell = std::string(shifted);
  EXPECT_EQ(cell.view(), shifted);
}

TEST(CellText, ComparesAndPrintsAsText) {
  const CellText cell("Wall 0");
  EXPECT_TRUE(cell == "Wall 0");
  EXPECT_TRUE(cell == std::string("Wall 0"));
  EXPECT_TRUE(cell == std::string_view("Wall 0"));
  EXPECT_TRUE(cell != "Wall");
  EXPECT_TRUE(CellText() == "");
  std::ostringstream out;
  out << cell;
  EXPECT_EQ(out.str(), "Wall 0");
  CellText cleared(std::string(30, 'x'));
  cleared.clear();
  EXPECT_TRUE(cleared.empty());
}

}  // namespace
}  // namespace qto::model
