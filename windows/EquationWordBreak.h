// What a "word" of an equation is, and which parenthesis of a line is
// unmatched. Text is cp1252, one character per position, a line break one
// character (CR); positions count from 0.
#pragma once

#include <string_view>

#include "core/Types.h"

// The 21 delimiters of the word-break rule ("+-*/^<> ()=:;" double quote,
// tab, LF, CR, NUL, ",", apostrophe), tested by the low 8 bits. Square
// brackets are not delimiters: X[i] is one word, X[1,2] breaks at the comma.
Boolean IsWordBreakDelimiter(char c);

// Action codes of the word-break procedure.
enum WordBreakCode : Integer {
  wbLeft = 0, wbRight = 1, wbIsDelimiter = 2, wbClassify = 3,
  wbMoveWordLeft = 4, wbMoveWordRight = 5, wbLeftBreak = 6, wbRightBreak = 7
};

// The word-break procedure over text[0..n) at index i. ctrlHeld is the Ctrl
// state that code 5 consults. A code above 7 gives 0. Leftward codes at
// index 0 give 0.
Integer EquationWordBreakProc(std::string_view text, Integer i, Integer code, Boolean ctrlHeld = false);

// The word a double-click at position pos selects: [start, end). An empty
// range when pos is on a delimiter.
struct WordRange {
  Integer Start = 0, End = 0;
};
WordRange EquationWordAt(std::string_view text, Integer pos);

// Position of the unmatched parenthesis of one line (from 0 within the line),
// -1 when the line is balanced: a ")" that finds no open "(" ends the walk
// and is the one; otherwise the most recent "(" left open. Any nesting depth.
Integer FindUnmatchedParen(std::string_view line);
