/*
 * Works out, from plain text and offsets, what the editing commands show or change, and leaves
 * applying it to the caller. The menu state and the comment plan come back as small records, the
 * macro line and the units as strings. Offsets count from 0 and the end of a selection is
 * exclusive. Only the bookmark ordering changes its argument; nothing is kept between calls.
 */
#include "windows/EditingRules.h"

#include <algorithm>

#include "core/Globals.h"
#include "core/Separators.h"
#include "core/TextUtils.h"

namespace {

// Characters before a unit insertion that are looked at.
constexpr std::size_t UnitsLookBack = 6;

// Line (from 0) and its start for a position, with the line starts of the
// last compile: entry k is where line k + 1 begins; entries not filled (0)
// are passed over.
void LineOfPosition(Integer pos, const std::vector<Integer>& lineStarts, Integer& line, Integer& start) {
  line = 0;
  start = 0;
  for (std::size_t k = 0; k < lineStarts.size(); ++k) {
    Integer s = lineStarts[k];
    if (s > 0 && s <= pos && s >= start) {
      line = static_cast<Integer>(k) + 1;
      start = s;
    }
  }
}

}  // namespace

PopupMenuState PreparePopupMenuState(std::string_view text, Integer selStart, Integer selLength,
                                     Boolean highlighted, Boolean isReadOnly) {
  PopupMenuState state;
  const Integer size = static_cast<Integer>(text.size());
  selStart = std::clamp<Integer>(selStart, 0, size);
  selLength = std::clamp<Integer>(selLength, 0, size - selStart);
  state.UnitsListEnabled = true;
  char first = 0, last = 0;
  if (selLength > 0) {
    state.UnitsListEnabled = false;
    first = text[selStart];
    last = text[selStart + selLength - 1];
    // The variable first keeps its value here, while last is read again at each step. For
    // "{a}\r\n" the length goes from 5 to 3 and last becomes '}', which gives the undo caption. A
    // selection of nothing but such characters ends at length 0.
    while (static_cast<unsigned char>(last) < 14 && selLength > 0) {
      --selLength;
      if (selLength > 0) last = text[selStart + selLength - 1];
    }
  }
  state.SelStart = selStart;
  state.SelLength = selLength;
  if (selLength == 0) {
    state.SelectionItemsEnabled = false;
    state.HiliteCaption = "Highlight";
  } else {
    state.SelectionItemsEnabled = true;
    state.Comment1Caption = first == '{' && last == '}' ? "Undo Comment { }" : "Comment { }";
    state.Comment2Caption = first == '"' && last == '"' ? "Undo Comment \" \"" : "Comment \" \"";
    state.HiliteCaption = highlighted ? "Remove Highlight" : "Highlight";
  }
  state.Protected = isReadOnly;
  return state;
}

CommentPlan PlanCommentToggle(std::string_view text, Integer selStart, Integer selLength, char open,
                              char close) {
  CommentPlan plan;
  const Integer size = static_cast<Integer>(text.size());
  if (selLength <= 0 || selStart < 0 || selStart >= size) return plan;
  const Integer s = selStart;
  const Integer e = std::min(size, selStart + selLength);
  plan.Start = s;
  plan.End = e;
  const char first = text[s];
  const Integer lastAt = e - 1;  // every position holds one character
  const char last = text[lastAt];
  // A single character cannot be both delimiters.
  if (first == open && last == close && lastAt > s) {
    plan.Edit = CommentEdit::Remove;
    plan.CloseAt = lastAt;
  } else {
    plan.Edit = CommentEdit::Add;
    // CloseAt refers to the text before the edit: for "ab" selected at 0 it is 2, just after the
    // selection, while "{ab}" takes the other branch and gives 3, the brace itself.
    plan.CloseAt = e;
  }
  return plan;
}

std::string CopyMacroLine(Integer selStart, Integer selEnd, const std::vector<Integer>& lineStarts) {
  Integer l1 = 0, s1 = 0, l2 = 0, s2 = 0;
  LineOfPosition(selStart, lineStarts, l1, s1);
  LineOfPosition(selEnd, lineStarts, l2, s2);
  // Columns count from 1. The end column has no + 1 because selEnd is exclusive: with a single
  // line start at 10, the selection 12 to 15 gives L2 C3:L2 C5.
  return "COPY Equations L" + std::to_string(l1 + 1) + " C" + std::to_string(selStart - s1 + 1) + ":L" +
         std::to_string(l2 + 1) + " C" + std::to_string(selEnd - s2);
}

std::string UnitsInsertionText(std::string_view textBeforeCaret, const std::string& units) {
  std::string_view tail = textBeforeCaret.size() > UnitsLookBack
                              ? textBeforeCaret.substr(textBeforeCaret.size() - UnitsLookBack)
                              : textBeforeCaret;
  // The nearest non-blank character alone decides. An empty tail, or one of blanks only, falls
  // through to the bracketed form.
  for (std::size_t i = tail.size(); i-- > 0;) {
    char c = tail[i];
    if (c == ' ') continue;
    if (c == '(' || c == ListSeparator) return units;
    break;
  }
  return "[" + units + "]";
}

std::vector<BookMarkRec> BookmarksByCaption(std::vector<BookMarkRec>& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const BookMarkRec& a, const BookMarkRec& b) { return CompareBookmarkCaptions(a, b) < 0; });
  std::vector<BookMarkRec> byCaption = list;
  // The sort is stable and starts from caption order, so bookmarks that compare equal by line stay
  // in caption order.
  std::stable_sort(list.begin(), list.end(),
                   [](const BookMarkRec& a, const BookMarkRec& b) { return CompareBookmarkLines(a, b) < 0; });
  return byCaption;
}
