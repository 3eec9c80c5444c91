// The compiler's view of the Equations window editor: its text as lines, read
// and replaced one at a time (the case rewrite of names). The windows install
// the real editor; TMemoryEditorText holds the text in memory for headless runs
// and tests. Text is cp1252, one character per position, lines ended by CR.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"

class TEquationEditorText {
 public:
  virtual ~TEquationEditorText() = default;
  // The whole text, lines joined by CR.
  virtual std::string Text() const = 0;
  virtual Integer LineCount() const = 0;
  // Index (from 0) of the line holding the character at offset (from 0);
  // offsets beyond the text give the last line, negative ones line 0.
  virtual Integer LineFromChar(Integer offset) const = 0;
  // Offset (from 0) of the first character of line (from 0); -1 out of range.
  virtual Integer LineStart(Integer line) const = 0;
  // Line (from 0) without its CR; "" out of range.
  virtual std::string GetLine(Integer line) const = 0;
  // Replaces line (from 0) by text, which holds no CR; ignored out of range.
  virtual void PutLine(Integer line, const std::string& text) = 0;
};

class TMemoryEditorText : public TEquationEditorText {
 public:
  TMemoryEditorText() = default;
  // Splits at CR; a LF right after a CR is dropped (CR LF read as one end).
  explicit TMemoryEditorText(std::string_view text) { SetText(text); }
  void SetText(std::string_view text);
  std::string Text() const override;
  Integer LineCount() const override;
  Integer LineFromChar(Integer offset) const override;
  Integer LineStart(Integer line) const override;
  std::string GetLine(Integer line) const override;
  void PutLine(Integer line, const std::string& text) override;

 private:
  std::vector<std::string> lines_{std::string()};
};

// The installed editor; nullptr when there is no Equations window.
TEquationEditorText* EquationEditor();
// Installs an editor (nullptr removes it). The caller keeps ownership.
void SetEquationEditor(TEquationEditorText* editor);
