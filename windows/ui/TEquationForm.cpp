/*
 * Builds the Equations window and runs its display side: up to two editor panes on one text
 * document, a splitter between them, a margin beside each pane and a clickable status row. The
 * constructor makes the widgets first and connects their signals afterwards, so that the menu, the
 * fonts and the first status text find the panes in place. Later changes go one way: a command
 * changes a global such as ActiveFormatInfo or a member such as isReadOnly, and SetFontInfo,
 * MakeReadOnly or SetStatusBar carries it to the panes. When the compiled model is cleared, a hook
 * reaches the window through a file-level pointer and HideSolution hides the results; didHide
 * stops a repeat until the window is activated again.
 */
#include "windows/ui/TEquationForm.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextOption>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/Warnings.h"
#include "documents/DefaultsFile.h"
#include "shell/ShellState.h"
#include "uikit/KeyboardState.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "uikit/WindowHost.h"
#include "windows/UndoRing.h"
#include "windows/ui/TOwnerDrawMemo.h"
#include "windows/ui/TPassWordDlg.h"

namespace {

const QColor ReadOnlyTint(255, 244, 217);

// The Equations window that hides the solution when the compiled model is
// discarded in full.
TEquationForm* HidingForm = nullptr;

// The hook is a plain function with no object of its own, so it finds the window through
// HidingForm. Modes other than 1 leave the results on the screen, and a null pointer means that no
// Equations window is ready.
void HideSolutionOnClear(Integer mode) {
  if (mode == 1 && HidingForm) HidingForm->HideSolution();
}

// A pane's margin: 10 pixels left of it, drawn by the pane.
class TMarginImage : public QWidget {
 public:
  TMarginImage(Integer tag, QWidget* parent) : QWidget(parent) {
    setObjectName(tag == 2 ? "Image2" : "Image1");
    setFixedWidth(10);
    // Its paint covers all of it: what lies beneath is not painted with it.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  TOwnerDrawMemo* Pane = nullptr;

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter painter(this);
    // The last argument is true when the event covers the whole margin: taking its region away
    // from the rectangle then leaves nothing. Without a pane the white fill is needed, because an
    // opaque widget gets no background from Qt.
    if (Pane)
      Pane->PaintMargin(painter, this, (QRegion(rect()) - e->region()).isEmpty());
    else
      painter.fillRect(rect(), Qt::white);
  }
};

// The splitter bar: white while the upper pane is closed, button face with a
// bevel while it is open; a small framed red box at its right end.
class TSplitterBar : public QSplitterHandle {
 public:
  TSplitterBar(Qt::Orientation o, QSplitter* parent, TEquationForm* form)
      : QSplitterHandle(o, parent), form_(form) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const bool open = form_ && form_->SplitOpen;
    p.fillRect(rect(), open ? palette().color(QPalette::Button) : QColor(Qt::white));
    if (open) {
      p.setPen(palette().color(QPalette::Light));
      p.drawLine(0, 0, width() - 1, 0);
      p.setPen(palette().color(QPalette::Dark));
      p.drawLine(0, height() - 1, width() - 1, height() - 1);
    }
    // With the 8-pixel bar the box is 5 rows high, from row 1 to row 5, and ends one pixel short
    // of the right edge. drawRect draws one pixel past the size it is given, so the frame is
    // narrowed by one to stay on the fill, while its lower edge comes to row 6.
    const QRect box(width() - 17, 1, 16, std::max(1, height() - 3));
    p.fillRect(box, Qt::red);
    p.setPen(Qt::black);
    p.drawRect(box.adjusted(0, 0, -1, 0));
  }

 private:
  TEquationForm* form_;
};

class TEquationSplitter : public QSplitter {
 public:
  TEquationSplitter(TEquationForm* form, QWidget* parent) : QSplitter(Qt::Vertical, parent), form_(form) {}

 protected:
  // QSplitter calls this as widgets are added to it. The bar keeps the form and reads SplitOpen at
  // paint time, so a change of that flag shows only after the bar is updated.
  QSplitterHandle* createHandle() override { return new TSplitterBar(orientation(), this, form_); }

 private:
  TEquationForm* form_;
};

// The status bar: clicks on its panels are switches. The panels keep their
// widths and are cut at the right edge; they never widen the window.
class TStatusRow : public QWidget {
 public:
  explicit TStatusRow(TEquationForm* form) : QWidget(form), form_(form) { setObjectName("StatusBar"); }
  QSize minimumSizeHint() const override { return QSize(0, height()); }
  QSize sizeHint() const override { return QSize(0, height()); }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) form_->StatusBarClick(e->position().toPoint().x());
  }
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    // Each label covers its panel's click region.
    const auto& w = form_->StatusPanelWidths;
    const Integer widths[StatusPanelCount - 1] = {w[0] + 1, w[1] + 2, w[2] + 1, w[3], w[4], w[5], w[6], w[7]};
    Integer x = 0;
    for (Integer k = 0; k < StatusPanelCount; ++k) {
      QLabel* label = form_->StatusBar[k];
      // The array starts with null pointers, and a resize may arrive before the constructor has
      // made the labels. A skipped label does not move x.
      if (!label) continue;
      // The last panel takes the rest of the row but never less than w[8]; in a narrow window it
      // runs past the right edge and is cut there.
      const Integer width = k < StatusPanelCount - 1 ? widths[k] : std::max<Integer>(w[8], this->width() - x);
      label->setGeometry(x, 0, width, height());
      x += width;
    }
  }

 private:
  TEquationForm* form_;
};

// Runs a main-window command by its object name; without the main window or
// the command, says that it is not available.
void RunMainCommand(const std::string& objectName, const std::string& caption) {
  TWindowHost* main = WindowHost();
  if (main && main->Action(objectName))
    main->RunMenuCommand(objectName);
  else
    ReportNotAvailableYet(caption);
}

// The range is tested before the table is read, as the number may come from a link in the text.
// The function is also handed to ParseEquationLink as its test for open windows.
bool WindowExists(Integer windowNo) {
  return windowNo >= 1 && windowNo <= MaxWindowNo && WindowTable[windowNo] != nullptr;
}

// A number without a window does nothing, so callers need no test of their own. The final raise
// also serves a window that has no MDI subwindow.
void BringWindowToFront(Integer windowNo) {
  if (!WindowExists(windowNo)) return;
  TGForm* w = WindowTable[windowNo];
  w->Show();
  if (QMdiSubWindow* sub = w->SubWindow()) {
    if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
    sub->raise();
  }
  w->raise();
}

// Gives a pane its starting look; SetFontInfo later sets the wrapping from ActiveFormatInfo. The
// font goes to the widget, to the document and to the typing format, because text typed next
// follows the typing format and not the widget.
void ConfigurePane(TOwnerDrawMemo* pane) {
  const QFont font = EquationsFont();
  pane->setFont(font);
  pane->document()->setDefaultFont(font);
  pane->setLineWrapMode(QTextEdit::NoWrap);
  pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  pane->setAutoFillBackground(true);
  QPalette pal = pane->palette();
  pal.setColor(QPalette::Base, Qt::white);
  // The selection stays visible without the focus.
  pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
  pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
               pal.color(QPalette::Active, QPalette::HighlightedText));
  pane->setPalette(pal);
  QTextCharFormat typing;
  typing.setFont(font);
  typing.setForeground(ActiveFormatInfo.HiliteComments > 0 ? QColor(0, 0, 255) : QColor(Qt::black));
  pane->setCurrentCharFormat(typing);
}

// Every character of doc in the family and pixel size of font; colours and
// styles stay.
void ApplyFontToText(QTextDocument* doc, const QFont& font) {
  QTextCursor c(doc);
  c.select(QTextCursor::Document);
  // Only the properties set in this format are merged into the text, which is why colours and
  // styles survive.
  QTextCharFormat f;
  f.setFontFamilies(QStringList{font.family()});
  if (font.pixelSize() > 0) {
    f.setProperty(QTextFormat::FontPixelSize, font.pixelSize());
    // A size adjustment, as headings in rich text carry, would still scale the pixel size; zero
    // cancels it.
    f.setProperty(QTextFormat::FontSizeAdjustment, 0);
  } else {
    f.setFontPointSize(font.pointSizeF());
  }
  c.mergeCharFormat(f);
  if (font.pixelSize() > 0) {
    // A point size left from pasted text would win over the pixel size.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
      for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        if (!frag.isValid() || !frag.charFormat().hasProperty(QTextFormat::FontPointSize)) continue;
        // Merging can add or overwrite a property but cannot take one away. The fragment's whole
        // format is therefore copied, cleared of its point size and set back in full.
        QTextCharFormat g = frag.charFormat();
        g.clearProperty(QTextFormat::FontPointSize);
        QTextCursor r(doc);
        r.setPosition(frag.position());
        r.setPosition(frag.position() + frag.length(), QTextCursor::KeepAnchor);
        r.setCharFormat(g);
      }
    }
  }
}

}  // namespace

// ---- creation ----------------------------------------------------------------------------

TEquationForm::TEquationForm(QWidget* mainWindow) : TGForm(mainWindow, 1) {
  setObjectName("EquationForm");
  setWindowTitle("Equations Window");
  setProperty("HelpContext", 2);
  resize(673, 790);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);

  // The same size as UndoSlots in TEquationFormEdit.cpp, with which RestartUndo makes the ring
  // anew; change both together.
  CreateUndoRing(16);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  Editor = new TOwnerDrawMemo(this, 1);
  // Made without a parent: adding it to the row gives it to Panel1, and Panel1 goes to the form or
  // the splitter in the same way. The parents delete them, so the destructor does not.
  auto* image1 = new TMarginImage(1, nullptr);
  image1->Pane = Editor;
  Image1 = image1;
  Panel1 = new QWidget;
  Panel1->setObjectName("Panel1");
  {
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(Image1);
    row->addWidget(Editor);
  }

  // A distributable program gets a single pane. Editor2, Image2, Panel2 and Splitter then stay
  // null, and code that uses them has to test for it.
  CanSplit = !RunningDistributable;
  if (CanSplit) {
    Editor2 = new TOwnerDrawMemo(this, 2);
    // Both panes show one document: no copying between them.
    Editor2->setDocument(Editor->document());
    auto* image2 = new TMarginImage(2, nullptr);
    image2->Pane = Editor2;
    Image2 = image2;
    Panel2 = new QWidget;
    Panel2->setObjectName("Panel2");
    auto* row = new QHBoxLayout(Panel2);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(Image2);
    row->addWidget(Editor2);
    // The splitter may not collapse its children, so the upper pane can shrink only to its minimum
    // height. One pixel is that minimum and stands for closed; SplitteronMoved relies on it.
    Editor2->setMinimumHeight(1);
    Image2->setMinimumHeight(1);
    Panel2->setMinimumHeight(1);

    Splitter = new TEquationSplitter(this, this);
    Splitter->setObjectName("Splitter");
    Splitter->setHandleWidth(8);
    Splitter->setChildrenCollapsible(false);
    Splitter->setOpaqueResize(true);
    Splitter->addWidget(Panel2);
    Splitter->addWidget(Panel1);
    // When the window grows or shrinks, the lower pane takes the change and the upper one keeps
    // its height.
    Splitter->setStretchFactor(0, 0);
    Splitter->setStretchFactor(1, 1);
    // The real height is not known yet. QSplitter shares out what it has in this proportion, which
    // leaves the upper pane at its one-pixel minimum, closed.
    Splitter->setSizes({1, 100000});
    connect(Splitter, &QSplitter::splitterMoved, this, [this](int, int) { SplitteronMoved(); });
    layout->addWidget(Splitter, 1);
  } else {
    layout->addWidget(Panel1, 1);
  }

  // The status bar.
  StatusRow = new TStatusRow(this);
  const Integer ppi = logicalDpiX() > 0 ? logicalDpiX() : 96;
  {
    // The widths are scaled by the screen's resolution, and further when the
    // panel font needs more room than the one they were made for; the click
    // regions follow the same widths.
    const QFontMetrics metrics(StatusRow->font());
    const std::pair<const char*, Integer> samples[] = {{" Wrap: Off ", 65},  {" Overwrite ", 65},
                                                      {" Caps Lock: Off ", 85}, {" SI C kPa kJ mass Deg ", 130},
                                                      {" Warnings: Off ", 80}, {" Unit Chk: Auto ", 85}};
    // The largest ratio wins, so that every sample text fits its panel. At 96 dots per inch, a
    // sample 76 pixels wide made for 65 gives (76 + 4) / 65 = 1.23, and the widths are scaled as
    // for 118 dots per inch; at 144 the factor starts from 1.5.
    double factor = ppi / 96.0;
    for (const auto& [sample, width] : samples)
      factor = std::max(factor, (metrics.horizontalAdvance(QString::fromLatin1(sample)) + 4.0) / width);
    StatusPanelWidths = ScaledStatusPanelWidths(static_cast<Integer>(std::lround(96 * factor)));
  }
  {
    for (Integer k = 0; k < StatusPanelCount; ++k) {
      auto* label = new QLabel(StatusRow);
      label->setObjectName(QString("StatusPanel%1").arg(k));
      label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      // Clicks pass through the labels to the row, which turns the x position into a panel action.
      label->setAttribute(Qt::WA_TransparentForMouseEvents);
      label->setTextFormat(Qt::PlainText);
      StatusBar[k] = label;
    }
    StatusRow->setMinimumWidth(0);
    // 19 pixels at 96 dots per inch, 28 at 144 (the division drops the half), or the font height
    // plus 4 where that is more.
    StatusRow->setFixedHeight(std::max<int>(19 * ppi / 96, QFontMetrics(StatusRow->font()).height() + 4));
  }
  layout->addWidget(StatusRow);
  // The row is made and filled even where it is hidden, so code that writes to the labels still
  // finds them.
  if (RunningDistributable) StatusRow->hide();
  StatusOn = true;

  for (TOwnerDrawMemo* pane : {Editor, Editor2}) {
    if (!pane) continue;
    ConfigurePane(pane);
    pane->OnURLClick = [this](const std::string& link) { RichEditUrlClick(link); };
    connect(pane, &QTextEdit::selectionChanged, pane, [pane] { pane->SelectionChanged(); });
    // The pane with Tag 1 reports each move of its cursor; the other one does so only while it has
    // the focus. An edit in the shared document can move the cursor of the pane that is not in
    // use, and that must not replace the status of the active one.
    connect(pane, &QTextEdit::cursorPositionChanged, pane, [pane] {
      if (pane->hasFocus() || pane->Tag == 1) pane->SetStatusBar();
    });
    connect(pane->verticalScrollBar(), &QScrollBar::valueChanged, pane, [pane] { pane->ContinueMarks(); });
  }
  // One pane listens for both: the document is shared, and a second connection would handle the
  // same change twice.
  Editor->ConnectDocumentChanges();

  isReadOnly = false;
  Password = "";
  setFocusProxy(Editor);
  Editor->setFocus();
  // characterCount includes the closing paragraph mark, so an empty document counts 1 and gives
  // length 0.
  Editor->LastTextLen = Editor->document()->characterCount() - 1;

  CreatePopupMenu();
  SetFontInfo();
  // setSizes does not send splitterMoved, so the first state of the split is worked out by a
  // direct call.
  if (CanSplit) SplitteronMoved();
  Editor->SetStatusBar();

  // The pointer is set before the hook is registered, so that a hook call finds the window
  // complete.
  HidingForm = this;
  RegisterClearCompiledModelHook(HideSolutionOnClear);
}

TEquationForm::~TEquationForm() {
  // The hook goes first: clearing the model from here on must not reach a window that is being
  // destroyed.
  UnregisterClearCompiledModelHook(HideSolutionOnClear);
  if (HidingForm == this) HidingForm = nullptr;
  FreeUndoRing();
}

// ---- activation, size ---------------------------------------------------------------------

void TEquationForm::FormActivate() {
  ActiveChildWindow = this;
  // Arms HideSolution again. Until the next activation it acts once, however often the model is
  // cleared.
  didHide = false;
  // The pop-up menu's Copy item has no key, so Ctrl+C comes from the main window's Copy1, which
  // gets the key set again at each activation.
  if (TWindowHost* main = WindowHost())
    if (QAction* copy = main->Action("Copy1")) copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
}

void TEquationForm::FormResize() {
  Editor->viewport()->update();
  update();
}

void TEquationForm::resizeEvent(QResizeEvent* event) {
  TGForm::resizeEvent(event);
  FormResize();
}

void TEquationForm::showEvent(QShowEvent* event) {
  TGForm::showEvent(event);
  // The subwindow may not exist yet in the constructor, so the connection waits for a show event.
  // The mark is kept on the subwindow: later shows do not connect it again, which would run
  // FormActivate several times, while a new subwindow gets its own connection.
  if (QMdiSubWindow* sub = SubWindow(); sub && !sub->property("EquationActivateHooked").toBool()) {
    sub->setProperty("EquationActivateHooked", true);
    connect(sub, &QMdiSubWindow::aboutToActivate, this, [this] { FormActivate(); });
  }
}

// Focus anywhere else, be it a dialog or another window, gives Editor. EquationSearchPane makes a
// different choice, for use while a dialog has the focus.
TOwnerDrawMemo* TEquationForm::theEditor() const {
  if (Editor2 && QApplication::focusWidget() == Editor2) return Editor2;
  return Editor;
}

// Stop is not included: 5 and 9 select the four characters 5 to 8. It acts on Editor even when the
// upper pane has the focus.
void TEquationForm::SetSelection(Integer Start, Integer Stop) { Editor->SetSelection(Start, Stop - Start); }

// ---- split view ---------------------------------------------------------------------------

void TEquationForm::UpdateEditor2() {
  if (!Editor2) return;
  // The panes share one document: only Editor2's first visible line is kept.
  doingSplitUpdate = true;
  const Integer first = Editor2->FirstVisibleLine();
  Editor2->ScrollLines(first - Editor2->FirstVisibleLine());
  Editor2->ContinueMarks();
  doingSplitUpdate = false;
}

// Derives SplitOpen from the upper pane's height: 1 pixel is closed, more is open. Dragged to 120
// it becomes true, back at 1 false.
void TEquationForm::SplitteronMoved() {
  if (!Panel2 || !Splitter) return;
  // A height of zero is lifted to the one-pixel closed state. This does not come back here, as
  // setSizes sends no signal.
  if (Panel2->height() < 1) Splitter->setSizes({1, std::max(1, Splitter->height() - 1)});
  Editor2->viewport()->update();
  if (Panel2->height() > 1) {
    if (!SplitOpen) UpdateEditor2();
    SplitOpen = true;
  } else {
    SplitOpen = false;
  }
  // The bar's colour and bevel depend on SplitOpen, so it is repainted after the flag is set.
  if (QSplitterHandle* bar = Splitter->handle(1)) bar->update();
}

// ---- hiding results ----------------------------------------------------------------------------

void TEquationForm::HideSolution() {
  if (didHide || LibraryLoading) return;
  // Set before the format setting is looked at, so the Debug window is dealt with once per
  // activation even when results are not to be hidden.
  didHide = true;
  if (TGForm* debug = WindowTable[DebugWindowNo]) {
    // The table entry is cleared first, because the deletion below waits for the event loop and
    // nothing should find the window meanwhile. Deleting the subwindow deletes the form inside it;
    // only a form without one is deleted itself.
    WindowTable[DebugWindowNo] = nullptr;
    debug->Hide();
    if (QMdiSubWindow* sub = debug->SubWindow())
      sub->deleteLater();
    else
      debug->deleteLater();
  }
  // The Debug window goes whatever the setting says. The other results, and ModelSolved, change
  // only when hiding is switched on.
  if (!ActiveFormatInfo.HideSolution) return;
  ModelSolved = false;
  for (Integer n : {2, 3, 8, 5, 14}) {
    TGForm* w = WindowTable[n];
    if (w && w->IsVisible) w->Hide();
  }
  // The diagram stays open and is only redrawn, unlike the windows hidden above, which keep their
  // entries in the table.
  if (TGForm* diagram = WindowTable[7]) diagram->update();
}

// ---- fonts and tabs -----------------------------------------------------------------------------

void TEquationForm::SetFontInfo() {
  if (LibraryLoading) return;
  const QFont font = EquationsFont();
  const bool wrap = ActiveFormatInfo.WordWrap;
  auto configure = [&](TOwnerDrawMemo* pane) {
    pane->setLineWrapMode(wrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pane->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    pane->setFont(font);
  };
  configure(Editor);
  // The text belongs to both panes, so its font is changed once, through Editor; Editor2 below
  // needs only its widget settings.
  QTextDocument* doc = Editor->document();
  doc->setDefaultFont(font);
  {
    const Integer start = Editor->SelStart(), length = Editor->SelLength();
    Editor->SuspendUpdates(true);
    ApplyFontToText(doc, font);
    QTextCharFormat typing = Editor->currentCharFormat();
    typing.setFontFamilies(QStringList{font.family()});
    if (font.pixelSize() > 0) {
      typing.clearProperty(QTextFormat::FontPointSize);
      typing.setProperty(QTextFormat::FontPixelSize, font.pixelSize());
    } else {
      typing.setFontPointSize(font.pointSizeF());
    }
    Editor->SetSelection(start, length);
    // With a selection this call would format the selected text instead of the typing to come. It
    // follows SetSelection because moving the cursor takes over the format found there.
    if (length == 0) Editor->setCurrentCharFormat(typing);
    Editor->SuspendUpdates(false);
  }
  ApplyTabStops(Editor);
  Editor->ContinueMarks();
  if (CanSplit && Editor2) {
    configure(Editor2);
    // ApplyTabStops returns early when the widths equal the held ones, as they may after the call
    // for Editor. No width pattern with -1 in front matches, so the call for Editor2 goes through
    // and stores the true widths again.
    HoldTabWidth[0] = -1;
    ApplyTabStops(Editor2);
    Editor2->ContinueMarks();
  }
}

void TEquationForm::ApplyTabStops(TOwnerDrawMemo* pane) {
  const std::array<Integer, 5>& tabWidth = ActiveFormatInfo.TabWidth;
  if (tabWidth == HoldTabWidth) return;
  const auto positions = EquationTabPositions(tabWidth);
  if (!positions) {
    // Without usable positions the first five become 20, 40, 60, 80 and 100, and the document
    // keeps its stops. HoldTabWidth is not updated, so the next call tries again.
    for (Integer k = 1; k <= 5; ++k) TabWidthA[k] = 20 * k;
    return;
  }
  TabWidthA = *positions;
  const Integer ppi = pane->logicalDpiX() > 0 ? pane->logicalDpiX() : 96;
  QList<qreal> stops;
  for (Integer j = 1; j <= 15; ++j) {
    // A paragraph tab is in points.
    const Integer points = EquationTabStopPixels(TabWidthA[j], ppi);
    // Points become pixels at 72 points to the inch: 36 points are 48 pixels at 96 dots per inch
    // and 72 at 144.
    stops.append(points * ppi / 72.0);
  }
  QTextOption option = pane->document()->defaultTextOption();
  option.setTabArray(stops);
  pane->document()->setDefaultTextOption(option);
  pane->viewport()->update();
  HoldTabWidth = tabWidth;
}

// ---- protection ---------------------------------------------------------------------------------

void TEquationForm::MakeReadOnly() {
  // The state is read from isReadOnly, so a caller changes that flag first and calls this
  // afterwards. The two panes and the window get the same tint.
  const QColor base = isReadOnly ? ReadOnlyTint : QColor(Qt::white);
  // A window already in this state would be drawn again to the same pixels.
  const bool tinted = palette().color(QPalette::Window) != base;
  for (TOwnerDrawMemo* pane : {Editor, Editor2}) {
    if (!pane) continue;
    // setReadOnly replaces the interaction flags, so the flags for protected text must follow it.
    // They add selection by keyboard, and setReadOnly(false) later brings the editing flags back.
    pane->setReadOnly(isReadOnly);
    if (isReadOnly)
      pane->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPalette pal = pane->palette();
    pal.setColor(QPalette::Base, base);
    pane->setPalette(pal);
    pane->ContinueMarks();
  }
  QPalette pal = palette();
  pal.setColor(QPalette::Window, base);
  setPalette(pal);
  if (tinted) update();
}

// Turns protection on or off. Each early return leaves the flag, the password and the tint as they
// were; only leaving the loop by a break changes the state.
void TEquationForm::ProtectItClick() {
  if (RefuseWhenBusy()) return;
  TPassWordDlg dialog(this, !isReadOnly);
  for (;;) {
    if (ModalDialogs().Execute(dialog) != QDialog::Accepted) return;
    std::string entry = Cp1252FromQString(dialog.PasswordEdit->text());
    // The entry is cut at 30 both when it is stored and when it is compared, so a 34-character
    // password still matches itself by its first 30.
    if (entry.size() > 30) entry.resize(30);
    if (!isReadOnly) {
      Password = entry;
      break;
    }
    if (entry == Password.str()) break;
    // After a mismatch, Yes shows the dialog again and any other answer gives up with the text
    // still protected.
    if (ShowAlert(GetMessageText(732), 3, true) != mrYes) return;
  }
  isReadOnly = !isReadOnly;
  MakeReadOnly();
  // Protection counts as a change of the document, even though no text was edited.
  DocumentUnchanged = false;
}

// ---- links --------------------------------------------------------------------------------------

void TEquationForm::RichEditUrlClick(const std::string& link) {
  const EquationLinkAction action = ParseEquationLink(link, WindowExists);
  if (!action.IsCommand) {
    if (!action.OpenTarget.empty()) {
      const std::string& target = action.OpenTarget;
      // The five characters of the prefix are dropped and the rest is taken as a local path:
      // FILE:C:/a.txt opens C:/a.txt. Other targets go to the desktop as they stand, and an empty
      // one does nothing.
      if (target.rfind("FILE:", 0) == 0)
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromUtf8(target.substr(5))));
      else
        QDesktopServices::openUrl(QUrl(QStringFromCp1252(target)));
    }
  } else {
    // The window part runs before the command part, so a link with both brings its window up and
    // then starts the command.
    switch (action.Window) {
      case LinkWindow::Parametric: BringWindowToFront(4); break;
      case LinkWindow::Lookup: BringWindowToFront(6); break;
      case LinkWindow::Arrays: BringWindowToFront(8); break;
      case LinkWindow::Integral: BringWindowToFront(10); break;
      case LinkWindow::Formatted: BringWindowToFront(5); break;
      case LinkWindow::Solution: BringWindowToFront(2); break;
      case LinkWindow::Report: BringWindowToFront(12); break;
      case LinkWindow::Calculator: RunMainCommand("Calculator1", "Calculator"); break;
      case LinkWindow::Plot:
        // The plot is chosen before its window comes to the front, and only if that window exists.
        if (TWindowHost* host = WindowHost(); host && WindowExists(9)) host->SelectPlot(action.PlotNo);
        BringWindowToFront(9);
        break;
      case LinkWindow::Diagram: BringWindowToFront(7); break;
      case LinkWindow::None: break;
    }
    switch (action.Command) {
      case LinkCommand::SolveTable: RunMainCommand("SolveTable1", "Solve Table"); break;
      case LinkCommand::Solve: RunMainCommand("Solve1", "Solve"); break;
      case LinkCommand::MinMaxTable: RunMainCommand("MinMaxTable1", "Min/Max Table"); break;
      case LinkCommand::MinMax: RunMainCommand("MinMax1", "Min/Max"); break;
      case LinkCommand::None: break;
    }
  }
  QTextCursor c = Editor->textCursor();
  c.clearSelection();
  Editor->setTextCursor(c);
}

// ---- status bar ---------------------------------------------------------------------------------

void TEquationForm::StatusBarClick(Integer x) {
  // The hit test uses the widths the labels were laid out from, so a click is matched to the panel
  // seen under it.
  switch (StatusBarHit(x, StatusPanelWidths)) {
    case StatusPanelAction::ToggleStatus:
      StatusOn = !StatusOn;
      if (!StatusOn)
        for (QLabel* label : StatusBar)
          if (label) label->clear();
      break;
    case StatusPanelAction::ToggleWordWrap: {
      QWidget* had = QApplication::focusWidget();
      ActiveFormatInfo.WordWrap = !ActiveFormatInfo.WordWrap;
      const Integer held = ActiveFormatInfo.TabWidth[0];
      // SetFontInfo runs twice with the first tab width changed and then restored, for example 41
      // and then 40. ApplyTabStops skips unchanged widths, so without this the stops would not be
      // set again after the wrapping changed.
      ActiveFormatInfo.TabWidth[0] = held + 1;
      SetFontInfo();
      ActiveFormatInfo.TabWidth[0] = held;
      SetFontInfo();
      update();
      if (had) had->setFocus();
      break;
    }
    case StatusPanelAction::ToggleInsert: {
      TOwnerDrawMemo* pane = theEditor();
      pane->setOverwriteMode(!pane->overwriteMode());
      break;
    }
    case StatusPanelAction::ToggleCapsLock:
      if (ToggleCapsLock()) {
        // The panes hold their own copy of the key's state, which is renewed only when the toggle
        // succeeded.
        const Integer state = CapsLockState();
        for (TOwnerDrawMemo* pane : {Editor, Editor2})
          if (pane) pane->CapsLock = state;
      }
      break;
    case StatusPanelAction::UnitSystem:
      RunMainCommand("UnitSystem1", "Unit System");
      break;
    case StatusPanelAction::ToggleWarnings:
      DisplayWarnings = !DisplayWarnings;
      break;
    case StatusPanelAction::ToggleUnitCheck:
      ActiveFormatInfo.AutoCheckUnits = !ActiveFormatInfo.AutoCheckUnits;
      break;
    case StatusPanelAction::CycleComplex:
      CycleComplexMode();
      break;
    case StatusPanelAction::None:
      break;
  }
  Editor->SetStatusBar();
}
