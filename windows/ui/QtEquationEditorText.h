// The compiler's view of the Equations window (compiler/EditorText.h) over
// its Qt panes: lines of cp1252 text ended by CR, the colourings and the view
// state a compile pass keeps.
#pragma once

#include "core/EditorText.h"

class TEquationForm;

class TQtEquationEditorText : public TEquationEditorText {
 public:
  explicit TQtEquationEditorText(TEquationForm* form) : form_(form) {}

  std::string Text() const override;
  Boolean TextIs(std::string_view text) const override;
  Boolean MayHoldNoCase(std::string_view mark) const override;
  Integer LineCount() const override;
  Integer LineFromChar(Integer offset) const override;
  Integer LineStart(Integer line) const override;
  std::string GetLine(Integer line) const override;
  void PutLine(Integer line, const std::string& text) override;

  void SetText(std::string_view text) override;
  void LockRedraw() override;
  void UnlockRedraw() override;
  void SetHiddenForCompile(Boolean hidden) override;
  void SetComment(Integer start, Integer stop, Integer kind) override;
  void SetNormalFont() override;
  void SetCompilingStatement(Boolean on) override;
  ViewState SaveViewState() const override;
  void RestoreViewState(const ViewState& state, Boolean focus) override;
  void UpdateEditor2() override;
  void ShowStatement(Integer startPos, Integer stopPos, Integer lineNo) override;

 private:
  TEquationForm* form_;
};
