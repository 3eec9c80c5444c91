// Options > Unit System, Stop Criteria and Preferences (the Preferences dialog
// and the compile that follows it), and the File commands Print Setup, Load
// Library and the document merge.
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QToolBar>
#include <map>

#include "app/TPreferencesDlg.h"
#include "app/TZOV_D.h"
#include "uikit/PrintEngine.h"
#include "compiler/CompilerState.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/PropertyTables.h"
#include "core/ServiceState.h"
#include "core/SystemFiles.h"
#include "core/TextUtils.h"
#include "core/UiHost.h"
#include "core/VariableLookup.h"
#include "documents/DefaultsFile.h"
#include "documents/ModelDocument.h"
#include "frontend/CompileDriver.h"
#include "frontend/FrontEndHost.h"
#include "frontend/libraries/LibraryFiles.h"
#include "platform/FileNames.h"
#include "shell/OptionsRules.h"
#include "shell/ShellState.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"
#include "plots/PropertyPlotModel.h"

namespace {

// Labels and patterns alternate between the bars, so a file type is added or removed as a pair;
// the eight pairs here end with the catch-all.
const QString LoadLibFilter =
    "ZOV library files (*.LIB)|*.LIB|Fortran DLL files (*.FDL)|*.FDL|C/Pascal functions (*.DLF)|*.DLF|"
    "C/Pascal procs (*.DLP)|*.DLP|External library (*.DLL)|*.DLL|Real fluid property files (*.QXV)|*.QXV|"
    "Ideal gas property files (*.IDG)|*.IDG|All Types (*.*)|*.*";
const QString MergeFilter =
    "ZOV (*.ZOV)|*.ZOV|Libary file (*.lib)|*.LIB|Text (*.TXT)|*.TXT|Import (*.XPT)|*.XPT|All types (*.*)|*.*";

// The values of every variable, by block and name, across a compile that
// discards and rebuilds the variable records.
class HeldValues {
 public:
  // Starts from an empty map, so a second call keeps nothing from the first. Variables are
  // numbered from 1 to NVars inclusive, and null blocks or variables are passed over.
  void Take() {
    held_.clear();
    for (BlockRec* b : BlockList)
      if (b)
        for (Integer n = 1; n <= b->NVars; ++n)
          if (VariableHndl v = BlockVariableAt(*b, n)) held_[Key(*b, *v)] = v->Value;
  }
  // Walks the variables that exist now, not the ones that were held. A held name that the compile
  // no longer produces is dropped, and a new variable keeps the value the compile gave it.
  void PutBack() const {
    for (BlockRec* b : BlockList)
      if (b)
        for (Integer n = 1; n <= b->NVars; ++n)
          if (VariableHndl v = BlockVariableAt(*b, n)) {
            auto it = held_.find(Key(*b, *v));
            if (it != held_.end()) v->Value = it->second;
          }
  }

 private:
  // Block and variable name together form the key, because the records themselves do not survive
  // the compile. Variable X in block MAIN is held under "MAIN/X", apart from an X in another
  // block.
  static std::string Key(const BlockRec& b, const VariableRec& v) { return b.UCName.str() + "/" + v.Key().str(); }
  std::map<std::string, Extended> held_;
};

}  // namespace

// ---- the compile after a settings change -----------------------------------------------

void TZOV_D::RecompileAfterSettings(Boolean keepValues, const UnitInfoRec& unitsBefore) {
  // Cached property states were computed in the former units.
  if (unitsBefore != ActiveUnitInfo) ResetSteamCache();
  // The property plot's remembered isoline values are in the former units.
  if (unitsBefore != ActiveUnitInfo) ForgetPropertyPlotFluid();
  HeldValues held;
  // Must run before ClearCompiledModel, while the old variable records can still be read. With
  // keepValues false the map stays empty and a caller that wants the values holds them itself, as
  // UnitSystem1Click does.
  if (keepValues) held.Take();
  {
    // The guard lasts only to the closing brace, so it covers the clearing and the compile but has
    // ended when the values are put back.
    CommandGuard command;
    ClearCompiledModel(1);
    FrontEndHost().CloseFormattedEquations();
    if (TEquationForm* equations = EquationForm()) equations->HideSolution();
    ActiveChildWindow = nullptr;
    ClearErrorState();
    // A global flag rather than an argument, so it is raised just for this call and lowered
    // straight after.
    CompileOnly = true;
    CompileModel(false, false);
    CompileOnly = false;
  }
  CalculationInProgress = false;
  if (keepValues) held.PutBack();
  if (TEquationForm* equations = EquationForm())
    if (equations->Editor) equations->Editor->SetStatusBar();
}

// The menu handlers for units and preferences call this after a cancelled dialog too, so it must
// depend only on the current settings.
void TZOV_D::AfterPreferencesDialog() {
  if (Speedbar) Speedbar->setVisible(!PrefFormatInfo.HideSpeedbar);
  if (PrefFormatInfo.NFileList == 0) FixFileNameList();
}

Boolean TZOV_D::RunPreferencesDialog(Integer page) {
  TPreferencesDlg dlg(this, page);
  return ModalDialogs().Execute(dlg) == QDialog::Accepted;
}

// ---- Options menu ------------------------------------------------------------------------

void TZOV_D::UnitSystem1Click() {
  if (RefuseWhenBusy()) return;
  const UnitInfoRec before = ActiveUnitInfo;
  const Boolean solved = ModelSolved;
  HeldValues held;
  // Taken before the dialog opens, so the numbers put back below are those from before any change
  // made in it.
  held.Take();
  if (RunPreferencesDialog(TPreferencesDlg::UnitSystemPage)) {
    // Passes false because this method already holds the values and restores them itself.
    RecompileAfterSettings(false, before);
    if (MacroRecording) RecordMacroLine(UnitSystemMacroLine(ActiveUnitInfo));
  }
  // The solved flag and the values go back together after the compile, without any conversion of
  // the numbers here. After a cancel this writes back what was already there.
  ModelSolved = solved;
  held.PutBack();
  AfterPreferencesDialog();
  if (TEquationForm* equations = EquationForm())
    if (equations->Editor) equations->Editor->SetStatusBar();
}

void TZOV_D::StopCriteria1Click() {
  if (RefuseWhenBusy()) return;
  const UnitInfoRec before = ActiveUnitInfo;
  if (!RunPreferencesDialog(TPreferencesDlg::StopCritPage)) return;
  // No values are held on this path, and the solved flag is left as the compile leaves it.
  RecompileAfterSettings(false, before);
  if (MacroRecording) RecordMacroLine(StopCritMacroLine(ActiveStopCriteria));
}

void TZOV_D::Preferences1Click() {
  if (RefuseWhenBusy()) return;
  const UnitInfoRec before = ActiveUnitInfo;
  const Boolean solved = ModelSolved;
  if (RunPreferencesDialog(TPreferencesDlg::OptionsPage)) {
    // Here the values are held inside the call, after the dialog has closed. The solved flag is
    // restored only on this branch, since a cancel compiles nothing.
    RecompileAfterSettings(true, before);
    ModelSolved = solved;
  }
  AfterPreferencesDialog();
}

// Works without a main form: the dialog then has a null parent and the function returns before
// touching the speedbar. Unlike the menu handlers it does not recompile.
void StartBoxPreferences() {
  TZOV_D* main = MainForm();
  TPreferencesDlg dlg(main, TPreferencesDlg::UnitSystemPage);
  if (ModalDialogs().Execute(dlg) != QDialog::Accepted || !main) return;
  if (main->Speedbar) main->Speedbar->setVisible(!PrefFormatInfo.HideSpeedbar);
  if (PrefFormatInfo.NFileList == 0) main->FixFileNameList();
}

// ---- File commands -----------------------------------------------------------------------

void TZOV_D::PrintSetup1Click() {
  if (RefuseWhenBusy()) return;
  QPrinter& printer = ProgramPrinter();
  QPrintDialog dlg(&printer, this);
  dlg.setObjectName("PrinterSetupDialog");
  dlg.setWindowTitle("Print Setup");
  if (ModalDialogs().Execute(dlg) != QDialog::Accepted) return;
  // Keeps the copy count at one or more, for the printer and for the macro line below.
  if (printer.copyCount() < 1) printer.setCopyCount(1);
  // The PDF printer keeps its fixed resolution whatever the dialog did.
  const std::string name = ProgramPrinterName();
  SelectProgramPrinter(name);
  if (name.empty() || !MacroRecording) return;
  RecordMacroLine(PrintSetupMacroLine(name, printer.pageLayout().orientation() == QPageLayout::Landscape,
                                      printer.copyCount()));
}

void TZOV_D::LoadLibrary1Click() {
  if (RefuseWhenBusy()) return;
  const QStringList chosen =
      ModalDialogs().OpenFileNames(this, "Load Library", QString(), LoadLibFilter, "lib");
  if (!chosen.isEmpty()) {
    std::vector<std::string> names;
    for (const QString& c : chosen) names.push_back(NameFromNative(c.toStdString()));
    // Only the folder of the first chosen file is added; front() is valid because the list was
    // checked for being empty.
    AddLibraryFolder(ExtractFileDir(names.front()));
    ModelSolved = false;
    if (WindowTable[2]) WindowTable[2]->Hide();
    if (WindowTable[3]) WindowTable[3]->Hide();
    if (WindowTable[14]) WindowTable[14]->close();
    LibraryLoading = true;
    Ui().SetScreenCursor(ScreenCursor::Hourglass);
    ClearErrorState();
    for (const std::string& name : names) {
      if (MacroRecording) RecordMacroLine("LoadLib " + MacroQuotedName(name));
      // Upper case makes the test ignore case: "air.idg" gives ".IDG" and goes to
      // AddSubstanceFile, while any other extension goes to LoadOneLibraryFile.
      const std::string ext = AsciiUpperText(ExtractFileExt(name));
      if (ext == ".QXV" || ext == ".IDG")
        AddSubstanceFile(name);
      else
        LoadOneLibraryFile(name);
      // The first failure ends the loop. Files before it stay loaded, later ones are not tried,
      // and the failing one already has its macro line.
      if (ErrorNo > 0) {
        ShowAlert(GetMessageText(ErrorNo), 0, true);
        break;
      }
    }
    ClearCompiledModel(1);
    DisposeFunctionTable();
    Ui().SetScreenCursor(ScreenCursor::Default);
  }
  LibraryLoading = false;
  if (TEquationForm* equations = EquationForm()) {
    equations->Show();
    if (equations->Editor) equations->Editor->viewport()->update();
  }
  BuildLibraryHelpMenu();
}

void TZOV_D::LoadOneLibraryFile(const std::string& fileName, Boolean dontAsk) {
  // Every kind, an equation library too, adds routines to what the model can
  // call and leaves the Equations text, its selection and undo steps, and the
  // document's saved or unsaved state as they were.
  LoadLibraryForModel(fileName, dontAsk);
  if (TEquationForm* equations = EquationForm()) equations->Show();
}

void TZOV_D::Merge1Click() {
  if (RefuseWhenBusy()) return;
  ModelSolved = false;
  const QString chosen = ModalDialogs().OpenFileName(this, "Merge ZOV file at cursor position", QString(),
                                                     MergeFilter, "ZOV");
  if (!chosen.isEmpty()) {
    const std::string name = NameFromNative(chosen.toStdString());
    TEquationForm* equations = EquationForm();
    // Read before the merge changes the text, so the macro records the position where the merge
    // was asked for; 0 stands in when there is no editor.
    const Integer caret = equations && equations->Editor ? equations->Editor->SelStart() : 0;
    if (MacroRecording) RecordMacroLine(MergeMacroLine(name, caret));
    AddLibraryFolder(ExtractFileDir(name));
    ReadModelDocument(true, name);
  }
  DocumentUnchanged = false;
}
