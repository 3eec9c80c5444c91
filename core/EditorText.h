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
  // Whether Text() is text, without a copy of a long text where the editor
  // can compare what it holds.
  virtual Boolean TextIs(std::string_view text) const { return Text() == text; }
  // False only when the text surely holds no upper-case ASCII mark (one
  // without line ends), letters in any case: a quick look before Text() is
  // taken apart.
  virtual Boolean MayHoldNoCase(std::string_view mark) const { return true; }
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

  // ---- what a compile pass does to the editor (no-ops where nothing is shown) ----
  // Replaces the whole text (lines joined by CR): equation libraries are
  // compiled through the editor and the user's text is put back afterwards.
  virtual void SetText(std::string_view text) {}
  // Redrawing is locked while a pass reads and colours the text.
  virtual void LockRedraw() {}
  virtual void UnlockRedraw() {}
  // Hidden (selection hidden too) while a pass runs; shown again at its end.
  virtual void SetHiddenForCompile(Boolean hidden) {}
  // Colours start..stop, 1-based positions of the text: kind 0 comment, 1 "!"
  // comment, 8 directive, 9 statement of an inactive conditional branch.
  virtual void SetComment(Integer start, Integer stop, Integer kind) {}
  // Normal colour and style over all text.
  virtual void SetNormalFont() {}
  // Set while one statement is compiled (no continuation marks are drawn).
  virtual void SetCompilingStatement(Boolean on) {}
  // First visible lines (of both panes) and the selection, kept across a pass.
  struct ViewState {
    Integer FirstVisibleLine = 0, FirstVisibleLine2 = 0, SelStart = 0, SelLength = 0;
  };
  virtual ViewState SaveViewState() const { return {}; }
  // focus: the Equations window is the active one and takes the focus again.
  virtual void RestoreViewState(const ViewState& state, Boolean focus) {}
  // Copies the text into the second pane, keeping its first visible line.
  virtual void UpdateEditor2() {}
  // An error's statement: the editor is shown and focused, startPos..stopPos
  // (offsets from 0) selected and the line holding startPos scrolled to the
  // top. lineNo is the statement's line (from 1).
  virtual void ShowStatement(Integer startPos, Integer stopPos, Integer lineNo) {}
};

class TMemoryEditorText : public TEquationEditorText {
 public:
  TMemoryEditorText() = default;
  // Splits at CR, LF and CR LF, as the Equations window does.
  explicit TMemoryEditorText(std::string_view text) { SetText(text); }
  void SetText(std::string_view text) override;
  std::string Text() const override;
  Boolean TextIs(std::string_view text) const override;
  Integer LineCount() const override;
  Integer LineFromChar(Integer offset) const override;
  Integer LineStart(Integer line) const override;
  std::string GetLine(Integer line) const override;
  void PutLine(Integer line, const std::string& text) override;
  // Colourings are kept in order (for tests); SetNormalFont forgets them.
  void SetComment(Integer start, Integer stop, Integer kind) override;
  void SetNormalFont() override;
  struct Colouring {
    Integer Start = 0, Stop = 0, Kind = 0;
  };
  std::vector<Colouring> Colourings;
  // The selection and first visible line ShowStatement made (tests).
  void ShowStatement(Integer startPos, Integer stopPos, Integer lineNo) override;
  Integer SelStart = 0, SelLength = 0, FirstVisibleLine = 0;

 private:
  std::vector<std::string> lines_{std::string()};
};

// The installed editor; nullptr when there is no Equations window.
TEquationEditorText* EquationEditor();
// Installs an editor (nullptr removes it). The caller keeps ownership.
void SetEquationEditor(TEquationEditorText* editor);
