// The Equations window's editing commands: undo and redo through the undo
// ring, search and replace, the clipboard commands, comments, highlights,
// the units list and the pop-up menu.
#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocumentFragment>

#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/VariableLookup.h"
#include "frontend/CompilePass.h"
#include "shell/ShellState.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "uikit/WindowHost.h"
#include "windows/EditingRules.h"
#include "windows/UndoRing.h"
#include "windows/ui/FindDialogs.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TFormatSolnDlg.h"
#include "windows/ui/TOwnerDrawMemo.h"
#include "uikit/TSelUnitsDlg.h"

namespace {

// Index of the first action after the fixed ones, separators included. PreparePopupMenu deletes
// everything from here on, so an item added to or taken from CreatePopupMenu must change this
// number too.
constexpr int PopupFixedItems = 15;
// The mark of rich text the panes put on the clipboard; the panes paste
// rich text only with it.
constexpr const char* OwnRichTextFormat = "application/x-qrichtext";
constexpr Integer UndoSlots = 16;

// The clipboard holds a picture (bitmap or vector).
bool HoldsPicture(const QMimeData* data) {
  // hasImage finds bitmaps; the loop over the formats also finds vector pictures, such as
  // image/svg+xml.
  if (data->hasImage()) return true;
  for (const QString& format : data->formats())
    if (format.startsWith("image/")) return true;
  return false;
}

// Rich text as this program's panes put it on the clipboard (Qt's text
// document formats), as against HTML of other programs.
bool HoldsOwnRichText(const QMimeData* data) { return data->hasFormat(OwnRichTextFormat); }

// The selection onto the clipboard as rich and plain text, marked as ours.
void CopySelection(TOwnerDrawMemo* pane) {
  const QTextDocumentFragment fragment = pane->textCursor().selection();
  // An empty selection leaves the clipboard as it was.
  if (fragment.isEmpty()) return;
  auto* data = new QMimeData;
  const QString html = fragment.toHtml();
  data->setText(fragment.toPlainText());
  data->setHtml(html);
  // The same HTML is stored a second time under the panes' own format. Its presence is what
  // HoldsOwnRichText tests; the clipboard then takes ownership of data.
  data->setData(OwnRichTextFormat, html.toUtf8());
  QGuiApplication::clipboard()->setMimeData(data);
}

// Pastes the clipboard's text into the pane: the control's own paste (rich
// text when there is some) unless the clipboard holds a picture or foreign
// HTML; then only the plain text.
void PasteClipboardText(TOwnerDrawMemo* pane, const QMimeData* data) {
  // Three cases decide: text without HTML and HTML with the panes' mark use the control's paste,
  // while HTML without the mark, or any picture, falls through to plain text.
  if (!HoldsPicture(data) && (!data->hasHtml() || HoldsOwnRichText(data))) {
    pane->paste();
    return;
  }
  QString text = EquationInputText(data->text());
  // The room is measured on the converted text, as conversion may change its length. If it does
  // not fit, nothing is inserted, not even a part.
  if (!pane->RoomFor(static_cast<Integer>(text.size()))) return;
  QTextCursor cursor = pane->textCursor();
  cursor.insertText(text);
  // textCursor returned a copy, so the position behind the inserted text has to be handed back to
  // the pane.
  pane->setTextCursor(cursor);
}

// The result belongs to the clipboard and is good only until its content changes; callers use it
// at once and do not delete it. Null means that there is no text to paste.
const QMimeData* ClipboardWithText() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && data->hasText() ? data : nullptr;
}

// Only the background is merged, so text colour and styles stay. The edit reaches the document
// through the cursor, and the pane's own selection is not moved.
void SetSelectionBackground(TOwnerDrawMemo* pane, const QColor& colour) {
  QTextCharFormat format;
  format.setBackground(colour);
  QTextCursor cursor = pane->textCursor();
  cursor.mergeCharFormat(format);
}

void CollapseSelection(TOwnerDrawMemo* pane) { pane->SetSelection(pane->SelStart(), 0); }

// The line starts of the text itself, for a text that was never compiled.
std::vector<Integer> TextLineStarts(const std::string& text) {
  // Collects the position after each carriage return: "ab\rcd" gives 3 alone. The start of the
  // first line is not in the list.
  std::vector<Integer> starts;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\r') starts.push_back(static_cast<Integer>(i) + 1);
  return starts;
}

// Adds or removes one pair of comment marks around the selection. PlanCommentToggle decides which
// from the plain text, and this function carries out the plan; a protected text is left alone.
void ToggleComment(TOwnerDrawMemo* pane, char open, char close) {
  if (!pane || pane->isReadOnly()) return;
  CommentPlan plan = PlanCommentToggle(pane->PlainText(), pane->SelStart(), pane->SelLength(), open, close);
  QTextCursor cursor(pane->document());
  switch (plan.Edit) {
    case CommentEdit::None:
      return;
    case CommentEdit::Remove:
      // Both deletions form one edit block. The closing mark goes first, because removing the
      // opening one would move CloseAt one place to the left.
      cursor.beginEditBlock();
      cursor.setPosition(plan.CloseAt);
      cursor.setPosition(plan.CloseAt + 1, QTextCursor::KeepAnchor);
      cursor.removeSelectedText();
      cursor.setPosition(plan.Start);
      cursor.setPosition(plan.Start + 1, QTextCursor::KeepAnchor);
      cursor.removeSelectedText();
      cursor.endEditBlock();
      // For {abc} with Start 0 and End 5, abc is left selected with length 3 and its characters 0
      // to 2 return to the normal font. For {} nothing is left between the marks, so the font call
      // is skipped.
      pane->SetSelection(plan.Start, plan.End - plan.Start - 2);
      if (plan.End - 2 > plan.Start) pane->SetNormalFont(plan.Start, plan.End - 3);
      return;
    case CommentEdit::Add:
      // Room for both marks is checked before the first is inserted, so that no half-open comment
      // can result.
      if (!pane->RoomFor(2)) return;
      // Again from back to front, so that Start stays valid. With abc at Start 0 and CloseAt 3 the
      // text becomes {abc}, and the selection of 3 + 1 - 0 + 1 = 5 characters takes in both marks.
      cursor.beginEditBlock();
      cursor.setPosition(plan.CloseAt);
      cursor.insertText(QString(QChar(close)));
      cursor.setPosition(plan.Start);
      cursor.insertText(QString(QChar(open)));
      cursor.endEditBlock();
      pane->SetSelection(plan.Start, plan.CloseAt + 1 - plan.Start + 1);
      pane->SetComment(plan.Start + 2, plan.CloseAt + 2, 0);
      return;
  }
}

}  // namespace

// Asks the form for its own focus widget, which it remembers while another window is active. A
// find dialog that holds the focus therefore still searches the pane last used, where theEditor
// would fall back to Editor.
TOwnerDrawMemo* EquationSearchPane(const TEquationForm* form) {
  if (!form) return nullptr;
  if (form->CanSplit && form->Editor2 && form->focusWidget() == form->Editor2) return form->Editor2;
  return form->Editor;
}

// ---- undo ---------------------------------------------------------------------------------

void TEquationForm::RestartUndo() {
  // The old ring is freed before a new one is made, so the snapshots taken so far are gone and
  // cannot be restored.
  FreeUndoRing();
  CreateUndoRing(UndoSlots);
}

void TEquationForm::Undo() {
  TOwnerDrawMemo* pane = theEditor();
  // A protected text is not changed, not even back to an older state.
  if (!pane || pane->isReadOnly()) return;
  // The second argument tells undo from redo: 1 here, 0 in Redo. The parentheses on the caret's
  // line are marked afterwards, since the caret may now stand in different text.
  RestoreUndoSnapshot(*pane, 1);
  pane->MarkUnmatchedParens(pane->LineFromChar(pane->SelStart()));
}

void TEquationForm::Redo() {
  TOwnerDrawMemo* pane = theEditor();
  if (!pane || pane->isReadOnly()) return;
  RestoreUndoSnapshot(*pane, 0);
  pane->MarkUnmatchedParens(pane->LineFromChar(pane->SelStart()));
}

// ---- search -------------------------------------------------------------------------------

Boolean TEquationForm::Find(const std::string& FindText, SearchOptions Options) {
  TOwnerDrawMemo* pane = EquationSearchPane(this);
  if (!pane || !FindInPane(*pane, FindText, Options)) return false;
  TWindowHost* host = WindowHost();
  // The window comes forward only after a match, so a failed search leaves the active window and
  // the focus alone. It is activated before the pane takes the focus.
  if (host && SubWindow() && host->MdiArea()) host->MdiArea()->setActiveSubWindow(SubWindow());
  pane->setFocus();
  pane->ensureCursorVisible();
  return true;
}

void TEquationForm::Replace(Boolean All) {
  TWindowHost* host = WindowHost();
  // The texts and options are read from the main window's dialog, so without that dialog nothing
  // is replaced. The pane is chosen as in Find.
  TReplaceDialog* dialog = host ? host->ReplaceDialog() : nullptr;
  TOwnerDrawMemo* pane = EquationSearchPane(this);
  if (!dialog || !pane || pane->isReadOnly()) return;
  // One undo step for the whole command; none where nothing can match.
  if (FindInText(pane->PlainText(), dialog->FindText, 0, 0) >= 0) SaveUndoSnapshot(*pane);
  ReplaceInPane(*pane, dialog->FindText, dialog->ReplaceText, dialog->RTOptions, All);
  pane->ensureCursorVisible();
}

// ---- clipboard ----------------------------------------------------------------------------

void TEquationForm::Cut1Click() {
  TOwnerDrawMemo* pane = theEditor();
  if (!pane || pane->isReadOnly()) return;
  SaveUndoSnapshot(*pane);
  QTextCursor cursor = pane->textCursor();
  if (!cursor.hasSelection()) return;
  // The copy reads the pane's selection and so has to come before the removal.
  CopySelection(pane);
  cursor.removeSelectedText();
  pane->setTextCursor(cursor);
}

void TEquationForm::Copy1Click() {
  // There is no test for protection here: copying changes no text, so it works in a protected
  // window too.
  TOwnerDrawMemo* pane = theEditor();
  if (!pane) return;
  const std::string text = pane->PlainText();
  Integer start = pane->SelStart(), length = pane->SelLength();
  // A selection that ends with a line break is copied without it.
  if (length >= 2 && static_cast<std::size_t>(start + length) <= text.size() && text[start + length - 1] == '\r') {
    // For "x=1\r" selected from 0 with length 4 the length becomes 3, and the visible selection
    // shrinks with it. A lone line break, length 1, is still copied.
    --length;
    pane->SetSelection(start, length);
  }
  SaveUndoSnapshot(*pane);
  CopySelection(pane);
  // The macro line is made from the shortened selection. The line starts of the last compilation
  // are used when there are any, else they are taken from the text.
  if (MacroRecording) RecordMacroLine(CopyMacroLine(start, start + length, LineStarts.empty() ? TextLineStarts(text) : LineStarts));
}

// Leaves a selection to the insertion itself, which replaces it; Paste2Click removes it
// beforehand. Without text on the clipboard both return before a snapshot is saved.
void TEquationForm::Paste1Click() {
  TOwnerDrawMemo* pane = theEditor();
  const QMimeData* data = ClipboardWithText();
  if (!pane || !data || pane->isReadOnly()) return;
  SaveUndoSnapshot(*pane);
  PasteClipboardText(pane, data);
}

void TEquationForm::Paste2Click() {
  TOwnerDrawMemo* pane = theEditor();
  const QMimeData* data = ClipboardWithText();
  if (!pane || !data || pane->isReadOnly()) return;
  // The snapshot comes before the selection goes, so that undo brings it back.
  SaveUndoSnapshot(*pane);
  QTextCursor cursor = pane->textCursor();
  if (cursor.hasSelection()) {
    cursor.removeSelectedText();
    pane->setTextCursor(cursor);
  }
  PasteClipboardText(pane, data);
}

void TEquationForm::Delete1Click() {
  TOwnerDrawMemo* pane = theEditor();
  if (!pane || pane->isReadOnly()) return;
  SaveUndoSnapshot(*pane);
  QTextCursor cursor = pane->textCursor();
  cursor.removeSelectedText();
  pane->setTextCursor(cursor);
}

// ---- comments and highlights --------------------------------------------------------------

void TEquationForm::Comment1Click() { ToggleComment(theEditor(), '{', '}'); }

void TEquationForm::Comment2Click() { ToggleComment(theEditor(), '"', '"'); }

void TEquationForm::Hilite1Click() {
  TOwnerDrawMemo* pane = theEditor();
  if (!pane || pane->isReadOnly() || pane->SelLength() <= 0) return;
  // A selection that is highlighted already loses its highlight by a white background, and no
  // colour is asked for.
  if (pane->CheckUnhilite()) {
    SetSelectionBackground(pane, Qt::white);
  } else {
    QColor colour = QColorFromBGR(CurrentHiliteColor);
    // A cancelled dialog leaves the colour as it was; it is applied all the same.
    ModalDialogs().ChooseColor(this, colour, PopupClickPt);
    // The colour is kept as a BGR number for doHilite, which applies it without asking, and as the
    // dialog's starting colour next time.
    CurrentHiliteColor = BGRFromQColor(colour);
    SetSelectionBackground(pane, colour);
  }
  // The selection's own colour would cover the new background, so the selection is collapsed to
  // its start.
  CollapseSelection(pane);
}

void TEquationForm::doHilite() {
  TOwnerDrawMemo* pane = theEditor();
  if (!pane || pane->isReadOnly() || pane->SelLength() <= 0) return;
  SetSelectionBackground(pane, QColorFromBGR(CurrentHiliteColor));
  CollapseSelection(pane);
}

// ---- units and variable information -------------------------------------------------------

void TEquationForm::EnterUnits1Click() {
  TSelUnitsDlg dialog(this);
  // The size is settled first, as the placement below needs the final width and height.
  dialog.adjustSize();
  const QPoint at = QCursor::pos();
  const int w = dialog.frameGeometry().width(), h = dialog.frameGeometry().height();
  // The dialog opens at the mouse, centred on it vertically and at least 10 pixels from the top.
  int left = at.x(), top = at.y() - h / 2;
  if (top < 10) top = 10;
  QScreen* screen = QGuiApplication::screenAt(at);
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (screen) {
    const QRect area = screen->geometry();
    // On a 1920 by 1080 screen at the origin, a dialog of 300 by 400 opened at (1800, 1000) would
    // reach down to 1200 and right to 2100. It is moved to top 1080 - 400 - 25 = 655 and left 1800
    // - 300 - 5 = 1495.
    if (top + h > area.bottom()) top = area.height() - h - 25;
    if (left + w > area.right()) left = left - w - 5;
  }
  dialog.move(left, top);
  if (ModalDialogs().Execute(dialog) != QDialog::Accepted || dialog.Units.empty()) return;
  TOwnerDrawMemo* pane = theEditor();
  // Protection is tested after the dialog, so the list can be viewed for a protected text, but
  // nothing is inserted.
  if (!pane || pane->isReadOnly()) return;
  // The text up to the caret goes along, because what has to be inserted can depend on what stands
  // before it.
  const std::string before = pane->PlainText().substr(0, static_cast<std::size_t>(pane->SelStart()));
  const std::string insert = UnitsInsertionText(before, dialog.Units);
  if (!pane->RoomFor(static_cast<Integer>(insert.size()))) return;
  pane->ReplaceSelection(insert);
}

void TEquationForm::VariableInfo1Click() {
  // A selected name opens the format dialog of that variable alone; no name,
  // or one that is no variable here, opens the Variable Information dialog.
  TOwnerDrawMemo* pane = theEditor();
  std::string name;
  if (pane && pane->SelLength() > 0) {
    const std::string text = pane->PlainText();
    const auto start = static_cast<std::size_t>(std::max<Integer>(pane->SelStart(), 0));
    // At most 30 characters are taken, and a start beyond the text leaves the name empty.
    if (start < text.size()) name = text.substr(start, std::min<std::size_t>(30, static_cast<std::size_t>(pane->SelLength())));
  }
  // Operators, brackets and blanks at both ends are dropped: "(T_1+" becomes T_1. The loops stop
  // at one character, so a selection of operators alone leaves a single one, which the next test
  // refuses.
  const std::string_view strip = "+-*/^<>()= ";
  while (name.size() > 1 && strip.find(name.front()) != std::string_view::npos) name.erase(0, 1);
  while (name.size() > 1 && strip.find(name.back()) != std::string_view::npos) name.pop_back();
  if (!name.empty() && strip.find(name) == std::string_view::npos) {
    const Integer caret = pane->SelStart();
    CurrentBlockScope held;
    for (BlockRec* b : BlockList) {
      // Candidates are the main block and those subprogram blocks that are in use and not
      // external.
      if (!b || !(b == MainBlock || (b->inUse && !b->isExternal && b->isSubProgram))) continue;
      // The caret must lie in the block, both ends included. If the name is not found there, the
      // loop goes on to the next block.
      if (caret < b->StartPos || caret > b->EndPos) continue;
      // FindVariable is given only the name, so the block has to be made current before the call.
      CurrentBlock = b;
      const Integer varNo = FindVariable(name);
      if (varNo > 0) {
        TFormatSolnDlg dlg(this);
        dlg.VarNo = varNo;
        dlg.HideHilite = true;
        dlg.FromEqnWindow = true;
        // In a subprogram the caption carries the block's name, as in "Pump: T"; in the main block
        // it is the variable alone. The fields are filled before FormActivate is called.
        dlg.theCaption = b == MainBlock ? name : b->Name.str() + ": " + name;
        dlg.FormActivate();
        ModalDialogs().Execute(dlg);
        return;
      }
    }
  }
  // Reached without a usable name or when no block around the caret knows it.
  WindowHost()->OpenVariableInformation(true);
}

// ---- pop-up menu --------------------------------------------------------------------------

void TEquationForm::CreatePopupMenu() {
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  // Makes one item and connects it to a member function. The busy test runs at each trigger, by
  // mouse or by key, before the handler.
  auto item = [this](const char* name, const char* caption, const QKeySequence& key,
                     void (TEquationForm::*handler)()) {
    QAction* action = PopupMenu1->addAction(caption);
    action->setObjectName(name);
    if (!key.isEmpty()) {
      action->setShortcut(key);
      action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
      // The keys work while the window has the focus, menu shown or not.
      addAction(action);
    }
    connect(action, &QAction::triggered, this, [this, handler] {
      if (RefuseWhenBusy()) return;
      (this->*handler)();
    });
    return action;
  };
  auto separator = [this](const char* name) {
    QAction* action = PopupMenu1->addSeparator();
    action->setObjectName(name);
    return action;
  };
  Comment1 = item("Comment1", "Comment {  }", QKeySequence(Qt::CTRL | Qt::Key_BraceLeft), &TEquationForm::Comment1Click);
  Comment2 = item("Comment2", "Comment \" \"", QKeySequence(Qt::CTRL | Qt::Key_QuoteDbl), &TEquationForm::Comment2Click);
  N4 = separator("N4");
  Hilite1 = item("Hilite1", "Highlight", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H), &TEquationForm::Hilite1Click);
  EnterUnits1 = item("EnterUnits1", "Units List", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U),
                     &TEquationForm::EnterUnits1Click);
  N1 = separator("N1");
  Cut1 = item("Cut1", "Cut", QKeySequence(), &TEquationForm::Cut1Click);
  Copy1 = item("Copy1", "Copy", QKeySequence(), &TEquationForm::Copy1Click);
  // The menu's Paste runs Paste2Click, which removes the selection before it inserts.
  Paste1 = item("Paste1", "Paste", QKeySequence(), &TEquationForm::Paste2Click);
  N2 = separator("N2");
  VariableInfo1 = item("VariableInfo1", "Variable Info", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V),
                       &TEquationForm::VariableInfo1Click);
  N3 = separator("N3");
  Printselection1 = PopupMenu1->addAction("Print Selection");
  Printselection1->setObjectName("Printselection1");
  Printselection1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
  Printselection1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(Printselection1);
  connect(Printselection1, &QAction::triggered, this, [this] { Printselection1Click(); });
  N5 = separator("N5");
  ProtectIt = item("ProtectIt", "Protected", QKeySequence(), &TEquationForm::ProtectItClick);
  // Qt flips the tick on a click, even if the password dialog is then cancelled; PreparePopupMenu
  // sets it again from isReadOnly at the next opening.
  ProtectIt->setCheckable(true);

  // Items disabled for one opening must not leave their keys dead afterwards:
  // through a key the selection is used as it stands.
  connect(PopupMenu1, &QMenu::aboutToHide, this, [this] {
    for (QAction* a : {Comment1, Comment2, Hilite1, EnterUnits1, Cut1, Copy1, Printselection1}) a->setEnabled(true);
  });
}

void TEquationForm::PreparePopupMenu(TOwnerDrawMemo* pane) {
  if (!pane) return;
  // The rules work on plain values and return the wanted state; the lines below carry it over to
  // the pane and the actions.
  PopupMenuState state =
      PreparePopupMenuState(pane->PlainText(), pane->SelStart(), pane->SelLength(), false, isReadOnly);
  // The rules may shorten or extend the selection. It is set before CheckUnhilite looks at it, so
  // that the caption fits what the command will act on.
  if (state.SelLength != pane->SelLength()) pane->SetSelection(state.SelStart, state.SelLength);
  if (state.SelectionItemsEnabled && pane->CheckUnhilite()) state.HiliteCaption = "Remove Highlight";

  EnterUnits1->setEnabled(state.UnitsListEnabled);
  for (QAction* a : {Comment1, Comment2, Hilite1, Cut1, Copy1, Printselection1}) a->setEnabled(state.SelectionItemsEnabled);
  if (state.SelectionItemsEnabled) {
    Comment1->setText(QString::fromLatin1(state.Comment1Caption.c_str()));
    Comment2->setText(QString::fromLatin1(state.Comment2Caption.c_str()));
  }
  Hilite1->setText(QString::fromLatin1(state.HiliteCaption.c_str()));
  ProtectIt->setChecked(state.Protected);
  // This item stays usable in a protected window, as it is also the way to lift the protection.
  ProtectIt->setEnabled(true);

  // actions() returns a copy of the list, so removing entries from the menu does not shift the
  // indexes in the loop. What goes are the bookmarks of the previous opening and their separator.
  const QList<QAction*> actions = PopupMenu1->actions();
  for (int i = PopupFixedItems; i < actions.size(); ++i) {
    PopupMenu1->removeAction(actions[i]);
    actions[i]->deleteLater();
  }
  if (BookMarkList.empty()) return;
  const std::vector<BookMarkRec> byCaption = BookmarksByCaption(BookMarkList);
  PopupMenu1->addSeparator();
  // A guarded pointer: should the pane be deleted while the action still exists, the click does
  // nothing.
  QPointer<TOwnerDrawMemo> target(pane);
  for (const BookMarkRec& mark : byCaption) {
    QString caption = QStringFromCp1252(std::string(mark.Caption.view()));
    // A single & in a menu caption marks an access key and is not shown; doubled, "P&T" appears as
    // written.
    caption.replace('&', "&&");
    QAction* action = PopupMenu1->addAction(caption);
    // The number is copied for the handler, because byCaption is gone when this function returns.
    const Integer lineNo = mark.LineNo;
    action->setData(lineNo);
    connect(action, &QAction::triggered, this, [target, lineNo] {
      if (target) target->doBookmark(lineNo);
    });
  }
}

void TEquationForm::PopupMenu1Popup(const QPoint& globalPos) {
  // The point is kept beyond the opening: Hilite1Click passes it to the colour dialog. popup
  // returns at once and does not wait for a choice.
  PopupClickPt = globalPos;
  PopupMenu1->popup(globalPos);
}
