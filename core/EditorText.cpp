/*
 * Keeps the pointer to the installed editor and an in-memory editor that stores its text as lines
 * without their terminators. Offsets are not stored: they are recomputed by walking the lines and
 * counting one CR after each, so Text, LineStart and LineFromChar agree on positions. The list
 * starts with one empty line and SetText ends by adding a line, so it never becomes empty.
 */
#include "core/EditorText.h"

namespace {
TEquationEditorText* installedEditor = nullptr;
}

TEquationEditorText* EquationEditor() { return installedEditor; }

void SetEquationEditor(TEquationEditorText* editor) { installedEditor = editor; }

void TMemoryEditorText::SetText(std::string_view text) {
  lines_.clear();
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // CR, LF and CR LF each end a line, as in the Equations window.
    if (c == '\r' || c == '\n') {
      lines_.push_back(line);
      line.clear();
      // A CR LF pair is one break: "a", CR, LF, "b" gives two lines with no empty one between.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  // Added even when empty, so a text that ends in CR gets an empty last line.
  lines_.push_back(line);
}

std::string TMemoryEditorText::Text() const {
  std::string all;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (i > 0) all += '\r';
    all += lines_[i];
  }
  return all;
}

Boolean TMemoryEditorText::TextIs(std::string_view text) const {
  std::size_t at = 0;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (i > 0) {
      if (at >= text.size() || text[at] != '\r') return false;
      ++at;
    }
    // at moves only past matched characters, so it never exceeds text.size() and substr cannot
    // throw; a text that ends early yields a shorter, unequal piece.
    if (text.substr(at, lines_[i].size()) != lines_[i]) return false;
    at += lines_[i].size();
  }
  return at == text.size();
}

Integer TMemoryEditorText::LineCount() const { return static_cast<Integer>(lines_.size()); }

Integer TMemoryEditorText::LineFromChar(Integer offset) const {
  if (offset <= 0) return 0;
  Integer start = 0;
  for (size_t i = 0; i < lines_.size(); ++i) {
    Integer next = start + static_cast<Integer>(lines_[i].size()) + 1;  // CR included
    if (offset < next) return static_cast<Integer>(i);
    start = next;
  }
  return static_cast<Integer>(lines_.size()) - 1;
}

Integer TMemoryEditorText::LineStart(Integer line) const {
  if (line < 0 || line >= LineCount()) return -1;
  Integer start = 0;
  for (Integer i = 0; i < line; ++i) start += static_cast<Integer>(lines_[i].size()) + 1;
  return start;
}

std::string TMemoryEditorText::GetLine(Integer line) const {
  if (line < 0 || line >= LineCount()) return std::string();
  return lines_[line];
}

void TMemoryEditorText::PutLine(Integer line, const std::string& text) {
  if (line < 0 || line >= LineCount()) return;
  lines_[line] = text;
}

void TMemoryEditorText::SetComment(Integer start, Integer stop, Integer kind) {
  Colourings.push_back({start, stop, kind});
}

void TMemoryEditorText::SetNormalFont() { Colourings.clear(); }

void TMemoryEditorText::ShowStatement(Integer startPos, Integer stopPos, Integer) {
  SelStart = startPos;
  SelLength = stopPos - startPos;
  FirstVisibleLine = LineFromChar(startPos);
}
