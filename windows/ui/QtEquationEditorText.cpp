#include "windows/ui/QtEquationEditorText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "core/TextUtils.h"
#include "platform/CodePage1252.h"
#include "uikit/QtConversions.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"

namespace {

QTextDocument* Doc(TEquationForm* form) { return form->Editor->document(); }

// FindNoCase(text, mark) finds it; a first character that no other one
// matches without case is looked for by itself first.
bool HoldsNoCase(std::string_view text, std::string_view mark) {
  const char first = mark[0];
  for (int c = 0; c < 256; ++c)
    if (static_cast<char>(c) != first && Cp1252UpperCase(static_cast<char>(c)) == Cp1252UpperCase(first))
      return FindNoCase(text, mark) != std::string_view::npos;
  for (std::size_t at = text.find(first); at != std::string_view::npos; at = text.find(first, at + 1))
    if (FindNoCase(text.substr(at, mark.size()), mark) == 0) return true;
  return false;
}

}  // namespace

std::string TQtEquationEditorText::Text() const { return form_->Editor->PlainText(); }

Boolean TQtEquationEditorText::TextIs(std::string_view text) const {
  if (const std::string* plain = form_->Editor->KnownPlainText()) return *plain == text;
  return TEquationEditorText::TextIs(text);
}

Boolean TQtEquationEditorText::MayHoldNoCase(std::string_view mark) const {
  // Qt's search folds at least the ASCII letters, so it misses nothing the
  // engine's search finds; it needs no conversion of the whole text. A mark
  // that starts with a sign is looked for by that sign first: a search
  // without case is many times slower over a long text.
  if (mark.empty()) return true;
  // The text the pane keeps is searched as the engine searches.
  if (const std::string* plain = form_->Editor->KnownPlainText()) return HoldsNoCase(*plain, mark);
  const QString text = Doc(form_)->toRawText();
  const QString wanted = QString::fromLatin1(mark.data(), static_cast<qsizetype>(mark.size()));
  if (QChar(wanted[0]).isLetter()) return text.contains(wanted, Qt::CaseInsensitive);
  const QStringView view(text);
  for (qsizetype at = view.indexOf(wanted[0]); at >= 0 && at + wanted.size() <= view.size();
       at = view.indexOf(wanted[0], at + 1))
    if (view.sliced(at, wanted.size()).compare(wanted, Qt::CaseInsensitive) == 0) return true;
  return false;
}

Integer TQtEquationEditorText::LineCount() const { return Doc(form_)->blockCount(); }

Integer TQtEquationEditorText::LineFromChar(Integer offset) const {
  const Integer last = Doc(form_)->characterCount() - 1;
  return Doc(form_)->findBlock(std::clamp<Integer>(form_->Editor->PanePosition(offset), 0, last)).blockNumber();
}

Integer TQtEquationEditorText::LineStart(Integer line) const {
  const QTextBlock b = Doc(form_)->findBlockByNumber(line);
  return line >= 0 && b.isValid() ? form_->Editor->TextPosition(b.position()) : -1;
}

std::string TQtEquationEditorText::GetLine(Integer line) const {
  const QTextBlock b = Doc(form_)->findBlockByNumber(line);
  return line >= 0 && b.isValid() ? TextFromQString(b.text()) : std::string();
}

void TQtEquationEditorText::PutLine(Integer line, const std::string& text) {
  QTextBlock b = Doc(form_)->findBlockByNumber(line);
  if (line < 0 || !b.isValid()) return;
  std::string clean = text;
  clean.erase(std::remove_if(clean.begin(), clean.end(), [](char c) { return c == '\r' || c == '\n'; }),
              clean.end());
  const QString now = b.text();
  const QString wanted = EquationInputText(QStringFromCp1252(clean));
  if (now == wanted) return;
  QTextCursor c(b);
  if (now.size() == wanted.size()) {
    // Same length (a change of case): only the characters that differ are
    // replaced, so colours and highlights stay where they were.
    int k = 0;
    while (k < now.size()) {
      if (now[k] == wanted[k]) {
        ++k;
        continue;
      }
      int end = k;
      while (end < now.size() && now[end] != wanted[end]) ++end;
      c.setPosition(b.position() + k);
      c.setPosition(b.position() + end, QTextCursor::KeepAnchor);
      c.insertText(wanted.mid(k, end - k));
      k = end;
    }
    return;
  }
  c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  c.insertText(wanted);
}

void TQtEquationEditorText::SetText(std::string_view text) { form_->Editor->SetPlainText(text); }

void TQtEquationEditorText::LockRedraw() {
  form_->Editor->SuspendUpdates(true);
  form_->Editor->BatchColourings(true);
  if (form_->Editor2) form_->Editor2->SuspendUpdates(true);
}

void TQtEquationEditorText::UnlockRedraw() {
  form_->Editor->BatchColourings(false);
  form_->Editor->SuspendUpdates(false);
  if (form_->Editor2) form_->Editor2->SuspendUpdates(false);
}

void TQtEquationEditorText::SetHiddenForCompile(Boolean hidden) {
  form_->Editor->HideSelection(hidden);
  if (form_->Editor2) form_->Editor2->HideSelection(hidden);
}

void TQtEquationEditorText::SetComment(Integer start, Integer stop, Integer kind) {
  // 1-based: the opening delimiter is at start - 2, the closing one at stop - 1.
  TOwnerDrawMemo* editor = form_->Editor;
  editor->SetComment(start < 2 ? start : editor->PanePosition(start - 2) + 2,
                     stop < 1 ? stop : editor->PanePosition(stop - 1) + 1, kind);
}

void TQtEquationEditorText::SetNormalFont() { form_->Editor->SetNormalFont(0, -1); }

void TQtEquationEditorText::SetCompilingStatement(Boolean on) { form_->UpdateSuppressed = on; }

TEquationEditorText::ViewState TQtEquationEditorText::SaveViewState() const {
  ViewState state;
  state.FirstVisibleLine = form_->Editor->FirstVisibleLine();
  state.FirstVisibleLine2 = form_->Editor2 ? form_->Editor2->FirstVisibleLine() : 0;
  state.SelStart = form_->Editor->SelStart();
  state.SelLength = form_->Editor->SelLength();
  return state;
}

void TQtEquationEditorText::RestoreViewState(const ViewState& state, Boolean focus) {
  TOwnerDrawMemo* editor = form_->Editor;
  // Set again, an unchanged selection would only repaint its caret.
  if (!editor->HoldsSelection(state.SelStart, state.SelLength)) editor->SetSelection(state.SelStart, state.SelLength);
  editor->ScrollLines(state.FirstVisibleLine - editor->FirstVisibleLine());
  if (TOwnerDrawMemo* editor2 = form_->Editor2)
    editor2->ScrollLines(state.FirstVisibleLine2 - editor2->FirstVisibleLine());
  if (focus) editor->setFocus();
}

void TQtEquationEditorText::UpdateEditor2() { form_->UpdateEditor2(); }

void TQtEquationEditorText::ShowStatement(Integer startPos, Integer stopPos, Integer lineNo) {
  TOwnerDrawMemo* editor = form_->Editor;
  editor->setVisible(true);
  editor->setFocus();
  editor->viewport()->update();
  editor->myScrollTo(editor->PanePosition(startPos), editor->PanePosition(stopPos), lineNo);
}
