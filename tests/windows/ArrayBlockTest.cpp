/*
 * Checks how an array is kept in model text as a block between two marker lines. Most tests build
 * an ArrayGrid by hand, turn it into lines or search a text for its markers, and compare the
 * result with literal text. The last test goes the whole way: block text is solved as a model, and
 * the array is read back from the solution into a grid. ArrayBlockLines also reports through its
 * last two arguments the cell that stopped it.
 */
#include "windows/ArrayBlock.h"

#include <gtest/gtest.h>

#include <string>

#include "SolvedModelFixture.h"

namespace {

// Cells are taken row by row and count from 1. When the list runs out the rest stay blank, so an
// empty list gives a blank grid of the wanted size.
ArrayGrid Grid(const std::string& name, Integer rows, Integer cols, std::vector<std::string> cells) {
  ArrayGrid g;
  g.Name = name;
  g.Resize(rows, cols);
  std::size_t k = 0;
  for (Integer r = 1; r <= rows; ++r)
    for (Integer c = 1; c <= cols; ++c) g.Cell(r, c) = k < cells.size() ? cells[k++] : "";
  return g;
}

TEST(ArrayBlockTest, RangeAndElementNotation) {
  Integer mr = 0, mc = 0;
  EXPECT_EQ(ArrayBlockLines(Grid("X", 3, 1, {"1", "2", "3"}), true, 80, mr, mc),
            (std::vector<std::string>{"{Array X}", "X[1..3]=[1,2,3]", "{Array X end}"}));
  // Range notation writes one line per column. The cells 1, 2, 3, 4 were filled in by rows, so
  // column 1 reads 1,3 and column 2 reads 2,4.
  EXPECT_EQ(ArrayBlockLines(Grid("Y", 2, 2, {"1", "2", "3", "4"}), true, 80, mr, mc),
            (std::vector<std::string>{"{Array Y}", "Y[1..2,1]=[1,3]", "Y[1..2,2]=[2,4]", "{Array Y end}"}));
  // Element notation: a blank cell is skipped, the rest joined by ES and two blanks.
  EXPECT_EQ(ArrayBlockLines(Grid("X", 3, 1, {"1", " ", "3"}), false, 80, mr, mc),
            (std::vector<std::string>{"{Array X}", "X[1]=1;  X[3]=3", "{Array X end}"}));
  EXPECT_EQ(ArrayBlockLines(Grid("Z", 1, 2, {"5", "6"}), false, 80, mr, mc),
            (std::vector<std::string>{"{Array Z}", "Z[1,1]=5;  Z[1,2]=6", "{Array Z end}"}));
  // A narrow editor: one assignment per line once a line is full.
  EXPECT_EQ(ArrayBlockLines(Grid("X", 3, 1, {"1", "2", "3"}), false, 5, mr, mc),
            (std::vector<std::string>{"{Array X}", "X[1]=1", "X[2]=2", "X[3]=3", "{Array X end}"}));
  // All blank: nothing to write.
  EXPECT_TRUE(ArrayBlockLines(Grid("X", 2, 1, {"", ""}), false, 80, mr, mc).empty());
  // Range notation with a blank in row 2: nothing written, the cell named.
  EXPECT_TRUE(ArrayBlockLines(Grid("X", 3, 1, {"1", "", "3"}), true, 80, mr, mc).empty());
  EXPECT_EQ(mr, 2);
  EXPECT_EQ(mc, 1);
}

TEST(ArrayBlockTest, LongRangeLinesAreWrittenWhole) {
  ArrayGrid g = Grid("X", 200, 1, {});
  // The values have four to six digits, which with the commas makes well over 1000 characters.
  // That is far beyond both the width of 80 passed below and the 255 checked.
  for (Integer r = 1; r <= 200; ++r) g.Cell(r, 1) = std::to_string(r * 1000 + 7);
  Integer mr = 0, mc = 0;
  const auto lines = ArrayBlockLines(g, true, 80, mr, mc);
  // Two marker lines and a single range line; the check must stop the test here because lines[1]
  // is read next.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_GT(lines[1].size(), 255u);
  EXPECT_EQ(lines[1].substr(lines[1].size() - 8), ",200007]");
}

TEST(ArrayBlockTest, FindsTheBlockByItsMarkerLines) {
  // The markers differ from the array's name in case and carry blanks around them, yet still
  // match. Positions count from 0, so the block covers entries 1 to 3.
  const std::vector<std::string> text = {"a = 1", "{array x}", "X[1..2]=[1,2]", " {Array X end} ", "b = 2"};
  ArrayBlockPlace p = FindArrayBlock(text, "X");
  EXPECT_EQ(p.First, 1);
  EXPECT_EQ(p.Last, 3);
  EXPECT_EQ(p.InsertAt, 1);
  // With no block at all the insertion point is the end of the text, here the count of lines, 1.
  p = FindArrayBlock({"a = 1"}, "X");
  EXPECT_EQ(p.First, -1);
  EXPECT_EQ(p.InsertAt, 1);
  // A start marker without its end: nothing removed, the new block goes there.
  p = FindArrayBlock({"a = 1", "{Array X}"}, "X");
  EXPECT_EQ(p.First, -1);
  EXPECT_EQ(p.InsertAt, 1);
}

TEST(ArrayBlockTest, PasteFillsCellsUntilAnItemIsNotANumber) {
  ArrayGrid g = Grid("X", 3, 2, {});
  // The grid has three rows and two columns. The 9 would land in a third column and the last line
  // in a fourth row; both are dropped and the paste still succeeds.
  EXPECT_TRUE(PasteIntoArrayGrid(g, "1\t2\t9\n3\t4\n5\t6\n7\t8;", 1, 1));
  EXPECT_EQ(g.Cell(1, 1), "1");
  EXPECT_EQ(g.Cell(1, 2), "2");
  EXPECT_EQ(g.Cell(2, 1), "3");
  EXPECT_EQ(g.Cell(3, 2), "6");
  ArrayGrid h = Grid("X", 3, 1, {});
  // The item abc ends the paste with false. What was written before it stays, and the 3 after it
  // is never reached.
  EXPECT_FALSE(PasteIntoArrayGrid(h, "1\nabc\n3", 1, 1));
  EXPECT_EQ(h.Cell(1, 1), "1");
  EXPECT_EQ(h.Cell(3, 1), "");
}

class ArrayGridModelTest : public SolvedModelTest {};

TEST_F(ArrayGridModelTest, ArraysWithBothMarkersAreOfferedAndLoaded) {
  const std::string model = "{Array X}\rX[1..3]=[1,2,3]\r{Array X end}\rY[1] = 4\rY[2] = 5";
  SolveText(model);
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  std::vector<std::string> lines = {"{Array X}", "X[1..3]=[1,2,3]", "{Array X end}", "Y[1] = 4", "Y[2] = 5"};
  // Y is an array of the model too, but has no markers in the text, so X alone is offered.
  EXPECT_EQ(ArraysWithBlocks(lines), (std::vector<std::string>{"X"}));
  // Takes out the end marker, which leaves X with a start only.
  lines.erase(lines.begin() + 2);
  EXPECT_TRUE(ArraysWithBlocks(lines).empty());
  // The grid comes from the solved values, not from the lines above, and the name is found in any
  // case.
  const ArrayGrid g = LoadArrayGrid("x");
  EXPECT_EQ(g.Rows, 3);
  EXPECT_EQ(g.Cols, 1);
  EXPECT_EQ(g.Cell(2, 1), "2");

  // 300 values round-trip through the block.
  ArrayGrid big = Grid("Z", 150, 2, {});
  // Each cell gets a different number, 11 and 12 in row 1 up to 1502 in the last, so a swapped row
  // or column would show.
  for (Integer r = 1; r <= 150; ++r)
    for (Integer c = 1; c <= 2; ++c) big.Cell(r, c) = std::to_string(r * 10 + c);
  Integer mr = 0, mc = 0;
  std::string text;
  for (const std::string& line : ArrayBlockLines(big, true, 80, mr, mc)) text += line + "\r";
  SolveText(text);
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  const ArrayGrid back = LoadArrayGrid("Z");
  ASSERT_EQ(back.Rows, 150);
  ASSERT_EQ(back.Cols, 2);
  for (Integer r = 1; r <= 150; ++r)
    for (Integer c = 1; c <= 2; ++c) EXPECT_EQ(back.Cell(r, c), big.Cell(r, c)) << r << "," << c;
}

}  // namespace
