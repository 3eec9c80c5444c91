/*
 * Closes a plot-modifying dialog in two steps: first it removes the plot if its last curve is
 * gone, then it gives the title to whichever plot is current. Both work on PlotWork, and the title
 * box carries the name from one step to the other.
 */
#include "plots/ui/ModifyPlotOk.h"

#include <QLineEdit>
#include <vector>

#include "core/ModelLifecycle.h"
#include "plots/PlotUndo.h"
#include "plots/PlotWindowState.h"
#include "plots/ui/TPlotForm.h"
#include "uikit/QtConversions.h"

std::optional<std::string> FinishModifiedPlot(TPlotForm* form, Integer& plotNo, MultiplePlotRec*& record,
                                              QLineEdit* titleEdit) {
  if (!PlotWork.PlotWInfo.FirstPlotInfo && form) {
    // Cleared first, so that the caller is not left with a pointer to the disposed plot.
    record = nullptr;
    form->DisposePlot(plotNo);
    RemovePlotButtons(plotNo);
    DocumentUnchanged = false;
    if (form->TabCount() == 0) return std::nullopt;
    const std::vector<std::string> captions = form->TabCaptions();
    if (!captions.empty()) titleEdit->setText(QStringFromCp1252(captions.front()));
    plotNo = CurrentPlotNo;
    record = PlotWork.Lists;
  }
  DocumentUnchanged = false;
  const std::string title = TextFromQString(titleEdit->text()).substr(0, 80);
  PlotWork.UserCaption = title;
  if (form) {
    form->SetCaption(title);
    form->SetTabCaption(plotNo, title);
  }
  return title;
}
