/*
 * Edits the point sets of a 3-D plot in a modal dialog that works on PlotWork directly.
 * FormActivate ties the dialog to one plot record, opens a curve session on it, fills the list and
 * makes the undo copies, so it has to run before the dialog is shown. From then on SetPlotLineInfo
 * carries the current curve's values into the controls and DoApply carries them back, while
 * OnRecord keeps the record and PlotWork in step around session calls. OK, Cancel and the
 * destructor all go through Finish, which commits the session once.
 */
#include "plots/ui/TModPlot3DDlg.h"

#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <utility>

#include "core/DisplayNames.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "plots/ModifyPlot.h"
#include "plots/ModifyPlot3D.h"
#include "plots/PlotUndo.h"
#include "plots/PlotWindowState.h"
#include "plots/drawing/PlotCoordinates.h"
#include "plots/drawing/PlotSymbols.h"
#include "plots/ui/ModifyPlotOk.h"
#include "uikit/QtPlotCanvas.h"
#include "plots/ui/TPlotForm.h"
#include "shell/ShellState.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "uikit/TOwnerDrawComboBox.h"

namespace {

template <typename T>
T* Named(T* w, const char* name, int x, int y, int width, int height) {
  w->setObjectName(name);
  w->setGeometry(x, y, width, height);
  return w;
}

QLabel* Label(QWidget* parent, const char* text, int x, int y, int w, int h = 20) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(x, y, w, h);
  return l;
}

// A list whose items paint is given.
class TPaintedBox : public TOwnerDrawComboBox {
 public:
  using Painter = std::function<void(QPainter&, const QRect&, int)>;
  TPaintedBox(QWidget* parent, Painter paint) : TOwnerDrawComboBox(parent, 20, 0), paint_(std::move(paint)) {}
  void PaintItem(QPainter& p, const QRect& r, int index, bool) const override { paint_(p, r, index); }

 private:
  Painter paint_;
};

void PaintText(QPainter& p, const QRect& r, const QString& text) {
  p.setPen(Qt::black);
  p.drawText(r.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
}

QRect Inner(const QRect& r) { return r.adjusted(1, 1, -1, -1); }

// A sample's ground: "None" for item 0, which has nothing more to draw;
// white under the others.
bool PaintSampleGround(QPainter& p, const QRect& r, int index) {
  if (index <= 0) {
    PaintText(p, r, "None");
    return false;
  }
  p.fillRect(Inner(r), Qt::white);
  return true;
}

// The plot drawing routines on a sample, at screen scale.
struct SampleCanvas {
  explicit SampleCanvas(QPainter& p) : canvas(p, true) { context.DeviceScale = 1; }
  TQtPlotCanvas canvas;
  PlotDrawContext context;
};

// The line samples: "None", a thin line, a thick one (plot line kinds 1, 3).
void PaintLine(QPainter& p, const QRect& r, int index) {
  if (!PaintSampleGround(p, r, index)) return;
  SampleCanvas sample(p);
  TQtPlotCanvas& canvas = sample.canvas;
  SetPlotPen(sample.context, canvas, index == 2 ? 3 : index, 0);
  const Integer y = r.top() + r.height() / 2;
  canvas.MoveTo(r.left() + 6, y);
  canvas.LineTo(r.right() - 6, y);
}

void PaintColour(QPainter& p, const QRect& r, int index) {
  const QRect swatch = r.adjusted(2, 2, -2, -2);
  p.fillRect(swatch, TQtPlotCanvas::ColorOf(ColorOfIndex(index)));
  p.setPen(Qt::white);
  // drawRect with a thin pen covers one pixel more than the rectangle's width and height, so the
  // frame is taken in by one to stay on the swatch.
  p.drawRect(swatch.adjusted(0, 0, -1, -1));
}

}  // namespace

TModPlot3DDlg::TModPlot3DDlg(QWidget* parent) : TDlgForm(parent) {
  setObjectName("ModPlot3DDlg");
  setWindowTitle("Modify 3D Points Plot");
  DialogActive = true;
  BuildForm();
}

// Finish runs here for a dialog destroyed without OK or Cancel; after either of them it returns at
// once. The first curve is looked up only afterwards, since the commit can remove curves.
TModPlot3DDlg::~TModPlot3DDlg() {
  Finish();
  // The 3-D view takes the changed point sets.
  if (TPlotForm* form = PlotForm(); form && form->isVisible()) {
    const PlotInfoRec* first = PlotWork.PlotWInfo.FirstPlotInfo;
    if (first && first->PlotType == Plot3D) form->SInvalidate();
  }
  DialogActive = false;
}

void TModPlot3DDlg::BuildForm() {
  setFixedSize(353, 389);
  Label(this, "Title:", 8, 10, 40);
  TitleEdit = Named(new QLineEdit(this), "TitleEdit", 48, 8, 297, 22);
  TitleEdit->setMaxLength(80);

  PlotListBox = Named(new QListWidget(this), "PlotListBox", 8, 38, 337, 118);
  PlotListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The signal also comes when the code clears the list or selects a row, and those must not apply
  // the controls to a curve.
  connect(PlotListBox, &QListWidget::itemSelectionChanged, this, [this] {
    if (!inActivate && !loading_) PlotListBoxClick();
  });
  Apply = Named(new QPushButton("Apply", this), "Apply", 8, 162, 80, 26);
  Delete = Named(new QPushButton("Delete", this), "Delete", 96, 162, 80, 26);

  auto* lineGroup = Named(new QGroupBox("Line", this), "LineGroup", 8, 196, 164, 56);
  LineBox = Named(new TPaintedBox(lineGroup, PaintLine), "LineBox", 8, 22, 148, 24);
  LineBox->addItems({"None", "Solid", "Thick"});
  auto* colorGroup = Named(new QGroupBox("Color", this), "ColorGroup", 180, 196, 165, 56);
  ColorBox = Named(new TPaintedBox(colorGroup, PaintColour), "ColorBox", 8, 22, 149, 24);
  for (int i = 0; i <= 15; ++i) ColorBox->addItem(QString::number(i));

  auto* symbolGroup = Named(new QGroupBox("Symbol", this), "SymbolGroup", 8, 258, 337, 86);
  // The symbols as the 3-D view draws them: tiny points, round and square
  // ones, in the chosen colour and size.
  SymbolBox = Named(new TPaintedBox(symbolGroup,
                                    [this](QPainter& p, const QRect& r, int index) {
                                      if (!PaintSampleGround(p, r, index)) return;
                                      SampleCanvas sample(p);
                                      // QRect's right() and bottom() name the last pixel inside,
                                      // so 1 is added to get the outer edges. A box 96 wide from 0
                                      // has right() 95, which gives Right 96 and a centre of 48.
                                      const PlotRect rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
                                      const Integer x = (rect.Left + rect.Right) / 2;
                                      const Integer y = (rect.Top + rect.Bottom) / 2;
                                      // Item 1 is drawn as symbol 8 and item 2 as symbol 9. With
                                      // no colour chosen the index is -1 and colour 0 stands in.
                                      DrawPlotSymbol(sample.context, sample.canvas, x, y, index == 1 ? 8 : 9,
                                                     std::max(0, ColorBox->currentIndex()), SizeTrack->value(), -1,
                                                     rect, y);
                                    }),
                    "SymbolBox", 8, 22, 96, 24);
  SymbolBox->addItems({"0", "1", "2"});
  Label(symbolGroup, "Size", 116, 24, 30);
  SizeTrack = Named(new QSlider(Qt::Horizontal, symbolGroup), "SizeTrack", 150, 24, 179, 20);
  SizeTrack->setRange(4, 18);
  SizeTrack->setValue(6);
  Label(symbolGroup, "Show every", 8, 56, 72);
  ShowSymbolEdit = Named(new QLineEdit("1", symbolGroup), "ShowSymbolEdit", 82, 54, 40, 22);
  // With a validator set, QLineEdit sends editingFinished only for text it accepts, so an emptied
  // edit does not reach ShowSymbolEditExit.
  ShowSymbolEdit->setValidator(new QIntValidator(0, 999, ShowSymbolEdit));
  SpinShowUp = Named(new QToolButton(symbolGroup), "SpinShowUp", 122, 54, 16, 11);
  SpinShowUp->setArrowType(Qt::UpArrow);
  SpinShowDown = Named(new QToolButton(symbolGroup), "SpinShowDown", 122, 65, 16, 11);
  SpinShowDown->setArrowType(Qt::DownArrow);
  Label(symbolGroup, "pts", 142, 56, 30);

  OKBtn = Named(new QPushButton("OK", this), "OKBtn", 169, 353, 84, 28);
  OKBtn->setDefault(true);
  CancelBtn = Named(new QPushButton("Cancel", this), "CancelBtn", 261, 353, 84, 28);

  connect(Apply, &QPushButton::clicked, this, [this] { ApplyClick(); });
  connect(Delete, &QPushButton::clicked, this, [this] { DeleteClick(); });
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
  // The symbol samples are painted in the chosen colour and size, so a change of either has to
  // repaint the box. The curve itself waits for the next apply.
  connect(ColorBox, &QComboBox::currentIndexChanged, SymbolBox, [this] { SymbolBox->update(); });
  connect(SizeTrack, &QSlider::valueChanged, SymbolBox, [this] { SymbolBox->update(); });
  connect(SpinShowUp, &QToolButton::clicked, this, [this] { SpinShowUpClick(); });
  connect(SpinShowDown, &QToolButton::clicked, this, [this] { SpinShowDownClick(); });
  connect(ShowSymbolEdit, &QLineEdit::editingFinished, this, [this] { ShowSymbolEditExit(); });
}

void TModPlot3DDlg::showEvent(QShowEvent* event) {
  TDlgForm::showEvent(event);
  if (QWidget* p = parentWidget()) {
    const QRect area = p->window()->geometry();
    // Takes the dialog's half size off the parent window's centre. A parent 800 by 600 at (100,
    // 100) has its centre at (499, 399), and the 353 by 389 dialog goes to (323, 205).
    if (area.isValid()) move(area.center() - rect().center());
  }
}

// The session works on the record while the dialog reads and writes PlotWork, so the settings go
// in before fn and come out after it. Without the first copy fn would work on older settings,
// without the second PlotWork would miss what fn changed. With no record fn does not run.
template <typename Fn>
void TModPlot3DDlg::OnRecord(Fn fn) {
  if (!record_) return;
  record_->PlotWInfo = PlotWork.PlotWInfo;
  fn(*record_);
  PlotWork.PlotWInfo = record_->PlotWInfo;
}

void TModPlot3DDlg::Repaint() {
  if (TPlotForm* form = PlotForm()) form->SInvalidate();
}

// ---- activation ----

void TModPlot3DDlg::FormActivate() {
  TPlotForm* form = PlotForm();
  if (!form || CurrentPlotNo < 1 || CurrentPlotNo > static_cast<Integer>(PlotList.size())) return;
  plotIndex_ = CurrentPlotNo;
  form->MPRFreshen(plotIndex_);
  record_ = PlotWork.Lists;
  if (!record_) return;
  HelpContext = 66;
  OnRecord([this](MultiplePlotRec& rec) { session_ = std::make_unique<CurveEditSession>(rec); });
  inActivate = true;
  FillPlotListBox();
  inActivate = false;
  // The undo copies of activation: once the dialog ends, Undo gives back
  // the plot as it was before it.
  ClearUndo();
  MakeUndo(UPlotText | UPlotObjects | UPlotPlots);
  TitleEdit->setText(QStringFromCp1252(PlotWork.UserCaption.str()));
  setWindowTitle(QStringFromCp1252(MessageTextWith(ModifyPlotCaptionMessage, {std::to_string(plotIndex_)}) + ": " +
                                   PlotWork.UserCaption.str()));
  NSelected = 1;
}

// Rebuilds the list from the session, one row for each entry and in the same order.
// PlotListBoxClick and DeleteClick rely on that when they use a row number as an index into List.
void TModPlot3DDlg::FillPlotListBox() {
  if (!session_) return;
  OnRecord([this](MultiplePlotRec&) { session_->FillCurveList(); });
  // The old value is restored rather than false, because SetPlotLineInfo runs inside this span and
  // does the same. If it cleared the flag, the row selection below would run with loading_ off.
  const Boolean was = loading_;
  loading_ = true;
  PlotListBox->clear();
  for (const CurveListEntry& e : session_->List)
    PlotListBox->addItem(QStringFromCp1252(e.curve ? PointSetListText(*e.curve) : ""));
  aPlotLinePtr = session_->List.empty() ? nullptr : session_->List.back().curve;
  SetPlotLineInfo();
  if (const int n = PlotListBox->count(); n > 0) {
    PlotListBox->setCurrentRow(n - 1);
    PlotListBox->item(n - 1)->setSelected(true);
  }
  loading_ = was;
}

void TModPlot3DDlg::SetPlotLineInfo() {
  const PlotInfoRec* c = aPlotLinePtr;
  if (!c) return;
  const Boolean was = loading_;
  loading_ = true;
  // A value no item shows leaves the box without a choice; the apply keeps it.
  auto show = [](TOwnerDrawComboBox* box, SmallInt v) { box->setCurrentIndex(v >= 0 && v < box->count() ? v : -1); };
  show(LineBox, c->LineNo);
  show(ColorBox, c->ColorNo);
  show(SymbolBox, c->SymbolNo);
  SizeTrack->setValue(c->SymbolSize);
  ShowEveryTag = c->SymbolShowEvery;
  ShowSymbolEdit->setText(QString::number(ShowEveryTag));
  SymbolBox->update();
  loading_ = was;
}

// ---- the curve list ----

void TModPlot3DDlg::PlotListBoxClick() {
  if (!session_ || loading_) return;
  // Runs while aPlotLinePtr still names the curve being left, so the controls' values go to that
  // one. Applied after the switch, they would overwrite the newly chosen curve.
  DoApply();
  const int row = PlotListBox->currentRow();
  if (row >= 0 && static_cast<std::size_t>(row) < session_->List.size()) {
    aPlotLinePtr = session_->List[static_cast<std::size_t>(row)].curve;
    SetPlotLineInfo();
  }
  NSelected = static_cast<Integer>(PlotListBox->selectedItems().size());
}

// ---- applying ----

void TModPlot3DDlg::DoApply() {
  if (record_)
    for (auto& t : record_->PlotTextList) t->MarkIt = 0;
  PlotInfoRec* c = aPlotLinePtr;
  if (!c) return;
  // A box without a choice hands back the stored number. A curve with ColorNo 20 has no item among
  // the sixteen, so the box stands at -1 and 20 survives the apply.
  auto take = [](SmallInt stored, const TOwnerDrawComboBox* box) {
    return box->currentIndex() >= 0 ? static_cast<SmallInt>(box->currentIndex()) : stored;
  };
  PointSetLook look;
  look.LineNo = take(c->LineNo, LineBox);
  look.ColorNo = take(c->ColorNo, ColorBox);
  look.SymbolNo = take(c->SymbolNo, SymbolBox);
  look.SymbolSize = static_cast<SmallInt>(SizeTrack->value());
  // The kept number counts, not the text in the edit; typed text gets here through
  // ShowSymbolEditExit when the edit is left or Enter is pressed.
  look.SymbolShowEvery = static_cast<SmallInt>(ShowEveryTag);
  std::vector<Boolean> selected;
  // Row flags are gathered from two selected rows up. For fewer the vector goes over empty and
  // only the current curve is named.
  if (NSelected >= 2)
    for (int row = 0; row < PlotListBox->count(); ++row) selected.push_back(PlotListBox->item(row)->isSelected());
  ApplyPointSetLook(PlotWork.PlotWInfo.FirstPlotInfo, *c, look, selected);
  Repaint();
}

void TModPlot3DDlg::ApplyClick() { DoApply(); }

// ---- Show every ----

void TModPlot3DDlg::SpinShowDownClick() {
  ShowEveryTag = ShowEveryStep(ShowEveryTag, false, 0);
  ShowSymbolEdit->setText(QString::number(ShowEveryTag));
}

// The step needs the curve's point count, so without a curve the number stays. Like its neighbours
// this changes ShowEveryTag alone; the curve takes it at the next DoApply.
void TModPlot3DDlg::SpinShowUpClick() {
  if (aPlotLinePtr) ShowEveryTag = ShowEveryStep(ShowEveryTag, true, aPlotLinePtr->NPts);
  ShowSymbolEdit->setText(QString::number(ShowEveryTag));
}

void TModPlot3DDlg::ShowSymbolEditExit() {
  if (!aPlotLinePtr) return;
  ShowEveryTag = ShowEveryTyped(Cp1252FromQString(ShowSymbolEdit->text().trimmed()), ShowEveryTag, aPlotLinePtr->NPts);
  ShowSymbolEdit->setText(QString::number(ShowEveryTag));
}

// ---- deleting ----

void TModPlot3DDlg::DeleteClick() {
  if (!session_ || session_->List.empty()) return;
  // The session deletes by its own flags, so the list's selection is copied to it first; an entry
  // without a row counts as not selected.
  for (std::size_t i = 0; i < session_->List.size(); ++i)
    session_->List[i].selected = i < static_cast<std::size_t>(PlotListBox->count()) &&
                                 PlotListBox->item(static_cast<int>(i))->isSelected();
  // The YScale of a point set marks it as one: no axis check.
  OnRecord([this](MultiplePlotRec&) { session_->DeleteSelected(false); });
  // Texts can go with their curves, so the pointers to selected texts are dropped before anything
  // uses them again.
  PlotWork.SelectedText = PlotWork.FirstSelectedText = nullptr;
  inActivate = true;
  FillPlotListBox();
  inActivate = false;
  NSelected = static_cast<Integer>(PlotListBox->selectedItems().size());
  Repaint();
}

// ---- OK and Cancel ----

void TModPlot3DDlg::Finish() {
  if (finished_) return;
  // Set before the work, so the later call from the destructor finds the edit ended and does not
  // commit twice.
  finished_ = true;
  if (!session_) return;
  // Deleted curves and texts go; the undo copies hold the plot of activation.
  session_->Commit();
  session_.reset();
  PlotWork.UndoType |= UPlotText | UPlotObjects | UPlotPlots;
  if (TPlotForm* form = PlotForm(); form && record_) form->MPRFreshen(plotIndex_);
  Repaint();
}

void TModPlot3DDlg::OKBtnClick() {
  if (finished_) return;
  // Comes before any change: a title that is refused leaves the dialog open with nothing applied.
  // The name read here is thrown away, as FinishModifiedPlot gets the edit itself.
  if (std::string name; !StorableFieldText(TitleEdit, "The plot name", name)) return;
  DoApply();
  Finish();
  TPlotForm* form = PlotForm();
  if (!FinishModifiedPlot(form, plotIndex_, record_, TitleEdit)) {
    accept();
    return;
  }
  if (form) form->MPRFreshen(plotIndex_);
  Repaint();
  accept();
}

void TModPlot3DDlg::reject() {
  Finish();
  TDlgForm::reject();
}

void ShowModifyPlot3DDialog(QWidget* parent) {
  TPlotForm* form = PlotForm();
  if (!form || CurrentPlotNo < 1 || CurrentPlotNo > static_cast<Integer>(PlotList.size())) return;
  TModPlot3DDlg dialog(parent);
  dialog.FormActivate();
  ModalDialogs().Execute(dialog);
}
