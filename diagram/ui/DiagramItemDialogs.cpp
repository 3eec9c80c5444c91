/*
 * Runs the modal dialogs for a diagram's items and settings and returns whether an edit, choice or
 * deletion went through. For check boxes and radio groups the record is copied into the dialog and
 * copied back only on acceptance; text items, objects, groups and hot areas are handed to their
 * dialog by pointer or reference. Where an entry is added to or deleted from the lists,
 * ForgetAllWindows runs on the diagram forms first, and RefreshDiagramWindows follows once the
 * change is complete. Hot area entries and child window numbers count from 1, so each is one more
 * than its list index.
 */
#include "diagram/ui/DiagramItemDialogs.h"

#include <QComboBox>
#include <QDialog>
#include <QSpinBox>
#include <algorithm>
#include <QPlainTextEdit>

#include "core/Globals.h"
#include "diagram/DiagramHotAreas.h"
#include "diagram/DiagramQueries.h"
#include "diagram/DiagramRun.h"
#include "diagram/records/DiagramState.h"
#include "diagram/records/DiagramUndo.h"
#include "diagram/ui/ButtonPropertyDialogs.h"
#include "diagram/ui/ControlDialogs.h"
#include "diagram/ui/PaletteDialogs.h"
#include "core/Folders.h"
#include "diagram/ui/DiagramButtonActions.h"
#include "uikit/ObjectDialogs.h"
#include "diagram/ui/DiagramControls.h"
#include "diagram/ui/ItemDialogSupport.h"
#include "diagram/ui/TDiagramForm.h"
#include "diagram/ui/TextItemDialog.h"
#include "uikit/ModalDialogs.h"

namespace {

void ForgetAllWindows() {
  for (TDiagramForm* f : DiagramForms()) f->ForgetItems();
}

Byte StyleOf(Boolean bold, Boolean italic) {
  // The styles are separate bits of one byte; the check box and radio group dialogs are filled by
  // testing the same bits.
  return static_cast<Byte>((bold ? FontStyleBold : 0) | (italic ? FontStyleItalic : 0));
}

}  // namespace

Boolean EditDiagramTextItem(TDiagramForm& form, DiagramTextRec* item) {
  // A value being typed reaches its variable first.
  if (item != nullptr && form.EditedItem() == item && !form.UnloadHide()) return false;
  TDiagTextDlg dlg(form);
  dlg.DiagramTextPtr = item;
  dlg.FormActivate();
  const int result = ModalDialogs().Execute(dlg);
  // Any result but acceptance counts as a cancel, so the cancel code also runs when the dialog is
  // closed another way, and it has to come before FormDestroy.
  if (result != QDialog::Accepted) dlg.CancelBtnClick();
  dlg.FormDestroy();
  return result == QDialog::Accepted;
}
Boolean EditDiagramObject(TDiagramForm& form, PlotObjectRec& object) {
  // A picture with a plot window number has its own editor; one without goes on to the box dialog
  // below.
  if (object.ObjectType == PMeta && object.DiagPlotWindowNo > 0) {
    const Boolean changed = EditPlotPicture(form, object);
    UnselectAll(DiagramLists, form.State());
    RefreshDiagramWindows();
    return changed;
  }
  std::unique_ptr<TObjectDlg> dlg;
  if (object.ObjectType == PLine) dlg = std::make_unique<TPlotLineDlg>(&form, DiagramLists.ObjectList);
  else if (object.ObjectType == PPolyLine) dlg = std::make_unique<TPolyLineDlg>(&form, DiagramLists.ObjectList);
  else if (object.ObjectType == PBox || object.ObjectType == PCircle || object.ObjectType == PMeta || object.ObjectType == PRTF)
    dlg = std::make_unique<TPlotBoxDlg>(&form, DiagramLists.ObjectList);
  else return false;
  dlg->isDiagramW = true;
  dlg->theDiagramForm = &form;
  dlg->aPlotObjectPtr = &object;
  dlg->NSelected = NObjectItemsSelected(DiagramLists, form.State());
  const QSize screen = DialogScreenSize(&form);
  dlg->ScreenWidth = screen.width();
  dlg->ScreenHeight = screen.height();
  // A refusal leaves before the backup, so nothing has been saved or deselected at this point.
  if (!dlg->FormActivate()) return false;
  const QSize c = form.ClientSize();
  // The dialog holds a pointer to the object and nothing is copied back here afterwards, so the
  // state to return to is saved before it runs, even if the user then cancels.
  MakeBackup(DiagramLists, DiagramBackup, form.DiagramWindowNo, c.width(), c.height());
  ForgetAllWindows();
  const Boolean changed = ModalDialogs().Execute(*dlg) == QDialog::Accepted;
  dlg.reset();
  UnselectAll(DiagramLists, form.State());
  RefreshDiagramWindows();
  return changed;
}

Boolean EditDiagramGroup(TDiagramForm& form, PlotObjectRec& group) {
  if (group.ObjectType != PGroup) return false;
  TDiagGroupDlg dlg(&form);
  dlg.GroupPtr = &group;
  dlg.FormActivate();
  const Boolean changed = ModalDialogs().Execute(dlg) == QDialog::Accepted;
  // This runs after a cancel too, since the dialog had the group itself in hand and not a copy.
  RefreshDiagramWindows();
  return changed;
}

Boolean EditCheckBox(TDiagramForm& form, TmyCheckBox* box) {
  TCheckBoxDlg dlg(&form);
  // A null box asks for a new check box. isNew keeps that answer, because box already points to
  // the new object when PlaceNewControl is decided on.
  dlg.isNew = box == nullptr;
  if (box) {
    dlg.theLeft = box->HoldLeft;
    dlg.theTop = box->HoldTop;
    dlg.theWidth = box->Width;
    dlg.FontSize = box->FontSize > 0 ? box->FontSize : 12;
    dlg.theCaption = box->Caption;
    dlg.theFontColor = box->FontColor;
    dlg.Hide = box->Hidden;
    dlg.Bold = box->FontStyle & FontStyleBold;
    dlg.Italic = box->FontStyle & FontStyleItalic;
    dlg.Name = box->Name.str();
    std::copy(box->VarNo, box->VarNo + 4, dlg.VarNo);
    dlg.HideVarNo = box->HideVarNo;
    dlg.ExecuteonChange = box->ExecuteonChange;
  }
  dlg.FormActivate();
  if (box) {
    QStringList off, on;
    for (const std::string& s : box->DowhenNotChecked) off << DlgText(s);
    for (const std::string& s : box->DoWhenChecked) on << DlgText(s);
    // Set after FormActivate, so this text replaces whatever that call left in the memos. Each
    // list entry becomes one line.
    dlg.Memo1->setPlainText(off.join('\n'));
    dlg.Memo2->setPlainText(on.join('\n'));
  } else {
    dlg.theCaption.clear();
  }
  const int result = ModalDialogs().Execute(dlg);
  // Undo takes back what OK or Delete does to it.
  if (box && (result == ControlDeleteResult || result == QDialog::Accepted)) form.MakeBackupHere();
  if (result == ControlDeleteResult && box) {
    ForgetAllWindows();
    RemoveCheckBox(DiagramLists, box);
    MarkDiagramChanged();
    RefreshDiagramWindows();
    return true;
  }
  if (result != QDialog::Accepted) return false;
  ForgetAllWindows();
  if (!box) {
    auto made = std::make_unique<TmyCheckBox>();
    made->WindowNo = form.DiagramWindowNo;
    DiagramLists.CheckButtonList.push_back(std::move(made));
    // The list owns the object through a unique_ptr, so this pointer stays good when the list
    // grows.
    box = DiagramLists.CheckButtonList.back().get();
  }
  box->Caption = dlg.theCaption;
  box->HoldLeft = dlg.theLeft;
  box->HoldTop = dlg.theTop;
  box->FontSize = dlg.FontSize;
  box->FontColor = dlg.theFontColor;
  box->FontStyle = StyleOf(dlg.Bold, dlg.Italic);
  box->Hidden = dlg.Hide;
  box->Name = dlg.Name;
  std::copy(dlg.VarNo, dlg.VarNo + 4, box->VarNo);
  box->HideVarNo = dlg.HideVarNo;
  box->ExecuteonChange = dlg.ExecuteonChange;
  const auto lines = [](const QString& text) {
    std::vector<std::string> out;
    // Splitting an empty string would give one empty line, so empty text is kept as an empty list.
    // "A", a line break and "B" give two entries.
    if (!text.isEmpty())
      for (const QString& l : text.split('\n')) out.push_back(DlgString(l));
    return out;
  };
  box->DowhenNotChecked = lines(dlg.Memo1->toPlainText());
  box->DoWhenChecked = lines(dlg.Memo2->toPlainText());
  // Width and height come from SizeCheckBox and not from the dialog. It is called after the
  // caption and font are written so that it gets the new ones.
  const TPoint size = SizeCheckBox(*box);
  box->Width = size.X;
  box->Height = size.Y;
  if (dlg.isNew) form.PlaceNewControl(*box);
  RefreshDiagramWindows();
  return true;
}

Boolean EditRadioGroup(TDiagramForm& form, TmyRadioGroup* group) {
  TRadioDlg dlg(&form);
  dlg.isNew = group == nullptr;
  if (group) {
    dlg.theLeft = group->HoldLeft;
    dlg.theTop = group->HoldTop;
    dlg.theWidth = group->Width;
    dlg.theHeight = group->Height;
    dlg.theFontColor = group->FontColor;
    dlg.BackColor = group->NativeColor;
    dlg.Hide = group->Hidden;
    dlg.Bold = group->FontStyle & FontStyleBold;
    dlg.Italic = group->FontStyle & FontStyleItalic;
    dlg.Name = group->Name.str();
    std::copy(group->VarNo, group->VarNo + 4, dlg.VarNo);
    dlg.HideVarNo = group->HideVarNo;
    dlg.FillColorVarNo = group->FillColorVarNo;
    dlg.ExecuteonChange = group->ExecuteonChange;
    dlg.theCaption = group->Caption;
    dlg.Items = group->Items;
    dlg.Columns = std::max<Integer>(group->Columns, 1);
    dlg.FontSize = group->FontSize > 0 ? group->FontSize : 10;
    // The copy stops at the shorter of the two lists, as the group may hold more or fewer than the
    // dialog has room for.
    for (std::size_t i = 0; i < group->DowhenChecked.size() && i < dlg.doWhenChecked.size(); ++i)
      dlg.doWhenChecked[i] = group->DowhenChecked[i];
  }
  dlg.FormActivate();
  const int result = ModalDialogs().Execute(dlg);
  // Undo takes back what OK or Delete does to it.
  if (group && (result == ControlDeleteResult || result == QDialog::Accepted)) form.MakeBackupHere();
  if (result == ControlDeleteResult && group) {
    ForgetAllWindows();
    RemoveRadioGroup(DiagramLists, group);
    MarkDiagramChanged();
    RefreshDiagramWindows();
    return true;
  }
  if (result != QDialog::Accepted) return false;
  ForgetAllWindows();
  if (!group) {
    auto made = std::make_unique<TmyRadioGroup>();
    made->WindowNo = form.DiagramWindowNo;
    made->ItemIndex = 0;
    DiagramLists.RadioGroupList.push_back(std::move(made));
    group = DiagramLists.RadioGroupList.back().get();
  }
  group->HoldLeft = dlg.theLeft;
  group->HoldTop = dlg.theTop;
  group->Width = dlg.theWidth;
  group->Height = dlg.theHeight;
  group->FontColor = dlg.theFontColor;
  group->NativeColor = dlg.BackColor;
  group->FontStyle = StyleOf(dlg.Bold, dlg.Italic);
  group->FontSize = dlg.FontSize;
  group->Hidden = dlg.Hide;
  group->Name = dlg.Name;
  std::copy(dlg.VarNo, dlg.VarNo + 4, group->VarNo);
  group->HideVarNo = dlg.HideVarNo;
  group->FillColorVarNo = dlg.FillColorVarNo;
  group->ExecuteonChange = dlg.ExecuteonChange;
  group->Caption = dlg.theCaption;
  group->Items = dlg.Items;
  group->Columns = dlg.Columns;
  group->DowhenChecked = dlg.doWhenChecked;
  // This keeps one action list per item: with 3 items and 5 lists the last 2 are dropped, and
  // lists that are lacking are added empty.
  group->DowhenChecked.resize(group->Items.size());
  // A choice beyond the new end falls back to the first item: index 4 with 3 items becomes 0. A
  // negative index is left as it is.
  if (group->ItemIndex >= static_cast<Integer>(group->Items.size())) group->ItemIndex = 0;
  if (dlg.isNew) form.PlaceNewControl(*group);
  RefreshDiagramWindows();
  return true;
}

Boolean EditHotArea(TDiagramForm& form, Integer entry) {
  if (entry < 1 || entry > static_cast<Integer>(DiagramLists.HotAreaList.size())) return false;
  HotAreaRec* area = DiagramLists.HotAreaList[static_cast<std::size_t>(entry - 1)].get();
  if (!area) return false;
  TModifyHotAreaDlg dlg(&form, *area, entry);
  dlg.FormActivate();
  if (ModalDialogs().Execute(dlg) != QDialog::Accepted) return false;
  // A deletion arrives as an accepted dialog with Deleted set. Do not read area after
  // DeleteHotArea, since its entry is then no longer in the list.
  if (dlg.Deleted) {
    ForgetAllWindows();
    DeleteHotArea(DiagramLists, entry);
    // The child windows are numbered anew: they are made again when opened.
    ForgetDiagramChildForms();
    MarkDiagramChanged();
  } else {
    // The navigation buttons belong to the window, kept with the hot area
    // that made it; one placed off the window comes back to (10, 20).
    const Integer w = area->WindowNo;
    // WindowNo is looked up in the same list, so window 2 is kept by element 1. For a number
    // outside the list, such as 0 for the main diagram, area itself stands in.
    HotAreaRec* owner = w >= 1 && w <= static_cast<Integer>(DiagramLists.HotAreaList.size())
                            ? DiagramLists.HotAreaList[static_cast<std::size_t>(w - 1)].get()
                            : area;
    if (owner) {
      owner->GotoVisible = area->GotoVisible;
      // One negative coordinate is enough to move the whole rectangle, and its size is kept: Left
      // -5, Top 30, Right 45, Bottom 50 is 50 by 20 and becomes 10, 20, 60, 40.
      for (SmallRect* r : {&owner->GotoDRect, &owner->UpaLevelRect})
        if (r->Left < 0 || r->Top < 0) *r = {10, 20, static_cast<SmallInt>(10 + r->Right - r->Left), static_cast<SmallInt>(20 + r->Bottom - r->Top)};
    }
    if (TDiagramForm* child = DiagramChildForm(w, false)) {
      child->setWindowTitle(DlgText(area->Name.str()));
      child->MinMax();
    }
  }
  RefreshDiagramWindows();
  return true;
}
Boolean ChoosePaletteFigure(QWidget* parent, std::string& fileName) {
  TDiagPaletteDlg dlg(parent, PaletteFolder(ProgramFolder));
  dlg.FormActivate();
  // An empty list has to leave here, because the clamp below would otherwise get an upper limit of
  // -1.
  if (ModalDialogs().Execute(dlg) != QDialog::Accepted || dlg.PaletteList.empty()) return false;
  // With 5 figures a PaletteNo of 7 takes element 4. After a cancel or an empty list fileName
  // keeps its old value.
  fileName = dlg.PaletteList[static_cast<std::size_t>(std::clamp<Integer>(dlg.PaletteNo, 0, static_cast<Integer>(dlg.PaletteList.size()) - 1))];
  return true;
}

Boolean EditDiagramGrid(TDiagramForm& form) {
  const Integer w = form.DiagramWindowNo;
  DiagramWindowSettings* settings = nullptr;
  // Numbers of 0 or less mean the main diagram; above that, window w uses element w - 1, and a
  // number without an entry ends the call.
  if (w <= 0) settings = &DiagramLists.Main.Window;
  else if (w <= static_cast<Integer>(DiagramLists.HotAreaList.size()) && DiagramLists.HotAreaList[static_cast<std::size_t>(w - 1)])
    settings = &DiagramLists.HotAreaList[static_cast<std::size_t>(w - 1)]->Window;
  if (!settings) return false;
  TDGridDlg dlg(&form);
  dlg.SpinX->setValue(settings->GridSpacingX);
  dlg.SpinY->setValue(settings->GridSpacingY);
  // The stored number is held to 0 to 15, so 20 would select 15.
  dlg.GridColorBox->setCurrentIndex(std::clamp<Integer>(settings->DiagramGridColorNo, 0, 15));
  if (ModalDialogs().Execute(dlg) != QDialog::Accepted) return false;
  settings->GridSpacingX = dlg.SpinX->value();
  settings->GridSpacingY = dlg.SpinY->value();
  settings->DiagramGridColorNo = dlg.GridColorBox->currentIndex();
  MarkDiagramChanged();
  TDiagramForm::InvalidateAllWindows();
  return true;
}

Boolean ChooseDiagramZoom(QWidget* parent, Integer& scaleFactor) {
  TDiagZoomDlg dlg(parent);
  dlg.FormActivate();
  if (ModalDialogs().Execute(dlg) != QDialog::Accepted) return false;
  // Written only on acceptance, so the caller's factor survives a cancel.
  scaleFactor = dlg.ScaleFactor;
  return true;
}
Boolean EditAnimationBar(TDiagramForm& form, Boolean& deleted) {
  deleted = false;
  DiagramMainSettings& m = DiagramLists.Main;
  TAnimButtonDlg dlg(&form);
  dlg.theAction = m.AnimationAction;
  dlg.TableID = m.AnimationTableNo;
  dlg.LB = m.AnimationBarLeft;
  dlg.TB = m.AnimationBarTop;
  // When no function is set for this service, the dialog opens with the table names it was built
  // with.
  if (const auto& names = ButtonServices().TableNames) names(dlg.TableNames, dlg.CurrentTab);
  dlg.FormActivate();
  const int result = ModalDialogs().Execute(dlg);
  // Deleting turns the bar off but keeps its table and position. It returns true like an accepted
  // edit, so the caller has to look at deleted to tell the two apart.
  if (result == TAnimButtonDlg::DeleteResult) {
    deleted = true;
    m.AnimationAction = 0;
    m.AnimationBarVisible = false;
    MarkDiagramChanged();
    return true;
  }
  if (result != QDialog::Accepted) return false;
  m.AnimationAction = dlg.theAction;
  m.AnimationTableNo = dlg.TableID;
  m.AnimationBarLeft = dlg.LB;
  m.AnimationBarTop = dlg.TB;
  MarkDiagramChanged();
  return true;
}

Boolean ChooseMovieFrames(QWidget* parent, MovieFrameChoice& choice) {
  TSaveMovieDlg dlg(parent);
  dlg.DirectoryName = choice.Folder;
  dlg.NFrames = choice.EveryN;
  dlg.FormActivate();
  if (ModalDialogs().Execute(dlg) != QDialog::Accepted) return false;
  choice.Folder = dlg.DirectoryName;
  choice.EveryN = dlg.NFrames;
  // The file type only comes out of the dialog, while the folder and frame step are also passed in
  // as its starting values.
  choice.FileType = dlg.FileType;
  return true;
}
