#include "plots/ui/TPlotForm.h"

#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "core/DisplayNames.h"
#include "core/Messages.h"
#include "core/TextUtils.h"
#include "plots/drawing/PlotDisplay.h"
#include "plots/ui/QtPlotCanvas.h"
#include "platform/CodePage1252.h"
#include "shell/ShellState.h"
#include "windows/PlotHotWire.h"
#include "uikit/QtConversions.h"

namespace {

constexpr Integer PlotHelpContext = 7;
constexpr int ToolBarWidth = 58, ToolBarHeight = 139;

TPlotForm* ThePlotForm = nullptr;

QString Q(const std::string& cp1252) { return QStringFromCp1252(cp1252); }

// Tabs drawn in their plot's colour.
class TPlotTabBar : public QTabBar {
 public:
  using QTabBar::QTabBar;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    for (int i = 0; i < count(); ++i) {
      QRect r = tabRect(i);
      if (r.height() > 20) r.setBottom(r.bottom() - 1);
      const TColor color =
          i < static_cast<int>(PlotList.size()) && PlotList[static_cast<std::size_t>(i)]
              ? PlotList[static_cast<std::size_t>(i)]->PlotWInfo.TabColor
              : PlotTabButtonFace;
      p.fillRect(r, TQtPlotCanvas::ColorOf(color));
      p.setPen(i == currentIndex() ? palette().color(QPalette::Highlight) : palette().color(QPalette::Mid));
      p.drawRect(r.adjusted(0, 0, -1, 0));
      p.setPen(palette().color(QPalette::ButtonText));
      const QString text = tabText(i);
      const int w = fontMetrics().horizontalAdvance(text);
      p.drawText(QPoint(r.left() + (r.width() - w) / 2, r.top() + 3 + fontMetrics().ascent()), text);
    }
  }
};

}  // namespace

// The area the current plot is drawn on.
class TPlotView : public QWidget {
 public:
  explicit TPlotView(TPlotForm* form) : QWidget(form), form_(form) {
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

  // Draws the working copy; scale > 1 for pictures finer than the screen.
  // True when the pass moved the plot and a full redraw is wanted.
  static Boolean Draw(QPainter& painter, Boolean raster, const QRect& client, Extended scale, Boolean picture) {
    PlotDrawContext context;
    context.DeviceScale = scale;
    context.CopyingPicture = picture;
    return Draw(painter, raster, client, context);
  }
  static Boolean Draw(QPainter& painter, Boolean raster, const QRect& client, const PlotDrawContext& context) {
    TQtPlotCanvas canvas(painter, raster);
    PlotPass pass(canvas, context);
    PlotWorkingCopy& w = PlotWork;
    w.H0 = w.PlotWInfo.PlotClipRect.Left;
    w.VMax = w.PlotWInfo.PlotClipRect.Top;
    w.HMax = w.PlotWInfo.PlotClipRect.Right;
    w.V0 = w.PlotWInfo.PlotClipRect.Bottom;
    const PlotInfoRec* first = w.PlotWInfo.FirstPlotInfo;
    // A polar plot's area is a square.
    if (first && first->PlotType == PolarPlot) w.V0 = static_cast<SmallInt>(w.HMax + w.VMax - w.H0);
    pass.H0 = w.H0;
    pass.HMax = w.HMax;
    pass.V0 = w.V0;
    pass.VMax = w.VMax;
    // A picture shows the plot where it is; only the window moves it.
    if (!context.CopyingPicture) pass.MovePlotDown = [](Integer dy) { MovePlot(0, dy); };
    DisplayPlot(pass, w.PlotWInfo, w.Lists, {client.left(), client.top(), client.right() + 1, client.bottom() + 1});
    return pass.ForceRedraw;
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter p(this);
    if (!PlotWork.Lists || form_->TabCount() == 0 || !PlotWork.PlotWInfo.FirstPlotInfo) {
      p.fillRect(event->rect(), palette().color(QPalette::Button));
      // A window without a plot to show closes itself.
      if (form_->IsVisible) QTimer::singleShot(0, form_, [form = form_] { form->Hide(); });
      return;
    }
    if (Draw(p, true, rect(), 1, false)) QTimer::singleShot(0, this, [this] { update(); });
  }

 private:
  TPlotForm* form_;
};

TPlotForm* PlotForm() { return ThePlotForm; }

Boolean DrawPlotWorkingCopy(QPainter& painter, Boolean raster, const QRect& client, const PlotDrawContext& context) {
  return TPlotView::Draw(painter, raster, client, context);
}

void ClosePlotWindow() {
  if (ThePlotForm) ThePlotForm->DisposeAll();
}

TPlotForm::TPlotForm(QWidget* mainWindow) : TGForm(mainWindow, PlotWindowNo) {
  ThePlotForm = this;
  setObjectName("PlotForm");
  setProperty("HelpContext", PlotHelpContext);
  HasTitleButton = true;
  // The tab strip lies over the top of the drawing area, as stored plot
  // coordinates count it in.
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName("PlotScroll");
  scroll_->setWidgetResizable(false);
  scroll_->setFrameShape(QFrame::NoFrame);
  view_ = new TPlotView(this);
  view_->setObjectName("PlotView");
  scroll_->setWidget(view_);
  tabs_ = new TPlotTabBar(this);
  tabs_->setObjectName("PlotTabControl");
  tabs_->setMovable(true);
  tabs_->setExpanding(false);
  tabs_->setDrawBase(false);
  tabs_->addTab("Plot 1");
  PlotTabControlHeight = tabs_->sizeHint().height();
  tabs_->removeTab(0);
  tabs_->raise();

  toolBar_ = new QFrame(view_);
  toolBar_->setObjectName("ToolBar");
  toolBar_->setFrameShape(QFrame::Panel);
  toolBar_->setFrameShadow(QFrame::Raised);
  toolBar_->setAutoFillBackground(true);
  toolBar_->setFixedSize(ToolBarWidth, ToolBarHeight);
  auto* close = new QToolButton(toolBar_);
  close->setObjectName("CloseToolBar");
  close->setText(QString::fromUtf8("\u00D7"));
  close->setAutoRaise(true);
  close->setGeometry(42, 2, 14, 14);
  connect(close, &QToolButton::clicked, this, [this] {
    toolBar_->hide();
    PlotWork.PlotWInfo.ShowToolBar = false;
    MPRFreshen(CurrentPlotNo);
  });
  struct ToolButton {
    const char* name;
    const char* hint;
    int left, top;
    const char* face;
  };
  static const ToolButton buttons[] = {
      {"TextButton", "Add text", 5, 19, "T"},
      {"lineButton", "Add line", 30, 19, "/"},
      {"BoxButton", "Add rectangle ", 5, 42, "\u25AD"},
      {"CircleButton", "Add ellipse", 30, 42, "\u25EF"},
      {"PolylineButton", "Add polyline.  Terminate with a double-click", 5, 65, "\u2227"},
      {"polygonButton", "Add polygon.  Terminate by clicking on the first point", 30, 65, "\u25B3"},
      {"AlignButton", "Align", 5, 88, "\u2261"},
      {"CrossHairsButton", "Crosshairs", 30, 88, "+"},
      {"MovePlotButton", "Move Plot", 5, 111, "\u2725"},
      {"ZoomBtn", "Zoom Selection", 30, 111, "\u2315"},
  };
  for (const ToolButton& b : buttons) {
    auto* button = new QToolButton(toolBar_);
    button->setObjectName(b.name);
    button->setToolTip(QString::fromUtf8(b.hint));
    button->setText(QString::fromUtf8(b.face));
    button->setGeometry(b.left, b.top, 23, 23);
    const std::string hint = TrimText(b.hint);
    connect(button, &QToolButton::clicked, this, [hint = hint.substr(0, hint.find('.'))] {
      ReportNotAvailableYet(hint);
    });
  }
  toolBar_->hide();

  connect(tabs_, &QTabBar::currentChanged, this, [this](int index) { TabChanged(index); });
  connect(tabs_, &QTabBar::tabMoved, this, [this](int from, int to) { TabMoved(from, to); });
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const double px = screen->physicalDotsPerInchX(), py = screen->physicalDotsPerInchY();
    const double lx = screen->logicalDotsPerInchX(), ly = screen->logicalDotsPerInchY();
    if (px > 0 && lx > 0) FudgeH = px / lx;
    if (py > 0 && ly > 0) FudgeV = py / ly;
    if (px > 0) XDotsInInch = static_cast<Integer>(std::lround(px));
    if (py > 0) YDotsInInch = static_cast<Integer>(std::lround(py));
  }
  setWindowTitle(Q(GetMessageText(559) + "0"));
  resize(ActiveFormatInfo.PlotWidth + ActiveFormatInfo.PlotLeft + 70,
         ActiveFormatInfo.PlotHeight + ActiveFormatInfo.PlotTop + 60);
}

TPlotForm::~TPlotForm() {
  if (ThePlotForm == this) ThePlotForm = nullptr;
}

Integer TPlotForm::TabCount() const { return tabs_->count(); }

std::vector<std::string> TPlotForm::TabCaptions() const {
  std::vector<std::string> captions;
  for (int i = 0; i < tabs_->count(); ++i) captions.push_back(Cp1252FromQString(tabs_->tabText(i)));
  return captions;
}

void TPlotForm::SelectTab(Integer index) {
  if (index < 0 || index >= tabs_->count()) return;
  if (tabs_->currentIndex() == index)
    PlotTabControlChange();
  else
    tabs_->setCurrentIndex(static_cast<int>(index));
}

PlotWindowCapture TPlotForm::Capture() const {
  PlotWindowCapture c;
  c.ToolBarVisible = !toolBar_->isHidden();
  c.ToolBarLeft = static_cast<SmallInt>(toolBar_->x());
  c.ToolBarTop = static_cast<SmallInt>(toolBar_->y());
  c.WindowHeight = static_cast<SmallInt>(std::clamp(height(), 0, 32767));
  c.WindowWidth = static_cast<SmallInt>(std::clamp(width(), 0, 32767));
  return c;
}

void TPlotForm::MPRFreshen(Integer n) {
  const std::string caption = n >= 1 && n <= tabs_->count() ? Cp1252FromQString(tabs_->tabText(n - 1)) : "";
  ::MPRFreshen(n, tabs_->count(), caption, Capture());
}

MultiplePlotRec* TPlotForm::CreateMPRPtr() {
  MultiplePlotRec* rec = ::CreateMPRPtr(MakePolarPlot);
  changing_ = true;
  tabs_->addTab(Q(rec->UserCaption.str()));
  changing_ = false;
  return rec;
}

void TPlotForm::TabChanged(int index) {
  if (changing_) return;
  // The outgoing plot is stored before the incoming one is loaded.
  if (shownIndex_ >= 0 && shownIndex_ < tabs_->count()) MPRFreshen(shownIndex_ + 1);
  PlotTabControlChange();
}

void TPlotForm::PlotTabControlChange() {
  if (tabs_->count() == 0) return;
  if (tabs_->currentIndex() < 0) {
    changing_ = true;
    tabs_->setCurrentIndex(0);
    changing_ = false;
  }
  const int index = tabs_->currentIndex();
  if (!LoadPlotWorkingCopy(index + 1)) return;
  shownIndex_ = index;
  const PlotWInfoRec& w = PlotWork.PlotWInfo;
  SetCaption(PlotWork.UserCaption.str());
  // A distributable program shows no tab hints.
  for (int i = 0; i < tabs_->count() && i < static_cast<int>(PlotList.size()); ++i)
    tabs_->setTabToolTip(i, RunningDistributable ? QString() : Q(PlotTabHint(*PlotList[static_cast<std::size_t>(i)])));
  view_->resize(std::max<int>(w.PlotWindowWidth, PlotWork.HMax + 100),
                std::max<int>(w.PlotWindowHeight, PlotWork.V0 + 75));
  toolBar_->move(w.ToolBar_Left, w.ToolBar_Top);
  toolBar_->setVisible(w.ShowToolBar);
  PlaceToolBar();
  const PlotInfoRec* first = w.FirstPlotInfo;
  if (!first || first->PlotType != Plot3D) CheckHotWire();
  SInvalidate();
}

void TPlotForm::CheckHotWire() {
  if (!PlotWork.Lists || tabs_->count() == 0) return;
  const CheckHotWireResult result = ::CheckHotWire(PlotWork, false);
  if (result.Changed) {
    PlotWork.UndoType = 0;  // what the undo copy held no longer applies
    MPRFreshen(CurrentPlotNo);
  }
  if (result.Changed || result.TextsChanged) SInvalidate();
}

void TPlotForm::TabMoved(int from, int to) {
  MovePlotInList(from + 1, to + 1);
  if (shownIndex_ == from) {
    shownIndex_ = to;
  } else if (shownIndex_ >= 0) {
    if (from < shownIndex_ && to >= shownIndex_) --shownIndex_;
    else if (from > shownIndex_ && to <= shownIndex_) ++shownIndex_;
  }
  CurrentPlotNo = shownIndex_ + 1;
  PlotWork.PlotWindowNo = CurrentPlotNo;
  tabs_->update();
}

void TPlotForm::SetCaption(const std::string& caption) {
  setWindowTitle(Q(caption.empty() ? GetMessageText(559) + std::to_string(CurrentPlotNo) : caption));
}

void TPlotForm::DisposePlot(Integer n) {
  if (n < 1 || n > tabs_->count()) return;
  const bool current = n - 1 == shownIndex_;
  if (current) ClearPlotWorkingCopy();
  DeletePlot(n);
  changing_ = true;
  tabs_->removeTab(static_cast<int>(n - 1));
  changing_ = false;
  shownIndex_ = -1;
  if (tabs_->count() > 0) {
    changing_ = true;
    tabs_->setCurrentIndex(0);
    changing_ = false;
    PlotTabControlChange();
  } else {
    ClearPlotWorkingCopy();
    Hide();
  }
}

void TPlotForm::DisposeAll() {
  ClearPlotWorkingCopy();
  shownIndex_ = -1;
  changing_ = true;
  while (tabs_->count() > 0) tabs_->removeTab(tabs_->count() - 1);
  changing_ = false;
  toolBar_->hide();
  Hide();
}

void TPlotForm::RebuildTabs(Integer current) {
  DisposeAll();
  changing_ = true;
  for (const auto& rec : PlotList) tabs_->addTab(Q(rec ? rec->UserCaption.str() : std::string()));
  changing_ = false;
  if (PlotList.empty()) return;
  const Integer n = current >= 1 && current <= static_cast<Integer>(PlotList.size()) ? current : 1;
  changing_ = true;
  tabs_->setCurrentIndex(static_cast<int>(n - 1));
  changing_ = false;
  PlotTabControlChange();
}

Boolean TPlotForm::Has3DPoints() const {
  for (const PlotInfoRec* c = PlotWork.PlotWInfo.FirstPlotInfo; c; c = c->next)
    if (c->PlotType == Plot3D && c->YScale == 2) return true;
  return false;
}

void TPlotForm::PlaceToolBar() {
  if (toolBar_->isHidden()) return;
  const QSize area = view_->size();
  int left = std::max(0, toolBar_->x()), top = std::max(0, toolBar_->y());
  if (left + toolBar_->width() >= area.width()) left = area.width() - toolBar_->width();
  if (top + toolBar_->height() >= area.height()) top = area.height() - toolBar_->height();
  toolBar_->move(std::max(0, left), std::max(0, top));
  toolBar_->raise();
}

Boolean TPlotForm::ToolBarShown() const { return !toolBar_->isHidden(); }

void TPlotForm::ToggleToolBar() {
  if (!toolBar_->isHidden()) {
    toolBar_->hide();
  } else {
    toolBar_->show();
    PlaceToolBar();
  }
  PlotWork.PlotWInfo.ShowToolBar = !toolBar_->isHidden();
  MPRFreshen(CurrentPlotNo);
}

void TPlotForm::SInvalidate() { view_->update(); }

void TPlotForm::resizeEvent(QResizeEvent* event) {
  TGForm::resizeEvent(event);
  scroll_->setGeometry(rect());
  tabs_->setGeometry(0, 0, width(), static_cast<int>(PlotTabControlHeight));
  tabs_->raise();
}

QImage TPlotForm::Picture(Extended scale) {
  const QSize size(static_cast<int>(view_->width() * scale), static_cast<int>(view_->height() * scale));
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  if (!PlotWork.Lists) return image;
  QPainter p(&image);
  p.scale(static_cast<double>(scale), static_cast<double>(scale));
  TPlotView::Draw(p, true, QRect(QPoint(0, 0), view_->size()), 1, false);
  return image;
}
