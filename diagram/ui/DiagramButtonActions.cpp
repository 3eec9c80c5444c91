/*
 * Carries out the action of a clicked diagram button and runs the dialogs in which buttons and
 * plot pictures are edited. DoDiagramButtonAction sends a click by button type to a helper or to
 * one of the installed services, a shared set of callbacks through which the rest of the program
 * does the work. Editing follows one path: a dialog is filled from the button, run through
 * RunButtonDialog, and its fields are written back only after OK. InstallDiagramButtonActions must
 * run first, because it stores the services and hooks these functions into the diagram windows.
 */
#include "diagram/ui/DiagramButtonActions.h"

#include <QApplication>
#include <QScreen>
#include <algorithm>
#include <initializer_list>

#include "core/CompileSummary.h"
#include "core/ServiceState.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/SystemFiles.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "diagram/DiagramButtons.h"
#include "diagram/DiagramGeometry.h"
#include "diagram/DiagramPlotPictures.h"
#include "diagram/DiagramQueries.h"
#include "diagram/records/DiagramUndo.h"
#include "diagram/DiagramRun.h"
#include "plots/records/PlotRecords.h"
#include "diagram/ui/ButtonDialogs.h"
#include "diagram/ui/ButtonIcons.h"
#include "diagram/ui/ButtonPropertyDialogs.h"
#include "diagram/ui/DiagramControls.h"
#include "diagram/ui/TDiagramForm.h"
#include "diagram/ui/DiagramMovies.h"
#include "documents/ModelDocument.h"
#include "frontend/CompileDriver.h"
#include "platform/FileNames.h"
#include "reports/records/PrintEngine.h"
#include "shell/ShellState.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "diagram/DiagramInputsFile.h"

namespace {


// Description and pattern alternate between the bars; the save and the load dialog both use this
// filter.
const char* const InputsFilter = "Variable information files (*.VAR)|*.VAR|All types (*.*)|*.*";

// The static lives inside the function, so it is built on first use whatever the start-up order.
// Any action in it may be unset, which is why each call is preceded by a test.
DiagramButtonServices& Services() {
  static DiagramButtonServices s;
  return s;
}

// toStdString gives UTF-8, and NameFromNative turns that into the form in which file names are
// kept here. Every name chosen in a file dialog passes through this before it is stored or opened.
std::string ChosenName(const QString& native) { return NameFromNative(native.toStdString()); }

// The error state is set only to build the message text, so the text must be fetched before the
// state is cleared. Without the clearing, a missing file would remain behind as a pending error.
void ShowNotFound(const std::string& name) {
  SetError(FileNotFoundMessage, {name});
  ShowAlert(GetMessageText(FileNotFoundMessage), InformationAlert, true);
  ClearErrorState();
}

// filter ("description|pattern|...") with its entry index (from 1) moved
// first, so that the open dialog starts on it.
std::string FilterStartingAt(const std::string& filter, int index) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  // After the split the even parts are descriptions and the odd ones patterns. The loop stops at
  // the last bar, so the final pattern is added after it.
  for (std::size_t bar = filter.find('|'); bar != std::string::npos; bar = filter.find('|', from)) {
    parts.push_back(filter.substr(from, bar - from));
    from = bar + 1;
  }
  parts.push_back(filter.substr(from));
  const std::size_t pairs = parts.size() / 2;
  // Entry 1 is first already, and an index past the last pair has nothing to move, so both give
  // the filter back unchanged.
  if (index <= 1 || static_cast<std::size_t>(index) > pairs) return filter;
  // Each entry takes two parts: with "A|a|B|b|C|c" and index 3, at is 4 and the result is
  // "C|c|A|a|B|b". The other entries keep their order.
  const std::size_t at = 2 * static_cast<std::size_t>(index - 1);
  std::string out = parts[at] + "|" + parts[at + 1];
  for (std::size_t k = 0; k + 1 < 2 * pairs; k += 2)
    if (k != at) out += "|" + parts[k] + "|" + parts[k + 1];
  return out;
}

// The first of patterns found in the upper-cased name gives its filter
// index (2, 3, ...); none gives 1.
int FilterIndexFor(const std::string& name, std::initializer_list<const char*> patterns) {
  const std::string upper = AsciiUpperText(name);
  // Counting starts at 2 because entry 1 is the default. The patterns must therefore stand in the
  // order of the filter's second and later entries: with TXT, CSV and *.*, the name "data.csv"
  // gives 3.
  int index = 2;
  for (const char* p : patterns) {
    if (upper.find(p) != std::string::npos) return index;
    ++index;
  }
  return 1;
}

// Link kind 2: a model document, asked for when it is not where it is named.
void OpenModelLink(TDiagramForm& form, TPlotButton& b) {
  DiagramButtonServices& s = Services();
  const std::string name = b.LinkButtonFileName.str();
  std::string native;
  if (FileExistsOnPath(name, &native)) {
    // The current document is about to be replaced, so CanClear is asked first; when it is not set
    // the answer counts as yes.
    if (!s.CanClear || s.CanClear()) {
      if (s.OpenDocument) s.OpenDocument(NameOfFoundFile(name, native));
    }
    // A refusal by CanClear ends here too, so the file dialog opens only when the named file was
    // not found.
    return;
  }
  // A name such as "*.TXT" is a pattern and not a file, so the dialog opens without a message, and
  // the TXT in it puts the text entry first.
  if (!name.starts_with("*")) ShowNotFound(name);
  const std::string filter = FilterStartingAt(
      "ZOV files (*.ZOV)|*.ZOV|Text Lookup files (*.TXT)|*.TXT|All types (*.*)|*.*", FilterIndexFor(name, {"TXT", "*.*"}));
  const QString chosen =
      ModalDialogs().OpenFileName(&form, "Open ZOV File", QString(), QStringFromCp1252(filter), "ZOV");
  if (chosen.isEmpty()) return;
  const std::string file = ChosenName(chosen);
  // The button keeps the bare file name only, so the folder is registered here for later searches
  // by name.
  AddLibraryFolder(ExtractFilePath(file));
  b.LinkButtonFileName = ExtractFileName(file).substr(0, 255);
  // The button already has its new name at this point, and b is not used after OpenDocument. Keep
  // that order, since opening another document may replace the button list.
  if (!s.CanClear || s.CanClear()) {
    if (s.OpenDocument) s.OpenDocument(file);
  }
}

// Link kind 6: a lookup file chosen now; its name without extension names the table.
void OpenLookupLink(TDiagramForm& form, TPlotButton& b) {
  const std::string filter = FilterStartingAt(
      "ZOV Lookup files (*.LKT)|*.LKT|Text Lookup files (*.TXT)|*.TXT|CSV data files (*.CSV)|*.CSV|All types (*.*)|*.*",
      FilterIndexFor(b.LinkButtonFileName.str(), {"TXT", "CSV", "*.*"}));
  const QString chosen =
      ModalDialogs().OpenFileName(&form, "Open Lookup File", QString(), QStringFromCp1252(filter), "LKT");
  if (chosen.isEmpty()) return;
  const std::string file = ChosenName(chosen);
  AddLibraryFolder(ExtractFilePath(file));
  std::string table = ExtractFileName(file).substr(0, 255);
  // The button stores the name with its extension, before it is cut off below; the extension is
  // what FilterIndexFor looks at on the next click.
  b.LinkButtonFileName = table;
  const std::string upper = AsciiUpperText(table);
  // The three extensions have four characters each with the dot, so one cut serves them all:
  // "Tank.csv" becomes "Tank". A name with another extension is passed on whole.
  if (upper.ends_with(".LKT") || upper.ends_with(".TXT") || upper.ends_with(".CSV")) table.resize(table.size() - 4);
  if (Services().OpenLookupFile) Services().OpenLookupFile(file, table);
}

// Zero or a negative number means the main window, and 1 up to the size of HotAreaList picks a
// child window through its hot area. A larger number does nothing.
void ShowChildWindow(Integer n) {
  TDiagramForm* f = nullptr;
  if (n <= 0) f = MainDiagramForm();
  else if (n <= static_cast<Integer>(DiagramLists.HotAreaList.size())) f = DiagramChildForm(HotAreaWindowNo(n));
  if (f == nullptr) return;
  f->Show();
  f->raise();
  f->activateWindow();
}

// LinkButtonNo decides how the target text is read: as something to execute, a file name, a
// document or window number, or a macro with its arguments. An unknown kind does nothing.
void FollowLink(TDiagramForm& form, TPlotButton& b) {
  const std::string target = b.LinkButtonFileName.str();
  switch (b.LinkButtonNo) {
    case 1: ExecuteAndWait(target); break;
    case 2: OpenModelLink(form, b); break;
    case 3:
      // Numbered documents open only in a distributable; elsewhere the user gets a message
      // instead. When the service is unset or returns false, the number itself is reported as the
      // name not found.
      if (RunningDistributable) {
        const auto& open = Services().OpenDistributableDocument;
        if (!open || !open(ShortStrToInt(target))) ShowNotFound(target);
      } else {
        SetError(DistributableStartsFileMessage, {target});
        ShowAlert(GetMessageText(DistributableStartsFileMessage), InformationAlert, true);
        ClearErrorState();
      }
      break;
    case 4: ShowChildWindow(ShortStrToInt(target)); break;
    case 5:
      PlayMacroLink(target, [](const std::string& file, const std::vector<std::string>& args) {
        if (Services().RunMacro) Services().RunMacro(file, args);
      });
      break;
    case 6: OpenLookupLink(form, b); break;
    default: break;
  }
}

void ShowHelp(TPlotButton& b) {
  const std::string name = b.LinkButtonFileName.str();
  // A help file named without a folder is looked for beside the document, so the current folder
  // must change before the search. It stays changed afterwards. A document without a name leaves
  // it as it was.
  if (ExtractFilePath(name).empty() && !DocumentFileName.empty()) SetCurrentFolder(ExtractFilePath(DocumentFileName));
  std::string native;
  if (!FileExistsOnPath(name, &native)) {
    ShowNotFound(name);
    return;
  }
  if (Services().ShowHelpFile) Services().ShowHelpFile(NameOfFoundFile(name, native), b.Caption);
}

// The button's file-name variable takes the file (as a diagram string input).
void SetFileNameVariable(const TPlotButton& b) {
  if (MainBlock == nullptr) return;
  // For load and save buttons LinkButtonNo is a variable's index in the main block, not a link
  // kind. If no variable is found there, nothing is changed.
  VariableHndl v = BlockVariableAt(MainBlock, b.LinkButtonNo);
  if (!v) return;
  v->Value = InternString(b.LinkButtonFileName.str());
  v->InUse = -1;
  CompileIfChanged(false);
}

// Turns the stored glyph into the dialog's choice. A 3 survives only where transparent buttons are
// allowed and otherwise becomes 0. Any other nonzero value is decided by the file name alone: 1
// without one, 2 with one.
Integer PictureChoice(const TPlotButton& b, Boolean transparentAllowed) {
  if (b.GlyphInd == 3) return transparentAllowed ? 3 : 0;
  if (b.GlyphInd == 0) return 0;
  return b.GlyphFileName.empty() ? 1 : 2;
}

// HoldLeft and HoldTop are places on the whole diagram, while Left and Top are places in the
// scrolled window. With left 300 and a horizontal scroll of 120, HoldLeft is 300 and Left is 180.
// The dialogs read and return the Hold values.
void PlaceButton(TDiagramForm& form, TPlotButton& b, Integer left, Integer top) {
  b.HoldLeft = left;
  b.HoldTop = top;
  const TPoint scroll = form.ScrollPos();
  b.Left = left - scroll.X;
  b.Top = top - scroll.Y;
}

// The list holds the button through a smart pointer, so b must be treated as gone after this call.
void RemoveButton(TPlotButton& b) {
  auto& list = DiagramLists.ButtonList;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &b; }), list.end());
  MarkDiagramChanged();
}

// How a button's dialog ended. Delete has already removed the button.
enum class ButtonDialogEnd { Deleted, Cancelled, Accepted };

// Runs any of the button dialogs, each of which brings its own DeleteResult. The caller fills the
// dialog's fields beforehand and writes them back only on Accepted, so the backup made here still
// holds the old state. With mayDelete false, a Delete counts as Cancelled.
template <class D>
ButtonDialogEnd RunButtonDialog(TDiagramForm& form, D& d, TPlotButton& b, bool mayDelete = true) {
  d.FormActivate();
  const int result = ModalDialogs().Execute(d);
  // Undo takes back what OK or Delete does to a button already shown (a new
  // one is not shown before its dialog is over).
  if (b.Visible && ((result == D::DeleteResult && mayDelete) || result == QDialog::Accepted)) form.MakeBackupHere();
  if (result == D::DeleteResult && mayDelete) {
    RemoveButton(b);
    return ButtonDialogEnd::Deleted;
  }
  return result == QDialog::Accepted ? ButtonDialogEnd::Accepted : ButtonDialogEnd::Cancelled;
}

// Returns true after OK and after Delete, false after Cancel. After Delete the button no longer
// exists, so the function leaves before writing to b.
Boolean EditCalcButton(TDiagramForm& form, TPlotButton& b) {
  TCalcButtonDlg d(&form);
  d.theCaption = b.Caption;
  d.theAction = b.Tag;
  d.GlyphChoice = PictureChoice(b, false);
  d.GlyphFileName = b.GlyphFileName.str();
  d.SkipConfirms = b.SkipCalcButtonConfirms;
  d.TableID = b.CalcButtonTableID;
  for (int k = 0; k < 4; ++k) d.VarNo[k] = b.VarNo[k];
  d.HideVarNo = b.HideVarNo;
  d.isHidden = b.Hidden;
  d.LB = b.HoldLeft;
  d.TB = b.HoldTop;
  d.WB = b.Width;
  d.HB = b.Height;
  // The service fills the table names and the current tab in the dialog itself, and its result
  // tells whether there is a table window.
  if (Services().TableNames) d.TableWindowExists = Services().TableNames(d.TableNames, d.CurrentTab);
  if (const ButtonDialogEnd end = RunButtonDialog(form, d, b); end != ButtonDialogEnd::Accepted)
    return end == ButtonDialogEnd::Deleted;
  MarkDiagramChanged();
  b.Tag = d.theAction;
  b.CalcButtonTableID = d.TableID;
  PlaceButton(form, b, d.LB, d.TB);
  b.Height = d.HB;
  b.GlyphInd = static_cast<Byte>(d.GlyphChoice);
  b.GlyphFileName = d.GlyphFileName;
  b.Caption = d.theCaption;
  // Caption and GlyphInd must already hold the new values, because the width is worked out from
  // them.
  const Integer captionWidth = SizeButtonCaption(b.Caption, b.GlyphInd == 0);
  // The button is never narrower than its caption, unless its picture comes from a file: with a
  // caption of 85, a width of 60 becomes 85, but stays 60 under choice 2.
  b.Width = d.WB < captionWidth && d.GlyphChoice != 2 ? captionWidth : d.WB;
  b.SkipCalcButtonConfirms = d.SkipConfirms;
  b.HideVarNo = d.HideVarNo;
  b.Hidden = d.isHidden;
  for (int k = 0; k < 4; ++k) b.VarNo[k] = static_cast<SmallInt>(d.VarNo[k]);
  AssignGlyph(b);
  return true;
}

// The part of the plot, help, print, load and save dialogs every button shares.
template <class D>
void FillPattern(D& d, const TPlotButton& b) {
  d.theCaption = b.Caption;
  d.GlyphChoice = PictureChoice(b, false);
  d.GlyphFileName = b.GlyphFileName.str();
  for (int k = 0; k < 4; ++k) d.VarNo[k] = b.VarNo[k];
  d.HideVarNo = b.HideVarNo;
  d.isHidden = b.Hidden;
  d.LB = b.HoldLeft;
  d.TB = b.HoldTop;
  d.WB = b.Width;
  d.HB = b.Height;
}

// The counterpart of FillPattern, called only after OK. Fields that belong to one dialog, such as
// the plot number or the help file, are left to the caller.
template <class D>
void TakePattern(TDiagramForm& form, D& d, TPlotButton& b) {
  MarkDiagramChanged();
  PlaceButton(form, b, d.LB, d.TB);
  b.Height = d.HB;
  b.GlyphInd = static_cast<Byte>(d.GlyphChoice);
  b.GlyphFileName = d.GlyphFileName;
  b.Caption = d.theCaption;
  const Integer captionWidth = SizeButtonCaption(b.Caption, b.GlyphInd == 0);
  b.Width = d.WB < captionWidth && d.GlyphChoice != 2 ? captionWidth : d.WB;
  b.HideVarNo = d.HideVarNo;
  b.Hidden = d.isHidden;
  for (int k = 0; k < 4; ++k) b.VarNo[k] = static_cast<SmallInt>(d.VarNo[k]);
  AssignGlyph(b);
}

// The plots to choose from: their captions and rectangles.
void FillPlotChoice(TDiagPlotButtonDlg& d) {
  // An empty slot still adds a blank name and a 0 by 0 size, so that positions in both lists keep
  // matching PlotList.
  for (const auto& plot : PlotList) {
    d.PlotNames.push_back(plot ? plot->UserCaption.str() : std::string());
    // Vertical coordinates grow downwards, so the height is the bottom less the top: V0 500 and
    // VMax 100 give 400.
    d.PlotSizes.emplace_back(plot ? plot->HMax - plot->H0 : 0, plot ? plot->V0 - plot->VMax : 0);
  }
}

// The plot picture's fields the dialog gave.
void TakePlotPicture(const TDiagPlotButtonDlg& d, PlotObjectRec& picture) {
  PlacePlotPicture(picture, d.LB, d.TB, d.WB, d.HB);
  // In a plot picture the SingleArrow field carries the setting that keeps the proportions.
  picture.SingleArrow = d.MaintainAspect;
  // A number below 1 means no plot was chosen, and the picture then keeps the plot it had.
  if (d.PlotWindowNo >= 1) picture.DiagPlotWindowNo = ClampSmall(d.PlotWindowNo);
  picture.HideVarNo = ClampSmall(d.HideVarNo);
  for (int k = 0; k < 4; ++k) picture.VarNo[k] = ClampSmall(d.VarNo[k]);
  picture.Hide = d.isHidden;
}

// A new button may end up as a plot picture instead. The button is then removed and false is
// returned, so the result does not only mean Cancel.
Boolean EditPlotButton(TDiagramForm& form, TPlotButton& b, Boolean isNew) {
  TDiagPlotButtonDlg d(&form);
  FillPattern(d, b);
  d.isNew = isNew;
  d.PlotWindowNo = b.Tag;
  FillPlotChoice(d);
  if (const ButtonDialogEnd end = RunButtonDialog(form, d, b); end != ButtonDialogEnd::Accepted)
    return end == ButtonDialogEnd::Deleted;
  if (isNew && !d.isButton) {
    // The tool shows the plot itself in place of the button.
    RemoveButton(b);
    DisposeBackup(DiagramBackup);
    // AddPlotPicture returns the new record, and TakePlotPicture then adds what the call does not
    // pass, namely the hiding variables and the hidden state. Everything comes from d, because b
    // has already been removed.
    TakePlotPicture(d, AddPlotPicture(DiagramLists, static_cast<SmallInt>(form.DiagramWindowNo), d.PlotWindowNo,
                                      d.LB, d.TB, d.WB, d.HB, d.MaintainAspect, RegisteredPlotPictureRenderer()));
    UnselectAll(DiagramLists, form.State());
    form.MinMax();
    return false;
  }
  TakePattern(form, d, b);
  // Tag is the plot number that a later click hands to ShowPlot.
  b.Tag = d.PlotWindowNo;
  return true;
}

Boolean EditHelpButton(TDiagramForm& form, TPlotButton& b) {
  THelpButtonInfoDlg d(&form);
  FillPattern(d, b);
  d.theFileName = b.LinkButtonFileName.str();
  if (const ButtonDialogEnd end = RunButtonDialog(form, d, b); end != ButtonDialogEnd::Accepted)
    return end == ButtonDialogEnd::Deleted;
  TakePattern(form, d, b);
  b.LinkButtonFileName = d.theFileName;
  return true;
}

Boolean EditPrintButton(TDiagramForm& form, TPlotButton& b) {
  TPrintButtonDlg d(&form);
  FillPattern(d, b);
  // Zero prints the diagram window and any other value opens the print dialog, so all nonzero
  // values are shown as 1.
  d.theAction = b.LinkButtonNo == 0 ? 0 : 1;
  if (const ButtonDialogEnd end = RunButtonDialog(form, d, b); end != ButtonDialogEnd::Accepted)
    return end == ButtonDialogEnd::Deleted;
  TakePattern(form, d, b);
  b.LinkButtonNo = d.theAction;
  return true;
}

Boolean EditLoadSaveButton(TDiagramForm& form, TPlotButton& b) {
  // One dialog serves both button types; the flag tells it that it is editing a save button.
  TLoadSaveButtonInfoDlg d(&form, b.ButtonType == SaveBButton);
  FillPattern(d, b);
  d.LinkButtonFileName = b.LinkButtonFileName.str();
  if (const ButtonDialogEnd end = RunButtonDialog(form, d, b); end != ButtonDialogEnd::Accepted)
    return end == ButtonDialogEnd::Deleted;
  TakePattern(form, d, b);
  // The file-name variable of a load or save button.
  b.LinkButtonNo = d.FileNameVarNo;
  return true;
}

Boolean EditMovieButton(TDiagramForm& form, TPlotButton& b, Boolean isNew) {
  TDiagAVIDlg d(&form);
  d.isNew = isNew;
  d.AVIFileName = b.LinkButtonFileName.str();
  d.WithSound = b.WithSound;
  d.AutoRepeat = b.AutoRepeat;
  d.LockAspect = b.LockAspect;
  d.ShowButtons = b.ShowButtons;
  // The four entries are left, top, width and height, not the right and bottom edges, and they are
  // read back in the same order.
  d.theRect[0] = b.HoldLeft;
  d.theRect[1] = b.HoldTop;
  d.theRect[2] = b.Width;
  d.theRect[3] = b.Height;
  d.NativeW = b.NativeW;
  d.NativeH = b.NativeH;
  for (int k = 0; k < 4; ++k) d.VarNo[k] = b.VarNo[k];
  // A window may have no screen, in which case the dialog keeps its own screen size values.
  if (const QScreen* screen = form.screen()) {
    d.ScreenWidth = screen->size().width();
    d.ScreenHeight = screen->size().height();
  }
  if (const ButtonDialogEnd end = RunButtonDialog(form, d, b); end != ButtonDialogEnd::Accepted)
    return end == ButtonDialogEnd::Deleted;
  MarkDiagramChanged();
  b.LinkButtonFileName = d.AVIFileName;
  b.WithSound = d.WithSound;
  b.AutoRepeat = d.AutoRepeat;
  b.LockAspect = d.LockAspect;
  b.ShowButtons = d.ShowButtons;
  PlaceButton(form, b, d.theRect[0], d.theRect[1]);
  b.Width = d.theRect[2];
  b.Height = d.theRect[3];
  b.NativeW = static_cast<SmallInt>(d.NativeW);
  b.NativeH = static_cast<SmallInt>(d.NativeH);
  for (int k = 0; k < 4; ++k) b.VarNo[k] = static_cast<SmallInt>(d.VarNo[k]);
  return true;
}

// Fills the link dialog from a button; after OK its fields go back.
Boolean RunLinkDialog(TDiagramForm& form, TPlotButton& b, Boolean isNew) {
  TDiagLinkButtonDlg d(&form);
  // A new button has no link kind yet, which -1 tells the dialog.
  d.ButtonNo = isNew ? -1 : b.LinkButtonNo;
  d.BitMapNo = b.LinkBitmapNo;
  d.FileName = b.LinkButtonFileName.str();
  d.theCaption = b.Caption;
  d.GlyphChoice = PictureChoice(b, true);
  d.GlyphFileName = b.GlyphFileName.str();
  d.LB = b.HoldLeft;
  d.TB = b.HoldTop;
  d.WB = b.Width;
  d.HB = b.Height;
  for (int k = 0; k < 4; ++k) d.VarNo[k] = b.VarNo[k];
  d.isHidden = b.Hidden;
  d.HideVarNo = b.HideVarNo;
  // For a new button Delete is treated like Cancel: the button stays in the list and false goes
  // back to the caller.
  if (const ButtonDialogEnd end = RunButtonDialog(form, d, b, !isNew); end != ButtonDialogEnd::Accepted)
    return end == ButtonDialogEnd::Deleted;
  PlaceButton(form, b, d.LB, d.TB);
  b.Width = d.WB;
  b.Height = d.HB;
  for (int k = 0; k < 4; ++k) b.VarNo[k] = static_cast<SmallInt>(d.VarNo[k]);
  b.HideVarNo = d.HideVarNo;
  b.Hidden = d.isHidden;
  b.LinkButtonNo = d.ButtonNo;
  b.LinkBitmapNo = d.BitMapNo;
  b.Caption = d.theCaption;
  b.LinkButtonFileName = d.FileName;
  b.GlyphInd = static_cast<Byte>(d.GlyphChoice);
  // PictureChoice reads any file name left on the button as choice 2, so the name is cleared for
  // the other choices. Otherwise a button saved with choice 1 would come back as 2.
  b.GlyphFileName = d.GlyphChoice == 2 ? d.GlyphFileName : std::string();
  AssignGlyph(b);
  MarkDiagramChanged();
  return true;
}

}  // namespace

// Gives the live set and not a copy, so a single action can be changed after installation.
DiagramButtonServices& ButtonServices() { return Services(); }

void InstallDiagramButtonActions(DiagramButtonServices services) {
  Services() = std::move(services);
  SetDiagramButtonAction(DoDiagramButtonAction);
  SetDiagramButtonEdit(EditDiagramButton);
  // Only the plot, movie and link dialogs are told that the button is new. The returns must all
  // have the same type for the lambda's type to be deduced, hence Boolean(false) in the default
  // case.
  SetDiagramNewButtonSetup([](TDiagramForm& form, TPlotButton& b) {
    switch (b.ButtonType) {
      case LinkBButton: return SetupNewLinkButton(form, b);
      case HelpBButton: return EditHelpButton(form, b);
      case PlotBButton: return EditPlotButton(form, b, true);
      case MovieBButton: return EditMovieButton(form, b, true);
      case PrintBButton: return EditPrintButton(form, b);
      case SaveBButton:
      case LoadBButton: return EditLoadSaveButton(form, b);
      default: return Boolean(false);
    }
  });
  SetDiagramButtonGlyph(ButtonGlyph);
}

// Empties the services as well as the four hooks, so that nothing the actions hold on to is kept
// or called afterwards.
void UninstallDiagramButtonActions() {
  Services() = DiagramButtonServices();
  SetDiagramButtonAction({});
  SetDiagramButtonEdit({});
  SetDiagramNewButtonSetup({});
  SetDiagramButtonGlyph({});
}

// The same fields mean different things by type. Tag is a plot number for a plot button and the
// action for a calculation button; LinkButtonNo is a link kind, a print choice or a variable
// index.
void DoDiagramButtonAction(TDiagramForm& form, TPlotButton& b) {
  // The typed input being edited is one of the inputs of what follows.
  if (!form.UnloadHide()) return;
  switch (b.ButtonType) {
    case PlotBButton:
      if (Services().ShowPlot) Services().ShowPlot(b.Tag, form);
      break;
    case LinkBButton: FollowLink(form, b); break;
    case PrintBButton:
      if (b.LinkButtonNo == 0) {
        if (Services().PrintDiagram) Services().PrintDiagram(form);
      } else if (Services().PrintDialog) {
        Services().PrintDialog();
      }
      break;
    case MovieBButton: PlayMovie(form, b); break;
    case CalcBButton:
      if (Services().CalcButtonSolve) Services().CalcButtonSolve(b.Tag, b.CalcButtonTableID, b.SkipCalcButtonConfirms);
      break;
    case HelpBButton: ShowHelp(b); break;
    case SaveBButton: SaveInputsClick(form, b); break;
    case LoadBButton: LoadInputsClick(form, b); break;
  }
}

// Returns true only when the file was written, so Cancel and a failed save both give false.
Boolean SaveInputsClick(TDiagramForm& form, TPlotButton& b) {
  UpdateGuesses(-1);
  // The file used last comes first; only a button without one gets a name made from the
  // document's.
  const std::string proposal =
      b.LinkButtonFileName.empty() ? ProposedInputsFileName(DocumentFileName) : b.LinkButtonFileName.str();
  const QString chosen = ModalDialogs().SaveFileName(&form, "Save Inputs", QStringFromCp1252(ExtractFilePath(proposal)),
                                                     QStringFromCp1252(ExtractFileName(proposal)), InputsFilter, "VAR");
  Boolean saved = false;
  if (!chosen.isEmpty()) {
    const std::string file = ChosenName(chosen);
    // The button remembers its file in the document.
    if (b.LinkButtonFileName.str() != file.substr(0, 255)) DocumentUnchanged = false;
    // The full path is kept here, unlike in link buttons, cut to 255 characters.
    b.LinkButtonFileName = file.substr(0, 255);
    AddLibraryFolder(ExtractFilePath(file));
    saved = SaveDiagramInputs(file, DiagramLists);
    // The variable must name a file that exists, so it is set only after a successful save.
    if (saved) SetFileNameVariable(b);
  }
  TDiagramForm::InvalidateAllWindows();
  return saved;
}

Boolean LoadInputsClick(TDiagramForm& form, TPlotButton& b) {
  const QString chosen = ModalDialogs().OpenFileName(
      &form, "Load Inputs", QStringFromCp1252(ExtractFilePath(b.LinkButtonFileName.str())), InputsFilter, "VAR");
  if (chosen.isEmpty()) return false;
  // The controls changed below start no recalculation each.
  const Boolean held = DiagramInputsLoading;
  // The earlier value is put back at the end instead of false, so a load within another one does
  // not end the outer hold. Any return added below must restore it too, or recalculation would
  // stay held back.
  DiagramInputsLoading = true;
  const std::string file = ChosenName(chosen);
  b.LinkButtonFileName = file.substr(0, 255);
  const Boolean loaded = LoadDiagramInputs(file, DiagramLists);
  if (loaded) {
    // The values are in the lists by now. The variable and the inputs are brought up to date
    // first, and then the controls are made to show them.
    DocumentUnchanged = false;
    SetFileNameVariable(b);
    UpdateInputs(DiagramLists);
    // The check boxes and radio groups show the states just read.
    for (TDiagramForm* f : DiagramForms())
      if (f->Controls() != nullptr) f->Controls()->Sync();
    // The save buttons take over the loaded file, so the next Save Inputs proposes the file the
    // values came from.
    for (auto& other : DiagramLists.ButtonList)
      if (other && other->ButtonType == SaveBButton) other->LinkButtonFileName = b.LinkButtonFileName;
  }
  DiagramInputsLoading = held;
  TDiagramForm::InvalidateAllWindows();
  return loaded;
}

// Returns true when the button was changed or deleted. Calculation buttons cannot be edited in a
// distributable.
Boolean EditDiagramButton(TDiagramForm& form, TPlotButton& b) {
  switch (b.ButtonType) {
    case CalcBButton:
      if (RunningDistributable) return false;
      return EditCalcButton(form, b);
    case LinkBButton: return RunLinkDialog(form, b, false);
    case PlotBButton: return EditPlotButton(form, b, false);
    case PrintBButton: return EditPrintButton(form, b);
    case MovieBButton: return EditMovieButton(form, b, false);
    case HelpBButton: return EditHelpButton(form, b);
    case SaveBButton:
    case LoadBButton: return EditLoadSaveButton(form, b);
  }
  return false;
}

Boolean SetupNewLinkButton(TDiagramForm& form, TPlotButton& b) { return RunLinkDialog(form, b, true); }

Boolean EditPlotPicture(TDiagramForm& form, PlotObjectRec& picture) {
  // Only a plot picture tied to a plot number can be edited here; other objects are refused before
  // any dialog opens.
  if (picture.ObjectType != PMeta || picture.DiagPlotWindowNo < 1) return false;
  TDiagPlotButtonDlg d(&form);
  d.isNew = false;
  d.isButton = false;
  d.PlotWindowNo = picture.DiagPlotWindowNo;
  d.MaintainAspect = picture.SingleArrow;
  const SmallRect& r = picture.theRect;
  d.LB = r.Left;
  d.TB = r.Top;
  // The record stores edges and the dialog wants sizes: Left 40 and Right 240 give a width of 200.
  d.WB = r.Right - r.Left;
  d.HB = r.Bottom - r.Top;
  d.HideVarNo = picture.HideVarNo;
  for (int k = 0; k < 4; ++k) d.VarNo[k] = picture.VarNo[k];
  d.isHidden = picture.Hide;
  FillPlotChoice(d);
  d.FormActivate();
  const int result = ModalDialogs().Execute(d);
  if (result != QDialog::Accepted && result != TDiagPlotButtonDlg::DeleteResult) return false;
  const QSize c = form.ClientSize();
  // The backup must come before the change, for OK and Delete alike, so that undo returns to the
  // picture as it was. Cancel has already left and makes none.
  MakeBackup(DiagramLists, DiagramBackup, form.DiagramWindowNo, c.width(), c.height());
  MarkDiagramChanged();
  if (result == TDiagPlotButtonDlg::DeleteResult) {
    // Every window drops its items before the record is removed, so that none is left referring to
    // it. The picture must not be used after RemoveObject.
    for (TDiagramForm* f : DiagramForms()) f->ForgetItems();
    RemoveObject(DiagramLists, &picture, &form.State());
    return true;
  }
  TakePlotPicture(d, picture);
  // The picture may now have another plot or size, so it is drawn anew at once.
  RefreshPlotPictures();
  return true;
}

static PlotPictureRenderer& PlotPictureSlot() {
  static PlotPictureRenderer render;
  return render;
}

void SetPlotPictureRenderer(PlotPictureRenderer render) { PlotPictureSlot() = std::move(render); }

// Returns a reference to the slot itself, so a renderer set later is seen through it. Until one is
// set, the slot is empty.
const PlotPictureRenderer& RegisteredPlotPictureRenderer() { return PlotPictureSlot(); }

void RefreshPlotPictures() {
  // During a calculation or printing the request is dropped, not postponed, so the pictures stay
  // as they are until the next call.
  if (CalculationInProgress || IsPrinting) return;
  // The windows are repainted only when at least one picture was updated.
  if (UpdateDiagPlots(DiagramLists, static_cast<Integer>(PlotList.size()), RegisteredPlotPictureRenderer()) > 0)
    TDiagramForm::InvalidateAllWindows();
}
