// Find and replace in an editor pane, with the options of the find and
// replace dialogs. Text is cp1252, a line break one character.
#pragma once

#include <string>
#include <string_view>

#include "core/Types.h"

enum SearchOption : unsigned { stWholeWord = 1u << 0, stMatchCase = 1u << 1 };
using SearchOptions = unsigned;

// First match of what in text at or after from, -1 when none. Whole word: the
// characters before and after the match are word-break delimiters (or the
// text's ends). Without match case, letters compare as cp1252 upper case.
Integer FindInText(std::string_view text, std::string_view what, Integer from, SearchOptions options);

// The sound of a search that found nothing (sound 4 of the settings).
void PlayNotFoundSound();

// What search and replace need from a pane.
class TSearchPane {
 public:
  virtual ~TSearchPane() = default;
  virtual std::string PlainText() const = 0;   // cp1252, line breaks as CR
  virtual Integer SelStart() const = 0;
  virtual Integer SelLength() const = 0;
  virtual void SetSelection(Integer start, Integer length) = 0;
  virtual void ReplaceSelection(const std::string& text) = 0;  // caret after it
};

// TEquationForm.Find on a pane: searches from the selection start; found:
// selects the match and returns true; not found: plays sound 4 of the
// settings and returns false.
Boolean FindInPane(TSearchPane& pane, const std::string& findText, SearchOptions options);
// TEquationForm.Replace on a pane: a selection equal to findText (any case)
// is replaced; then searches on from the selection start; with all, every
// further match is replaced, each search starting after the inserted text.
// Plays sound 4 when the last search found nothing. Returns the number of
// replacements.
Integer ReplaceInPane(TSearchPane& pane, const std::string& findText, const std::string& replaceText,
                      SearchOptions options, Boolean all);
