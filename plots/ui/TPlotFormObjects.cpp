// The property dialogs of the plot's lines, boxes and polylines, from the
// tool bar and from the popup's "Properties".
#include <QDialog>
#include <memory>

#include "uikit/ObjectDialogs.h"
#include "plots/PlotHitTests.h"
#include "plots/PlotUndo.h"
#include "plots/ui/TPlotForm.h"
#include "plots/ui/TPlotTextDlg.h"
#include "uikit/ModalDialogs.h"

// Gives the dialog the plot's whole object list rather than the one object that is selected. PLine
// and PPolyLine have dialogs of their own; the other kinds, such as PBox, PCircle and PMeta, share
// the box dialog.
int TPlotForm::ObjectDialog(PlotObjecttype kind) {
  MultiplePlotRec* plot = PlotWork.Lists;
  if (!plot) return QDialog::Rejected;
  // Undo takes back the whole dialog.
  ClearUndo();
  MakeUndo(UPlotObjects);
  std::unique_ptr<TObjectDlg> dlg;
  if (kind == PLine)
    dlg = std::make_unique<TPlotLineDlg>(this, plot->PlotObjectList);
  else if (kind == PPolyLine)
    dlg = std::make_unique<TPolyLineDlg>(this, plot->PlotObjectList);
  else
    dlg = std::make_unique<TPlotBoxDlg>(this, plot->PlotObjectList);
  dlg->isDiagramW = false;
  dlg->TimeSequence = PlotWork.PlotWInfo.Animate != 0;
  int result = QDialog::Rejected;
  // When FormActivate returns false the dialog is not run, result stays Rejected, and the undo
  // made above is dropped again below.
  if (dlg->FormActivate()) result = ModalDialogs().Execute(*dlg);
  // If the shown plot changed while the dialog ran, the hit, the undo and the selection are left
  // alone, as they no longer concern this plot.
  if (PlotWork.Lists != plot) return result;
  if (result == QDialog::Accepted) {
    // Delete may have taken the hit object.
    PlotHit.SelectedObjectPtr = nullptr;
    PlotHit.SelectedObjectNo = -1;
    MPRFreshen(CurrentPlotNo);
  } else {
    // Nothing changed: nothing to undo.
    ClearUndo();
  }
  UnselectAll();
  return result;
}

// Selected texts win over selected objects. Without a text, the first selected object in list
// order decides which dialog opens.
void TPlotForm::Properties1Click() {
  MultiplePlotRec* plot = PlotWork.Lists;
  if (!plot) return;
  if (NTextItemsSelected() > 0) {
    ClearUndo();
    MakeUndo(UPlotText);
    SetFirstSelectedText();
    const auto& texts = plot->PlotTextList;
    Integer index = 0;
    for (std::size_t i = 0; i < texts.size(); ++i)
      if (texts[i].get() == PlotWork.FirstSelectedText) index = static_cast<Integer>(i);
    if (!EditPlotText(this, index)) ClearUndo();
    UnselectAll();
    return;
  }
  // An entry may be null, so the pointer is tested before Selected is read.
  const PlotObjectRec* selected = nullptr;
  for (const auto& o : plot->PlotObjectList)
    if (o && o->Selected) {
      selected = o.get();
      break;
    }
  if (!selected) return;
  switch (selected->ObjectType) {
    case PLine:
    case PBox:
    case PCircle:
    case PMeta:
    case PPolyLine: ObjectDialog(selected->ObjectType); break;
    default: break;
  }
}
