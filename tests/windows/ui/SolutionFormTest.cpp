// The Solution window offscreen after a solve of a small model: caption and
// tabs, the column layout at two widths, selection by the mouse, the copy to
// the clipboard and printing to PDF.
#include <gtest/gtest.h>

#include "core/ScopedValue.h"
#include "uikit/PrintEngine.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyleOptionTitleBar>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QAbstractScrollArea>
#include <QTabBar>
#include <cstdio>
#include <memory>
#include <set>

#include "analysis/AnalysisResults.h"
#include "core/Settings.h"
#include "core/Ticks.h"
#include "shell/ShellState.h"
#include "solver/SolverTestSupport.h"
#include "support/PaintCounter.h"
#include "support/RecordingUi.h"
#include "support/TempFolder.h"
#include "windows/SolutionLayout.h"
#include "windows/ui/TSolutionForm.h"

namespace {

class SolutionForm : public ::testing::Test {
 protected:
  void SetUp() override {
    heldFormat_ = ActiveFormatInfo;
    ActiveFormatInfo.ShowLocal = false;
    ActiveFormatInfo.AutoCheckUnits = false;
    DoingUncertainty = false;
    SetTickSource([this] { return now_; });
    solvertest::StartModel();
    solvertest::CompileModel({"alpha = 2", "beta = 3*alpha", "gamma = alpha + beta", "delta = 4"});
    ASSERT_EQ(ErrorNo, 0) << ErrorText.str();
    solvertest::SolveModel();
    ASSERT_EQ(ErrorNo, 0) << ErrorText.str();
    solvertest::Var("alpha")->Units = "m";
    form = std::make_unique<TSolutionForm>(nullptr);
    form->resize(600, 300);
    form->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    form.reset();
    solvertest::EndModel();
    SetTickSource({});
    ActiveFormatInfo = heldFormat_;
  }

  // Lays the listing out once more at the form's current size.
  void Paint() {
    form->Viewport()->repaint();
    form->Viewport()->grab();
  }

  std::vector<VariableRec*> Entries() {
    return {solvertest::Var("alpha"), solvertest::Var("beta"), solvertest::Var("gamma"), solvertest::Var("delta")};
  }

  Cardinal now_ = 100000;
  FormatInfoRec heldFormat_;
  std::unique_ptr<TSolutionForm> form;
};

TEST_F(SolutionForm, ShowsTheMainListingUnderItsCaption) {
  EXPECT_EQ(form->windowTitle(), "Solution");
  EXPECT_TRUE(form->VarinSolution());
  Paint();
  for (VariableRec* v : Entries()) EXPECT_FALSE(RectIsEmpty(v->Extras().SolnRect)) << v->Name.str();
  // The tab strip stays hidden while function tabs are off.
  EXPECT_FALSE(form->Panel1->isVisible());

  form->resize(520, 260);
  const QImage shot = form->grab().toImage();
  shot.save("/tmp/solution-form.png");
  EXPECT_FALSE(shot.isNull());
}

TEST_F(SolutionForm, ColumnsFollowTheWindowWidth) {
  form->resize(900, 300);
  Paint();
  Paint();
  std::set<Integer> tops;
  for (VariableRec* v : Entries()) tops.insert(v->Extras().SolnRect.Top);
  EXPECT_EQ(tops.size(), 1u) << "a wide window puts the four entries on one row";

  form->resize(140, 300);
  Paint();
  Paint();
  tops.clear();
  for (VariableRec* v : Entries()) tops.insert(v->Extras().SolnRect.Top);
  EXPECT_EQ(tops.size(), 4u) << "a narrow window gives one entry per line";
}

// New columns are drawn once more over the whole view after a paint of part
// of it; a paint of all of it already shows them everywhere.
TEST_F(SolutionForm, NewColumnsRepaintWhatAPaintLeftOut) {
  Paint();
  QApplication::processEvents();
  PaintCounter count(form->Viewport());
  auto settle = [] {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  };
  // A paint of the view, as the window system asks for it.
  form->State().LastNCols = 0;
  count.paints = 0;
  form->Viewport()->repaint();
  settle();
  EXPECT_EQ(count.paints, 1);
  std::vector<TRect> whole;
  for (VariableRec* v : Entries()) whole.push_back(v->Extras().SolnRect);

  // The same pass over part of the view, or over all of it.
  for (const bool wholeView : {false, true}) {
    form->State().LastNCols = 0;
    QImage image(form->Viewport()->size(), QImage::Format_RGB32);
    {
      QPainter painter(&image);
      form->PaintView(painter, wholeView);
    }
    count.paints = 0;
    settle();
    EXPECT_EQ(count.paints, wholeView ? 0 : 1) << wholeView;
    std::vector<TRect> rects;
    for (VariableRec* v : Entries()) rects.push_back(v->Extras().SolnRect);
    EXPECT_EQ(rects, whole) << wholeView;
  }
}

TEST_F(SolutionForm, ClickSelectsOnlyAfterTheActivationPause) {
  form->FormActivate();
  Paint();
  VariableRec* beta = solvertest::Var("beta");
  const TRect r = beta->Extras().SolnRect;
  const QPoint at((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  auto click = [&] {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(form->Viewport()->mapToGlobal(at)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form->Viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(form->Viewport()->mapToGlobal(at)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form->Viewport(), &release);
  };
  now_ += 50;
  click();
  EXPECT_GT(beta->Extras().Show, 0) << "a press right after activation is ignored";
  now_ += 100;
  click();
  EXPECT_LT(beta->Extras().Show, 0);
  click();
  EXPECT_GT(beta->Extras().Show, 0) << "a second click deselects";
}

// In the main window's area every show of the window activates it with what
// holds then: the caption of the mode, the rectangles forgotten, the tabs
// rebuilt and the click pause counted from the show, whether the area
// activates the window as it shows or the window was activated while hidden.
TEST_F(SolutionForm, EveryShowInTheAreaActivatesWithWhatHoldsThen) {
  QMdiArea area;
  area.resize(800, 600);
  area.show();
  // As the main window, the area's window is the active one.
  area.activateWindow();
  QApplication::processEvents();
  auto* shown = new TSolutionForm(nullptr);  // the area's sub-window owns it
  shown->AttachTo(&area);
  // Another window takes the activation while the Solution window is hidden.
  QMdiSubWindow* other = area.addSubWindow(new QWidget);
  other->show();
  VariableRec* alpha = solvertest::Var("alpha");
  struct Step {
    const char* what;
    bool complex, showLocal, activateHidden;
  } steps[] = {
      {"first show", false, false, false},
      {"complex mode", true, false, false},
      {"functions listed", false, true, false},
      {"activated while hidden", true, false, true},
      {"plain again", false, false, false},
  };
  for (const Step& step : steps) {
    shown->FormHide();
    QApplication::processEvents();
    area.setActiveSubWindow(other);
    if (step.activateHidden) area.setActiveSubWindow(shown->SubWindow());
    ActiveFormatInfo.doComplex = step.complex;
    ActiveFormatInfo.ShowLocal = step.showLocal;
    alpha->SetExtra(&VariableExtrasRec::SolnRect, TRect{1, 1, 50, 15});
    now_ += 500;
    shown->Show();
    EXPECT_EQ(shown->windowTitle().toStdString(), SolutionCaptionText()) << step.what;
    EXPECT_EQ(shown->State().Caption, SolutionCaptionText()) << step.what;
    EXPECT_TRUE(RectIsEmpty(alpha->Extras().SolnRect)) << step.what;
    EXPECT_EQ(shown->ActivateTime, now_) << step.what;
    EXPECT_EQ(shown->TabCaptions(), step.showLocal ? std::vector<std::string>{"Main"} : std::vector<std::string>{})
        << step.what;
    QApplication::processEvents();
  }
  ActiveFormatInfo.doComplex = false;
}

// The caption shows whole in the window's title bar: an out-of-date one, too
// long for the window's width, widens the window within the area (moving it
// left at the area's edge); one that fits leaves the width alone.
TEST_F(SolutionForm, TheCaptionShowsWhole) {
  QMdiArea area;
  area.resize(1200, 600);
  area.show();
  auto* shown = new TSolutionForm(nullptr);  // the area's sub-window owns it
  shown->AttachTo(&area);
  QMdiSubWindow* frame = shown->SubWindow();
  ASSERT_NE(frame, nullptr);
  // At the area's right edge, as the window first opens.
  frame->setGeometry(area.width() - 300, 10, 300, 250);
  // What the title bar shows of the title: the style cuts it to the label's
  // width less its 14 pixels of margin, in the title font made bold.
  const auto cut = [frame] {
    QStyleOptionTitleBar option;
    option.initFrom(frame);
    option.titleBarFlags = frame->windowFlags();
    option.subControls = QStyle::SC_All;
    option.rect = QRect(0, 0, frame->width(), frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, frame));
    const QRect label = frame->style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarLabel, frame);
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.elidedText(frame->windowTitle(), Qt::ElideRight, label.width() - 14) != frame->windowTitle();
  };
  for (const bool outOfDate : {false, true, false}) {
    ScopedValue<Boolean> stale(SolutionOutOfDate, outOfDate);
    const int before = frame->width();
    shown->ShowNewValues();
    QApplication::processEvents();
    EXPECT_EQ(frame->windowTitle().toStdString(), SolutionCaptionText());
    EXPECT_FALSE(cut()) << frame->windowTitle().toStdString() << " in " << frame->width();
    if (!outOfDate) EXPECT_EQ(frame->width(), before);
    EXPECT_LT(frame->geometry().right(), area.width());
    EXPECT_GE(frame->x(), 0);
  }
}

TEST_F(SolutionForm, CopyPutsTextAndPicturesOnTheClipboard) {
  Paint();
  form->CopytoClip();
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  const QString text = mime->text();
  EXPECT_TRUE(text.contains("alpha=2 [m]\r\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("beta=6")) << text.toStdString();
  EXPECT_TRUE(text.contains("delta=4")) << text.toStdString();
  ASSERT_TRUE(mime->hasFormat("image/svg+xml"));
  const QByteArray svg = mime->data("image/svg+xml");
  EXPECT_TRUE(svg.contains("Solution window"));
  EXPECT_TRUE(mime->hasImage());
  EXPECT_FALSE(form->State().toClip);

  // With Ctrl held the text goes alone.
  RecordingUi keys;
  keys.ctrl = true;
  ScopedUiHost held{keys};
  form->CopytoClip();
  mime = QApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  EXPECT_TRUE(mime->text().contains("beta=6"));
  EXPECT_FALSE(mime->hasFormat("image/svg+xml"));
  EXPECT_FALSE(mime->hasImage());
}

// A long solution: the first paint lays out only the entries in view; the
// entry at the end is laid out once scrolled to, and a click there selects it.
TEST_F(SolutionForm, LongListingIsLaidOutWhereItIsScrolledTo) {
  solvertest::EndModel();
  solvertest::StartModel();
  std::vector<std::string> lines;
  for (int i = 1; i <= 600; ++i) lines.push_back("v" + std::to_string(i) + " = " + std::to_string(i));
  solvertest::CompileModel(lines);
  ASSERT_EQ(ErrorNo, 0) << ErrorText.str();
  solvertest::SolveModel();
  ASSERT_EQ(ErrorNo, 0) << ErrorText.str();
  form->FormActivate();
  Paint();
  Paint();
  VariableRec* first = MainBlock->Variable[MainBlock->AlphaVar[1]];
  VariableRec* last = MainBlock->Variable[MainBlock->AlphaVar[MainBlock->NAlphaVar]];
  EXPECT_FALSE(RectIsEmpty(first->Extras().SolnRect));
  EXPECT_TRUE(RectIsEmpty(last->Extras().SolnRect)) << "an entry out of view is not laid out";

  QScrollBar* bar = form->View()->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  bar->setValue(bar->maximum());
  Paint();
  EXPECT_EQ(bar->value(), bar->maximum()) << "the scroll range stays what the first pass gave";
  ASSERT_FALSE(RectIsEmpty(last->Extras().SolnRect));
  const TRect r = last->Extras().SolnRect;
  const QPoint at((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2 - bar->value());
  now_ += 1000;
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(form->Viewport()->mapToGlobal(at)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form->Viewport(), &press);
  EXPECT_LT(last->Extras().Show, 0);
  EXPECT_GT(first->Extras().Show, 0);
}

TEST_F(SolutionForm, PrintWritesAPdf) {
  Paint();
  TempFolder dir;
  const std::string path = dir.Path("solution.pdf");
  ASSERT_TRUE(PrintJobToPdf(path, "t", [&](TQtPrintTarget&) { form->Print(0); }));
  QFile f(QString::fromStdString(path));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF"));
  EXPECT_GT(bytes.size(), 1000);
  EXPECT_FALSE(form->State().Printing);
  EXPECT_EQ(form->State().PRatio, 1);
}

}  // namespace
