// What a double click (or a right press) on the plot opens: the text
// dialog, an object's menu, the axis or plot dialog, or the tool bar.
#include <QMenu>
#include <QScrollArea>
#include <QToolButton>

#include "plots/PlotDrags.h"
#include "plots/PlotHitTests.h"
#include "plots/PlotUndo.h"
#include "plots/PlotWindowState.h"
#include "plots/ui/TModAxisDlg.h"
#include "plots/ui/TModPlot.h"
#include "plots/ui/TPlotForm.h"
#include "plots/ui/TPlotTextDlg.h"

namespace {

// Left and top borders belong to the area, right and bottom ones do not, so strips that share a
// border never both claim a point. With H0 = 100, x = 99 can fall in the left axis strip and x =
// 100 cannot.
Boolean In(Integer left, Integer top, Integer right, Integer bottom, TPoint p) {
  return p.X >= left && p.X < right && p.Y >= top && p.Y < bottom;
}

Boolean InCircle(TPoint p, Extended cx, Extended cy, Extended r) {
  const Extended dx = p.X - cx, dy = p.Y - cy;
  return dx * dx + dy * dy <= r * r;
}

}  // namespace

// Works from lastClickPt_, which RightPress sets just before calling. Stale selection is dropped
// first, then texts, objects, axes and plot are tried in that order, and the first that applies
// ends the call. With the tool bar hidden, texts and objects are passed over.
void TPlotForm::FormDblClick() {
  if (!PlotWork.Lists || !PlotWork.PlotWInfo.FirstPlotInfo) return;
  const TPoint at{lastClickPt_.x(), lastClickPt_.y()};
  const Boolean toolBar = ToolBarShown();

  // The remembered selection counts only while it is still under the point.
  if (PlotHit.SelectionKind == 1 && PlotWork.SelectedTextNo >= 0 && NTextItemsSelected() <= 1 &&
      DoubleClickText(at) != PlotWork.SelectedTextNo) {
    PlotWork.SelectedTextNo = -1;
    PlotHit.SelectionKind = 0;
  }
  // A kind with a negative object number is left alone here. Otherwise the object under the point
  // must be the remembered one, or both marks are reset and the test below clears the selection.
  if (!(PlotHit.SelectionKind != 0 && PlotHit.SelectedObjectNo < 0)) {
    const Integer remembered = PlotHit.SelectionKind == 0 ? 0 : PlotHit.SelectedObjectNo;
    const Integer found = DoubleClickObject(at);
    if (found != remembered) {
      PlotHit.SelectedObjectNo = -1;
      PlotHit.SelectionKind = 0;
    }
  }
  // The leading :: picks the free function; a plain UnselectAll() in these methods is the form's
  // own.
  if (PlotHit.SelectionKind == 0) ::UnselectAll();
  if (NTextItemsSelected() > 0 && NObjectItemsSelected() > 0) return;

  if (toolBar) {
    const Integer text = DoubleClickText(at);
    if (text >= 0) {
      // When texts are already the selected kind the others stay selected; any other kind is
      // cleared first.
      if (PlotHit.SelectionKind != 1) ::UnselectAll();
      PlotWork.Lists->PlotTextList[static_cast<std::size_t>(text)]->Selected = true;
      PlotWork.SelectedTextNo = text;
      RepaintOverlay();
    }
  }

  ClearUndo();
  if (toolBar) {
    if (NTextItemsSelected() > 0 && PlotWork.SelectedTextNo >= 0) {
      EditPlotText(this, PlotWork.SelectedTextNo);
      UnselectAll();
      return;
    }
    MakeUndo(UPlotObjects);
    const Integer k = DoubleClickObject(at);
    if (k >= 0) {
      PlotObjectRec& o = *PlotWork.Lists->PlotObjectList[static_cast<std::size_t>(k)];
      if (SelectionKindOf(o) != PlotHit.SelectionKind) ::UnselectAll();
      // Read after the possible clearing above, so SelectedObjectNo changes when this object
      // starts a selection and stays when it joins one.
      const Boolean none = NObjectItemsSelected() == 0;
      o.Selected = true;
      if (none) PlotHit.SelectedObjectNo = k;
      PlotHit.SelectionKind = SelectionKindOf(o);
      PlotHit.SelectedObjectPtr = &o;
      RepaintOverlay();
    }
    // The menu's popup() returns at once, before an item is chosen, so the selection has to stay,
    // unlike after the text dialog.
    if (NObjectItemsSelected() > 0) {
      // The menu shows what applies to the selection (its items check it).
      PopupMenu()->popup(static_cast<QWidget*>(scroll_->widget())->mapToGlobal(lastClickPt_));
      return;
    }
  }

  SetPlotMirror(PlotWork);
  const PlotWorkingCopy& w = PlotWork;
  const PlotInfoRec* first = w.PlotWInfo.FirstPlotInfo;
  const Boolean is3D = first->PlotType == Plot3D;
  auto modifyAxis = [this](Integer axis) {
    UnselectAll();
    ShowModifyAxisDialog(this, axis);
  };
  auto modifyPlot = [this] {
    UnselectAll();
    ShowModifyPlotDialog(this, 0);
    // The dialog may have deleted the last plot.
    if (TabCount() == 0 || !PlotWork.Lists) return;
    CheckHotWire();
    UnselectAll();
  };
  if (first->PlotType == PolarPlot) {
    // The circle hangs from the top edge and takes its radius from the width alone. H0 = 100, HMax
    // = 500 and VMax = 50 give r = 200 and the centre (300, 250). The inner circle is tested first
    // because the wider one contains it.
    const Extended r = (w.HMax - w.H0) / 2.0, cx = w.H0 + r, cy = w.VMax + r;
    if (InCircle(at, cx, cy, r)) return modifyPlot();
    if (InCircle(at, cx, cy, r + 60)) return modifyAxis(2);
  } else {
    // Y grows downwards, so V0 is the bottom edge and VMax the top. The strips lie outside the
    // plot, 25 high below and above, 40 wide at the sides.
    if (!is3D && In(w.H0, w.V0, w.HMax, w.V0 + 25, at)) return modifyAxis(1);
    if (In(w.H0 - 40, w.VMax, w.H0, w.V0, at)) return modifyAxis(2);
    if (X2ScaleExists() && In(w.H0, w.VMax - 25, w.HMax, w.VMax, at)) return modifyAxis(3);
    if (Y2ScaleExists() && In(w.HMax, w.VMax, w.HMax + 40, w.V0, at)) return modifyAxis(4);
    if (!is3D && In(w.H0, w.VMax, w.HMax, w.V0, at)) return modifyPlot();
  }
  // Reached when no region took the point, which includes a click inside a 3D plot.
  ToggleToolBar();
  UnselectAll();
}

void TPlotForm::RightPress(QPoint pt) {
  lastClickPt_ = pt;
  if (Animating()) {
    EndAnimation();
    return;
  }
  FormDblClick();
}

void TPlotForm::TextButtonClick() {
  if (!PlotWork.Lists) return;
  MakeUndo(UPlotText);
  if (NTextItemsSelected() == 0) {
    UnselectAll();
    // setChecked() does not emit clicked, so the button's handler is called by hand to follow the
    // new state.
    if (auto* cross = toolBar_->findChild<QToolButton*>("CrossHairsButton"); cross && cross->isChecked()) {
      cross->setChecked(false);
      CrossHairsButtonClick();
    }
    EditPlotText(this, -1);
    return;
  }
  // The first selected text is known by pointer, while the dialog takes a list position, hence the
  // search below.
  SetFirstSelectedText();
  auto* button = toolBar_->findChild<QToolButton*>("TextButton");
  if (button) button->setDown(true);
  const auto& texts = PlotWork.Lists->PlotTextList;
  Integer index = 0;
  for (std::size_t i = 0; i < texts.size(); ++i)
    if (texts[i].get() == PlotWork.FirstSelectedText) index = static_cast<Integer>(i);
  EditPlotText(this, index);
  if (button) button->setDown(false);
  UnselectAll();
}
