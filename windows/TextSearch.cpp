/*
 * Searches text by trying one start position after another, and drives a pane's selection to show
 * or replace what is found. Find and replace both cut the search text to 255 characters and begin
 * at the pane's selection start. They share one search function, whose -1 for no match leads to
 * the sound.
 */
#include "windows/TextSearch.h"

#include "core/Messages.h"
#include "core/Settings.h"
#include "platform/CodePage1252.h"
#include "windows/EquationWordBreak.h"

namespace {

// The Equations window searches with at most this many characters.
constexpr std::size_t MaxFindLength = 255;

bool SameChar(char a, char b, bool matchCase) {
  return matchCase ? a == b : Cp1252UpperCase(a) == Cp1252UpperCase(b);
}

bool SameTextAnyCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!SameChar(a[i], b[i], false)) return false;
  return true;
}

}  // namespace

void PlayNotFoundSound() { PlaySoundNo(ActiveFormatInfo.Sounds[3]); }

// A start too near the end for the text to fit also gives -1, because the loop is then never
// entered.
Integer FindInText(std::string_view text, std::string_view what, Integer from, SearchOptions options) {
  if (what.empty() || from < 0) return -1;
  const bool matchCase = (options & stMatchCase) != 0;
  const bool wholeWord = (options & stWholeWord) != 0;
  const std::size_t n = text.size(), m = what.size();
  if (m > n) return -1;
  for (std::size_t p = static_cast<std::size_t>(from); p + m <= n; ++p) {
    std::size_t k = 0;
    while (k < m && SameChar(text[p + k], what[k], matchCase)) ++k;
    if (k < m) continue;
    if (wholeWord) {
      if (p > 0 && !IsWordBreakDelimiter(text[p - 1])) continue;
      if (p + m < n && !IsWordBreakDelimiter(text[p + m])) continue;
    }
    return static_cast<Integer>(p);
  }
  return -1;
}

// A match that begins at the selection start is found again, so stepping to the next one needs the
// selection moved first.
Boolean FindInPane(TSearchPane& pane, const std::string& findText, SearchOptions options) {
  std::string what = findText.substr(0, MaxFindLength);
  Integer at = FindInText(pane.PlainText(), what, pane.SelStart(), options);
  if (at < 0) {
    PlayNotFoundSound();
    return false;
  }
  pane.SetSelection(at, static_cast<Integer>(what.size()));
  return true;
}

Integer ReplaceInPane(TSearchPane& pane, const std::string& findText, const std::string& replaceText,
                      SearchOptions options, Boolean all) {
  std::string what = findText.substr(0, MaxFindLength);
  Integer replaced = 0;
  if (what.empty()) {
    PlayNotFoundSound();
    return 0;
  }
  std::string text = pane.PlainText();
  Integer selStart = pane.SelStart(), selLength = pane.SelLength();
  if (selLength > 0 && selStart >= 0 && static_cast<std::size_t>(selStart) + selLength <= text.size() &&
      SameTextAnyCase(std::string_view(text).substr(selStart, selLength), what)) {
    pane.ReplaceSelection(replaceText);
    ++replaced;
    text = pane.PlainText();
  }
  // Each search starts after the text just inserted, so a replacement that
  // holds the text to find is never found again.
  Integer at = FindInText(text, what, pane.SelStart(), options);
  if (all) {
    while (at >= 0) {
      pane.SetSelection(at, static_cast<Integer>(what.size()));
      pane.ReplaceSelection(replaceText);
      ++replaced;
      // The local copy gets the same edit as the pane, so positions found in it stay valid without
      // reading the pane again. Replacing "a" by "aa" in "aba" from 0 gives "aaba", searches on
      // from 2, hits 3 and ends with "aabaa" and a count of 2.
      text.replace(static_cast<std::size_t>(at), what.size(), replaceText);
      at = FindInText(text, what, at + static_cast<Integer>(replaceText.size()), options);
    }
  }
  // Without all, the search above only decides whether this sounds; the next match is not
  // selected.
  if (at < 0) PlayNotFoundSound();
  return replaced;
}
