// The Plot window becoming active, losing activation and being closed: the
// working copy goes back into its plot each time it leaves, and comes back
// from the plot list each time the window is activated.
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QToolButton>

#include "support/PlotWindowProgram.h"
#include "uikit/WindowHost.h"

namespace {

class PlotWindowActivation : public PlotWindowProgram {
 protected:
  QTabBar* Tabs() const { return form_->findChild<QTabBar*>("PlotTabControl"); }
  QToolButton* Zoom() const { return form_->findChild<QToolButton*>("ZoomBtn"); }
};

TEST_F(PlotWindowActivation, WithoutPlotsActivationSelectsAndLoadsNothing) {
  form_->Show();
  ActiveChildWindow = nullptr;
  form_->FormActivate();
  EXPECT_EQ(ActiveChildWindow, form_);
  EXPECT_EQ(Tabs()->count(), 0);
  EXPECT_EQ(PlotWork.Lists, nullptr);
  form_->FormDeactivate();
  EXPECT_EQ(ActiveChildWindow, nullptr);
}

// Closing only hides the window, and what the working copy held but had not
// stored yet is in the plot when the window comes back.
TEST_F(PlotWindowActivation, ClosingStoresTheWorkingCopyAndOnlyHides) {
  AddLinePlot(100);
  AddLinePlot(200);
  ASSERT_NO_FATAL_FAILURE(ShowPlots());
  form_->SelectTab(1);
  PlotWork.PlotWInfo.Description = "not stored yet";
  ActiveChildWindow = form_;
  form_->close();
  EXPECT_FALSE(form_->IsVisible);
  EXPECT_NE(PlotForm(), nullptr);  // still there
  EXPECT_EQ(PlotList[1]->PlotWInfo.Description.str(), "not stored yet");
  EXPECT_NE(ActiveChildWindow, form_);

  form_->Show();
  form_->FormActivate();
  EXPECT_EQ(Tabs()->currentIndex(), 1);
  EXPECT_EQ(PlotWork.Lists, PlotList[1].get());
  EXPECT_EQ(PlotWork.PlotWInfo.Description.str(), "not stored yet");
}

// Activation shows the plot list's state of the plot shown (another part may
// have changed it), and a polar plot has no zoom selection.
TEST_F(PlotWindowActivation, ActivationReloadsThePlotShownAndDisablesZoomForAPolarPlot) {
  AddLinePlot(100);
  MultiplePlotRec& polar = AddLinePlot(100);
  polar.PlotWInfo.FirstPlotInfo->PlotType = PolarPlot;
  ASSERT_NO_FATAL_FAILURE(ShowPlots());
  struct Case {
    int tab;
    bool polar;
  };
  for (const Case c : {Case{1, true}, Case{0, false}, Case{1, true}}) {
    form_->SelectTab(c.tab);
    PlotList[static_cast<std::size_t>(c.tab)]->PlotWInfo.TabColor = static_cast<TColor>(0x123400 + c.tab);
    form_->FormActivate();
    EXPECT_EQ(CurrentPlotNo, c.tab + 1);
    EXPECT_EQ(PlotWork.PlotWInfo.TabColor, static_cast<TColor>(0x123400 + c.tab));
    EXPECT_EQ(form_->isPolarPlot, c.polar);
    EXPECT_EQ(Zoom()->isEnabled(), !c.polar) << c.tab;
  }
}

// Through the main window: another child becoming active stores the working
// copy; the Plot window becoming active again loads it.
TEST_F(PlotWindowActivation, AnotherChildBecomingActiveStoresTheWorkingCopy) {
  AddLinePlot(100);
  ASSERT_NO_FATAL_FAILURE(ShowPlots());
  TWindowHost* host = WindowHost();
  ASSERT_NE(host, nullptr);
  host->ShowChildOnTop(form_);
  QMdiArea* area = host->MdiArea();
  ASSERT_NE(area, nullptr);
  area->setActiveSubWindow(form_->SubWindow());
  PlotWork.PlotWInfo.Description = "edited";
  equations->Show();
  area->setActiveSubWindow(equations->SubWindow());
  EXPECT_EQ(PlotList[0]->PlotWInfo.Description.str(), "edited");
  EXPECT_NE(ActiveChildWindow, form_);

  PlotList[0]->PlotWInfo.Description = "changed elsewhere";
  area->setActiveSubWindow(form_->SubWindow());
  EXPECT_EQ(ActiveChildWindow, form_);
  EXPECT_EQ(PlotWork.PlotWInfo.Description.str(), "changed elsewhere");
}

TEST(PlotWindowPanels, AStoredPanelIsBroughtIntoTheClientArea) {
  struct Case {
    QPoint at;
    QSize client;
    QPoint shown;
  };
  const QSize panel(120, 40);
  const Case cases[] = {
      {{-20, 5000}, {800, 600}, {0, 560}},   // left edge, bottom on the client's edge
      {{30, 40}, {800, 600}, {30, 40}},      // inside: kept
      {{750, -5}, {800, 600}, {680, 0}},     // right edge
      {{10, 10}, {100, 30}, {0, 0}},         // a client smaller than the panel: its corner
  };
  for (const Case& c : cases)
    EXPECT_EQ(TPlotForm::PlaceInsideClient(c.at, panel, c.client), c.shown) << c.at.x() << "," << c.at.y();
}

}  // namespace
