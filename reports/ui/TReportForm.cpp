/*
 * Builds the report window: a rich-text editor under two tool rows and a ruler, with status labels
 * below. Tool, menu and ruler handlers change the text through Editor; cursor and selection
 * signals lead back to SelectionChange, which copies the caret's format into the controls while
 * updating_ blocks the way back. Text changes reach MarkDocumentChanged, which loading_ silences
 * during clearing and loading. The model's copy is DiagramLists.ReportRtf, exchanged by the two
 * Sync methods and compared through SyncedRtf. Printing lays out a clone of the document, so the
 * window's own text stays as it is.
 */
#include "reports/ui/TReportForm.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColor>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QMimeData>
#include <QPainter>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>
#include <algorithm>
#include <cmath>
#include <memory>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/Settings.h"
#include "diagram/records/DiagramItems.h"
#include "documents/RtfText.h"
#include "platform/CodePage1252.h"
#include "platform/FileIO.h"
#include "platform/Process.h"
#include "reports/ReportMarks.h"
#include "reports/records/PrintEngine.h"
#include "uikit/PrintEngine.h"
#include "uikit/ReportDialogs.h"
#include "uikit/ReportRichText.h"
#include "uikit/TReportEdit.h"
#include "shell/PurgeVariables.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "uikit/WindowHost.h"

namespace {
constexpr Integer ReportWindowHelpContext = 153;
}  // namespace

using namespace report;

// The ruler over the editor: indents and tab stops of the current paragraph.
class TReportRuler : public QWidget {
 public:
  explicit TReportRuler(QWidget* parent) : QWidget(parent) { setFixedHeight(22); }
  // FirstIndent is measured from the text edge, LeftIndent from FirstIndent, so the lines after
  // the first start at FirstIndent + LeftIndent. LeftIndent is negative when the first line is set
  // further in than the rest.
  double FirstIndent = 0, LeftIndent = 0, RightIndent = 0;  // points
  std::vector<double> Tabs;                                 // points
  // A marker dropped: the paragraph takes the ruler's values.
  std::function<void()> OnMoved;

 protected:
  // Markers: 0 first indent, 1 left indent, 2 right indent, 3 + k tab k.
  int MarkerAt(int x, int y) const {
    // A press within 5 pixels counts as a hit. The first-line marker answers in the upper half and
    // the other two indents in the lower half, so markers at the same x can be told apart. Tabs
    // are tried last, at either height, and lose to an indent marker in the same spot.
    auto near = [x](int at) { return std::abs(x - at) <= 5; };
    if (y < height() / 2 && near(Px(FirstIndent))) return 0;
    if (y >= height() / 2 && near(Px(FirstIndent + LeftIndent))) return 1;
    if (y >= height() / 2 && near(width() - Px(RightIndent))) return 2;
    for (std::size_t k = 0; k < Tabs.size(); ++k)
      if (near(Px(Tabs[k]))) return 3 + static_cast<int>(k);
    return -1;
  }
  // Points to widget pixels at 96 to the inch, plus the 6 pixel inset of the white strip: 72
  // points give 96 + 6 = 102. Points() undoes it, (102 - 6) * 0.75 = 72, and yields 0 for anything
  // left of the inset.
  static int Px(double points) { return static_cast<int>(std::lround(points * 4.0 / 3.0)) + 6; }
  static double Points(int px) { return std::max(0, px - 6) * 0.75; }
  void mousePressEvent(QMouseEvent* e) override { dragging_ = MarkerAt(e->position().x(), e->position().y()); }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (dragging_ < 0) return;
    // Held inside the white strip, so a marker can't be dragged out of reach. Moving changes only
    // the ruler's own values; the paragraph follows on release.
    const int x = std::clamp(static_cast<int>(e->position().x()), 6, width() - 6);
    if (dragging_ == 0) {
      // The sum is kept so that the left-indent marker stays put while the first-line marker
      // moves. With indents 18 and 12, dragging the first line to 30 leaves LeftIndent 0.
      const double left = FirstIndent + LeftIndent;
      FirstIndent = Points(x);
      LeftIndent = left - FirstIndent;
    } else if (dragging_ == 1) {
      LeftIndent = Points(x) - FirstIndent;
    } else if (dragging_ == 2) {
      RightIndent = Points(width() - x + 6);
    } else if (static_cast<std::size_t>(dragging_ - 3) < Tabs.size()) {
      Tabs[static_cast<std::size_t>(dragging_ - 3)] = Points(x);
    }
    update();
  }
  void mouseReleaseEvent(QMouseEvent*) override {
    // Runs for any press that hit a marker, moved or not; a press beside the markers leaves
    // dragging_ at -1 and changes nothing.
    if (dragging_ >= 0 && OnMoved) OnMoved();
    dragging_ = -1;
  }

  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.fillRect(QRect(6, 4, width() - 12, height() - 8), Qt::white);
    p.setPen(Qt::gray);
    // A tick every eighth of an inch, numbered inches.
    for (int i = 0; 6 + i * 12 < width() - 6; ++i) {
      const int x = 6 + i * 12;
      // Tick heights are 8 for a full inch, 5 for a half and 2 for the other eighths; i = 4 is the
      // half inch at x = 54.
      const int h = i % 8 == 0 ? 8 : i % 4 == 0 ? 5 : 2;
      p.drawLine(x, height() / 2 - h / 2, x, height() / 2 + h / 2);
      if (i % 8 == 0 && i > 0) p.drawText(QRect(x - 10, 0, 20, height()), Qt::AlignCenter, QString::number(i / 8));
    }
    auto px = [](double points) { return Px(points); };
    p.setPen(Qt::black);
    p.setBrush(QColor(200, 200, 200));
    // The first-line marker hangs from the top edge and the two others stand on the bottom edge,
    // matching the halves MarkerAt tests. Change both together.
    const int first = px(FirstIndent), left = px(FirstIndent + LeftIndent), right = width() - px(RightIndent);
    p.drawPolygon(QPolygon({QPoint(first - 4, 2), QPoint(first + 4, 2), QPoint(first, 8)}));
    p.drawPolygon(QPolygon({QPoint(left - 4, height() - 2), QPoint(left + 4, height() - 2), QPoint(left, height() - 8)}));
    p.drawPolygon(QPolygon({QPoint(right - 4, height() - 2), QPoint(right + 4, height() - 2), QPoint(right, height() - 8)}));
    for (double t : Tabs) {
      const int x = px(t);
      p.drawLine(x, height() - 9, x, height() - 4);
      p.drawLine(x, height() - 4, x + 5, height() - 4);
    }
  }

 private:
  // Marker number as MarkerAt returns it, -1 while nothing is being dragged.
  int dragging_ = -1;
};

namespace {

// The current form, set by the constructor and cleared by the destructor. The hooks outside the
// class reach the form through this pointer and must allow for null.
TReportForm* TheReportForm = nullptr;

QString FromCp1252(const std::string& s) { return QString::fromStdU16String(Cp1252ToUtf16(s)); }

// Colour items of the colour box (ColorOfIndex 0..15 as the screen shows them).
struct NamedColor {
  const char* Name;
  QRgb Rgb;
};
// Fifteen entries, index 0 to 14. ColorBox is filled in this order, so a box index is also an
// index into this table; the clamp in the colour handler and the loop in SelectionChange depend on
// the count.
const NamedColor ReportColors[] = {
    {"Black", 0x000000}, {"Blue", 0x0000FF},   {"Red", 0xFF0000},     {"Green", 0x008000}, {"Purple", 0x800080},
    {"Maroon", 0x800000}, {"Yellow", 0xFFFF00}, {"Lime", 0x00FF00},   {"Olive", 0x808000}, {"Aqua", 0x00FFFF},
    {"Gray", 0x808080},  {"Fuchsia", 0xFF00FF}, {"Navy", 0x000080},   {"Teal", 0x008080},  {"Silver", 0xC0C0C0}};

// Separator entry in the font list. It can be picked like a font, so the FontName handler has to
// recognise it.
const char* const Dashes = "------------------------------------------------";

// The report's step in a document reset. SyncedRtf is emptied together with the text; otherwise
// SyncFromDocument could take the next document's report for one already loaded.
void ResetReport() {
  if (TheReportForm != nullptr) {
    TheReportForm->FileNew();
    TheReportForm->SyncedRtf.clear();
    TheReportForm->Hide();
  }
}

QToolButton* ToolButton(QToolBar* bar, const QString& text, const QString& hint, bool checkable,
                        const QIcon& icon = QIcon()) {
  auto* b = new QToolButton(bar);
  b->setText(text);
  b->setToolTip(hint);
  b->setCheckable(checkable);
  b->setAutoRaise(true);
  if (!icon.isNull()) b->setIcon(icon);
  bar->addWidget(b);
  return b;
}

}  // namespace

TReportForm* ReportForm() { return TheReportForm; }

TReportForm::TReportForm(QWidget* mainWindow) : TGForm(mainWindow, ReportWindowNo) {
  setObjectName("ReportForm");
  setProperty("HelpContext", ReportWindowHelpContext);
  setWindowTitle("Report Window");
  TheReportForm = this;
  Editor = new TReportEdit(this);
  Editor->setObjectName("ReportEditor");
  Ruler = new TReportRuler(this);
  Ruler->setObjectName("Ruler");
  ToolBar = new QToolBar(this);
  FormatBar = new QToolBar(this);
  ReportPopUp = new QMenu(this);
  // Adds to ToolBar, FormatBar and ReportPopUp, so all three must exist by now. It also creates
  // the buttons and boxes that SelectionChange writes to.
  BuildToolBar();
  auto* status = new QStatusBar(this);
  const int widths[4] = {120, 80, 70, 50};
  for (int i = 0; i < 4; ++i) {
    StatusPanels[i] = new QLabel(status);
    StatusPanels[i]->setMinimumWidth(widths[i]);
    if (i == 1 || i == 2) StatusPanels[i]->setAlignment(Qt::AlignCenter);
    status->addWidget(StatusPanels[i], i == 3 ? 1 : 0);
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(ToolBar);
  layout->addWidget(FormatBar);
  layout->addWidget(Ruler);
  layout->addWidget(Editor, 1);
  layout->addWidget(status);

  // The equation windows' screen font; first tab stops at 24 and 100 points.
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(10);
  Editor->document()->setDefaultFont(font);
  QTextBlockFormat tabs;
  // Qt places tabs in pixels, hence the division by 0.75: 24 points become 32 pixels.
  tabs.setTabPositions({QTextOption::Tab(24 / 0.75, QTextOption::LeftTab), QTextOption::Tab(100 / 0.75, QTextOption::LeftTab)});
  Editor->textCursor().mergeBlockFormat(tabs);

  // The host is looked up at each call, not held, so the editor gets an empty list or a null image
  // when there is no host.
  Editor->PlotCaptions = [] {
    TWindowHost* host = WindowHost();
    return host ? host->PlotCaptions() : std::vector<std::string>{};
  };
  Editor->PlotPicture = [](Integer tab) {
    TWindowHost* host = WindowHost();
    return host ? host->PlotPicture(tab) : QImage();
  };
  Editor->OnURLClick = [this](const QString& link) { HandleReportLink(link); };
  Editor->OnPopup = [this](const QPoint& at) { ReportPopUp->popup(at); };
  Editor->OnFileDrop = [this](const QString& path) { ImportFile(path); };
  Ruler->OnMoved = [this] {
    QTextBlockFormat b;
    // The ruler's markers stand where the lines start; the first line's
    // indent is relative to the others' margin.
    const double margin = (Ruler->FirstIndent + Ruler->LeftIndent) / 0.75;
    // Turns the ruler's points into Qt's pixels. FirstIndent 18 and LeftIndent 12 give a margin of
    // 30 / 0.75 = 40 and a text indent of 24 - 40 = -16, a hanging first line.
    b.setLeftMargin(margin);
    b.setTextIndent(Ruler->FirstIndent / 0.75 - margin);
    b.setRightMargin(Ruler->RightIndent / 0.75);
    QList<QTextOption::Tab> tabs;
    for (double t : Ruler->Tabs) tabs.append(QTextOption::Tab(t / 0.75, QTextOption::LeftTab));
    b.setTabPositions(tabs);
    Editor->textCursor().mergeBlockFormat(b);
    // Reads the paragraph back, so the ruler shows what the document took.
    SelectionChange();
  };
  connect(Editor, &QTextEdit::cursorPositionChanged, this, [this] { SelectionChange(); });
  connect(Editor, &QTextEdit::selectionChanged, this, [this] { SelectionChange(); });
  // Connected after the default font and tab stops were set, so preparing the empty document
  // doesn't count as an edit.
  connect(Editor->document(), &QTextDocument::contentsChanged, this, [this] { MarkDocumentChanged(); });

  // Commands have two forms: "window:" and a number raises that window, anything else is run as a
  // menu command. atoi gives 0 for text that is no number, which the range test turns away, as it
  // does a slot with no window.
  RunCommand = [](const std::string& command) {
    if (command.rfind("window:", 0) == 0) {
      const int n = std::atoi(command.c_str() + 7);
      if (TWindowHost* host = WindowHost(); host && n >= 1 && n <= MaxWindowNo && WindowTable[n])
        host->ShowChildOnTop(WindowTable[n]);
      return;
    }
    if (TWindowHost* host = WindowHost()) host->RunMenuCommand(command);
  };
  OpenLink = [](const std::string& link) { ShellOpenNative(link); };

  // These hooks are global and can be called at any time, so each tests TheReportForm before using
  // it.
  PrintReportWindowHook = [] {
    if (TheReportForm) TheReportForm->Print();
  };
  ReportWindowHasTextHook = [] { return TheReportForm && !TheReportForm->Editor->document()->isEmpty(); };
  RefreshReportWindowHook = [] {
    if (TheReportForm) TheReportForm->Editor->UpdateReportContent();
  };
  RegisterDocumentResetHook(DocumentResetStep::Report, &ResetReport);
  ReportPurgeHook = [](const std::vector<SmallInt>& map) {
    if (TheReportForm) TheReportForm->Editor->UpdateafterPurge(map);
  };
  HookActivation([this] { FormActivate(); });
  resize(800, 600);
  SelectionChange();
}

TReportForm::~TReportForm() {
  UnregisterDocumentResetHook(DocumentResetStep::Report, &ResetReport);
  // Only the form that is still current clears the hooks; an older one going away must not cut off
  // its successor.
  if (TheReportForm == this) {
    TheReportForm = nullptr;
    PrintReportWindowHook = nullptr;
    ReportWindowHasTextHook = nullptr;
    RefreshReportWindowHook = nullptr;
    ReportPurgeHook = nullptr;
  }
}

// Four fixed names, the separator, then the installed families sorted without regard to case. A
// family such as Arial can therefore appear twice.
QStringList TReportForm::FontList() {
  QStringList installed = QFontDatabase::families();
  installed.sort(Qt::CaseInsensitive);
  QStringList list = {"Arial", "MS Sans Serif", "Symbol", "Times New Roman", Dashes};
  list += installed;
  return list;
}

void TReportForm::BuildToolBar() {
  QStyle* s = style();
  auto action = [this](const QString& text, const QString& hint, const QIcon& icon, auto handler,
                       const QKeySequence& key = {}) {
    QAction* a = ToolBar->addAction(icon, text);
    a->setToolTip(hint);
    if (!key.isEmpty()) {
      a->setShortcut(key);
      // Limits the key to the widget that holds the action and its children, so the same key stays
      // free elsewhere in the program.
      a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    connect(a, &QAction::triggered, this, handler);
    return a;
  };
  QAction* import = action("Open", "Import an existing file", s->standardIcon(QStyle::SP_DialogOpenButton), [this] { FileOpen(); });
  import->setObjectName("ImportButton");
  action("&Save", "Export report", s->standardIcon(QStyle::SP_DialogSaveButton), [this] { FileExport(); })
      ->setObjectName("ExportButton");
  action("&Print", "Print", QIcon(), [this] { FilePrint(); })->setObjectName("PrintButton");
  ToolBar->addSeparator();
  QAction* cut = action("Cu&t", "Cut", QIcon(), [this] { Editor->cut(); }, QKeySequence::Cut);
  QAction* copy = action("&Copy", "Copy", QIcon(), [this] { Editor->copy(); }, QKeySequence::Copy);
  QAction* paste = action("&Paste", "Paste", QIcon(), [this] { EditPaste(); }, QKeySequence::Paste);
  QAction* undo = action("&Undo", "Undo", QIcon(), [this] { Editor->undo(); }, QKeySequence::Undo);
  ToolBar->addSeparator();
  QAction* insertVar = action("Var", "Insert ZOV variable", QIcon(), [this] { InsertZOVVarBtnClick(); });
  insertVar->setObjectName("InsertZOVVarBtn");
  QAction* insertPlot = action("Plot", "Insert Plot", QIcon(), [this] { AddPlotBtnClick(); });
  insertPlot->setObjectName("AddPlotBtn");
  action("Update", "Update", s->standardIcon(QStyle::SP_BrowserReload), [this] { Editor->UpdateReportContent(); })
      ->setObjectName("UpdateButton");
  ShowHideHiddenBtn = ToolButton(ToolBar, "Hidden", "Show hidden text", true);
  connect(ShowHideHiddenBtn, &QToolButton::clicked, this, [this] { ShowHideHiddenBtnClick(); });
  // The formatting controls on a second row: one row would hide them behind its overflow.
  FontName = new QComboBox(FormatBar);
  FontName->setToolTip("Font Name|Select font name");
  FontName->addItems(FontList());
  FontName->setMaximumWidth(160);
  FormatBar->addWidget(FontName);
  FontSize = new QSpinBox(FormatBar);
  FontSize->setRange(1, 1638);
  // Set before valueChanged is connected below, so the starting size formats nothing.
  FontSize->setValue(10);
  FormatBar->addWidget(FontSize);
  ColorBox = new QComboBox(FormatBar);
  ColorBox->setToolTip("Font Color|Select font color");
  for (const NamedColor& c : ReportColors) {
    QPixmap swatch(14, 14);
    swatch.fill(QColor(c.Rgb));
    QPainter frame(&swatch);
    frame.setPen(Qt::white);
    frame.drawRect(0, 0, 13, 13);
    ColorBox->addItem(QIcon(swatch), c.Name);
  }
  FormatBar->addWidget(ColorBox);
  BoldButton = ToolButton(FormatBar, "B", "Bold", true);
  ItalicButton = ToolButton(FormatBar, "I", "Italic", true);
  UnderlineButton = ToolButton(FormatBar, "U", "Underline", true);
  Hilite = ToolButton(FormatBar, "H", "Hilight", false);
  SubScriptBtn = ToolButton(FormatBar, "x\u2082", "subscript", true);
  SuperscriptBtn = ToolButton(FormatBar, "x\u00B2", "superscript", true);
  LeftAlign = ToolButton(FormatBar, "L", "Align left", true);
  CenterAlign = ToolButton(FormatBar, "C", "Center", true);
  RightAlign = ToolButton(FormatBar, "R", "Align right", true);
  BulletsButton = ToolButton(FormatBar, "\u2022", "Bullets|Enter bullet mode", true);
  QFont bold = BoldButton->font();
  bold.setBold(true);
  BoldButton->setFont(bold);

  // Each handler passes a format holding just the property it changes, and merging leaves the
  // text's other properties alone. The updating_ test matters most for FontSize, whose
  // valueChanged also fires when SelectionChange sets the box; without it, moving the caret would
  // write the shown size back into the text.
  auto merge = [this](const QTextCharFormat& f) {
    if (updating_) return;
    Editor->mergeCurrentCharFormat(f);
  };
  connect(BoldButton, &QToolButton::clicked, this, [merge](bool on) {
    QTextCharFormat f;
    f.setFontWeight(on ? QFont::Bold : QFont::Normal);
    merge(f);
  });
  connect(ItalicButton, &QToolButton::clicked, this, [merge](bool on) {
    QTextCharFormat f;
    f.setFontItalic(on);
    merge(f);
  });
  connect(UnderlineButton, &QToolButton::clicked, this, [merge](bool on) {
    QTextCharFormat f;
    f.setFontUnderline(on);
    merge(f);
  });
  connect(FontName, &QComboBox::textActivated, this, [this, merge](const QString& name) {
    if (updating_) return;
    if (name == Dashes) {
      // The separator is no font: sound a signal and let SelectionChange put the caret's family
      // back in the box.
      PlaySoundNo(ActiveFormatInfo.Sounds[1]);
      SelectionChange();
      return;
    }
    QTextCharFormat f;
    f.setFontFamilies({name});
    merge(f);
  });
  connect(FontSize, &QSpinBox::valueChanged, this, [merge](int size) {
    QTextCharFormat f;
    f.setFontPointSize(size);
    merge(f);
  });
  connect(ColorBox, &QComboBox::activated, this, [merge](int index) {
    QTextCharFormat f;
    f.setForeground(QColor(ReportColors[std::clamp(index, 0, 14)].Rgb));
    merge(f);
  });
  connect(Hilite, &QToolButton::clicked, this, [this] {
    QTextCursor c = Editor->textCursor();
    // A toggle judged by the format at the cursor: yellow turns white, anything else turns yellow.
    // The brush style is tested as well because a format without a background still reports a
    // colour.
    const QColor now = c.charFormat().background().color();
    QTextCharFormat f;
    f.setBackground(c.charFormat().background().style() != Qt::NoBrush && now == QColor(255, 255, 0) ? QColor(Qt::white)
                                                                                                        : QColor(255, 255, 0));
    c.mergeCharFormat(f);
    // The selection is dropped so that its own colour doesn't cover the new background. c is a
    // copy, so the editor sees this only through setTextCursor.
    c.clearSelection();
    Editor->setTextCursor(c);
  });
  connect(SubScriptBtn, &QToolButton::clicked, this, [this] { Editor->ToggleSubscript(); });
  connect(SuperscriptBtn, &QToolButton::clicked, this, [this] { Editor->ToggleSuperscript(); });
  auto align = [this](Qt::Alignment a) {
    if (updating_) return;
    Editor->setAlignment(a);
    // Changing the alignment moves no cursor and so raises no signal here; this call is what
    // releases the other two buttons and makes the three act as one group.
    SelectionChange();
  };
  connect(LeftAlign, &QToolButton::clicked, this, [align] { align(Qt::AlignLeft); });
  connect(CenterAlign, &QToolButton::clicked, this, [align] { align(Qt::AlignHCenter); });
  connect(RightAlign, &QToolButton::clicked, this, [align] { align(Qt::AlignRight); });
  connect(BulletsButton, &QToolButton::clicked, this, [this](bool on) {
    if (updating_) return;
    QTextCursor c = Editor->textCursor();
    if (on) {
      QTextListFormat f;
      f.setStyle(QTextListFormat::ListDisc);
      // Puts every paragraph the selection touches into one new list.
      c.createList(f);
    } else if (QTextList* list = c.currentList()) {
      // Takes only the cursor's own paragraph out of the list. A removed paragraph keeps the
      // list's indentation, so the indent is set back to 0 to return it to the margin.
      list->remove(c.block());
      QTextBlockFormat b = c.blockFormat();
      b.setIndent(0);
      c.setBlockFormat(b);
    }
  });

  ReportPopUp->addAction("Insert Variable", this, [this] { InsertZOVVarBtnClick(); });
  ReportPopUp->addAction("Insert Plot", this, [this] { AddPlotBtnClick(); });
  // The same action objects as on the toolbar, so both places share one handler; Paste here also
  // goes through EditPaste and its choice of format.
  ReportPopUp->addAction(cut);
  ReportPopUp->addAction(copy);
  ReportPopUp->addAction(paste);
  ReportPopUp->addAction(undo);
  ReportPopUp->addAction("Select All", this, [this] { Editor->selectAll(); });
  ReportPopUp->addAction("Tabs", this, [this] { Tabs1Click(); });
  // Brought up to date just before the menu opens, as selection, undo stack and clipboard may all
  // have changed since the last time.
  connect(ReportPopUp, &QMenu::aboutToShow, this, [this, cut, copy, undo, paste] {
    const bool selection = Editor->textCursor().hasSelection();
    cut->setEnabled(selection);
    copy->setEnabled(selection);
    undo->setEnabled(Editor->document()->isUndoAvailable());
    paste->setEnabled(Editor->canPaste());
  });
  QAction* fontAction = new QAction("&Font...", this);
  connect(fontAction, &QAction::triggered, this, [this] { SelectFont(); });
  ReportPopUp->addAction(fontAction);
  QAction* newAction = new QAction("&New", this);
  newAction->setShortcut(QKeySequence("Ctrl+N"));
  newAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(newAction, &QAction::triggered, this, [this] {
    // The user's New empties the document's report.
    const bool hadText = !Editor->document()->isEmpty();
    // FileNew runs with loading_ set and reports no edit, which suits a document reset but not a
    // user's command. So the edit is reported here, and only if there was text to lose; hadText
    // has to be read first.
    FileNew();
    if (hadText) MarkDocumentChanged();
  });
  // Attached to the form itself, so Ctrl+N works wherever the focus is inside the report window.
  addAction(newAction);
  // The format keys of a text editor, ahead of the main menu's items that
  // share them (Debug Window, Integral Tables, Solution).
  for (const auto& [key, button] : {std::pair{"Ctrl+B", BoldButton}, std::pair{"Ctrl+I", ItalicButton},
                                    std::pair{"Ctrl+U", UnderlineButton}}) {
    auto* format = new QAction(button->toolTip(), this);
    format->setShortcut(QKeySequence(key));
    format->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(format, &QAction::triggered, button, [this, button] {
      // Goes through the button, which flips its checked state and runs the same handler as the
      // mouse. click() knows nothing of the editor's read-only state, hence the test.
      if (!Editor->isReadOnly()) button->click();
    });
    addAction(format);
  }
}

// Runs on each contentsChanged, which Qt sends for formatting as well as for typing.
void TReportForm::MarkDocumentChanged() {
  // Live values and plots drawn anew are no edit of the user's.
  if (loading_ || Editor->Refreshing()) return;
  DocumentUnchanged = false;
  if (TWindowHost* host = WindowHost()) host->MarkModelEdited();
}

void TReportForm::showEvent(QShowEvent* event) {
  TGForm::showEvent(event);
  Editor->setAcceptDrops(true);
  SelectionChange();
  Editor->setFocus();
}

void TReportForm::FormActivate() {
  // In a distributable the report can be read but not edited. ReadOnlyAfterUpdate is given to the
  // editor ahead of the refresh that follows, so the refresh has the current setting.
  if (RunningDistributable) Editor->setReadOnly(true);
  Editor->ReadOnlyAfterUpdate = RunningDistributable;
  Editor->UpdateReportContent();
  StatusPanels[1]->setText(Editor->overwriteMode() ? "Overwrite" : "Insert");
}

void TReportForm::FileNew() {
  // loading_ must surround Clear, which changes the text and would otherwise mark the model
  // edited.
  loading_ = true;
  Editor->Clear();
  loading_ = false;
  Editor->VarInfoList.clear();
  Editor->document()->setModified(false);
}

void TReportForm::FileOpen() {
  const QString file =
      ModalDialogs().OpenFileName(this, "Import file into Report Window", QString(),
                                  "Rich Text Files (*.RTF)|*.RTF|Text Files (*.TXT)|*.TXT", "rtf");
  if (!file.isEmpty()) ImportFile(file);
}

// Inserts a file's plain text at the cursor, replacing a selection. Returns false after an alert
// if the file can't be read; the report is then unchanged.
bool TReportForm::ImportFile(const QString& nativePath) {
  const std::string path = nativePath.toStdString();
  std::vector<std::uint8_t> bytes;
  std::int32_t code = 0;
  // 64 shifted left by 20 is 67,108,864 bytes, or 64 MiB, the limit given to the reader.
  constexpr std::size_t MaxImportBytes = 64u << 20;
  if (!ReadRegularFile(path, bytes, code, MaxImportBytes)) {
    const std::string name = NameFromQString(QFileInfo(nativePath).fileName());
    // A file that exists but couldn't be read, for instance one over the limit, gets a different
    // message from one that is missing.
    if (QFileInfo::exists(nativePath))
      ShowAlert(MessageTextWith(368, {"", name}), 4, true);
    else
      ShowAlert(MessageTextWith(FileNotFoundMessage, {name}), 4, true);
    return false;
  }
  const std::string data(bytes.begin(), bytes.end());
  QString text;
  // RTF is recognised by its opening bytes, not by the file's extension. It is loaded into a
  // scratch document from which only the visible text is taken, so fonts, colours and pictures do
  // not come across.
  if (data.rfind("{\\rtf", 0) == 0) {
    QTextDocument scratch;
    LoadRichDocument(scratch, ParseRichText(data), false);
    text = VisibleText(scratch);
  } else {
    // Read as every text ZOV writes is read back.
    std::string read;
    UnheldCharacter unheld;
    TextFileToCp1252(data, read, unheld, true);
    text = QStringFromCp1252(read);
    // The pair goes first. Replacing lone CRs first would turn each CR LF into two line feeds and
    // double the line breaks.
    text.replace("\r\n", "\n").replace('\r', '\n');
  }
  Editor->textCursor().insertText(text);
  Editor->document()->setModified(true);
  return true;
}

void TReportForm::FileExport() {
  const QString file =
      ModalDialogs().SaveFileName(this, "Export Report Window to file", QString(), QString(),
                                  "Rich Text Files (*.RTF)|*.RTF|Text Files (*.TXT)|*.TXT", "rtf");
  if (file.isEmpty()) return;
  if (const Integer code = ExportFile(file); code != 0) ShowIOError(code, file.toStdString());
}

// The extension decides the format: .rtf in either case gives rich text, any other name plain
// text. Returns the writer's code, which FileExport treats as success when it is 0.
Integer TReportForm::ExportFile(const QString& nativePath) {
  std::string bytes;
  if (nativePath.endsWith(".rtf", Qt::CaseInsensitive)) {
    // Written from the document: the marks are hidden text and stay out.
    bytes = ComposeRichText(RichDocumentOf(*Editor->document(), true));
  } else {
    QString text = VisibleText(*Editor->document());
    // Lines are joined by CR LF and the last one is ended too, so "a\nb" becomes "a\r\nb\r\n". An
    // empty report gets no line end.
    text.replace('\n', "\r\n");
    std::string held = TextFromQString(text);
    if (!held.empty()) held += "\r\n";
    bytes = TextFileBytes(held);
  }
  return WriteNativeFileReplacing(nativePath.toStdString(), bytes);
}

void TReportForm::FilePrint() {
  if (IsPrinting) return;
  WindowPrintChoice choice;
  if (!AskWindowPrint(this, "Print", choice)) return;
  Editor->UpdateReportContent();
  // RenderPages moves CurrentLine to the end of what it printed. It is put back after the job, so
  // a print of this window alone doesn't shift the position other printing relies on.
  const Integer heldLine = CurrentLine;
  PrintWindowJob(this, [this](TQtPrintTarget&) { PrintWholePages(); }, "Print Report Window", "ZOV Report Window",
                 false, &choice);
  CurrentLine = heldLine;
}

void TReportForm::Print() {
  // The paper shows what the window would show now, not what it showed last.
  Editor->UpdateReportContent();
  // Starts a new page if earlier output has already gone past PageBodyLine, because RenderPages
  // lays its first page over the whole body area.
  if (CurrentLine > PageBodyLine) NewPrintPage();
  // Half an inch at the left, 7/8 at the top (below the header), a quarter at the right and bottom.
  RenderPages(0.5, 0.875, 0.25, 0.25);
}

// The PDF printer's page has no unprintable border: keep a printer's quarter
// inch at the right and bottom.
void TReportForm::PrintWholePages() { RenderPages(0.5, 0.5, 0.25, 0.25); }

void TReportForm::RenderPages(double leftInch, double topInch, double rightInch, double bottomInch) {
  TPrintTarget* target = PrintTarget();
  if (target == nullptr) return;
  auto* qt = dynamic_cast<TQtPrintTarget*>(target);
  QPainter* painter = qt ? qt->Painter() : nullptr;
  // Everything below that alters the text, marking values and removing hidden runs, is done to
  // this clone.
  std::unique_ptr<QTextDocument> doc(Editor->document()->clone());
  StarOutOfDateValues(*doc);
  if (painter == nullptr) {
    // A device without a painter: the visible lines as text.
    const QStringList lines = VisibleText(*doc).split('\n');
    for (const QString& line : lines) {
      // The height on the page comes from CurrentLine, so each line must be followed by
      // AdvancePrintLines or the next would print over it.
      target->DrawText(PrintLeftMargin, CurrentLine * PrintLineHeight, Utf16ToCp1252(line.toStdU16String()),
                       PrintFonts[0], 0);
      AdvancePrintLines(1);
    }
    return;
  }
  Integer dpi = 600, width = 0, height = 0;
  Double longSide = 0;
  target->PageMetrics(dpi, width, height, longSide);
  // Device dots per document unit, the document being laid out at 96 units to the inch: 600 dpi
  // gives 6.25.
  const double k = dpi / 96.0;
  // What the margins leave, in dots. A page of 5100 by 6600 at 600 dpi with margins 0.5, 0.875,
  // 0.25 and 0.25 leaves 4650 by 5925, which is 744 by 948 in document units.
  const double left = dpi * leftInch, top = dpi * topInch, areaW = width - left - dpi * rightInch,
               areaH = height - top - dpi * bottomInch;
  if (areaW <= 0 || areaH <= 0) return;
  // Hidden text is never printed.
  QTextCursor c(doc.get());
  for (QTextBlock b = doc->lastBlock(); b.isValid(); b = b.previous()) {
    // Runs are collected first and removed afterwards, since removal would upset the fragment
    // iterator. Both loops go from the end to the start, so the positions still to come stay
    // right: with runs at 10 (3 long) and 20, removing the one at 10 first would move the other to
    // 17.
    std::vector<std::pair<int, int>> hidden;
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().boolProperty(HiddenProperty))
        hidden.emplace_back(it.fragment().position(), it.fragment().length());
    for (auto h = hidden.rbegin(); h != hidden.rend(); ++h) {
      c.setPosition(h->first);
      c.setPosition(h->first + h->second, QTextCursor::KeepAnchor);
      c.removeSelectedText();
    }
  }
  const QSizeF page(areaW / k, areaH / k);
  doc->setPageSize(page);
  // Counted after the hidden text is gone, so it leaves no gaps or extra pages. An empty report
  // still prints one page.
  const int pages = std::max(1, doc->pageCount());
  for (int i = 0; i < pages; ++i) {
    if (i > 0) NewPrintPage();
    // A page outside the range draws on a scratch painter.
    painter = qt->Painter();
    // Saved and restored for each page, so the shifts and scales don't add up and later drawing
    // gets the painter as it was.
    painter->save();
    painter->translate(left, top);
    painter->scale(k, k);
    // Brings page i's slice of the one long layout to the top: with a page height of 948, the
    // third page (i = 2) moves up by 1896. The rectangle passed to drawContents keeps the
    // neighbouring slices out.
    painter->translate(0, -i * page.height());
    doc->drawContents(painter, QRectF(0, i * page.height(), page.width(), page.height()));
    painter->restore();
  }
  const QRectF last = doc->documentLayout()->blockBoundingRect(doc->lastBlock());
  // How far the text reaches down the last page. With three pages of 948 and a last bottom edge at
  // 2370, that is 2370 - 1896 = 474, half the page, so CurrentLine becomes half of LinesPerPage,
  // though never less than 5.
  const double bottom = last.bottom() - (pages - 1) * page.height();
  CurrentLine = std::max<Integer>(5, static_cast<Integer>(std::lround(bottom / page.height() * LinesPerPage)));
}

void TReportForm::EditPaste() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  // With nothing to choose from, the dialog is skipped and the editor does its ordinary paste.
  if (data == nullptr || data->formats().isEmpty()) {
    Editor->paste();
    return;
  }
  TPasteSpecialDlg dialog(data, true, this);
  if (ModalDialogs().Execute(dialog) != QDialog::Accepted || dialog.Format.isEmpty()) return;
  const QString format = dialog.Format;
  QTextCursor cursor = Editor->textCursor();
  if (format == "text/plain") {
    cursor.insertText(data->text());
  } else if (format == "text/html") {
    cursor.insertHtml(data->html());
  } else if (format.startsWith("image/x-emf") || format.startsWith("image/emf") || format.contains("wmf")) {
    // Metafiles are kept as their original bytes. This branch has to stand before the general
    // image branch, because "image/x-emf" also contains "image".
    const QByteArray bytes = data->data(format);
    InsertPicture(cursor, RichPicture{format.contains("wmf") ? "wmf" : "emf", bytes.toStdString(), 0, 0, 0, 0, 8});
  } else if (format.contains("image") || format == "application/x-qt-image") {
    // The new object carries only the chosen format, so the editor can't pick another one from the
    // clipboard. It is deleted right after the call.
    auto* only = new QMimeData;
    // Uses the ready image if the clipboard offers one, otherwise decodes the raw bytes of the
    // chosen format.
    only->setImageData(data->imageData().isValid() ? data->imageData() : QVariant(QImage::fromData(data->data(format))));
    Editor->InsertMimeData(only);
    delete only;
  } else {
    auto* only = new QMimeData;
    only->setData(format, data->data(format));
    Editor->InsertMimeData(only);
    delete only;
  }
}

void TReportForm::InsertZOVVarBtnClick() {
  TInsertVarintoRTFDlg dialog(this);
  // Cancel, or a dialog closed without a variable (numbers start at 1), inserts nothing.
  if (ModalDialogs().Execute(dialog) != QDialog::Accepted || dialog.VarNo < 1) return;
  Editor->InsertVariableMark(dialog.InsertType, dialog.VarNo, true);
}

void TReportForm::AddPlotBtnClick() {
  const std::vector<std::string> captions = Editor->PlotCaptions ? Editor->PlotCaptions() : std::vector<std::string>{};
  if (captions.empty()) return;
  TSelectPlotDlg dialog(captions, this);
  if (ModalDialogs().Execute(dialog) != QDialog::Accepted || dialog.PlotNo < 1) return;
  if (dialog.AutoUpdateCB->isChecked()) {
    // A live plot takes the dialog's number, counted from 1, while PlotPicture below counts from
    // 0.
    Editor->InsertLivePlot(dialog.PlotNo);
    return;
  }
  // A static picture, also without the clipboard.
  const QImage image = Editor->PlotPicture ? Editor->PlotPicture(dialog.PlotNo - 1) : QImage();
  if (image.isNull()) return;
  auto* only = new QMimeData;
  // Halved in each direction: an 800 by 600 picture goes in as 400 by 300.
  only->setImageData(image.scaled(image.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  Editor->InsertMimeData(only);
  delete only;
}

void TReportForm::ShowHideHiddenBtnClick() {
  Editor->ShowHideHiddenText();
  // The button has already flipped itself on the click; setting it from the editor keeps it in
  // line with what is really shown.
  ShowHideHiddenBtn->setChecked(Editor->HiddenTextShown());
}

void TReportForm::Tabs1Click() {
  TSetTabsDlg dialog(Editor, this);
  ModalDialogs().Execute(dialog);
  SelectionChange();
}

void TReportForm::SelectFont() {
  QFontDialog dialog(Editor->currentCharFormat().font(), this);
  if (ModalDialogs().Execute(dialog) != QDialog::Accepted) return;
  QTextCharFormat f;
  // Sets all font properties at once, so unlike the buttons it also evens out mixed families,
  // sizes and styles in the selection.
  f.setFont(dialog.selectedFont());
  Editor->mergeCurrentCharFormat(f);
}

void TReportForm::HandleReportLink(const QString& text) {
  const std::string link = text.toStdString();
  // The predicate tells whether the window a word depends on exists; SOLVETABLE and MINMAXTABLE
  // depend on the Parametric window. An empty result means the link is no usable command, and it
  // is opened as an ordinary link.
  const std::string word = ReportLinkCommand(link, [](std::string_view w) {
    auto exists = [](Integer n) { return WindowTable[n] != nullptr; };
    if (w == "PARAMETRIC" || w == "SOLVETABLE" || w == "MINMAXTABLE") return exists(ParametricWindowNo);
    if (w == "LOOKUP") return exists(LookupWindowNo);
    if (w == "ARRAY") return exists(ArraysWindowNo);
    if (w == "INTEGRAL") return exists(IntegralWindowNo);
    if (w == "FORMAT") return exists(5);
    if (w == "SOLUTION") return exists(SolutionWindowNo);
    if (w == "PLOT") return exists(PlotWindowNo);
    return false;
  });
  if (word.empty()) {
    if (OpenLink) OpenLink(link);
    return;
  }
  // Maps each word to a command in one of RunCommand's two forms. Words are compared whole, so
  // SOLVE doesn't also match SOLVETABLE, and since each appears once at most one command runs.
  static const std::pair<const char*, const char*> commands[] = {
      {"PARAMETRIC", "window:4"},  {"LOOKUP", "window:6"},        {"ARRAY", "window:8"},
      {"INTEGRAL", "window:10"},   {"FORMAT", "window:5"},        {"SOLUTION", "window:2"},
      {"EQUATION", "window:1"},    {"CALCULATOR", "Calculator1"}, {"PLOT", "window:9"},
      {"DIAGRAM", "DiagramWindow1"}, {"SOLVETABLE", "SolveTable1"}, {"SOLVE", "Solve1"},
      {"MINMAXTABLE", "MinMaxTable1"}, {"MINMAX", "MinMax1"}};
  for (const auto& [w, command] : commands)
    if (word == w && RunCommand) RunCommand(command);
}

void TReportForm::SelectionChange() {
  // Set for the whole method, because filling the controls can fire their signals. Any early
  // return added here would have to clear it, or the format controls would stop working.
  updating_ = true;
  const QTextCursor c = Editor->textCursor();
  const QTextBlockFormat b = c.blockFormat();
  // The inverse of the conversion in Ruler->OnMoved. A left margin of 40 pixels with a text indent
  // of 20 gives FirstIndent 45 and LeftIndent 30 - 45 = -15.
  Ruler->FirstIndent = (b.leftMargin() + b.textIndent()) * 0.75;
  Ruler->LeftIndent = b.leftMargin() * 0.75 - Ruler->FirstIndent;
  Ruler->RightIndent = b.rightMargin() * 0.75;
  Ruler->Tabs.clear();
  for (const QTextOption::Tab& t : b.tabPositions()) Ruler->Tabs.push_back(t.position * 0.75);
  Ruler->update();
  const QTextCharFormat f = Editor->currentCharFormat();
  BoldButton->setChecked(f.fontWeight() >= QFont::DemiBold);
  ItalicButton->setChecked(f.fontItalic());
  UnderlineButton->setChecked(f.fontUnderline());
  // The two script buttons show as pressed only while text is selected; a bare caret leaves both
  // released.
  SubScriptBtn->setChecked(c.hasSelection() && f.verticalAlignment() == QTextCharFormat::AlignSubScript);
  SuperscriptBtn->setChecked(c.hasSelection() && f.verticalAlignment() == QTextCharFormat::AlignSuperScript);
  BulletsButton->setChecked(c.currentList() != nullptr);
  const QFont font = f.font();
  // pointSizeF is negative for a font sized in pixels, and 10 is shown then. Fractions are
  // rounded, so 10.5 shows as 11.
  FontSize->setValue(static_cast<int>(std::lround(font.pointSizeF() > 0 ? font.pointSizeF() : 10)));
  // Text without a family of its own shows the document's default.
  const QString family = f.fontFamilies().toStringList().value(0, Editor->document()->defaultFont().family());
  // Finds the first match, so a family listed twice shows its entry in the short group at the top.
  const int index = FontName->findText(family);
  if (index >= 0) FontName->setCurrentIndex(index);
  else FontName->setEditText(family);
  const Qt::Alignment a = Editor->alignment() & Qt::AlignHorizontal_Mask;
  // Left stands for whatever is neither centred nor right, which includes justified text.
  LeftAlign->setChecked(!(a & (Qt::AlignHCenter | Qt::AlignRight)));
  CenterAlign->setChecked(a & Qt::AlignHCenter);
  RightAlign->setChecked(a & Qt::AlignRight);
  // Black is shown for text with no colour of its own and also for a colour that isn't in the
  // table.
  int colour = 0;
  if (f.hasProperty(QTextFormat::ForegroundBrush))
    for (int i = 0; i < 15; ++i)
      if (QColor(ReportColors[i].Rgb) == f.foreground().color()) {
        colour = i;
        break;
      }
  ColorBox->setCurrentIndex(colour);
  // Both counts start at 1. A line here is a paragraph, so text wrapped over several screen lines
  // keeps one number and its column runs on.
  StatusPanels[0]->setText(
      QString::asprintf(" Line: %3d   Col: %3d", c.blockNumber() + 1, c.position() - c.block().position() + 1));
  // A cursor's charFormat is that of the character before it, so the hint appears once the caret
  // has passed a protected character.
  StatusPanels[3]->setText(c.charFormat().boolProperty(ProtectedProperty)
                               ? FromCp1252(Editor->VariableHintText(c.position()))
                               : QString());
  updating_ = false;
}

std::string TReportForm::ReportRtf() const { return Editor->ReportRtf(); }

void TReportForm::SyncFromDocument() {
  // Skips the load if the model still holds the text last exchanged, so an unchanged report isn't
  // built again.
  if (DiagramLists.ReportRtf == SyncedRtf) return;
  LoadReportRtf(DiagramLists.ReportRtf);
}

void TReportForm::SyncToDocument() {
  // An empty report is stored as an empty string, not as RTF with no content.
  DiagramLists.ReportRtf = Editor->document()->isEmpty() ? std::string() : ReportRtf();
  // Recorded here as well, so the next SyncFromDocument doesn't load back what was just written.
  SyncedRtf = DiagramLists.ReportRtf;
}

void TReportForm::LoadReportRtf(const std::string& rtf) {
  SyncedRtf = rtf;
  // Loading changes the text but is no edit; without the flag, opening a model would mark it as
  // changed.
  loading_ = true;
  Editor->LoadReportRtf(rtf);
  loading_ = false;
  SelectionChange();
}
