// Activation, deactivation and closing of the Plot window.
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QShowEvent>
#include <QTabBar>
#include <QToolButton>
#include <algorithm>

#include "plots/PlotWindowState.h"
#include "plots/ui/TPlotForm.h"

// Keeps the active window and the current plot number in step with the window the user works in.
// showEvent hooks FormActivate and FormDeactivate to the window's activation; activating selects
// the plot's tab, loads the plot and then sets the colours and the zoom button from what was
// loaded. Deactivating and closing both call MPRFreshen for the plot the working copy holds.
// ActiveChildWindow is cleared only if it points to this form.
void TPlotForm::FormActivate() {
  ActiveChildWindow = this;
  // The plot the working copy holds; the current plot number without one.
  const Integer n = PlotWork.Lists && PlotWork.PlotWindowNo > 0 ? PlotWork.PlotWindowNo : CurrentPlotNo;
  CurrentPlotNo = n;
  if (n < 1 || n > static_cast<Integer>(PlotList.size()) || n > tabs_->count()) return;
  // changing_ is up only while the index is set. The load comes from the explicit call below, so
  // it also happens when the tab was already current and Qt reports no change.
  changing_ = true;
  tabs_->setCurrentIndex(static_cast<int>(n - 1));
  changing_ = false;
  // Loads the plot again and follows its tables.
  PlotTabControlChange();
  // The plot keeps the resolution of the screen it was last shown on.
  PlotWork.PlotWInfo.XDotsinInch = static_cast<SmallInt>(XDotsInInch);
  PlotWork.PlotWInfo.YDotsinInch = static_cast<SmallInt>(YDotsInInch);
  const PlotWInfoRec& w = PlotWork.PlotWInfo;
  QPalette palette = scroll_->viewport()->palette();
  palette.setColor(QPalette::Window, w.PlotWindowBackgroundColor != 0 ? QColor(Qt::white)
                                                                     : this->palette().color(QPalette::Button));
  scroll_->viewport()->setPalette(palette);
  scroll_->viewport()->setAutoFillBackground(true);
  isPolarPlot = w.FirstPlotInfo && w.FirstPlotInfo->PlotType == PolarPlot;
  if (auto* zoom = toolBar_->findChild<QToolButton*>("ZoomBtn")) zoom->setEnabled(!isPolarPlot);
}

// Pulls a panel back inside the client area. With x 300, a panel 97 wide and a client 350 wide,
// left becomes 350 - 97 = 253. A panel larger than the client ends at 0, so its top left corner
// stays visible.
QPoint TPlotForm::PlaceInsideClient(QPoint at, QSize panel, QSize client) {
  int left = std::max(0, at.x()), top = std::max(0, at.y());
  if (left + panel.width() > client.width()) left = std::max(0, client.width() - panel.width());
  if (top + panel.height() > client.height()) top = std::max(0, client.height() - panel.height());
  return {left, top};
}

void TPlotForm::FormDeactivate() {
  if (PlotWork.Lists && PlotWork.PlotWindowNo > 0) MPRFreshen(PlotWork.PlotWindowNo);
  if (QWidget* view = scroll_->widget()) view->setCursor(Qt::ArrowCursor);
  if (ActiveChildWindow == this) ActiveChildWindow = nullptr;
}

void TPlotForm::showEvent(QShowEvent* event) {
  TGForm::showEvent(event);
  HookActivation([this] { FormActivate(); }, [this] { FormDeactivate(); });
}

void TPlotForm::closeEvent(QCloseEvent* event) {
  if (PlotWork.Lists && PlotWork.PlotWindowNo > 0) MPRFreshen(PlotWork.PlotWindowNo);
  // Taken before the base class handles the close, so the test below speaks of the state the close
  // began with.
  const Boolean wasActive = ActiveChildWindow == this;
  TGForm::closeEvent(event);  // refused: the window hides (a floating one docks)
  if (!wasActive || IsVisible) return;
  ActiveChildWindow = nullptr;
  if (QMdiSubWindow* sub = SubWindow())
    if (QMdiArea* area = sub->mdiArea()) area->activateNextSubWindow();
}
