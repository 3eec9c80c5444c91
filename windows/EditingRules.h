// The text rules of the Equations window's editing commands: the pop-up
// menu's state, comment toggling, the COPY macro line, the units insertion,
// and the bookmark order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"

struct BookMarkRec;

// ---- pop-up menu -----------------------------------------------------------------------

struct PopupMenuState {
  Boolean UnitsListEnabled = true;
  Boolean SelectionItemsEnabled = false;  // items 0, 1, 3, 6, 7 and 12
  std::string Comment1Caption = "Comment {  }";
  std::string Comment2Caption;
  std::string HiliteCaption = "Highlight";
  Boolean Protected = false;
  // The selection after trailing control characters were dropped.
  Integer SelStart = 0, SelLength = 0;
};
// The state for a selection of text (start, length) whose highlight test
// (CheckUnhilite) is highlighted.
PopupMenuState PreparePopupMenuState(std::string_view text, Integer selStart, Integer selLength,
                                     Boolean highlighted, Boolean isReadOnly);

// ---- comments ---------------------------------------------------------------------------

enum class CommentEdit { None, Remove, Add };
struct CommentPlan {
  CommentEdit Edit = CommentEdit::None;
  Integer Start = 0;     // S: selection start
  Integer End = 0;       // E: selection end
  Integer CloseAt = 0;   // P: where the closing delimiter is (Remove) or goes (Add)
};
// What Comment1Click (open "{", close "}") or Comment2Click (both '"') does
// with the selection.
CommentPlan PlanCommentToggle(std::string_view text, Integer selStart, Integer selLength, char open,
                              char close);

// ---- copy macro line ------------------------------------------------------------------------

// "COPY Equations L<l1> C<c1>:L<l2> C<c2>" for the selection [selStart,
// selEnd) with the line starts of the last compile (lineStarts[k] = offset of
// line k+1; line 0 starts at 0).
std::string CopyMacroLine(Integer selStart, Integer selEnd, const std::vector<Integer>& lineStarts);

// ---- units ----------------------------------------------------------------------------------

// The text Units List inserts: units as they are when the first non-blank of
// the (at most six) characters before the caret is "(" or the list
// separator, else "[" units "]".
std::string UnitsInsertionText(std::string_view textBeforeCaret, const std::string& units);

// ---- bookmarks -----------------------------------------------------------------------------

// The bookmarks in caption order (byte order); the list itself is left
// ordered by line number.
std::vector<BookMarkRec> BookmarksByCaption(std::vector<BookMarkRec>& list);
