/*
 * Keeps Qt widgets in step with the diagram's button, check box, radio group, slider and drop-down
 * records, and turns input on them into edits or calculations. The records hold the state; a
 * widget has only a bare pointer to its record, which handlers check against the lists because the
 * record may have gone since the last Sync. Sync drops, creates and refreshes widgets and ends
 * with Place, which sets position and visibility. The event filter splits by mode: development
 * mode selects, drags and opens dialogs, run mode works the control and recalculates. Button
 * actions, dialogs and glyphs come in through hooks set from outside.
 */
#include "diagram/ui/DiagramControls.h"
#include "diagram/ui/DiagramItemDialogs.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/VariableLookup.h"
#include "diagram/DiagramControlModel.h"
#include "diagram/DiagramFancyText.h"
#include "diagram/DiagramQueries.h"
#include "diagram/DiagramRun.h"
#include "diagram/DiagramStatusText.h"
#include "diagram/DiagramText.h"
#include "diagram/DiagramValues.h"
#include "diagram/records/DiagramUndo.h"
#include "diagram/ui/DiagramPaintControls.h"
#include "diagram/ui/DiagramPaintShared.h"
#include "diagram/ui/DiagramPainter.h"
#include "diagram/ui/TDiagramForm.h"
#include "platform/CodePage1252.h"
#include "shell/ShellState.h"
#include "uikit/QtConversions.h"

namespace {

// The four hooks are statics inside functions, built at first use, so they can be set from other
// start-up code in whatever order it runs. An empty function means that nothing is installed.
DiagramButtonActionFn& ActionHook() {
  static DiagramButtonActionFn f;
  return f;
}
DiagramButtonEditFn& EditHook() {
  static DiagramButtonEditFn f;
  return f;
}
DiagramNewButtonFn& NewButtonHook() {
  static DiagramNewButtonFn f;
  return f;
}
DiagramButtonGlyphFn& GlyphHook() {
  static DiagramButtonGlyphFn f;
  return f;
}

// The records keep their text in code page 1252; Cp1252FromQString is the way back.
QString Latin(const std::string& s) { return QStringFromCp1252(s); }

// SizeButtonCaption measures with this same font, so a width worked out there fits what the button
// draws.
QFont ButtonFont() {
  QFont f(Latin(SubstituteFontFamily("MS Sans Serif")));
  f.setPointSize(8);
  f.setBold(true);
  return f;
}

// size counts pixels. Zero or less gives 12, and the result is held between 4 and 200, so 300
// becomes 200. style is a set of bits, each tested on its own.
QFont ControlFont(Integer size, Byte style) {
  QFont f(Latin(SubstituteFontFamily("Arial")));
  f.setPixelSize(std::clamp<Integer>(size > 0 ? size : 12, 4, 200));
  f.setBold(style & FontStyleBold);
  f.setItalic(style & FontStyleItalic);
  f.setUnderline(style & FontStyleUnderline);
  f.setStrikeOut(style & FontStyleStrikeOut);
  return f;
}

// A record a widget views may have left its list (deleted, undone, a new
// document) before the window synchronised its widgets: it is used only
// while it is still in its list.
template <class L, class R>
Boolean Listed(const L& list, const R* rec) {
  // Only addresses are compared and rec is never read through, so a pointer to a deleted record
  // can be passed in. Null is turned away first, otherwise it would match an empty entry of the
  // list.
  if (rec == nullptr) return false;
  for (const auto& x : list)
    if (x.get() == rec) return true;
  return false;
}
// The type of the pointer chooses the list to search. Sliders and drop-downs both belong to text
// records, so they share the last overload.
Boolean Alive(const TPlotButton* r) { return Listed(DiagramLists.ButtonList, r); }
Boolean Alive(const TmyCheckBox* r) { return Listed(DiagramLists.CheckButtonList, r); }
Boolean Alive(const TmyRadioGroup* r) { return Listed(DiagramLists.RadioGroupList, r); }
Boolean Alive(const DiagramTextRec* r) { return Listed(DiagramLists.TextList, r); }

// The dotted selection frame drawn on a selected control.
void PaintSelectionFrame(QWidget* w, Boolean selected, const PlotObjectRec* group) {
  // Called after the base class has painted, so that the frame lies on top of the control. A
  // member of a group gets the group's mark colour in place of the ordinary one.
  if (!selected) return;
  QPainter p(w);
  p.setPen(QPen(diagpaint::ColorOf(group ? diagpaint::GroupMarkColor : 0x0000FF), 1, Qt::DotLine));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRect(QPoint(2, 2), QPoint(w->width() - 3, w->height() - 3)));
}

template <class W>
void SetGeometryIfChanged(W* w, const QRect& r) {
  if (w->geometry() != r) w->setGeometry(r);
}

void SetVisibleIfChanged(QWidget* w, bool on) {
  // isVisible is false for a child of a hidden window even when the child itself is set to show;
  // isHidden gives the child's own setting. Testing both avoids setting it again on each pass
  // while the window is hidden.
  if (w->isVisible() != on && w->isHidden() == on) w->setVisible(on);
}

// Null for a number out of range; Sync then leaves the slider's position as it is.
VariableRec* MainVar(Integer varNo) { return VarNoInRange(varNo) ? BlockVariableAt(*MainBlock, varNo) : nullptr; }

// Typesets the entries of a drop-down with Justification above 0.
class FancyDelegate : public QStyledItemDelegate {
 public:
  explicit FancyDelegate(TDiagramDropDown* owner) : QStyledItemDelegate(owner), owner_(owner) {}
  // Paints background and text itself, in the drop-down's own font, because sizeHint measures with
  // that font and not with the one in option.
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    p->fillRect(option.rect, selected ? option.palette.highlight() : QBrush(Qt::white));
    const QColor color = selected ? option.palette.highlightedText().color() : Qt::black;
    // Raised and lowered parts keep inside the row.
    const qreal room = QFontMetricsF(owner_->font()).height() / 4;
    DrawFancyText(p, Cp1252FromQString(index.data().toString()),
                  QRectF(option.rect).adjusted(2, 2 + room, 0, 0), owner_->font(), color);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QFontMetrics m(owner_->font());
    // Without a painter DrawFancyText draws nothing and only returns the width.
    const Integer w = DrawFancyText(nullptr, Cp1252FromQString(index.data().toString()), QRectF(0, 0, 200, 25),
                                owner_->font(), Qt::black);
    // With a font 16 pixels high a row is 16 * 3 / 2 + 4 = 28 pixels. paint starts the text 2 + 4
    // pixels down, which leaves 6 below it for lowered parts.
    return QSize(w + 4, m.height() * 3 / 2 + 4);
  }

 private:
  TDiagramDropDown* owner_;
};

}  // namespace

// ---- hooks ----------------------------------------------------------------------

void SetDiagramButtonAction(DiagramButtonActionFn action) { ActionHook() = std::move(action); }
// False means that no action is installed, not that an action failed. After true the button may be
// gone, since an action can change the lists.
Boolean RunDiagramButtonAction(TDiagramForm& form, TPlotButton& button) {
  if (!ActionHook()) return false;
  ActionHook()(form, button);
  return true;
}
void SetDiagramButtonEdit(DiagramButtonEditFn edit) { EditHook() = std::move(edit); }
// A missing hook gives false, just like a dialog that changed nothing; a caller that must tell the
// two apart asks HasDiagramButtonEdit first.
Boolean RunDiagramButtonEdit(TDiagramForm& form, TPlotButton& button) {
  return EditHook() ? EditHook()(form, button) : false;
}
Boolean HasDiagramButtonEdit() { return static_cast<bool>(EditHook()); }
void SetDiagramNewButtonSetup(DiagramNewButtonFn setup) { NewButtonHook() = std::move(setup); }
// False covers a cancelled dialog and a missing hook alike, which is why ZOVLinkClick asks
// HasDiagramNewButtonSetup before it makes a button.
Boolean RunDiagramNewButtonSetup(TDiagramForm& form, TPlotButton& button) {
  return NewButtonHook() ? NewButtonHook()(form, button) : false;
}
Boolean HasDiagramNewButtonSetup() { return static_cast<bool>(NewButtonHook()); }
void SetDiagramButtonGlyph(DiagramButtonGlyphFn glyph) { GlyphHook() = std::move(glyph); }
QIcon DiagramButtonGlyph(const TPlotButton& button) { return GlyphHook() ? GlyphHook()(button) : QIcon(); }

void RunDiagramUpdate() { DiagramUpdateFromControl(); }

// ---- sizes ----------------------------------------------------------------------

Integer SizeButtonCaption(const std::string& caption, Boolean glyphEmpty) {
  // The four blanks serve as margin around the caption, and a glyph takes 20 pixels more: if
  // caption and blanks measure 70, the button is 70 wide without a glyph and 90 with one.
  const QFontMetrics m(ButtonFont());
  return m.horizontalAdvance(Latin(caption + "    ")) + (glyphEmpty ? 0 : 20);
}

// The size used when the record has none. At font size 12 the width is the caption's plus 2 * 12 +
// 25 = 49 pixels for the box and its margins, growing with the font.
TPoint SizeCheckBox(const TmyCheckBox& box) {
  const QFontMetrics m(ControlFont(box.FontSize, box.FontStyle));
  const Integer size = box.FontSize > 0 ? box.FontSize : 12;
  return {m.horizontalAdvance(Latin(box.Caption)) + 2 * size + 25, m.height()};
}

// ---- the widgets ------------------------------------------------------------------

TDiagramButton::TDiagramButton(TPlotButton* rec, QWidget* parent) : QPushButton(parent), Rec(rec) {
  // Focus comes by Tab only, so a mouse press leaves the keyboard focus where it was.
  setFocusPolicy(Qt::TabFocus);
  SyncFromRecord();
}

void TDiagramButton::SyncFromRecord() {
  // The record pointer is null once Clear has let go of the widget. Below, a setter runs only when
  // its value differs, because Sync passes here for each button and a setter can cause a repaint.
  if (Rec == nullptr) return;
  const QString caption = Latin(Rec->Caption);
  if (text() != caption) setText(caption);
  // The glyph is asked for only when what chooses it changed: a new icon
  // each time would repaint the window without end.
  const QString glyphKey = QString("%1/%2/%3/%4/%5/%6")
                               .arg(Rec->HasGlyph)
                               .arg(Rec->GlyphInd)
                               .arg(Rec->LinkBitmapNo)
                               .arg(int(Rec->ButtonType))
                               .arg(Rec->LinkButtonNo)
                               .arg(Latin(Rec->GlyphFileName.str()));
  // The key joins the fields that choose the glyph, so a LinkBitmapNo going from 2 to 3 asks for a
  // new icon. It is remembered even when the icon comes out empty, so a missing glyph is not asked
  // for again on each pass.
  if (glyphKey != glyphKey_) {
    glyphKey_ = glyphKey;
    const Boolean wanted = Rec->HasGlyph || !Rec->GlyphFileName.str().empty() || Rec->GlyphInd != 0;
    setIcon(wanted ? DiagramButtonGlyph(*Rec) : QIcon());
  }
  if (font() != ButtonFont()) setFont(ButtonFont());
  // 3 marks the see-through button, the same value that PressTransparentButtonsAt looks for.
  setFlat(Rec->GlyphInd == 3);
}

void TDiagramButton::paintEvent(QPaintEvent* event) {
  QPushButton::paintEvent(event);
  // A repaint can come between the removal of a record and the next Sync, so the record is looked
  // up before it is read. The other controls do the same.
  if (Alive(Rec)) PaintSelectionFrame(this, Rec->Selected, Rec->inGroup);
}

TDiagramCheckBox::TDiagramCheckBox(TmyCheckBox* rec, QWidget* parent) : QCheckBox(parent), Rec(rec) {
  setFocusPolicy(Qt::TabFocus);
  SyncFromRecord();
}

void TDiagramCheckBox::SyncFromRecord() {
  if (Rec == nullptr) return;
  const QString caption = Latin(Rec->Caption);
  if (text() != caption) setText(caption);
  if (isChecked() != Rec->Checked) {
    // Taking over the record's value is not a user's action, so no signal may leave the box.
    const QSignalBlocker block(this);
    setChecked(Rec->Checked);
  }
  const QFont f = ControlFont(Rec->FontSize, Rec->FontStyle);
  if (font() != f) setFont(f);
  QPalette pal = palette();
  const QColor fc = diagpaint::ColorOf(Rec->FontColor);
  if (pal.color(QPalette::WindowText) != fc) {
    pal.setColor(QPalette::WindowText, fc);
    setPalette(pal);
  }
}

void TDiagramCheckBox::paintEvent(QPaintEvent* event) {
  QCheckBox::paintEvent(event);
  if (Alive(Rec)) PaintSelectionFrame(this, Rec->Selected, Rec->inGroup);
}

TDiagramRadioGroup::TDiagramRadioGroup(TmyRadioGroup* rec, QWidget* parent) : QGroupBox(parent), Rec(rec) {
  group_ = new QButtonGroup(this);
  group_->setExclusive(true);
  // A layout created with a parent installs itself there; SyncFromRecord finds it again through
  // layout().
  new QGridLayout(this);
  connect(group_, &QButtonGroup::idClicked, this, [this](int id) {
    if (syncing_ || !Alive(Rec)) return;
    // The record is written before the signal goes out, so RadioChosen already finds the new index
    // in it.
    Rec->ItemIndex = id;
    emit ItemChosen(id);
  });
  // Holds the choice that counts: RadioChosen goes back to it when a button is clicked in
  // development mode. -1 means none.
  LastButtonChecked = rec ? rec->ItemIndex : -1;
  SyncFromRecord();
}

void TDiagramRadioGroup::SyncFromRecord() {
  if (Rec == nullptr) return;
  // Holds off the click handler while the buttons are being set from the record.
  syncing_ = true;
  const QString caption = Latin(Rec->Caption);
  if (title() != caption) setTitle(caption);
  const QFont f = ControlFont(Rec->FontSize, Rec->FontStyle);
  if (font() != f) setFont(f);
  const std::size_t n = std::min<std::size_t>(Rec->Items.size(), MaxRadioGroupButtons);
  const Integer columns = std::clamp<Integer>(Rec->Columns, 1, MaxRadioGroupButtons);
  // Rounded up: 5 items in 2 columns make (5 + 2 - 1) / 2 = 3 rows. At least one row, also for an
  // empty group.
  const int rows = std::max<int>(1, static_cast<int>((n + columns - 1) / columns));
  auto* grid = static_cast<QGridLayout*>(layout());
  const Boolean reshape = buttons_.size() != n || grid->columnCount() != columns ||
                          (n > 0 && grid->rowCount() != rows);
  if (reshape) {
    // Qt takes a deleted button out of its button group and its layout, so neither needs clearing
    // by hand.
    for (QRadioButton* b : buttons_) delete b;
    buttons_.clear();
    for (std::size_t i = 0; i < n; ++i) {
      auto* b = new QRadioButton(this);
      b->setFocusPolicy(Qt::TabFocus);
      // The id is the item's index, so the id that a click reports can go straight into ItemIndex.
      group_->addButton(b, static_cast<int>(i));
      // Filled column by column.
      grid->addWidget(b, static_cast<int>(i) % rows, static_cast<int>(i) / rows);
      buttons_.push_back(b);
      // Buttons made later need the window's event filter too; Track left it in this property.
      // When the constructor builds the first buttons the property is not set yet, and Sync
      // installs the filter afterwards.
      if (QObject* filter = property("diagramFilter").value<QObject*>()) b->installEventFilter(filter);
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    const QString t = Latin(Rec->Items[i]);
    if (buttons_[i]->text() != t) buttons_[i]->setText(t);
    const bool on = static_cast<Integer>(i) == Rec->ItemIndex;
    if (buttons_[i]->isChecked() != on) {
      // An exclusive group does not let its checked button be unchecked, so the rule is lifted for
      // this one step. Without it an ItemIndex of -1 could not be shown.
      if (!on) group_->setExclusive(false);
      buttons_[i]->setChecked(on);
      group_->setExclusive(true);
    }
  }
  // The background: the colour variable's value in run mode, else its own.
  QPalette pal = palette();
  const QColor fc = diagpaint::ColorOf(Rec->FontColor);
  if (pal.color(QPalette::WindowText) != fc) {
    pal.setColor(QPalette::WindowText, fc);
    setPalette(pal);
  }
  syncing_ = false;
}

void TDiagramRadioGroup::paintEvent(QPaintEvent* event) {
  QGroupBox::paintEvent(event);
  if (Alive(Rec)) PaintSelectionFrame(this, Rec->Selected, Rec->inGroup);
}

TDiagramSlider::TDiagramSlider(DiagramTextRec* rec, QWidget* parent) : QSlider(Qt::Horizontal, parent), Rec(rec) {
  setRange(SliderMin, SliderMax);
  setSingleStep(1);
  setPageStep(10);
  setTickPosition(QSlider::NoTicks);
  setFocusPolicy(Qt::TabFocus);
  SyncFromRecord();
}

void TDiagramSlider::SyncFromRecord() {
  // While the user holds the handle the record must not pull it back.
  if (Rec == nullptr || isSliderDown()) return;
  const Integer position = std::clamp<Integer>(Rec->SliderPosition, SliderMin, SliderMax);
  if (value() != position) {
    // valueChanged is connected to SliderMoved, which would take this for a move by the user and
    // apply the position to the variable again.
    const QSignalBlocker block(this);
    setValue(position);
  }
}

void TDiagramSlider::paintEvent(QPaintEvent* event) {
  QSlider::paintEvent(event);
  if (Alive(Rec)) PaintSelectionFrame(this, Rec->Selected, Rec->inGroup);
}

TDiagramDropDown::TDiagramDropDown(DiagramTextRec* rec, QWidget* parent) : QComboBox(parent), Rec(rec) {
  setFocusPolicy(Qt::TabFocus);
  setSizeAdjustPolicy(QComboBox::AdjustToContents);
  SyncFromRecord();
}

void TDiagramDropDown::SyncFromRecord() {
  if (Rec == nullptr || !Rec->DropDown) return;
  syncing_ = true;
  const TDropDown& dd = *Rec->DropDown;
  // The entries are compared one by one, and the list is filled again only on a difference, so an
  // unchanged list is not emptied while the user works with it.
  Boolean same = count() == static_cast<int>(dd.Items.size());
  for (int i = 0; same && i < count(); ++i) same = itemText(i) == Latin(dd.Items[static_cast<std::size_t>(i)]);
  if (!same) {
    clear();
    for (const std::string& s : dd.Items) addItem(Latin(s));
  }
  // Sends no activated signal, the one DropDownChosen listens to, so following the record starts
  // no calculation. -1 shows no entry.
  if (currentIndex() != dd.ItemIndex) setCurrentIndex(dd.ItemIndex);
  QFont f(Latin(SubstituteFontFamily("Arial")));
  std::string face;
  FontNameOfIndex(Rec->FontNo, face);
  // Arial stands unless the record's font number yields a name.
  if (!face.empty()) f.setFamily(Latin(SubstituteFontFamily(face)));
  // A SizeNo of zero or less gives 12 pixels; the result is held between 4 and 200.
  f.setPixelSize(std::clamp<Integer>(std::abs(Rec->SizeNo > 0 ? Rec->SizeNo : 12), 4, 200));
  Boolean bold = false, italic = false, underline = false;
  DecodeFontStyle(Rec->StyleNo, bold, italic, underline);
  f.setBold(bold);
  f.setItalic(italic);
  f.setUnderline(underline);
  if (font() != f) setFont(f);
  // Justification above 0 means typeset entries. The delegate is exchanged only when it is of the
  // wrong kind, so repeated passes do not create new ones.
  const Boolean fancy = Rec->Justification > 0;
  if (fancy && dynamic_cast<FancyDelegate*>(itemDelegate()) == nullptr) setItemDelegate(new FancyDelegate(this));
  if (!fancy && dynamic_cast<FancyDelegate*>(itemDelegate()) != nullptr) setItemDelegate(new QStyledItemDelegate(this));
  syncing_ = false;
}

// Measures each entry the way it is drawn, typeset or plain, and adds 28 pixels to the widest: 100
// becomes 128. An empty list gives 28, which Place raises to 60.
Integer TDiagramDropDown::SettheWidth() {
  Integer widest = 0;
  const QFontMetrics m(font());
  for (int i = 0; i < count(); ++i) {
    const std::string s = Cp1252FromQString(itemText(i));
    const Integer w = Rec && Rec->Justification > 0 ? DrawFancyText(nullptr, s, QRectF(0, 0, 200, 25), font(), Qt::black)
                                                    : m.horizontalAdvance(Latin(DropDownEntryText(s)));
    widest = std::max(widest, w);
  }
  return widest + 28;
}

// Reads the entries again when the strings file's modification time differs from the one noted
// last. FileNo is the path's number in the string pool; zero or less means that no file belongs to
// the list. It runs when the drop-down takes the focus, so a changed file shows up without opening
// the document again.
void TDiagramDropDown::RefreshFromStringsFile() {
  if (!Alive(Rec) || !Rec->DropDown || Rec->FileNo <= 0) return;
  const std::string path = PooledString(Rec->FileNo);
  const QFileInfo info(Latin(path));
  if (!info.exists() || !info.isFile()) {
    // A list file that went keeps the entries it gave.
    Rec->FileNo = 0;
  } else if (info.lastModified() != DateTime) {
    std::vector<std::string> entries;
    std::string message;
    if (ReadStringsFile(path, entries, message)) Rec->DropDown->Items = entries;
    // A file that cannot be read is said once per change; the list keeps its entries.
    else ShowAlert(message, 0, true);
    // Noted after a failed read as well, so that the same unchanged file does not bring up the
    // message at each focus.
    DateTime = info.lastModified();
  }
  // The new list may be shorter than the old. Of 3 entries an index of 5 becomes 0, and so does
  // -1; an empty list leaves -1. This comes before SyncFromRecord, which passes the index on to
  // the widget.
  if (Rec->DropDown->ItemIndex < 0 && !Rec->DropDown->Items.empty()) Rec->DropDown->ItemIndex = 0;
  if (Rec->DropDown->ItemIndex >= static_cast<Integer>(Rec->DropDown->Items.size()))
    Rec->DropDown->ItemIndex = Rec->DropDown->Items.empty() ? -1 : 0;
  SyncFromRecord();
}

void TDiagramDropDown::paintEvent(QPaintEvent* event) {
  if (Rec == nullptr || Rec->Justification <= 0) {
    QComboBox::paintEvent(event);
  } else {
    // The chosen entry typeset like the list's entries.
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // The style is to draw frame and arrow only; the text follows typeset, inside the edit field
    // that the style reports.
    opt.currentText.clear();
    QPainter p(this);
    style()->drawComplexControl(QStyle::CC_ComboBox, &opt, &p, this);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    DrawFancyText(&p, Cp1252FromQString(currentText()), QRectF(field).adjusted(2, 2, 0, 0), font(),
              palette().color(QPalette::Text));
  }
  if (Alive(Rec)) PaintSelectionFrame(this, Rec->Selected, Rec->inGroup);
}

void TDiagramDropDown::focusInEvent(QFocusEvent* event) {
  QComboBox::focusInEvent(event);
  RefreshFromStringsFile();
}

// ---- the window's controls ------------------------------------------------------

TDiagramControls::TDiagramControls(TDiagramForm* form) : QObject(form), form_(form) {}

TDiagramControls::~TDiagramControls() = default;

namespace {

template <class W, class R>
W* FindWidget(const std::vector<QPointer<QWidget>>& widgets, const R* rec) {
  // A widget that Qt has already destroyed reads as null here and is passed over. The type has to
  // match too, because a text record can have both a slider and a drop-down pointing at it.
  for (const auto& w : widgets)
    if (auto* x = qobject_cast<W*>(w.data()); x && x->Rec == rec) return x;
  return nullptr;
}

// The status text of development mode as the control's hint.
void SetHint(QWidget* w, const std::string& text) {
  const QString hint = QStringFromCp1252(text);
  if (w->toolTip() != hint) w->setToolTip(hint);
}

template <class L, class R>
Boolean InList(const L& list, const R* rec) {
  for (const auto& x : list)
    if (x.get() == rec) return true;
  return false;
}

}  // namespace

TDiagramButton* TDiagramControls::WidgetOf(const TPlotButton* rec) const {
  return FindWidget<TDiagramButton>(widgets_, rec);
}
TDiagramCheckBox* TDiagramControls::WidgetOf(const TmyCheckBox* rec) const {
  return FindWidget<TDiagramCheckBox>(widgets_, rec);
}
TDiagramRadioGroup* TDiagramControls::WidgetOf(const TmyRadioGroup* rec) const {
  return FindWidget<TDiagramRadioGroup>(widgets_, rec);
}
TDiagramSlider* TDiagramControls::SliderOf(const DiagramTextRec* rec) const {
  return FindWidget<TDiagramSlider>(widgets_, rec);
}
TDiagramDropDown* TDiagramControls::DropDownOf(const DiagramTextRec* rec) const {
  return FindWidget<TDiagramDropDown>(widgets_, rec);
}

// A copy of the list without the widgets already destroyed, so a caller can go through it while
// widgets_ changes.
std::vector<QWidget*> TDiagramControls::Widgets() const {
  std::vector<QWidget*> out;
  for (const auto& w : widgets_)
    if (w) out.push_back(w);
  return out;
}

void TDiagramControls::Track(QWidget* w) {
  w->installEventFilter(this);
  // The window's status bar follows the pointer over it.
  w->setMouseTracking(true);
  // Kept for a radio group, which hands the filter on to the buttons it creates later.
  w->setProperty("diagramFilter", QVariant::fromValue<QObject*>(this));
  widgets_.emplace_back(w);
}

// Lets go of all widgets at once, whatever their records. A drag in progress ends here too, since
// pressed_ would otherwise point to a widget about to be deleted.
void TDiagramControls::Clear() {
  for (auto& w : widgets_)
    if (w) {
      w->hide();
      // Deleted once control is back in the event loop, so a widget whose own signal is still
      // being delivered is not destroyed under it. Until then its null record makes the handlers
      // ignore it.
      w->deleteLater();
      if (auto* b = qobject_cast<TDiagramButton*>(w.data())) b->Rec = nullptr;
      if (auto* b = qobject_cast<TDiagramCheckBox*>(w.data())) b->Rec = nullptr;
      if (auto* b = qobject_cast<TDiagramRadioGroup*>(w.data())) b->Rec = nullptr;
      if (auto* b = qobject_cast<TDiagramSlider*>(w.data())) b->Rec = nullptr;
      if (auto* b = qobject_cast<TDiagramDropDown*>(w.data())) b->Rec = nullptr;
    }
  widgets_.clear();
  dragging_ = false;
  pressed_ = nullptr;
}

// Brings the widgets in line with the lists: first drops those without a fitting record, then
// creates what is missing, refreshes each one and places them all. Dropping comes first because
// the later steps read the records through the widgets.
void TDiagramControls::Sync() {
  const Integer windowNo = form_->DiagramWindowNo;
  const Boolean run = form_->RunMode();
  QWidget* parent = form_->Canvas();
  // Widgets whose record went, or no longer wants a widget, go.
  std::vector<QPointer<QWidget>> kept;
  for (auto& w : widgets_) {
    if (!w) continue;
    Boolean keep = false;
    // InList comes first on purpose: it compares addresses, and only a record found in the list is
    // then read for its window number.
    if (auto* b = qobject_cast<TDiagramButton*>(w.data())) keep = InList(DiagramLists.ButtonList, b->Rec) && b->Rec->WindowNo == windowNo;
    else if (auto* c = qobject_cast<TDiagramCheckBox*>(w.data()))
      keep = InList(DiagramLists.CheckButtonList, c->Rec) && c->Rec->WindowNo == windowNo;
    else if (auto* g = qobject_cast<TDiagramRadioGroup*>(w.data()))
      keep = InList(DiagramLists.RadioGroupList, g->Rec) && g->Rec->WindowNo == windowNo;
    else if (auto* s = qobject_cast<TDiagramSlider*>(w.data()))
      keep = InList(DiagramLists.TextList, s->Rec) && s->Rec->HasSlider && s->Rec->WindowNo == windowNo;
    else if (auto* d = qobject_cast<TDiagramDropDown*>(w.data()))
      keep = InList(DiagramLists.TextList, d->Rec) && d->Rec->DropDown && d->Rec->WindowNo == windowNo;
    if (keep) {
      kept.push_back(w);
    } else {
      w->hide();
      w->deleteLater();
    }
  }
  widgets_ = std::move(kept);
  // Counted after the dropping, so a larger number further down means that new widgets were made.
  const std::size_t before = widgets_.size();

  for (auto& b : DiagramLists.ButtonList) {
    if (!b || b->WindowNo != windowNo) continue;
    TDiagramButton* w = WidgetOf(b.get());
    if (w == nullptr) {
      w = new TDiagramButton(b.get(), parent);
      // The connection is made once per widget and looks at mode and record at the moment of the
      // click. If no action is installed nothing has run, so the record can still be read for its
      // caption.
      connect(w, &QPushButton::clicked, this, [this, w] {
        if (!form_->RunMode() || !Alive(w->Rec)) return;
        if (!RunDiagramButtonAction(*form_, *w->Rec)) ReportNotAvailableYet(w->Rec->Caption.empty() ? "This button" : w->Rec->Caption);
      });
      Track(w);
    }
    w->SyncFromRecord();
    // Saving needs a solution of the inputs, loading an input to take it.
    Boolean enabled = true;
    if (run && b->ButtonType == SaveBButton) enabled = DiagramSolutionValid() && HasInput(DiagramLists);
    if (run && b->ButtonType == LoadBButton) enabled = HasInput(DiagramLists);
    if (w->isEnabled() != enabled) w->setEnabled(enabled);
    // Hints belong to development mode; the empty text removes them in run mode.
    SetHint(w, run ? std::string() : ControlStatusText(DiagramLists, TControlRef::Of(b.get())));
  }
  for (auto& c : DiagramLists.CheckButtonList) {
    if (!c || c->WindowNo != windowNo) continue;
    TDiagramCheckBox* w = WidgetOf(c.get());
    if (w == nullptr) {
      w = new TDiagramCheckBox(c.get(), parent);
      // The keyboard's toggles; presses are the filter's.
      connect(w, &QCheckBox::clicked, this, [this, w] { CheckBoxClicked(w); });
      Track(w);
    }
    w->SyncFromRecord();
    SetHint(w, run ? std::string() : ControlStatusText(DiagramLists, TControlRef::Of(c.get())));
  }
  for (auto& g : DiagramLists.RadioGroupList) {
    if (!g || g->WindowNo != windowNo) continue;
    TDiagramRadioGroup* w = WidgetOf(g.get());
    if (w == nullptr) {
      w = new TDiagramRadioGroup(g.get(), parent);
      connect(w, &TDiagramRadioGroup::ItemChosen, this, [this, w](Integer index) { RadioChosen(w, index); });
      Track(w);
    }
    w->SyncFromRecord();
    for (QRadioButton* b : w->Buttons()) {
      // SyncFromRecord may just have built new buttons. Installing the same filter again does no
      // harm, as Qt keeps it only once per object.
      b->installEventFilter(this);
      b->setMouseTracking(true);
    }
    SetHint(w, run ? std::string() : ControlStatusText(DiagramLists, TControlRef::Of(g.get())));
    // Its own colour, in run mode its colour variable's when that has a value.
    TColor fill = 0;
    const Boolean colored = RadioGroupBackColor(*g, run, fill);
    // Without a colour the fill is switched off, so the canvas shows through again after a colour
    // has gone.
    if (w->autoFillBackground() != colored) w->setAutoFillBackground(colored);
    if (colored) {
      QPalette pal = w->palette();
      const QColor c = diagpaint::ColorOf(fill);
      if (pal.color(QPalette::Window) != c) {
        pal.setColor(QPalette::Window, c);
        w->setPalette(pal);
      }
    }
  }
  for (auto& t : DiagramLists.TextList) {
    if (!t || t->WindowNo != windowNo) continue;
    // A text of another type gets no slider even when HasSlider is set. A slider made earlier is
    // judged by HasSlider alone, in the loop at the top.
    if (t->HasSlider && (t->TextType == inputvar || t->TextType == outputvar)) {
      TDiagramSlider* w = SliderOf(t.get());
      if (w == nullptr) {
        w = new TDiagramSlider(t.get(), parent);
        connect(w, &QSlider::valueChanged, this, [this, w](int v) { SliderMoved(w, v); });
        Track(w);
      }
      // The slider shows where its variable stands.
      if (!w->isSliderDown()) {
        VariableRec* v = MainVar(t->VarNo);
        Extended value = 0;
        if (v && BoundValue(t->VarNo, value)) {
          // The limits start from the variable's own bounds; a bound given by another variable
          // replaces them only when that variable has a value. If the limits are infinite or
          // equal, no position can be worked out and the old one stays.
          Extended lower = v->Lower, upper = v->Upper, bound = 0;
          if (v->LowerVarNo > 0 && BoundValue(v->LowerVarNo, bound)) lower = bound;
          if (v->UpperVarNo > 0 && BoundValue(v->UpperVarNo, bound)) upper = bound;
          if (std::isfinite(lower) && std::isfinite(upper) && upper != lower)
            t->SliderPosition = SliderPositionOf(value, lower, upper);
        }
      }
      // Carries the position just stored in the record over to the slider, with its signals
      // blocked.
      w->SyncFromRecord();
    }
    if (t->DropDown && (t->TextType == inputvar || t->TextType == outputvar)) {
      TDiagramDropDown* w = DropDownOf(t.get());
      if (w == nullptr) {
        w = new TDiagramDropDown(t.get(), parent);
        connect(w, &QComboBox::activated, this, [this, w](int index) { DropDownChosen(w, index); });
        Track(w);
      }
      w->SyncFromRecord();
    }
  }
  // The tool bar and the edit box stay over new controls.
  if (widgets_.size() > before) {
    if (QWidget* bar = form_->ToolBar()) bar->raise();
    if (QLineEdit* edit = form_->Edit()) edit->raise();
  }
  // Comes last, because sizes and places depend on the records and fonts set above.
  Place();
}

// In run mode presses the see-through buttons under a point given in diagram coordinates. Where
// several overlap, each of them acts, in list order. True means that a button was hit, even if no
// action is installed for it.
Boolean TDiagramControls::PressTransparentButtonsAt(TPoint at) {
  if (!form_->RunMode()) return false;
  // The hits are gathered before any action runs, because an action may change ButtonList while it
  // would still be gone through.
  std::vector<TPlotButton*> hit;
  for (auto& b : DiagramLists.ButtonList) {
    if (!b || b->WindowNo != form_->DiagramWindowNo || b->GlyphInd != 3) continue;
    const TPoint p = ButtonPlace(*b, true);
    // The left and top edges count as inside, the right and bottom ones do not: a button at 10
    // with width 60 takes 10 to 69, so two buttons side by side never share a pixel.
    if (at.X >= p.X && at.X < p.X + b->Width && at.Y >= p.Y && at.Y < p.Y + b->Height) hit.push_back(b.get());
  }
  // An action may change the lists: each button still listed acts.
  for (TPlotButton* b : hit)
    if (Alive(b) && !RunDiagramButtonAction(*form_, *b))
      ReportNotAvailableYet(b->Caption.empty() ? "This button" : b->Caption);
  return !hit.empty();
}

void TDiagramControls::Place() {
  const Boolean run = form_->RunMode();
  // Records keep diagram coordinates, widgets need canvas ones: at a scroll position of 120 a
  // button at 300 goes to 180.
  const TPoint scroll = form_->ScrollPos();
  DiagramPaintContext unit = form_->PaintContext();
  // With the origin at zero DropDownFieldRect answers in diagram coordinates, so the scroll
  // position is taken off once, as for the other controls.
  unit.DiagramOrigin = {0, 0};
  for (const auto& wp : widgets_) {
    QWidget* w = wp.data();
    if (w == nullptr) continue;
    if (auto* b = qobject_cast<TDiagramButton*>(w)) {
      if (!b->Rec) continue;
      const Boolean shown = b->Rec->Visible && ButtonShown(*b->Rec, run);
      const TPoint at = ButtonPlace(*b->Rec, run);
      // A record of width or height 0 still gets 8 pixels, so there is something left to press.
      SetGeometryIfChanged(b, QRect(at.X - scroll.X, at.Y - scroll.Y, std::max<Integer>(b->Rec->Width, 8),
                                    std::max<Integer>(b->Rec->Height, 8)));
      SetVisibleIfChanged(b, shown);
    } else if (auto* c = qobject_cast<TDiagramCheckBox*>(w)) {
      if (!c->Rec) continue;
      const TPoint at = CheckBoxPlace(*c->Rec, run);
      TPoint size{c->Rec->Width, c->Rec->Height};
      // Measured from caption and font only when the record has no size of its own.
      if (size.X <= 0 || size.Y <= 0) size = SizeCheckBox(*c->Rec);
      SetGeometryIfChanged(c, QRect(at.X - scroll.X, at.Y - scroll.Y, std::max<Integer>(size.X, 16),
                                    std::max<Integer>(size.Y, 16)));
      SetVisibleIfChanged(c, CheckBoxShown(*c->Rec, run));
    } else if (auto* g = qobject_cast<TDiagramRadioGroup*>(w)) {
      if (!g->Rec) continue;
      const TPoint at = RadioGroupPlace(*g->Rec, run);
      SetGeometryIfChanged(g, QRect(at.X - scroll.X, at.Y - scroll.Y, std::max<Integer>(g->Rec->Width, 30),
                                    std::max<Integer>(g->Rec->Height, 30)));
      SetVisibleIfChanged(g, RadioGroupShown(*g->Rec, run));
    } else if (auto* s = qobject_cast<TDiagramSlider*>(w)) {
      if (!s->Rec) continue;
      const SmallPoint at = TextItemPlace(*s->Rec, run);
      // The height is fixed at 22 pixels; the width follows the record between 20 and 2000.
      SetGeometryIfChanged(s, QRect(at.X - scroll.X, at.Y - scroll.Y, std::clamp<Integer>(s->Rec->SliderWidth, 20, 2000), 22));
      SetVisibleIfChanged(s, TextItemShown(*s->Rec, run));
    } else if (auto* d = qobject_cast<TDiagramDropDown*>(w)) {
      if (!d->Rec) continue;
      const QRectF field = DropDownFieldRect(*d->Rec, unit);
      // Taken from the widget's entries and font, so SyncFromRecord has to run before this for the
      // width to be right.
      const int width = std::max<int>(d->SettheWidth(), 60);
      const int height = std::max<int>(22, QFontMetrics(d->font()).height() + 8);
      SetGeometryIfChanged(d, QRect(static_cast<int>(field.left()) - scroll.X, static_cast<int>(field.top()) - 4 - scroll.Y,
                                    width, height));
      SetVisibleIfChanged(d, TextItemShown(*d->Rec, run));
    }
  }
}

// ---- the mouse ----------------------------------------------------------------

namespace {

// A widget of any other kind counts as not alive, so eventFilter swallows its mouse and key
// presses.
Boolean WidgetAlive(QWidget* w) {
  if (auto* b = qobject_cast<TDiagramButton*>(w)) return Alive(b->Rec);
  if (auto* c = qobject_cast<TDiagramCheckBox*>(w)) return Alive(c->Rec);
  if (auto* g = qobject_cast<TDiagramRadioGroup*>(w)) return Alive(g->Rec);
  if (auto* s = qobject_cast<TDiagramSlider*>(w)) return Alive(s->Rec);
  if (auto* d = qobject_cast<TDiagramDropDown*>(w)) return Alive(d->Rec);
  return false;
}

// A drop-down has no reference of its own and gives None here, which is why DevPress and DevMove
// treat it separately. A control whose record is null gives None too.
TControlRef RefOf(QWidget* w) {
  if (auto* b = qobject_cast<TDiagramButton*>(w)) return b->Rec ? TControlRef::Of(b->Rec) : TControlRef{};
  if (auto* c = qobject_cast<TDiagramCheckBox*>(w)) return c->Rec ? TControlRef::Of(c->Rec) : TControlRef{};
  if (auto* g = qobject_cast<TDiagramRadioGroup*>(w)) return g->Rec ? TControlRef::Of(g->Rec) : TControlRef{};
  if (auto* s = qobject_cast<TDiagramSlider*>(w)) return s->Rec ? TControlRef::OfSlider(s->Rec) : TControlRef{};
  return {};
}

}  // namespace

// Sees the events of the tracked widgets before they do; returning true swallows an event. In
// development mode mouse and keys serve the layout, in run mode most events go on to the control.
bool TDiagramControls::eventFilter(QObject* watched, QEvent* event) {
  auto* w = qobject_cast<QWidget*>(watched);
  if (w == nullptr) return false;
  // A radio button speaks for its group.
  QWidget* control = w;
  if (qobject_cast<QRadioButton*>(w) != nullptr && qobject_cast<TDiagramRadioGroup*>(w->parentWidget()) != nullptr)
    control = w->parentWidget();
  if (!WidgetAlive(control)) {
    // Its record went; the next synchronisation drops the widget.
    const QEvent::Type t = event->type();
    // Only input is swallowed; painting and the rest still reach the widget.
    return t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseMove ||
           t == QEvent::MouseButtonDblClick || t == QEvent::KeyPress || t == QEvent::ContextMenu;
  }
  const QEvent::Type type = event->type();
  const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                     type == QEvent::MouseMove || type == QEvent::MouseButtonDblClick;
  if (!form_->RunMode()) {
    if (type == QEvent::ContextMenu) return true;
    if (!mouse) {
      // Keys go to the window (arrows move, Delete deletes), never to the control.
      if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        // The window handles the key itself and the control never gets it, so Space cannot toggle
        // a check box while the diagram is laid out.
        QApplication::sendEvent(form_, event);
        return true;
      }
      return false;
    }
    // From here each mouse event is swallowed, whatever the handlers return, so the control
    // neither toggles nor slides in development mode.
    auto* e = static_cast<QMouseEvent*>(event);
    // Positions as the control sees them, though a child was pressed.
    if (type == QEvent::MouseButtonPress && e->button() == Qt::RightButton) return OpenProperties(control), true;
    if (type == QEvent::MouseButtonPress) return e->button() == Qt::LeftButton ? DevPress(control, e) || true : true;
    if (type == QEvent::MouseMove) return DevMove(control, e) || true;
    if (type == QEvent::MouseButtonRelease) return DevRelease(control, e) || true;
    if (type == QEvent::MouseButtonDblClick) {
      OpenProperties(control);
      return true;
    }
    return true;
  }
  // The keys that move a Qt slider. Letting go of another key, such as Tab, must not start a
  // calculation.
  const auto movesSlider = [](int key) {
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down ||
           key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End;
  };
  if (type == QEvent::KeyRelease && qobject_cast<TDiagramSlider*>(control) != nullptr &&
      !static_cast<QKeyEvent*>(event)->isAutoRepeat() && movesSlider(static_cast<QKeyEvent*>(event)->key())) {
    // A slider moved by the keyboard recalculates once the key is let go.
    RunDiagramUpdate();
    TDiagramForm::InvalidateAllWindows();
    return false;
  }
  return mouse ? RunEvent(control, event) : false;
}

// Button dialogs open at once through the edit hook, the others only after the present event.
void TDiagramControls::OpenProperties(QWidget* w) {
  if (auto* b = qobject_cast<TDiagramButton*>(w); b && b->Rec) {
    if (!HasDiagramButtonEdit()) {
      ReportNotAvailableYet("The button dialog");
    } else if (RunDiagramButtonEdit(*form_, *b->Rec)) {
      // The dialog may have deleted the button, so its record is not read again here; Sync drops
      // the widget if the record has gone.
      Sync();
      form_->Canvas()->update();
    }
  } else {
    // The dialogs rebuild the window's widgets: they open once the click
    // that asked for them is over.
    std::function<void()> open;
    // The call keeps the record and not the widget, since widgets may be rebuilt before it runs,
    // and looks the record up again when it does.
    if (auto* c = qobject_cast<TDiagramCheckBox*>(w); c && c->Rec)
      open = [form = form_, rec = c->Rec] {
        if (Alive(rec)) EditCheckBox(*form, rec);
      };
    else if (auto* r = qobject_cast<TDiagramRadioGroup*>(w); r && r->Rec)
      open = [form = form_, rec = r->Rec] {
        if (Alive(rec)) EditRadioGroup(*form, rec);
      };
    else if (auto* s = qobject_cast<TDiagramSlider*>(w); s && s->Rec)
      open = [form = form_, rec = s->Rec] {
        if (Alive(rec)) EditDiagramTextItem(*form, rec);
      };
    else if (auto* d = qobject_cast<TDiagramDropDown*>(w); d && d->Rec)
      open = [form = form_, rec = d->Rec] {
        if (Alive(rec)) EditDiagramTextItem(*form, rec);
      };
    // With the form as context Qt drops the queued call if the form is destroyed first.
    if (open) QMetaObject::invokeMethod(form_, open, Qt::QueuedConnection);
  }
}

Boolean TDiagramControls::DevPress(QWidget* w, QMouseEvent* e) {
  if (qobject_cast<TDiagramDropDown*>(w) != nullptr) {
    // A drop-down stands for its text item.
    auto* d = static_cast<TDiagramDropDown*>(w);
    if (d->Rec == nullptr) return true;
    // A plain press on an unselected drop-down makes it the only selection, while one that is
    // already selected keeps the others. Ctrl toggles this item alone. No drag is started here.
    if (!e->modifiers().testFlag(Qt::ControlModifier) && !d->Rec->Selected) UnselectAll(DiagramLists, form_->State());
    d->Rec->Selected = e->modifiers().testFlag(Qt::ControlModifier) ? !d->Rec->Selected : true;
    form_->Canvas()->update();
    for (QWidget* x : Widgets()) x->update();
    return true;
  }
  const TControlRef ref = RefOf(w);
  if (ref.kind == TControlRef::None) return true;
  if (ref.kind == TControlRef::Slider) form_->SetStatusPanel(2, ControlStatusText(DiagramLists, ref));
  SelectControlOnPress(DiagramLists, form_->State(), ref, e->modifiers().testFlag(Qt::ControlModifier),
                       e->modifiers().testFlag(Qt::ShiftModifier));
  resizing_ = false;
  if (auto* g = qobject_cast<TDiagramRadioGroup*>(w)) {
    const QPoint at = g->mapFromGlobal(e->globalPosition().toPoint());
    // Within 4 pixels of the lower right corner the group is resized: in a group of 200 x 100 a
    // press at (197, 98) resizes, one at (190, 98) moves.
    resizing_ = std::abs(at.x() - g->width()) <= 4 && std::abs(at.y() - g->height()) <= 4;
  }
  // A Ctrl press may just have deselected the control, and then no drag starts.
  dragging_ = ControlSelected(ref);
  moved_ = false;
  // Kept in screen coordinates, because the control moves along with the drag and its own
  // coordinates would shift under the pointer.
  down_ = e->globalPosition().toPoint();
  pressed_ = w;
  form_->Canvas()->update();
  for (QWidget* x : Widgets()) x->update();
  return true;
}

Boolean TDiagramControls::DevMove(QWidget* w, QMouseEvent* e) {
  {
    const TControlRef ref = RefOf(w);
    std::string what;
    if (ref.kind == TControlRef::Button || ref.kind == TControlRef::CheckBox || ref.kind == TControlRef::RadioGroup)
      what = ControlStatusText(DiagramLists, ref);
    else if (auto* d = qobject_cast<TDiagramDropDown*>(w); d && Alive(d->Rec))
      what = TextItemStatusText(*d->Rec);
    // The status line is served on each move, also during a drag; what stays empty for a slider.
    form_->ShowControlStatus(form_->Canvas()->mapFromGlobal(e->globalPosition().toPoint()), what);
  }
  if (!dragging_ || pressed_ == nullptr) {
    if (auto* g = qobject_cast<TDiagramRadioGroup*>(w)) {
      const QPoint at = g->mapFromGlobal(e->globalPosition().toPoint());
      const bool corner = std::abs(at.x() - g->width()) <= 4 && std::abs(at.y() - g->height()) <= 4;
      // Shows the resize cursor in the same corner that DevPress tests; a locked group keeps the
      // arrow.
      g->setCursor(corner && !(g->Rec && g->Rec->Locked) ? Qt::SizeFDiagCursor : Qt::ArrowCursor);
    }
    return true;
  }
  const QPoint now = e->globalPosition().toPoint();
  // The step since the last move, not since the press, because down_ moves along below: a pointer
  // going from 100 to 104 to 110 gives 4 and then 6.
  const QPoint d = now - down_;
  if (d.isNull()) return true;
  const TControlRef lead = RefOf(pressed_);
  // The first step of a drag takes the undo copy.
  if (!moved_ && lead.kind != TControlRef::None && !ControlLocked(lead)) form_->MakeBackupHere();
  if (DragSelectedControls(DiagramLists, form_->State(), lead, d.x(), d.y(), resizing_, resizing_)) {
    moved_ = true;
    Place();
    form_->Canvas()->update();
  }
  down_ = now;
  return true;
}

Boolean TDiagramControls::DevRelease(QWidget* w, QMouseEvent* e) {
  if (!dragging_) return true;
  dragging_ = false;
  resizing_ = false;
  pressed_ = nullptr;
  // A press that moved nothing leaves DocumentUnchanged as it was.
  if (moved_) {
    DocumentUnchanged = false;
    form_->MinMax();
    TDiagramForm::InvalidateAllWindows();
  }
  return true;
}

Boolean TDiagramControls::RunEvent(QWidget* w, QEvent* event) {
  // eventFilter passes only mouse events in here, so the cast holds.
  auto* e = static_cast<QMouseEvent*>(event);
  if (auto* c = qobject_cast<TDiagramCheckBox*>(w)) {
    // A press toggles the box; the platform's own toggle on release is not wanted.
    if (event->type() == QEvent::MouseButtonPress && e->button() == Qt::LeftButton) {
      // setChecked sends no clicked signal, so CheckBoxClicked is called by hand. The release and
      // the second press of a double-click are swallowed below, which keeps the box from toggling
      // twice.
      c->setChecked(!c->isChecked());
      CheckBoxClicked(c);
      return true;
    }
    return event->type() != QEvent::MouseMove;
  }
  if (auto* g = qobject_cast<TDiagramRadioGroup*>(w)) {
    // Presses on the group's own background do nothing.
    return w == g && event->type() != QEvent::MouseMove;
  }
  if (auto* s = qobject_cast<TDiagramSlider*>(w)) {
    if (event->type() == QEvent::MouseButtonRelease && e->button() == Qt::LeftButton) {
      // The slider may be deleted before the timer fires; the guard then reads as null.
      QPointer<TDiagramSlider> guard(s);
      // After the slider took the release, its value is final.
      QTimer::singleShot(0, this, [this, guard] {
        if (!guard || !form_->RunMode()) return;
        RunDiagramUpdate();
        TDiagramForm::InvalidateAllWindows();
      });
    }
    // The slider keeps its own mouse handling: it moves its handle and reports through
    // SliderMoved, and only the calculation waits for the release.
    return false;
  }
  return false;
}

// Reached from the keyboard through the clicked signal and from the mouse through RunEvent. In
// development mode the box is set back to what its record says.
void TDiagramControls::CheckBoxClicked(TDiagramCheckBox* box) {
  if (!Alive(box->Rec)) return;
  if (!form_->RunMode()) {
    box->SyncFromRecord();
    return;
  }
  // The record has to hold the new state before the update runs, since the box itself is only its
  // view.
  box->Rec->Checked = box->isChecked();
  DocumentUnchanged = false;
  RunDiagramUpdate();
  TDiagramForm::InvalidateAllWindows();
}

void TDiagramControls::RadioChosen(TDiagramRadioGroup* group, Integer index) {
  if (!Alive(group->Rec)) return;
  if (!form_->RunMode()) {
    // Laying out never changes the checked button.
    group->Rec->ItemIndex = group->LastButtonChecked;
    group->SyncFromRecord();
    return;
  }
  DocumentUnchanged = false;
  RunDiagramUpdate();
  group->LastButtonChecked = group->Rec->ItemIndex;
  TDiagramForm::InvalidateAllWindows();
}

// Runs for each step of a drag or key. It applies the value and refreshes the display but starts
// no calculation; the release of the mouse or the key does that.
void TDiagramControls::SliderMoved(TDiagramSlider* slider, int position) {
  if (!Alive(slider->Rec)) return;
  if (!form_->RunMode()) {
    slider->SyncFromRecord();
    return;
  }
  if (ApplySliderPosition(*slider->Rec, position)) {
    const QString hint = Latin(SliderValueText(*slider->Rec));
    // When the diagram draws the value itself, the hint is not needed.
    if (!slider->Rec->SliderShowValue) slider->setToolTip(hint);
    // The value above the slider is drawn again.
    const QRect r = slider->geometry();
    // A slider at (100, 80) of 120 x 22 repaints from (80, 50) over 160 x 52: 20 pixels to each
    // side and 30 above it.
    form_->Canvas()->update(QRect(r.left() - 20, r.top() - 30, r.width() + 40, r.height() + 30));
  } else {
    // The value was not applied, so only the handle's position is kept.
    slider->Rec->SliderPosition = position;
  }
}

void TDiagramControls::DropDownChosen(TDiagramDropDown* drop, int index) {
  DiagramTextRec* item = drop->Rec;
  if (!Alive(item) || !item->DropDown) return;
  // An index that does not fit the record's entries is not applied; the widget goes back to what
  // the record holds.
  if (!form_->RunMode() || index < 0 || index >= static_cast<int>(item->DropDown->Items.size())) {
    drop->SyncFromRecord();
    return;
  }
  // A copy, because the call below receives the item itself and may change it.
  const std::string chosen = item->DropDown->Items[static_cast<std::size_t>(index)];
  const TDropDownChange change = ApplyDropDownChoice(DiagramLists, *item, chosen);
  item->DropDown->ItemIndex = index;
  // Index and value are both stored before the calculation, and it runs only when the choice asks
  // for it.
  if (change.Recalculate) RunDiagramUpdate();
  TDiagramForm::InvalidateAllWindows();
}

// ---- the tool bar's control buttons ------------------------------------------------

TPlotButton* MakeCalcButtonClick(TDiagramForm& form) {
  if (form.RunMode()) return nullptr;
  // The undo copy dates from before the new button and is dropped, so an undo cannot return to
  // lists without it.
  DisposeBackup(DiagramBackup);
  TPlotButton& b = AddCalcButton(DiagramLists, form.DiagramWindowNo, SizeButtonCaption("Calculate", false),
                                 form.ClientSize().height());
  form.PlaceNewControl(b);
  form.MinMax();
  form.Canvas()->update();
  // The list owns the button; the caller only borrows it. In run mode nothing is made and null
  // comes back.
  return &b;
}

TPlotButton* MakePrintButtonClick(TDiagramForm& form) {
  if (form.RunMode()) return nullptr;
  DisposeBackup(DiagramBackup);
  // Takes a measuring function in place of a width, because the caption is settled only inside the
  // call.
  TPlotButton& b = AddPrintButton(
      DiagramLists, form.DiagramWindowNo, [](const std::string& c) { return SizeButtonCaption(c, false); },
      form.ClientSize().width(), form.ClientSize().height());
  form.PlaceNewControl(b);
  form.MinMax();
  form.Canvas()->update();
  return &b;
}

TPlotButton* ZOVLinkClick(TDiagramForm& form) {
  if (form.RunMode()) return nullptr;
  // Asked before anything is made, so a missing dialog leaves the lists untouched.
  if (!HasDiagramNewButtonSetup()) {
    ReportNotAvailableYet("Add file link button");
    return nullptr;
  }
  auto made = std::make_unique<TPlotButton>();
  made->ButtonType = LinkBButton;
  made->WindowNo = form.DiagramWindowNo;
  made->Caption = "Link";
  made->Left = made->HoldLeft = 10;
  made->Top = made->HoldTop = 10;
  made->Width = 60;
  made->Height = 25;
  made->LinkBitmapNo = 2;
  // Place shows only visible buttons, so this one stays out of sight until the dialog is
  // confirmed.
  made->Visible = false;
  // Taken before the move. The list holds owning pointers, so the record keeps its address when
  // the list grows.
  TPlotButton* b = made.get();
  DiagramLists.ButtonList.push_back(std::move(made));
  // The button is already in the list while its dialog runs. On cancel it is looked up first, in
  // case the dialog has removed it itself.
  if (!RunDiagramNewButtonSetup(form, *b)) {
    // A cancelled new button leaves no trace.
    if (InList(DiagramLists.ButtonList, b)) RemoveButton(DiagramLists, b);
    form.Canvas()->update();
    return nullptr;
  }
  // Only a confirmed button costs the undo copy; a cancelled one leaves it in place.
  DisposeBackup(DiagramBackup);
  b->Visible = true;
  // The width only grows: 60 stays for a short caption, and a longer one gets its measured width.
  // A button with a glyph file keeps the width it has.
  if (b->GlyphFileName.str().empty()) b->Width = std::max(b->Width, SizeButtonCaption(b->Caption, !b->HasGlyph));
  form.PlaceNewControl(*b);
  DocumentUnchanged = false;
  UnselectAll(DiagramLists, form.State());
  form.MinMax();
  form.Canvas()->update();
  return b;
}

// False means that the name is not one of these tools and nothing was connected. The form is the
// context of each connection, so the connection ends with it.
Boolean ConnectDiagramControlTool(TDiagramForm& form, QAbstractButton* button, const std::string& name) {
  TDiagramForm* f = &form;
  if (name == "MakeCalcButton") {
    QObject::connect(button, &QAbstractButton::clicked, f, [f] { MakeCalcButtonClick(*f); });
    return true;
  }
  if (name == "MakePrintButton") {
    QObject::connect(button, &QAbstractButton::clicked, f, [f] { MakePrintButtonClick(*f); });
    return true;
  }
  if (name == "ZOVLink") {
    QObject::connect(button, &QAbstractButton::clicked, f, [f] { ZOVLinkClick(*f); });
    return true;
  }
  return false;
}
