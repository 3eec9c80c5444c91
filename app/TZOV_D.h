// The main window: a multiple-document window whose child windows are the
// Equations, Solution, tables, plots and the others. Its command handlers are
// split over several files by theme (TZOV_D.cpp start-up and core,
// TZOV_DMenus.cpp menu bar, tool bar and dispatch).
#pragma once

#include <QMainWindow>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Types.h"
#include "uikit/WindowHost.h"

class QAction;
class QMdiArea;
class QMenu;
class QToolBar;
class TGForm;
class TEquationForm;
class TSolutionForm;
class TFindDialog;
class TReplaceDialog;
class TQtEquationEditorText;
class TShellFrontEndHost;
class TResidualForm;
class TCalculator;
class TCompFlowForm;
class TDebugForm;
struct BlockRec;
struct UnitInfoRec;
class TQtDocumentHost;
class QTimer;

// The main child windows by window number are WindowTable (core/Globals.h);
// the active one is ActiveChildWindow (uikit/TGForm.h).

class TZOV_D : public QMainWindow, public TWindowHost {
  Q_OBJECT
 public:
  explicit TZOV_D(QWidget* parent = nullptr);
  // Takes the Equations window's editor and the hosts out of the engine
  // before the window goes.
  ~TZOV_D() override;
  QMdiArea* MdiArea() const override { return mdiArea_; }
  QWidget* HostWidget() override { return this; }

  // ---- start-up, idle work and the caption ----
  // The creation steps after the engine's start-up: help contexts, menus and
  // tool bar, the idle and key hooks, the caption.
  void FormCreate();
  // Creates the main child windows hidden and enters them in WindowTable (the
  // Equations window as 1), with the find and replace dialogs.
  void CreateChildWindows();
  // Reads ZOV.ini and applies it on the window's screen (not when started
  // hidden), then shows the window; sizes the Equations window to the client
  // area.
  void RestorePlacement();
  // The application-wide key hook: Esc aborts a calculation, the keypad's
  // decimal key follows the decimal separator. True consumes the event.
  bool CheckMessage(QObject* watched, QEvent* event);
  // After each burst of events: ActiveChildWindow, the tool buttons of the
  // edit commands, Save, the window buttons, the variable hint, the caption;
  // clears CalculationInProgress only outside every command.
  void Idle();
  // The session-end query: may the session end.
  bool WMQueryEndSession();
  // DocumentUnchanged := false.
  void MarkChanged();
  void SetHelpFile();
  // Called with a window number before a Window command shows it.
  void doWindowControl(Integer windowTag);
  // The caption from ApplicationTitle and FileName (written only when changed).
  void setCaption();

  // ---- menu bar and tool bar ----
  // Makes every action of MainMenuTable (object name, caption, shortcut,
  // help context), the menu bar and the tool bar; commands not built yet
  // report it through ReportNotAvailableYet.
  void CreateMenus();
  // The action of an object name ("Solve1", "OpenButton"); nullptr when unknown.
  QAction* Action(const std::string& objectName) const override;
  // Runs the command of an object name as a click would (tests, links).
  void RunMenuCommand(const std::string& objectName) override;
  // Menu openings: the captions and enabled state of their items.
  void File1Click();
  void Edit1Click();
  void Search1Click();
  void Options1Click();
  void Window1Click();
  void Calculate1Click();
  void Tables1Click();
  void Plot1Click();
  void Help1Click();
  // The items of Help > Help for External Libraries: one per help file of the
  // loaded libraries.
  void BuildLibraryHelpMenu() override;
  std::string OpenDocumentFile() const override { return FileName; }
  void ShowFormattedEquation(EquationRec* eqn, Integer funcNo, BlockRec* block, const QRect& debugFrame) override;
  void SelectPlot(Integer plotNo) override;
  void FindInDiagram(const std::string& name) override;
  void LocateDiagramInput(Integer varNo) override;
  // What one window asks of another's (app/TZOV_DWindowCommands.cpp).
  void EditBoundsForMinMax(QWidget* parent) override;
  Integer FrontTableKind() const override;
  Boolean HasTableWindow(Integer kind) const override;
  std::string TableWindowCaption(Integer kind) const override;
  std::vector<std::string> TableTabCaptions(Integer kind) const override;
  Boolean SelectTableTab(Integer kind, Integer tab, Boolean make) override;
  void LocateParametricColumn(Integer col) override;
  MultiplePlotRec* AddPlot(Integer replacePlotNo, Boolean square, Integer& plotNo) override;
  void ShowPlotInFront(Integer plotNo) override;
  Boolean HasPlotWindow() const override;
  std::vector<std::string> PlotCaptions() const override;
  QImage PlotPicture(Integer tab) override;
  Boolean WritePlotPicture(Integer plotNo, const std::string& native, Integer quality, Boolean colour) override;
  Boolean WriteDiagramPicture(const std::string& native, Integer quality, Boolean colour) override;
  Boolean* DiagramPrintFlag() override;
  TSolutionState* SolutionState() override;
  void MarkModelEdited() override;
  void JumpToEquationText(Integer selBeg, Integer selEnd) override;
  Integer EquationCaret() const override;

  // Edit and Search dispatch to the active window (the Equations window).
  void Undo1Click();
  void Redo1Click();
  void Cut1Click();
  void Copy1Click();
  void Paste1Click();
  void Clear1Click();
  void SelectAll1Click();
  void Find1Click();
  void Replace1Click();
  void Next1Click();
  // Windows menu.
  void Equations1Click();
  // Windows > Solution and the Solution Window button.
  void Solution1Click();
  // Ctrl held: the Residuals window; else the Computational Flow window.
  void Residuals1Click();
  // The Diagram's controls and texts and the visible Report window's live
  // variables and plots show the values the last calculation left.
  void ShowValuesOfLastCalculation();
  // Windows > Residuals (Ctrl+R).
  void ResidualsWindow1Click();
  // Windows > Warnings: the warnings window, when warnings are pending.
  void Warnings1Click();
  void Tile1Click();
  void Cascade1Click();
  // Options > Purge Unused Variables (app/TZOV_DPurge.cpp).
  void PurgeUnusedClick();
  // The state of the Calculate, Tables, Plots and Windows items from the
  // model at the moment the menu opens (app/TZOV_DMenuState.cpp).
  void UpdateCalculateMenu();
  void UpdateTablesMenu();
  void UpdatePlotsMenu();
  void UpdateWindowsMenu();
  // The enabled state of the Windows menu's table and plot items, without
  // rebuilding their lists (the idle pass keeps their keys working).
  void UpdateWindowItems();
  void UpdateHelpMenu();
  // A distributable program's permissions of the current document.
  void UpdateWindowPermissions();
  // Windows > Solution lists the Solution window's tabs when it has several;
  // a chosen tab (tag from 1) is shown.
  void BuildSolutionMenu();
  void ShowSolutionWindow(Integer tag);
  // Windows > Plot Windows: Ctrl+Alt+1 with at most one plot, else a list.
  void BuildPlotWindowsMenu();
  // Windows > Diagram Window: Ctrl+D without child windows, else their tree.
  void BuildDiagramWindowsMenu();
  // The residual report can be shown (a solution, values, or a report made
  // although the model did not solve).
  Boolean ResidualsAvailable() const;
  // The highlight tool button.
  void doHiliteBtnClick();
  // ---- File commands, saving, automatic saving (TZOV_DFile.cpp) ----
  // The save question before the document is replaced: true when the caller
  // may go on (a failed or cancelled save refuses).
  Boolean CanClear();
  // File > New: an empty, untitled document.
  void New1Click();
  // File > Open: a document chosen in the open dialog.
  void Open1Click();
  // Reads a document and compiles it (unless Ctrl is held).
  void OpenFileName(const std::string& name);
  // Reads a document into the model: FileName, the recent-files list, the
  // editor's undo ring. A file the reader refuses (missing, unreadable, no
  // document) leaves the current document, its name and the list alone;
  // false then. A document damaged after its front is open as far as it
  // was read: true with the error set.
  Boolean ReadaFile(const std::string& name);
  // Opens entry index of RecentFiles (a recent-files item).
  void OpenFileItem(Integer index);
  // The File menu's recent-files items after the 18 fixed items, newest first.
  void FixFileNameList();
  // Applies the older no-unit-check comment ("{$NC$" line numbers "}").
  void FixNoUnitCheckInfo();
  // File > Save and File > Save As; the Bool forms give true when the
  // document was written.
  void Save1Click();
  void SaveAs1Click();
  // File > Make Distributable Program: the setup dialog for the current document.
  void StandAlone1Click();
  // A distributable program with more than one entry: the main-menu item that
  // lists them (object name "DistributableFiles"); choosing one opens its document.
  void AddDistributableFilesMenu();
  // Document n of the running distributable program, opened as its files menu
  // opens it; false when n names no document.
  Boolean OpenDistributableDocument(Integer n);
  Boolean SaveDocument();
  // offered: the name the dialog proposes (the document's own when empty).
  Boolean SaveDocumentAs(const std::string& offered = {});
  // The automatic-saving timer: started from the preferences, and its tick.
  void StartAutoSaveTimer();
  void AutoSaveTimerTimer();
  // The automatic copy "~name" beside a named document; the document stays
  // unsaved and the editor keeps its selection and scroll.
  void WriteAutomaticCopy();
  // File > Exit: the save question, the preferences, the reset, the close.
  void Exit1Click();

  // ---- a client's request beside the person's document (TZOV_DFile.cpp) ----
  // A client's request is about to replace the document (RUN, NEW, OPEN,
  // QUIT): unsaved changes made outside requests are kept first in a copy
  // beside it (documents/KeptCopies.h), which the request's reply and the
  // status bar name. False, with the error pending, when they could not be
  // kept: the document must stay. True at once outside a request.
  Boolean KeepWorkARequestReplaces();
  // A request begins: what it changes in an unchanged document is its own,
  // kept by no copy.
  void NoteRequestBegins();
  // The person pressed a key or a mouse button: the unsaved changes may be
  // theirs.
  void NotePersonInput();
  // A new document took the place of the last (the reset for a new document).
  void NoteDocumentReplaced();
  // What the copies kept since the last call say (one line, empty for none).
  std::string TakeKeptWorkNote();

  // File > Open or Create Macro File (Close Macro while recording); the
  // Macro button when there is no Macro window.
  void MakeMacro1Click();
  // A new Macro window for MacroFileName, docked along the bottom.
  void CreateMacroWindow();
  // Windows > Macro Window and the Macro button: the window to the front.
  void MacroWindow1Click();
  void MacrowWClick();
  // Plays the Macro window's text when it is on view and nothing plays.
  void PlayMacroButtonClick();
  // ---- Calculate commands (TZOV_DCalc.cpp) ----
  // Compiles and solves the model; refused with error 58 while busy.
  void Solve1Click();
  // Calculate > Solve Table: the Solve Table dialog solves the chosen tables.
  void SolveTable1Click();
  // Calculate > Min/Max: the degrees-of-freedom check, the Min/Max dialog
  // and the run on the model.
  void MinMax1Click();
  // Calculate > Min/Max Table: the Min/Max dialog, then each chosen run of
  // the Parametric table optimised.
  void MinMaxTable1Click();
  // Calculate > Uncertainty Propagation: the uncertainty of chosen results
  // from those of measured values, around the model's solution.
  void UncertaintyPropagation1Click();
  // Calculate > Uncertainty Propagation Table: the same for every chosen run
  // of the Parametric table, into its ± columns.
  void UncertaintyPropagationTable1Click();
  // Discards the compiled model and compiles it again without solving; the
  // compile summary is shown.
  void CheckFormat1Click();
  // The guesses of every block take the current values (after a question).
  void UpdateGuesses1Click();
  // Guesses, or bounds, back to their defaults (after a question).
  void ResetGuesses1Click();
  void ResetLimits1Click();
  // Calculate > Check Units (F8): compiles when no solution is on view and
  // opens the Debug window on the unit problems.
  void CheckUnitsClick();
  // Options > Unit Conversion Info.
  void UnitConversionInfo1Click();
  // Options > Variable Info: compiles first (keeping the values) when no
  // solution is on view; fromEquations selects the name selected there.
  void VariableInformation1Click();
  void OpenVariableInformation(Boolean fromEquations) override;
  void DefaultInfo1Click();
  void Constants1Click();
  void FunctionInfo1Click();
  // Tables: the new-table and Insert/Delete Variables dialogs, the table
  // windows of the Windows menu and the tool bar (app/TZOV_DTables.cpp).
  void NewParametricTable1Click();
  void NewLookupTable1Click();
  void InsertDeleteRuns1Click();
  void InsertDeleteLookupRows1Click();
  void InsertDeleteRows(Integer kind);
  void InsertDeleteLookupCols1Click();
  void DeleteParametricTable1Click();
  void DeleteLookupTable1Click();
  void DeleteTablesOf(Integer kind);
  void SaveTableClick();
  void LinearRegression1Click();
  // Opens the chosen lookup files one after another up to the first failure.
  void OpenLookupTable1Click();
  void StoreParametricTable1Click();
  void RetrieveParametricTable1Click();
  void InsertDeleteVars1Click();
  // Insert/Delete Vars for the Parametric table window: added variables go
  // after column after (0 = before the first).
  void InsertDeleteVarsAfter(Integer after) override;
  void AlterValues1Click();
  void ParametricTable1Click();
  void LookupTable1Click();
  void Arrays1Click();
  void IntegralTable1Click();
  // The Plot window: Windows > Plot Windows (one plot), an item of its
  // submenu (plot tag), Plots > Show Tool Bar and the Plot Window button.
  // The Diagram window: Windows > Diagram Window (Ctrl+D) and the items of
  // its submenu (0 the main diagram, else a hot area's entry), the Diagram
  // Window button, Options > Show/Hide Diagram Tool Bar (the active diagram
  // window) and Ctrl+Shift+D (every diagram window).
  void DiagramWindow1Click();
  void ShowDiagramWindow(Integer tag);
  void DiagramWindowButton1Click();
  void ShowDiagramToolBarClick();
  void ShowHideToolbars1Click();
  // Compiles the model quietly and evaluates what can be computed directly,
  // so that the diagram's outputs show values; errors are not shown.
  void DoDiagramUpdate();
  // Commits the input being typed in any diagram window and asks for the
  // diagram's inputs in the next compile; false when an input was refused.
  Boolean TakeDiagramInputs();
  // The diagram's buttons: their actions registered with the Diagram window.
  void InstallDiagramButtons();
  // A calculate button's run: action tag 0..5, table tab tableID (0 all),
  // skip: no questions.
  void DoCalcButtonSolve(Integer tag, Integer tableID, Boolean skip);
  // The current Parametric table solved for a button without a dialog, mode
  // 0 plain, 1 min/max, 2 uncertainty; false when the table window is gone.
  Boolean SolveTableFromButton(Integer mode);
  void PlotWindows1Click();
  void ShowPlotWindow(Integer tag);
  void ShowToolBar1Click();
  void PlotWindowButtonClick();
  // For the Plots commands: 2 (current plot 0) without a plot; else the Plot
  // window comes forward and the result is 1.
  Integer SelectPlot(Boolean& is3DPointsPlot);
  // Plots > New Plot Window > X-Y, Bar and Polar Plot (the New Plot Window
  // button makes an X-Y plot) and Overlay Plot: the plot set-up dialog.
  void NewPlotWindow1Click();
  void XYPlot1Click();
  // Plots > New Plot Window > X-Y-Z Plot: the X-Y-Z plot set-up for a new
  // plot; OverlayContourClick: the same over the plot shown.
  void ContourPlot1Click();
  void OverlayContourClick();
  void BarPlot1Click();
  void PolarPlot1Click();
  void OverlayPlot1Click();
  // Plots > Modify Axes and Delete Plot Window: their dialogs on the plots.
  void ModifyAxes1Click();
  void DeletePlotWindow1Click();
  // Plots > Modify Plot: the modify-plot dialog over the plot shown.
  void ModifyPlot1Click();
  void CurveFit1Click();
  // Plots > Property Plot: the property plot dialog; OK adds the diagram as
  // a new plot.
  void PropertyPlot1Click();
  void ParametricWindowButton1Click();
  void LookupButtonClick();
  void CopyWHeadersClick();
  // The table window of a kind after the engine changed its tables (made,
  // renewed or freed); show: bring it to the front.
  void SyncTableWindows(Integer kind, Boolean show) override;
  // Shows the table window of a kind in front and records the macro line.
  void ShowTableWindow(Integer kind, const std::string& macroLine);
  // Windows menu: Parametric Tables and Lookup Tables list the tables when
  // there are several; a chosen one is shown (index 0-based).
  void TableWindowSubmenus();
  void TableWindowSubmenusIfChanged();
  void ShowTableOfWindow(Integer kind, Integer index);
  // After a calculation: the windows the model's SHOWWINDOW directives name
  // (with their tabs), and the ones HIDEWINDOW closes. holdFrontWindow is the
  // window that was in front before; it is not used.
  void CheckShowWindow(TGForm* holdFrontWindow);
  void CheckHideWindow();
  // Shows a child window and puts it on top of the others.
  void ShowChildOnTop(TGForm* form) override;
  // Help > About: the about box.
  void AboutZOV1Click();
  // ---- Options settings and File extras (TZOV_DOptions.cpp) ----
  // Options > Unit System, Stop Criteria, Preferences: the Preferences
  // dialog on its page; OK compiles the model again (Unit System and
  // Preferences keep the variables' values) and records the macro line.
  void UnitSystem1Click();
  void StopCriteria1Click();
  void Preferences1Click();
  // File > Print Setup: the printer dialog; records the PRINTSETUP line.
  void PrintSetup1Click();
  // File > Load Library: the chosen libraries and property files, one
  // "LoadLib" line each, stopping at the first failure.
  void LoadLibrary1Click();
  // One library file of any kind (dontAsk: an equation library loaded
  // already is kept without asking whether to load it again).
  void LoadOneLibraryFile(const std::string& fileName, Boolean dontAsk = false);
  // Reads a document into the Equations window at the caret.
  void Merge1Click();
  // ---- Help commands and textbooks (TZOV_DHelp.cpp) ----
  void HelpIndex1Click();
  // Help > ZOV Manual: the PDF manual beside the program; missing or no
  // viewer: message 256 and the item stays disabled.
  void ZOVManualAcrobat1Click();
  // One item of Help > Help for External Libraries: that help file.
  void doHelpforLibraryRoutines(const std::string& helpFile);
  void NewFeatures1Click();
  void ZOVwebsite1Click();
  // Help > Check for New Version: the version file of the address in
  // ZOV_Online.txt, bounded by NetworkTimeout.
  void ZOVInstantUpdate1Click();
  // The Help items that depend on the settings file and earlier failures.
  void HelpMenuState();
  // F1 in an open menu: the help topic of the highlighted item.
  void InstallMenuHelpKey();
  // File > Load Textbook, and the book's menu from TextBookFileName.
  void LoadTextbook1Click();
  void AddTextBookMenu() override;
  void RemoveTextBookMenu() override;
  // An item of the book's menu: its problem index, then the chosen document.
  void TextBookItemClick(Integer tag);
  // The Help item of the problem opened last.
  void doTextBookHelp();
  QMenu* BookMenu = nullptr;
  std::string TextBookHlpFile;
  std::string TextBookProbName;
  Boolean ManualUnavailable = false;

  // ---- state ----
  // Set when a solve made the TRACE table, which Solve brings forward last.
  Boolean TraceTableMade = false;
  std::string FileName;      // the current document; empty when untitled
  std::string LastCaption;
  // The copy automatic saving wrote ("~" + the document's name); empty for none.
  std::string AutoSaveFileName;
  QTimer* AutoSaveTimer = nullptr;
  Boolean exiting = false;
  Boolean DidMenuExit = false;

  TEquationForm* EquationForm() const override;
  TSolutionForm* SolutionForm() const;
  TResidualForm* ResidualForm() const;
  TCompFlowForm* FlowForm() const;
  // Shows the Computational Flow window on top.
  void ShowFlowWindow();
  // Windows > Report Window: shown on top.
  void ReportWindow1Click();
  // Windows > Formatted Equations: compiles, then shows the window.
  void FormattedEquations1Click();
  // Windows > Calculator: made on first use, then shown.
  void Calculator1Click();
  // Edit > Array Editor: compiles a changed text, then the modal dialog.
  void InsertModifyArray1Click();
  // File > Print: the active Residuals window, else the equations, into a PDF
  // file whose name is asked for (until the print dialog exists).
  void Print1Click();
  void CreateLaTEXreport1Click();
  TCalculator* Calculator() const { return calculator_; }
  // The calculator is shown and has the focus: it takes the edit commands.
  Boolean CalculatorHasFocus() const;
  // ---- Debug window (window 11) ----
  TDebugForm* DebugForm() const;
  // Windows > Debug Window: shows it when it exists.
  void ShowDebugWindow();
  // Creates it when missing, sets mode (0 debug, 1 constrained, 2 unit check,
  // 3 traceback) and block, shows it in front.
  void OpenDebugWindow(BlockRec* block, Integer mode);
  // Frees it; outside the unit-check mode the compiled model is discarded too
  // (its report points into it).
  void ReleaseDebugWindow();
  // The start of Solve Table and the uncertainty commands: no debug window,
  // no result windows, a plain solution mode and an empty warnings list.
  void StartAnalysisCommand();
  TFindDialog* FindDialog1 = nullptr;
  TReplaceDialog* ReplaceDialog1 = nullptr;
  TReplaceDialog* ReplaceDialog() const override { return ReplaceDialog1; }
  QToolBar* Speedbar = nullptr;
  // Search > Next repeats Find (false) or Replace (true).
  Boolean LastSearchWasReplace = false;

 protected:
  // FormClose: a close goes through Exit1Click; then the exit bookkeeping
  // (floating windows docked, the placement file).
  void closeEvent(QCloseEvent* event) override;

 private:
  TCalculator* calculator_ = nullptr;
  Boolean RunPreferencesDialog(Integer page);
  // The compile after a settings change (values kept by name when asked);
  // property caches are forgotten when the unit system changed.
  void RecompileAfterSettings(Boolean keepValues, const UnitInfoRec& unitsBefore);
  // Tool bar and recent files as the preferences now say.
  void AfterPreferencesDialog();
  void RemoveTextBookHelpItems();
  // The idle pass after a burst of events: at most every 100 ms, never nested.
  void IdleRequested();
  void UpdateEditButtons();
  void UpdateVariableHint();
  // Hides the variable hint when it is the tooltip on view; other tooltips
  // (the tool bar's) stay.
  void HideVariableHint();

  QMdiArea* mdiArea_;
  std::map<std::string, QAction*> actions_;
  TEquationForm* equationForm_ = nullptr;
  std::unique_ptr<TQtEquationEditorText> editorText_;
  std::unique_ptr<TShellFrontEndHost> shellHost_;
  std::unique_ptr<TQtDocumentHost> documentHost_;
  QObject* keyHook_ = nullptr;
  // Counts the documents the window has held: a question's answer acts on
  // the document it was asked about only while that one is still open.
  std::uint64_t documentSerial_ = 0;
  // The unsaved changes are a request's own or in a kept copy already.
  Boolean workKept_ = false;
  std::string keptWorkNote_;
  // False, with the error shown, when the document a question was asked
  // about (serial, name) is no longer the one open: the answer does nothing.
  Boolean StillTheDocumentAsked(std::uint64_t serial, const std::string& name);
  QTimer* idleTimer_ = nullptr;
  Cardinal lastIdleTick_ = 0;
  Boolean inIdle_ = false;
  // The loop's next wait ends the batch of a pass the timer ran: no event
  // came since, so no pass is due.
  Boolean idleBatchEnding_ = false;
  Boolean idleConnected_ = false;
  Integer lastHiliteImage_ = -1;
  Integer lastUnitImage_ = -1;
  QString variableHint_;  // the hint last shown, empty when none
  // The plots the Plot Windows list was built for.
  std::vector<std::string> plotMenuCaptions_;
  // The table names the Windows lists of tables were last built for.
  std::vector<std::string> tableMenuNames_;
};

// The one main window; nullptr before it is made and after it is gone.
TZOV_D* MainForm();
// The start box's Preferences button: the dialog on its first page; OK shows
// the tool bar and the recent files as the preferences say.
void StartBoxPreferences();
// The Variable Information dialog in units mode for variables of a block (nil:
// the variables of a user function), as the Residuals, Debug and Computational
// Flow windows open it. A generated name ("@…") cannot be edited: message 467.
void EditVariablesInUnitsMode(BlockRec* block, const std::vector<Integer>& varNos);
// The hook that drops the Residuals and Debug reports with the compiled model.
void ForgetReportsOnClear(Integer mode);
// The main window's steps of the reset for a new document (DocumentResetStep),
// registered when the child windows are made. Captions: the automatic-save
// copy deleted, no file name, title "ZOV (New)", Save item "Save", the
// caption. EquationsEditor: the editor emptied as at start, nothing unsaved.
// TableWindows: the table windows of the closed stores go. Windows: the
// Solution, Residuals and Computational Flow windows emptied and hidden, the
// Debug window released. UndoRing: the editor's undo restarted.
void ForgetDocumentName();
void ClearEquationsForNewDocument();
void ForgetTableWindows();
void ForgetResultWindows();
void RestartEquationsUndo();
// Model state the menus follow: tables of a kind exist; a table window of any
// kind exists; a plot exists; values of the last calculation are on view.
Boolean HasTablesOf(Integer kind);
Boolean AnyTableWindowExists();
Boolean AnyPlotExists();
Boolean SolutionOnView();
// The clipboard holds text (what Paste would insert).
bool ClipboardHasText();
// The task-bar title of a document: its file name cut to 30 characters,
// without a final ".ZOV".
std::string DocumentTitle(const std::string& fileName);

// The start-up of the program's state, in the order the main window's
// creation needs it: the main block, the engine's start-up initialisation
// (under the locale's decimal mark), then the preferences (preferencesFile,
// else "ZOV.PRF" of the working folder; the built-in preferences when there
// is none or it cannot be read) and the screen fonts. The folders are set
// before (InitFolders, SetStartupFolders). False when the program must end.
bool InitializeProgramState(const std::string& preferencesFile = {});
// The preferences file named at start: the one read, else WorkingFolder +
// "\ZOV.PRF" (which need not exist).
extern std::string PreferencesFileName;
