// A formatted text of a diagram window edited in place: in development mode
// a rich editor lies over the object, 5 pixels inside it, and every change
// goes back to the object's stored text at once, so nothing waits for a
// commit that a save, a mode switch or a closing window could miss. Its
// pop-up menu formats the selection; Cut, Copy and Paste carry rich text.
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <array>
#include <cmath>

#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/Messages.h"
#include "core/VariableLookup.h"
#include "diagram/DiagramQueries.h"
#include "diagram/records/DiagramState.h"
#include "diagram/records/DiagramUndo.h"
#include "diagram/ui/DiagramClipboardQt.h"
#include "diagram/ui/DiagramControlsRichEdit.h"
#include "diagram/ui/DiagramItemDialogs.h"
#include "diagram/ui/TDiagramForm.h"
#include "uikit/ReportDialogs.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"

namespace {

// Compares addresses only and does not read through o, so a pointer to an object that has since
// been deleted can be tested here. Null gives false.
Boolean InObjectList(const PlotObjectRec* o) {
  return o != nullptr && std::any_of(DiagramLists.ObjectList.begin(), DiagramLists.ObjectList.end(),
                                     [o](const auto& p) { return p.get() == o; });
}

// The menu's fonts after "Default".
constexpr std::array<const char*, 8> RichFonts = {"MS Sans Serif",     "Arial",      "Times New Roman",
                                                  "Courier New",       "MS LineDraw", "Century SchoolBk",
                                                  "Bookman Old Style", "Symbol"};
// The check marks of the Size menu are set by index into this array, so the actions must be added
// in the same order.
constexpr std::array<int, 6> RichSizes = {8, 10, 12, 14, 16, 18};
// Name is both the menu caption and, with "RTF" appended, the object name of the action. Bgr holds
// blue in the high byte and red in the low one, so 0x0000FF is red and 0xFF0000 is blue.
struct RichColor {
  const char* Name;
  TColor Bgr;
};
constexpr std::array<RichColor, 7> RichColors = {{{"Black", 0x000000},
                                                  {"Red", 0x0000FF},
                                                  {"Green", 0x008000},
                                                  {"Blue", 0xFF0000},
                                                  {"Gray", 0x808080},
                                                  {"Teal", 0x808000},
                                                  {"White", 0xFFFFFF}}};

// The frame is drawn 13 wide and high because a one-pixel pen covers one pixel more than the
// rectangle's size, which fills the 14 x 14 picture exactly. It also keeps the white swatch
// visible on a light menu.
QIcon Swatch(TColor bgr) {
  QPixmap p(14, 14);
  p.fill(QColorFromBGR(bgr));
  QPainter frame(&p);
  frame.setPen(Qt::gray);
  frame.drawRect(0, 0, 13, 13);
  return QIcon(p);
}

}  // namespace

// Gives the editor only while its object is still in the list, so a command that comes after the
// object has gone finds nullptr and does nothing.
TmyRichEdit* TDiagramForm::RichEdit() const { return SelectedRTF() ? richEdit_.data() : nullptr; }

// The editor keeps a plain pointer to its object, and undo or a new document can take that object
// away. The pointer is therefore looked up in the list before it is handed out.
PlotObjectRec* TDiagramForm::SelectedRTF() const {
  if (!richEdit_) return nullptr;
  PlotObjectRec* o = richEdit_->ownerObjectPtr;
  return InObjectList(o) ? o : nullptr;
}

// Goes by the selection and not by the open editor: the first selected formatted text of this
// window in list order. Texts inside a group are passed over.
PlotObjectRec* TDiagramForm::SelectedFormattedText() const {
  for (const auto& o : DiagramLists.ObjectList)
    if (o && o->WindowNo == DiagramWindowNo && o->Selected && o->ObjectType == PRTF && o->InGroup == nullptr)
      return o.get();
  return nullptr;
}

// Opens the editor over o, or keeps the one already open there, and then sets the caret. caretAt
// is in coordinates of the diagram's viewport; a negative x puts the caret at the end of the text.
// In run mode, or for an object of another type or window, nothing happens.
void TDiagramForm::EditRichText(PlotObjectRec& o, QPoint caretAt) {
  if (runMode_ || o.ObjectType != PRTF || o.WindowNo != DiagramWindowNo) return;
  if (SelectedRTF() != &o) {
    // There is one editor per window, so the one on another object must go before richEdit_ is
    // given the new one.
    CloseRichEdit();
    UnselectAll(DiagramLists, *state_);
    o.Selected = true;
    NObjectItemsSelected(DiagramLists, *state_);
    state_->SelectedObjectPtr = &o;
    // The viewport is the parent, so the editor's geometry is in viewport coordinates. That is why
    // PlaceRichEdit subtracts the scroll position.
    auto* e = new TmyRichEdit(&o, view_->viewport());
    e->setObjectName("RichEdit");
    e->inConstructionMode = true;
    e->setFrameShape(QFrame::NoFrame);
    // Without a document margin, the 5 pixels that PlaceRichEdit leaves at the sides are the whole
    // distance between object edge and text.
    e->document()->setDocumentMargin(0);
    e->setLineWrapMode(QTextEdit::WidgetWidth);
    e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    e->OnPopup = [this](const QPoint& at) { ShowRichEdPopup(at); };
    // A press inside the editor selects its object again if the selection was lost meanwhile. When
    // it is still selected, the selection is left alone.
    e->OnLeftPress = [this] {
      PlotObjectRec* owner = SelectedRTF();
      if (owner == nullptr || owner->Selected) return;
      UnselectAll(DiagramLists, *state_);
      owner->Selected = true;
      NObjectItemsSelected(DiagramLists, *state_);
      view_->viewport()->update();
    };
    e->installEventFilter(this);
    // Connected after the editor was constructed, so whatever the constructor puts into the
    // document does not count as a change by the user. Passing this as the receiver lets
    // CloseRichEdit cut the connection with one disconnect.
    connect(e->document(), &QTextDocument::contentsChanged, this, [this] { CommitRichEdit(); });
    richEdit_ = e;
    // A new editing session starts without a backup; CommitRichEdit takes one at the first change.
    richBackupTaken_ = false;
    PlaceRichEdit();
    e->show();
    UpdateToolbarButtons();
    view_->viewport()->update();
  }
  // A new editor has been placed and shown by now, so the mapping below works with its real
  // position. cursorForPosition expects coordinates of the editor's own viewport, hence the
  // mapping from the diagram's viewport.
  TmyRichEdit* e = richEdit_;
  if (caretAt.x() >= 0) e->setTextCursor(e->cursorForPosition(e->viewport()->mapFrom(view_->viewport(), caretAt)));
  else e->moveCursor(QTextCursor::End);
  e->setFocus(Qt::MouseFocusReason);
}

// Nothing is stored here, because CommitRichEdit has already written each change to the object.
// Calling it with no editor open does nothing.
void TDiagramForm::CloseRichEdit() {
  if (!richEdit_) return;
  TmyRichEdit* e = richEdit_;
  // The field is cleared before focus moves and the widget is hidden, so code that runs in
  // response already sees that no editor is open.
  richEdit_ = nullptr;
  // Ends the link to CommitRichEdit, so changes to the document during its teardown no longer
  // reach the object.
  e->document()->disconnect(this);
  if (e->hasFocus()) view_->viewport()->setFocus(Qt::OtherFocusReason);
  e->hide();
  // Deletion waits for the event loop, because the call may come from inside one of the editor's
  // own event handlers, which must be able to return first.
  e->deleteLater();
  view_->viewport()->update();
}

// Lays the editor over its object after scrolling, resizing or a change of mode.
void TDiagramForm::PlaceRichEdit() {
  if (!richEdit_) return;
  const PlotObjectRec* o = SelectedRTF();
  // The queued call tests the condition again when it runs, since by then an editor on another
  // object may have been opened, and that one must stay.
  if (o == nullptr || runMode_) {
    // Its object went (undo, a new document): the editor goes after this event.
    QMetaObject::invokeMethod(this, [this] { if (richEdit_ && (runMode_ || !SelectedRTF())) CloseRichEdit(); },
                              Qt::QueuedConnection);
    return;
  }
  // With a rectangle from (100, 50) to (300, 150) and a scroll of (20, 0), the editor goes to (85,
  // 55) and is 190 wide and 90 high. The minimum and the absolute values let the corners be stored
  // in either order, and the size does not fall below 10.
  const TPoint s = ScrollPos();
  const SmallRect& r = o->theRect;
  // 5 pixels inside: 10 narrower and lower than the object (right and bottom excluded).
  const QRect inside(std::min(r.Left, r.Right) + 5 - s.X, std::min(r.Top, r.Bottom) + 5 - s.Y,
                     std::max(10, std::abs(r.Right - r.Left) - 10), std::max(10, std::abs(r.Bottom - r.Top) - 10));
  if (richEdit_->geometry() != inside) richEdit_->setGeometry(inside);
}

// Runs at each change of the document. It does nothing when the object has left the list.
void TDiagramForm::CommitRichEdit() {
  PlotObjectRec* o = SelectedRTF();
  if (o == nullptr) return;
  // The text before the first change is what Undo brings back.
  if (!richBackupTaken_) {
    // Must come before RichText is assigned, or the backup would already hold the new text. The
    // flag keeps the rest of the session to this one backup, so the diagram's undo goes back over
    // the whole session.
    MakeBackupHere();
    richBackupTaken_ = true;
  }
  o->RichText = richEdit_->WrittenText();
  DocumentUnchanged = false;
}

// ---- the pop-up menu ----------------------------------------------------------------

QMenu* TDiagramForm::MakeRichEdPopup(QWidget* parent) {
  // Cut, Copy and Undo are enabled or disabled once, as the menu is built, while the check marks
  // of the submenus are worked out each time they open. The menu is thus meant to be built afresh
  // for each use, as ShowRichEdPopup does.
  auto* menu = new QMenu(parent);
  menu->setObjectName("RichEdPopup");
  // Each command acts on the editor open when it runs.
  auto on = [this](auto change) {
    // The returned function carries its own copy of change, because both on and its argument are
    // gone by the time the user picks a command.
    return [this, change] {
      if (TmyRichEdit* e = RichEdit()) change(*e);
    };
  };
  // The menu itself is the receiver of the connection, so the slot goes with the menu. The action
  // is returned for the caller to enable, check or rename.
  auto item = [](QMenu* m, const QString& text, const char* name, auto slot) {
    QAction* a = m->addAction(text);
    a->setObjectName(name);
    QObject::connect(a, &QAction::triggered, m, slot);
    return a;
  };
  TmyRichEdit* e = RichEdit();
  const Boolean selection = e != nullptr && e->textCursor().hasSelection();
  item(menu, "Properties", "Properties1", [this] {
    // The object must be fetched before CloseRichEdit, because SelectedRTF finds it through the
    // open editor and gives nullptr afterwards. Closing first also keeps the editor from writing
    // to the object while the dialog changes it.
    PlotObjectRec* o = SelectedRTF();
    if (o == nullptr) return;
    CloseRichEdit();
    if (EditDiagramObject(*this, *o)) MinMax();
    view_->viewport()->update();
  });
  item(menu, "Insert Variable", "InsertVariableRTF", [this] { InsertVariableRTFClick(); });
  item(menu, "Cut", "CutRTF", [this] { DiagramCut(*this); })->setEnabled(selection);
  item(menu, "Copy", "CopyRTF", [this] { DiagramCopy(*this); })->setEnabled(selection);
  item(menu, "Paste", "PasteRTF", [this] { PasteRTFClick(); });
  item(menu, "Undo", "UndoRTF", [this] { UndoRTFClick(); })
      ->setEnabled(e != nullptr && e->document()->isUndoAvailable());

  QMenu* font = menu->addMenu("Font");
  font->setObjectName("FontRTF");
  std::vector<QAction*> fonts;
  fonts.push_back(item(font, "Default", "DefaultFontRTF", on([](TmyRichEdit& r) { r.SetSelFontName({}); })));
  for (std::size_t i = 0; i < RichFonts.size(); ++i) {
    const QString name = RichFonts[i];
    fonts.push_back(item(font, name, "", on([name](TmyRichEdit& r) { r.SetSelFontName(name); })));
    // Numbered from 1, so the names run from FontRTF1 for the first entry of RichFonts to FontRTF8
    // for the last.
    fonts.back()->setObjectName(QString("FontRTF%1").arg(i + 1));
  }
  for (QAction* a : fonts) a->setCheckable(true);
  // The vector is copied into the function, since the local one ends with this method while the
  // menu lives on. Font names are compared without regard to case.
  connect(font, &QMenu::aboutToShow, font, [this, fonts] {
    const TmyRichEdit* r = RichEdit();
    // "Default" is never checked.
    for (std::size_t i = 0; i < fonts.size(); ++i)
      fonts[i]->setChecked(r != nullptr && i > 0 && fonts[i]->text().compare(r->SelFontName(), Qt::CaseInsensitive) == 0);
  });

  QMenu* style = menu->addMenu("Style");
  style->setObjectName("StyleRTF");
  // The order fixes the style numbers: 1 is bold, 2 italic and 3 underline. The check marks below
  // ask SelStyle for index + 1 and would show the wrong style if the entries were reordered.
  const std::array<QAction*, 3> styles = {
      item(style, "Bold", "BoldRTF", on([](TmyRichEdit& r) { r.ToggleSelStyle(1); })),
      item(style, "Italic", "ItalicRTF", on([](TmyRichEdit& r) { r.ToggleSelStyle(2); })),
      item(style, "Underline", "UnderlineRTF", on([](TmyRichEdit& r) { r.ToggleSelStyle(3); }))};
  for (QAction* a : styles) a->setCheckable(true);
  item(style, "Subscript", "SubscriptRTF", on([](TmyRichEdit& r) { r.SubSuperscript(false); }));
  item(style, "Superscript", "SuperscriptRTF", on([](TmyRichEdit& r) { r.SubSuperscript(true); }));
  connect(style, &QMenu::aboutToShow, style, [this, styles] {
    const TmyRichEdit* r = RichEdit();
    for (std::size_t i = 0; i < styles.size(); ++i)
      styles[i]->setChecked(r != nullptr && r->SelStyle(static_cast<Integer>(i) + 1));
  });

  QMenu* size = menu->addMenu("Size");
  size->setObjectName("SizeRTF");
  std::vector<QAction*> sizes;
  for (int points : RichSizes) {
    sizes.push_back(item(size, QString::number(points), "", on([points](TmyRichEdit& r) { r.SetSelSize(points); })));
    sizes.back()->setObjectName(QString("S%1").arg(points));
    sizes.back()->setCheckable(true);
  }
  size->addSeparator();
  // Goes one step from the selection's present size, so sizes between the listed ones can be
  // reached. From 10, "larger" gives 11, for which no entry is checked.
  item(size, "smaller", "SSmaller", on([](TmyRichEdit& r) { r.SetSelSize(r.SelSize() - 1); }));
  item(size, "larger", "SLarger", on([](TmyRichEdit& r) { r.SetSelSize(r.SelSize() + 1); }));
  connect(size, &QMenu::aboutToShow, size, [this, sizes] {
    const TmyRichEdit* r = RichEdit();
    // Without an editor the size counts as 0, which equals none of the listed sizes, so no entry
    // is checked. Fractions are rounded: 11.6 checks the entry 12.
    const Double now = r != nullptr ? r->SelSize() : 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) sizes[i]->setChecked(std::lround(now) == RichSizes[i]);
  });

  QMenu* color = menu->addMenu("Color");
  color->setObjectName("ColorRTF");
  for (const RichColor& c : RichColors) {
    // A copy of the number goes into the command, so it does not depend on the loop's reference.
    const TColor bgr = c.Bgr;
    QAction* a = item(color, c.Name, "", on([bgr](TmyRichEdit& r) { r.SetSelColor(bgr); }));
    a->setObjectName(QString(c.Name) + "RTF");
    a->setIcon(Swatch(bgr));
  }
  item(menu, "Tabs", "Tabs1", [this] { Tabs1Click(); });
  return menu;
}

// exec returns when the menu has closed, after the chosen command has run, and the unique_ptr then
// deletes the menu.
void TDiagramForm::ShowRichEdPopup(const QPoint& globalPos) {
  if (!RichEdit()) return;
  std::unique_ptr<QMenu> menu(MakeRichEdPopup(this));
  menu->exec(globalPos);
}

void TDiagramForm::PasteRTFClick() {
  if (TmyRichEdit* e = RichEdit()) e->paste();
}

// Steps back in the editor's own history and not in the diagram's backup. The change this makes in
// the document goes to the object through CommitRichEdit like typed text.
void TDiagramForm::UndoRTFClick() {
  if (TmyRichEdit* e = RichEdit()) e->undo();
}

void TDiagramForm::InsertVariableRTFClick() {
  if (RichEdit() == nullptr) return;
  TInsertVarintoRTFDlg dialog(this);
  if (ModalDialogs().Execute(dialog) != QDialog::Accepted || dialog.VarNo < 1) return;
  // Asked for again after the dialog, because the editor open before it may have gone while the
  // dialog ran. The variable is also looked up only now, and the insertion is dropped if either is
  // missing.
  TmyRichEdit* e = RichEdit();
  const VariableHndl v = BlockVariableAt(MainBlock, dialog.VarNo);
  if (e == nullptr || !v) return;
  e->InsertVariableMark(dialog.InsertType, v->Name.str());
  e->setFocus();
}

void TDiagramForm::Tabs1Click() {
  TmyRichEdit* e = RichEdit();
  if (e == nullptr) return;
  TSetTabsDlg dialog(e, this);
  ModalDialogs().Execute(dialog);
}

// ---- clipboard ------------------------------------------------------------------------

void TDiagramForm::CopyRichText(PlotObjectRec& o, Boolean cut) {
  // With a selection in the open editor, Cut and Copy concern just that selection. Otherwise the
  // whole text is copied, and Cut then removes the object itself from the diagram.
  TmyRichEdit* e = SelectedRTF() == &o ? richEdit_.data() : nullptr;
  if (e != nullptr && e->textCursor().hasSelection()) {
    if (cut) e->cut();
    else e->copy();
    return;
  }
  QTextDocument whole;
  LoadDiagramRichText(whole, e != nullptr ? e->WrittenText() : o.RichText);
  QTextCursor all(&whole);
  all.select(QTextCursor::Document);
  // The clipboard takes ownership of the data, so the unique_ptr must let go of it.
  QGuiApplication::clipboard()->setMimeData(RichTextMimeData(whole, all).release());
  if (!cut) return;
  // The order matters. The editor goes while its object still exists, the backup is taken while
  // the object is still in the list so that Undo can bring it back, and the selected items are
  // forgotten before the object they may point to is destroyed.
  CloseRichEdit();
  MakeBackupHere();
  ForgetSelectedItems(*state_);
  auto& list = DiagramLists.ObjectList;
  // The list owns the object, so this destroys it and o must not be used below.
  list.erase(std::remove_if(list.begin(), list.end(), [&o](const auto& p) { return p.get() == &o; }), list.end());
  DocumentUnchanged = false;
  UpdateToolbarButtons();
  MinMax();
  view_->viewport()->update();
}

void TDiagramForm::PasteIntoRichText(PlotObjectRec& o, const QMimeData& data) {
  if (SelectedRTF() != &o) EditRichText(o);
  TmyRichEdit* e = RichEdit();
  if (e == nullptr) return;
  // The backup is taken before the insertion, and the flag tells CommitRichEdit so. Otherwise the
  // first change signalled by InsertMimeData would take a second one.
  MakeBackupHere();
  richBackupTaken_ = true;
  e->InsertMimeData(&data);
  e->setFocus();
}

Boolean TDiagramForm::PasteAsFormattedText(const QMimeData& data, const QString& format) {
  if (runMode_) return false;
  // Empty and oversized data are turned away before anything is touched, so a refused paste leaves
  // no backup, no new object and the open editor as it was.
  const QByteArray bytes = data.data(format);
  if (bytes.isEmpty()) return false;
  if (bytes.size() > MaxPastedRichText) {
    ShowAlert("The clipboard holds more text than a formatted text takes (1,000,000 characters); nothing was pasted.",
              WarningAlert, false);
    return false;
  }
  CloseRichEdit();
  // Taken before the new object joins the list, so Undo removes the object together with its text.
  MakeBackupHere();
  UnselectAll(DiagramLists, *state_);
  auto made = std::make_unique<PlotObjectRec>();
  PlotObjectRec& o = *made;
  o.ObjectType = PRTF;
  o.WindowNo = static_cast<SmallInt>(DiagramWindowNo);
  o.AspectRatio = 1;
  const QSize c = ClientSize();
  SetSmallRect(o.theRect, 5, 20, std::max(c.width() - 20, 80), std::max(c.height() - 10, 90));
  DiagramLists.ObjectList.push_back(std::move(made));
  EditRichText(o);
  TmyRichEdit* e = RichEdit();
  if (e == nullptr) return false;
  // EditRichText has just cleared this flag, but the backup above already covers the paste. It
  // must be set before the text goes in.
  richBackupTaken_ = true;
  // A new data object with this one format leaves InsertMimeData no choice among the other formats
  // the clipboard may offer.
  auto only = std::make_unique<QMimeData>();
  only->setData(format, bytes);
  e->InsertMimeData(only.get());
  // Done before the height is measured below, so the extra line counts in the object's size.
  if (format != "text/plain" && !e->document()->isEmpty()) {
    QTextCursor end(e->document());
    end.movePosition(QTextCursor::End);
    end.insertText(" \n");
  }
  // A new cursor stands at the start of the document, so the user sees the beginning of the pasted
  // text and not its end.
  e->setTextCursor(QTextCursor(e->document()));
  // As low as the text allows, in steps of 25 pixels down to 50.
  const qreal needed = e->document()->size().height();
  // From an editor height of 360 and a text 100 high, ten steps lead to 110; the next would give
  // 85, which is too low for the text. The 26 steps take off at most 650 pixels.
  int height = e->height();
  for (int i = 0; i < 26; ++i) {
    const int lower = height - 25;
    if (lower < 50 || needed > lower) break;
    height = lower;
  }
  // The 10 pixels are the ones PlaceRichEdit takes off again: a height of 110 makes the object 120
  // high and the editor 110.
  o.theRect.Bottom = static_cast<SmallInt>(o.theRect.Top + height + 10);
  PlaceRichEdit();
  CommitRichEdit();
  MinMax();
  view_->viewport()->update();
  e->setFocus();
  return true;
}

// The result tells whether an input box was open to take the text. It stays true when the text
// begins with a line break and nothing is left to insert.
Boolean TDiagramForm::PasteIntoInput(const QString& text) {
  if (!runMode_ || edit_->isHidden() || state_->ETextPtr == nullptr) return false;
  // One line, no longer than an input keeps.
  const qsizetype end = text.indexOf(QRegularExpression("[\\r\\n]"));
  // Text up to the first line break is inserted at the cursor, or in place of the selected text:
  // "12\r\n34" gives "12". The limit of 255 applies to the inserted piece.
  edit_->insert(text.left(std::min<qsizetype>(end < 0 ? text.size() : end, 255)));
  edit_->setFocus(Qt::OtherFocusReason);
  return true;
}
