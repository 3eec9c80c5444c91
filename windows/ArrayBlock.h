// The Array Editor's data: a grid of cell texts for a one- or two-dimensional
// array of the main program, the block of array assignments it writes between
// the marker comments "{Array NAME}" and "{Array NAME end}", the arrays such
// blocks hold, and the parsing of pasted text.
#pragma once

#include <string>
#include <vector>

#include "core/Types.h"

constexpr Integer MaxArrayEditorSize = 200;

struct ArrayGrid {
  std::string Name;
  Integer Rows = 10, Cols = 1;
  // Cells[r - 1][c - 1]: the text of element [r] or [r, c].
  std::vector<std::vector<std::string>> Cells;
  // Sets the size (1..200 each), keeping the cells that remain.
  void Resize(Integer rows, Integer cols);
  std::string& Cell(Integer r, Integer c) { return Cells[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)]; }
  const std::string& Cell(Integer r, Integer c) const {
    return Cells[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
  }
};

// "{Array NAME}" and "{Array NAME end}".
std::string ArrayStartMarker(const std::string& name);
std::string ArrayEndMarker(const std::string& name);

// The block's lines. Range notation needs every cell: the first empty one
// (column by column, row by row) sets missingRow and missingCol and gives no
// lines. Element notation skips empty cells and begins a new line when the
// line's length would pass lineChars characters; with every cell empty it
// gives no lines. Lines are never cut.
std::vector<std::string> ArrayBlockLines(const ArrayGrid& grid, Boolean rangeNotation, Integer lineChars,
                                         Integer& missingRow, Integer& missingCol);

// Where the old block of name stands in the text's lines (from 0): the lines
// first..last go (first -1: none), the new lines go at insertAt.
struct ArrayBlockPlace {
  Integer First = -1, Last = -1, InsertAt = 0;
};
ArrayBlockPlace FindArrayBlock(const std::vector<std::string>& lines, const std::string& name);

// The arrays of the main program (by the list of its variables) whose two
// marker lines stand in the text, sorted, each once.
std::vector<std::string> ArraysWithBlocks(const std::vector<std::string>& lines);
// The grid of an array of the main program from its elements' values (only
// elements whose value was set by an equation, InUse -1); its size follows
// the largest subscripts when any element was found.
ArrayGrid LoadArrayGrid(const std::string& name);

// Pastes tab- and line-separated numbers into the grid from cell (row, col);
// false at the first item that is not a number (the cells before it stay).
Boolean PasteIntoArrayGrid(ArrayGrid& grid, std::string text, Integer row, Integer col);
