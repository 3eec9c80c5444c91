#include "diagram/ui/DiagramItemDialogs.h"

#include <QDialog>

#include "diagram/ui/TDiagramForm.h"
#include "diagram/ui/TextItemDialog.h"
#include "uikit/ModalDialogs.h"

Boolean EditDiagramTextItem(TDiagramForm& form, DiagramTextRec* item) {
  // A value being typed reaches its variable first.
  if (item != nullptr && form.EditedItem() == item && !form.UnloadHide()) return false;
  TDiagTextDlg dlg(form);
  dlg.DiagramTextPtr = item;
  dlg.FormActivate();
  const int result = ModalDialogs().Execute(dlg);
  if (result != QDialog::Accepted) dlg.CancelBtnClick();
  dlg.FormDestroy();
  return result == QDialog::Accepted;
}
Boolean EditDiagramObject(TDiagramForm&, PlotObjectRec&) { return false; }
Boolean EditDiagramGroup(TDiagramForm&, PlotObjectRec&) { return false; }
Boolean EditCheckBox(TDiagramForm&, TmyCheckBox*) { return false; }
Boolean EditRadioGroup(TDiagramForm&, TmyRadioGroup*) { return false; }
Boolean EditHotArea(TDiagramForm&, Integer) { return false; }
Boolean ChoosePaletteFigure(QWidget*, std::string&) { return false; }
Boolean EditDiagramGrid(TDiagramForm&) { return false; }
Boolean ChooseDiagramZoom(QWidget*, Integer&) { return false; }
Boolean EditAnimationBar(TDiagramForm&, Boolean& deleted) {
  deleted = false;
  return false;
}
Boolean ChooseMovieFrames(QWidget*, MovieFrameChoice&) { return false; }
