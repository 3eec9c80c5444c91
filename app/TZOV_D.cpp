#include "app/TZOV_D.h"

#include <QDialog>

#include "solver/ui/TProgressDlg.h"
#include "units/UnitCheck.h"
#include "units/UserConstants.h"
#include "windows/SolutionActions.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QSessionManager>
#include <QStyle>
#include <QTextCursor>
#include <QTimer>
#include <QToolTip>
#include <utility>

#include "analysis/MinMaxRoad.h"
#include "app/QtDocumentHost.h"
#include "app/QtUiHost.h"
#include "app/ShellFrontEndHost.h"
#include "app/ToolBarIcons.h"
#include "core/DisplayNames.h"
#include "core/EditorText.h"
#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/TextUtils.h"
#include "core/Settings.h"
#include "core/Startup.h"
#include "core/SystemFiles.h"
#include "core/Ticks.h"
#include "core/VariableLookup.h"
#include "documents/DefaultsFile.h"
#include "frontend/CompilePass.h"
#include "frontend/FrontEndHost.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"
#include "plots/PlotServices.h"
#include "shell/ShellState.h"
#include "shell/Startup.h"
#include "shell/WindowPlacement.h"
#include "solver/PropertyCallCodes.h"
#include "solver/ResidualCheck.h"
#include "uikit/QtConversions.h"
#include "uikit/ScreenFonts.h"
#include "uikit/TGForm.h"
#include "windows/EquationWindowRules.h"
#include "windows/ErrorReport.h"
#include "windows/ui/FindDialogs.h"
#include "windows/ui/QtEquationEditorText.h"
#include "windows/ui/TCompFlowForm.h"
#include "windows/ui/TDebugForm.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"
#include "windows/ui/TResidualForm.h"
#include "reports/ui/TFormattedForm.h"
#include "plots/ui/TPlotForm.h"
#include "reports/ui/TReportForm.h"
#include "uikit/TReportEdit.h"
#include "core/CompileSummary.h"
#include "diagram/DiagramControlModel.h"
#include "diagram/DiagramRun.h"
#include "diagram/ui/DiagramButtonActions.h"
#include "diagram/ui/TDiagramForm.h"
#include "windows/ui/TSolutionForm.h"
#include "macro/ui/TMacroWindow.h"

std::string PreferencesFileName;

namespace {

TZOV_D* TheMainForm = nullptr;

constexpr Integer MainHelpContext = 81;
constexpr Cardinal IdleInterval = 100;  // ms between idle passes
constexpr Cardinal HintPause = 500;     // ms before the next variable hint

// The main window's and its windows' steps of the reset for a new document.
constexpr std::pair<DocumentResetStep, DocumentResetHook> WindowResetSteps[] = {
    {DocumentResetStep::EquationsEditor, ClearEquationsForNewDocument},
    {DocumentResetStep::Captions, ForgetDocumentName},
    {DocumentResetStep::TableWindows, ForgetTableWindows},
    {DocumentResetStep::Windows, ForgetResultWindows},
    {DocumentResetStep::UndoRing, RestartEquationsUndo},
    {DocumentResetStep::PlotWindow, ClosePlotWindow},
    {DocumentResetStep::Diagram, ResetDiagramWindows}};

// The error report's way to give a main child window the focus.
void ShowAndFocusChildWindow(Integer windowNo) {
  TGForm* form = windowNo >= 1 && windowNo <= MaxWindowNo ? WindowTable[windowNo] : nullptr;
  if (!form) return;
  form->Show();
  if (QMdiSubWindow* sub = form->SubWindow()) {
    if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
  }
  form->raise();
  form->setFocus();
}

// The application-wide key hook: every key press passes the main window's
// CheckMessage first. Key and mouse presses and drops also tell the window
// that the person acts (what is unsaved may be their work).
class TKeyHook : public QObject {
 public:
  TKeyHook(TZOV_D* mainWindow) : QObject(mainWindow), main_(mainWindow) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
        main_->NotePersonInput();
        return main_->CheckMessage(watched, event);
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::Drop:
        main_->NotePersonInput();
        return false;
      default:
        return false;
    }
  }

 private:
  TZOV_D* main_;
};

void CreateScreenFontsAtScreenResolution() { CreateScreenFonts(); }

// An existing file by its name (the configuration copy of a program-folder
// file counts), else found in a library folder; empty when there is none.
std::string ExistingFile(const std::string& name) {
  if (name.empty()) return std::string();
  if (!ProgramFileForRead(name).empty()) return name;
  std::string found;
  if (FileExistsWithSearch(name, &found)) return NameFromNative(found);
  return std::string();
}

// The preferences file to read at start; empty when there is none.
std::string StartupPreferencesFile(const std::string& named) {
  std::string file = ExistingFile(named);
  if (!file.empty()) return file;
  AddLibraryFolder(WorkingFolder);
  return ExistingFile(WorkingFolder + "\\ZOV.PRF");
}

void SetActionEnabled(const TZOV_D* w, const char* name, bool on) {
  if (QAction* a = w->Action(name)) {
    if (a->isEnabled() != on) a->setEnabled(on);
  }
}

void SetActionVisible(const TZOV_D* w, const char* name, bool on) {
  if (QAction* a = w->Action(name)) {
    if (a->isVisible() != on) a->setVisible(on);
  }
}

// The characters a variable hint strips from both ends of the selection.
bool IsHintStripChar(char c) {
  static const std::string strip = "+-*/^<>()= ";
  return strip.find(c) != std::string::npos;
}

// The hint text of a variable: name "=" value " " units after a solve, the
// units alone before.
std::string HintText(const std::string& name, const DecForm& format, Extended value, const std::string& units) {
  if (!ModelSolved) return units;
  return name + "=" + FormatNumber(format, value) + " " + units;
}

}  // namespace

bool InitializeProgramState(const std::string& preferencesFile) {
  PlatformDecimalMark = Cp1252FromQString(QLocale::system().decimalPoint());
  ReleaseScreenFontsHook = ReleaseScreenFonts;
  SettingsServices.CreateScreenFonts = CreateScreenFontsAtScreenResolution;
  InstallUnitServices();
  SettingsServices.LoadConstantsTable = LoadConstantsTable;

  CreateMainBlock();
  if (!StartupInitialization("")) return false;
  InstallPropertyLibrary();
  RegisterAnalysisWithFrontEnd();
  InstallPlotServices();
  PreferencesFileName = preferencesFile.empty() ? WorkingFolder + "\\ZOV.PRF" : preferencesFile;
  if (!RunningDistributable) {
    std::string prefs = StartupPreferencesFile(preferencesFile);
    if (!prefs.empty()) PreferencesFileName = prefs;
    if (prefs.empty() || !ReadPreferences(prefs)) SetDefaultPreferences();
  }
  CreateScreenFonts();
  return true;
}

TZOV_D* MainForm() { return TheMainForm; }

bool ClipboardHasText() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data != nullptr && data->hasText();
}

TZOV_D::TZOV_D(QWidget* parent) : QMainWindow(parent), mdiArea_(new QMdiArea(this)) {
  setObjectName("ZOV_D");
  setWindowTitle("ZOV");
  // Scroll bars when a child window lies outside: the main window is not
  // held wider than its largest child.
  mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(mdiArea_);
  resize(1000, 700);
  // Once for the application, owned by it.
  static bool framesInstalled = false;
  if (!framesInstalled && qApp) {
    qApp->installEventFilter(new TDialogFrames(qApp));
    framesInstalled = true;
  }
  InstallDialogHelpKey();
  if (TheMainForm == nullptr) {
    TheMainForm = this;
    SetWindowHost(this);
  }
}

TZOV_D::~TZOV_D() {
  if (idleConnected_) {
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance()) disconnect(d, nullptr, this, nullptr);
    idleConnected_ = false;
  }
  if (keyHook_ != nullptr) qApp->removeEventFilter(keyHook_);
  UnregisterClearCompiledModelHook(ForgetReportsOnClear);
  SetDiagramUpdater({});
  SetSolutionOutOfDateHook({});
  DiagramVisibleInputItems = nullptr;
  UninstallDiagramButtonActions();
  AddDiagramTextCommand = nullptr;
  for (const auto& [step, hook] : WindowResetSteps) UnregisterDocumentResetHook(step, hook);
  ShowDebugWindowForBlock = nullptr;
  if (auto* host = dynamic_cast<QtUiHost*>(&Ui())) host->TracebackHook = nullptr;
  if (editorText_ && EquationEditor() == editorText_.get()) SetEquationEditor(nullptr);
  if (shellHost_ && &FrontEndHost() == shellHost_.get()) SetFrontEndHost(nullptr);
  if (shellHost_) RemoveErrorReport();
  if (documentHost_ && &DocumentHost() == documentHost_.get()) SetDocumentHost(nullptr);
  for (Integer i = 1; i <= MaxWindowNo; ++i) {
    if (WindowTable[i] != nullptr && WindowTable[i]->window() == this) WindowTable[i] = nullptr;
  }
  if (equationForm_ != nullptr && WindowTable[1] == equationForm_) WindowTable[1] = nullptr;
  ActiveChildWindow = nullptr;
  if (TheMainForm == this) TheMainForm = nullptr;
  if (WindowHost() == this) SetWindowHost(nullptr);
}

TEquationForm* TZOV_D::EquationForm() const { return equationForm_; }

void TZOV_D::FormCreate() {
  TheMainForm = this;
  SetWindowHost(this);
  exiting = false;
  CurrentHiliteColor = 0x00FFFF;  // yellow
  DidMenuExit = false;
  setProperty("HelpContext", MainHelpContext);
  SetCustomColors();  // of the colour dialog all windows share

  CreateMenus();
  FixFileNameList();
  StartAutoSaveTimer();
  SetActionVisible(this, "doHiliteBtn", true);

  // Tool buttons and hooks.
  if (keyHook_ == nullptr) {
    keyHook_ = new TKeyHook(this);
    qApp->installEventFilter(keyHook_);
  }
  if (!idleConnected_) {
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance()) {
      connect(d, &QAbstractEventDispatcher::aboutToBlock, this, &TZOV_D::IdleRequested);
      idleConnected_ = true;
    }
    idleTimer_ = new QTimer(this);
    idleTimer_->setSingleShot(true);
    connect(idleTimer_, &QTimer::timeout, this, &TZOV_D::IdleRequested);
  }
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
    if (!WMQueryEndSession() && manager.allowsInteraction()) manager.cancel();
  });
  SetHelpFile();
  if (!documentHost_) documentHost_ = std::make_unique<TQtDocumentHost>(this);
  SetDocumentHost(documentHost_.get());

  CalculationInProgress = false;

  // A narrow screen has no room for three of the window buttons.
  if (QScreen* s = screen(); s != nullptr && s->geometry().width() < 700) {
    SetActionVisible(this, "PlotWindowButton", false);
    SetActionVisible(this, "IntegralButton", false);
    SetActionVisible(this, "ArraysButton", false);
  }
  SetActionEnabled(this, "ZOVManualAcrobat1", !ProgramFileForRead("ZOV_MANUAL.PDF").empty());
  if (MainBlock != nullptr) MainBlock->UseArrayTable = ActiveFormatInfo.UseArrayWindow;
  LastCaption.clear();
  setCaption();
}

void TZOV_D::CreateChildWindows() {
  if (equationForm_ != nullptr) return;
  equationForm_ = new TEquationForm(this);
  equationForm_->AttachTo(mdiArea_);
  FindDialog1 = new TFindDialog(equationForm_, this);
  equationForm_->Hide();
  ReplaceDialog1 = new TReplaceDialog(equationForm_, this);
  FindDialog1->FindInWindow = [this](Integer tag, const std::string& text, SearchOptions options, Boolean fromTop) {
    if (tag == 3 && ResidualForm() != nullptr) ResidualForm()->Find(text, options, fromTop);
    if (tag == 14 && FlowForm() != nullptr) FlowForm()->Find(text);
    if (tag == 99 && MacroWindow != nullptr) MacroWindow->Find(text, options);
  };
  WindowTable[1] = equationForm_;
  // The windows of the subsystems that are not built stay empty.
  for (Integer i = 2; i <= MaxWindowNo; ++i) WindowTable[i] = nullptr;
  auto* solution = new TSolutionForm(this);
  solution->AttachTo(mdiArea_);
  solution->Hide();
  solution->OnShowWarnings = [this] { Warnings1Click(); };
  solution->OnShowArrays = [this] { Arrays1Click(); };
  solution->OnCheckUnits = [this] {
    CheckUnitsClick();
    ClearUnitsCheck();
  };
  WindowTable[2] = solution;
  auto* residuals = new TResidualForm(this);
  residuals->AttachTo(mdiArea_);
  residuals->Hide();
  residuals->OnEditVariables = &EditVariablesInUnitsMode;
  WindowTable[3] = residuals;
  auto* flow = new TCompFlowForm(this);
  flow->AttachTo(mdiArea_);
  flow->Hide();
  flow->OnEditVariables = &EditVariablesInUnitsMode;
  WindowTable[14] = flow;
  auto* plot = new TPlotForm(this);
  plot->AttachTo(mdiArea_);
  plot->Hide();
  WindowTable[PlotWindowNo] = plot;
  auto* formatted = new TFormattedForm(this);
  formatted->AttachTo(mdiArea_);
  formatted->Hide();
  WindowTable[5] = formatted;
  auto* report = new TReportForm(this);
  report->AttachTo(mdiArea_);
  report->Hide();
  WindowTable[ReportWindowNo] = report;
  auto* diagram = new TDiagramForm(this);
  diagram->AttachTo(mdiArea_);
  diagram->Hide();
  WindowTable[DiagramWindowNo] = diagram;
  SetDiagramUpdater([] {
    if (TZOV_D* main = MainForm()) main->DoDiagramUpdate();
  });
  // A solution turned out of date (a Lookup table it read was changed) is
  // marked at once wherever it is on view.
  SetSolutionOutOfDateHook([] {
    TZOV_D* main = MainForm();
    if (main == nullptr) return;
    if (TSolutionForm* solution = main->SolutionForm(); solution != nullptr && solution->IsVisible)
      solution->ShowNewValues();
    else
      FrontEndHost().RefreshSolutionCaption();
    TDiagramForm::InvalidateAllWindows();
    if (TReportForm* report = ReportForm(); report != nullptr && report->IsVisible) report->Editor->UpdateReportContent();
  });
  // The compile summary names the inputs the Diagram gives (or would give).
  DiagramVisibleInputItems = [] { return VisibleInputItemCount(DiagramLists); };
  InstallDiagramButtons();
  RegisterClearCompiledModelHook(ForgetReportsOnClear);
  for (const auto& [step, hook] : WindowResetSteps) RegisterDocumentResetHook(step, hook);
  ShowDebugWindowForBlock = [](BlockRec* block) {
    if (TZOV_D* main = MainForm()) main->OpenDebugWindow(block, ConstrainedMode);
  };
  if (auto* host = dynamic_cast<QtUiHost*>(&Ui())) host->TracebackHook = [this] { OpenDebugWindow(MainBlock, 3); };

  editorText_ = std::make_unique<TQtEquationEditorText>(equationForm_);
  SetEquationEditor(editorText_.get());
  shellHost_ = std::make_unique<TShellFrontEndHost>(this);
  SetFrontEndHost(shellHost_.get());
  InstallErrorReport(&ShowAndFocusChildWindow);
}

void TZOV_D::RestorePlacement() {
  if (StartHidden || MacroStart) return;
  if (std::optional<PlacementRec> placement = ReadPlacementFile()) {
    QScreen* target = QGuiApplication::screenAt(QPoint(placement->Left, placement->Top));
    if (target == nullptr) target = screen();
    if (target == nullptr) target = QGuiApplication::primaryScreen();
    PlacementRec p = *placement;
    if (target != nullptr) {
      const QRect g = target->availableGeometry();
      p = ClampPlacementToMonitor(p, ScreenRect{g.x(), g.y(), g.width(), g.height()});
    }
    if (p.State == 2) {
      showMaximized();
    } else {
      if (isMaximized() || isMinimized()) showNormal();
      // The frame's corner, as closeEvent saves it. Set before the window is
      // first shown, the window manager places the frame there; a move of a
      // shown window it has not framed yet would place the client there. The
      // move comes last: a resize asks for the client's position.
      resize(p.Width, p.Height);
      move(p.Left, p.Top);
      if (p.State == 1) showMinimized();
    }
  } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect g = screen->availableGeometry();
    const PlacementRec p = FirstStartPlacement(ScreenRect{g.x(), g.y(), g.width(), g.height()}, width(), height());
    resize(p.Width, p.Height);
    move(p.Left, p.Top);
  }
  if (!isVisible()) show();
  // The Equations window fills the client area.
  if (equationForm_ != nullptr && equationForm_->SubWindow() != nullptr) {
    if (layout() != nullptr) layout()->activate();
    const QSize client = mdiArea_->viewport()->size();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int width = client.width() - bar - 4;
    const int height = client.height() - bar - 12;
    if (width > 0 && height > 0) equationForm_->SubWindow()->setGeometry(0, 0, width, height);
  }
}

bool TZOV_D::CheckMessage(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || DialogActive || CalculatorActive) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == Qt::Key_Escape) {
    if (!ShellBusy()) return false;
    // A key from the window system comes to the top-level window first, then
    // to its focus widget: only there is it known whose key it is.
    auto* target = qobject_cast<QWidget*>(watched);
    if (target == nullptr) return false;
    // A dialog a command opened (Uncertainty, Solve Table, a question...)
    // takes its own Escape; the progress window's Escape aborts.
    QWidget* window = target->window();
    if (qobject_cast<QDialog*>(window) != nullptr && dynamic_cast<TProgressDlg*>(window) == nullptr) return false;
    SetError(58);
    AbortFlag = true;
    return true;
  }
  // The keypad's decimal key types the decimal separator in use.
  if ((key->modifiers() & Qt::KeypadModifier) && (key->key() == Qt::Key_Period || key->key() == Qt::Key_Comma) &&
      DecimalSeparator != '.' && key->text() != QString(QChar(DecimalSeparator))) {
    const QString text(QChar::fromLatin1(DecimalSeparator));
    const int code = DecimalSeparator == ',' ? Qt::Key_Comma : Qt::Key_unknown;
    QKeyEvent replacement(QEvent::KeyPress, code, key->modifiers(), text, key->isAutoRepeat(), key->count());
    QCoreApplication::sendEvent(watched, &replacement);
    return true;
  }
  return false;
}

void TZOV_D::IdleRequested() {
  if (inIdle_ || exiting) return;
  const bool byTimer = sender() == idleTimer_;
  // An idle program waits without a timer: a pass follows an event, never
  // the pass before it.
  if (!byTimer && idleBatchEnding_) {
    idleBatchEnding_ = false;
    return;
  }
  const Cardinal now = GetTickCount();
  const Cardinal since = TicksApart(lastIdleTick_, now);
  if (lastIdleTick_ != 0 && since < IdleInterval) {
    if (idleTimer_ != nullptr && !idleTimer_->isActive()) idleTimer_->start(int(IdleInterval - since));
    return;
  }
  lastIdleTick_ = now == 0 ? 1 : now;
  inIdle_ = true;
  Idle();
  inIdle_ = false;
  idleBatchEnding_ = byTimer;
}

void TZOV_D::Idle() {
  // The safety net that opens the program to commands again after a
  // calculation that ended without clearing its flag; never while a command
  // is still on the stack (a modal loop inside it).
  if (CommandGuard::Depth() == 0) CalculationInProgress = false;
  // The items whose precondition is a table, a plot or a solution follow the
  // model here too, so that their shortcuts work as soon as it holds.
  if (!CalculationInProgress && !RunningDistributable) {
    UpdateCalculateMenu();
    UpdateTablesMenu();
    UpdatePlotsMenu();
    UpdateWindowItems();
  }

  TGForm* child = nullptr;
  if (QWidget* active = QApplication::activeWindow(); active != nullptr && active != this) {
    child = qobject_cast<TGForm*>(active);
  }
  if (child == nullptr) {
    // The current sub-window stays the active child while another program
    // has the focus.
    if (QMdiSubWindow* sub = mdiArea_->currentSubWindow()) child = qobject_cast<TGForm*>(sub->widget());
  }
  if (child == nullptr || !child->isVisible()) {
    ActiveChildWindow = nullptr;
    return;
  }
  ActiveChildWindow = child;
  if (ActiveFormatInfo.HideSpeedbar) return;

  UpdateEditButtons();

  // The unit-system button.
  const Integer unitImage = ActiveUnitInfo.Units == UnitType::Eng ? 10 : 9;
  if (unitImage != lastUnitImage_) {
    if (QAction* a = Action("UnitSystemButton1")) {
      a->setIcon(UnitSystemIcon(unitImage == 10));
      lastUnitImage_ = unitImage;
    }
  }

  // Tables, guesses and plots: no table or plot window exists before its
  // subsystem makes one.
  const bool solved = ModelSolved;
  SetActionEnabled(this, "SolveTableButton1", HasTablesOf(1));
  SetActionEnabled(this, "UpdateGuessesButton1",
                   !DialogActive && MainBlock != nullptr && MainBlock->NVars > 0 && solved);
  const bool anyPlot = AnyPlotExists();
  SetActionEnabled(this, "NewPlotButton1", AnyTableWindowExists());
  SetActionEnabled(this, "PropertyPlotButton1", true);
  SetActionEnabled(this, "OverlayPlotButton1", AnyTableWindowExists() && anyPlot);
  SetActionEnabled(this, "AddPlotTextButton1", anyPlot);

  // Values of the last calculation are on view, solved or not.
  const bool valuesShown = SolutionOnView();
  SetActionEnabled(this, "SolnWindowButton1", valuesShown);
  SetActionEnabled(this, "Solution1", valuesShown);
  SetActionEnabled(this, "Residuals1", ResidualsAvailable());
  SetActionEnabled(this, "ResidualsWindow1", ResidualsAvailable());
  SetActionEnabled(this, "ResButton", ResidualsAvailable());
  SetActionEnabled(this, "IntegralButton", WindowTable[10] != nullptr);
  SetActionEnabled(this, "ArraysButton", WindowTable[8] != nullptr);
  SetActionEnabled(this, "LookupButton", WindowTable[6] != nullptr);
  SetActionEnabled(this, "PlotWindowButton", anyPlot);
  SetActionVisible(this, "MacrowW", !RunningDistributable);
  SetActionVisible(this, "PlayMacroButton", MacroWindow != nullptr && MacroWindow->IsVisible);
}

void TZOV_D::UpdateEditButtons() {
  TGForm* child = ActiveChildWindow;
  if (child != nullptr && child->Tag == 1 && child == equationForm_) {
    TOwnerDrawMemo* editor = equationForm_->theEditor();
    const bool selected = editor != nullptr && editor->HasSelection();
    if (RunningDistributable) {
      SetActionEnabled(this, "CopyButton1", false);
      SetActionEnabled(this, "PasteButton1", false);
      SetActionEnabled(this, "doHiliteBtn", false);
    } else {
      SetActionEnabled(this, "Cutbutton1", selected);
      SetActionEnabled(this, "CopyButton1", selected);
      SetActionEnabled(this, "PasteButton1", ClipboardHasText());
      SetActionEnabled(this, "doHiliteBtn", selected);
      if (selected) {
        // Image 30: remove the highlight; 30 + i: colour i of the list; 31 for
        // a colour not in the list.
        Integer image = 31;
        if (editor->CheckUnhilite()) {
          image = 30;
        } else {
          for (Integer i = 0; i < 9; ++i) {
            if (HiliteColorList[i] == CurrentHiliteColor) {
              image = 30 + i;
              break;
            }
          }
        }
        const Integer key = image == 30 ? -2 : CurrentHiliteColor;
        if (key != lastHiliteImage_) {
          if (QAction* a = Action("doHiliteBtn")) a->setIcon(HiliteIcon(CurrentHiliteColor, image == 30));
          lastHiliteImage_ = key;
        }
      }
    }
    UpdateVariableHint();
  }
  SetActionEnabled(this, "SaveButton1", !DocumentUnchanged && !RunningDistributable);
  if (RunningDistributable) SetActionEnabled(this, "PasteButton1", false);
  setCaption();
}

void TZOV_D::UpdateVariableHint() {
  TOwnerDrawMemo* editor = equationForm_ != nullptr ? equationForm_->theEditor() : nullptr;
  if (editor == nullptr) return;
  if (ActiveFormatInfo.doComplex) {
    HideVariableHint();
    return;
  }
  std::string text = editor->HasSelection() ? Cp1252FromQString(editor->textCursor().selectedText()) : std::string();
  while (text.size() > 1 && IsHintStripChar(text.front())) text.erase(0, 1);
  while (text.size() > 1 && IsHintStripChar(text.back())) text.pop_back();
  if (text.size() == 1 && IsHintStripChar(text[0])) text.clear();
  if (text.empty()) {
    if (editor->LastHintTime != 0) {
      HideVariableHint();
      editor->LastHintTime = 0;
    }
    return;
  }
  const Cardinal now = GetTickCount();
  const Cardinal elapsed = TicksApart(editor->LastHintTime, now);
  if (elapsed <= HintPause) return;

  const Integer caret = editor->textCursor().position();
  const Integer selStart = editor->SelStart();
  const Integer selEnd = selStart + editor->SelLength();
  const bool caretInSelection = caret >= selStart && caret <= selEnd;
  const Integer savedError = ErrorNo;
  std::string hint;
  if (caretInSelection) {
    for (BlockRec* block : BlockList) {
      if (block == nullptr || block->isExternal) continue;
      if (block != MainBlock && !block->inUse) continue;
      if (caret < block->StartPos || caret > block->EndPos) continue;
      Integer varNo = 0;
      {
        CurrentBlockScope scope(block);
        varNo = FindVariable(text);
      }
      if (varNo > 0 && varNo < static_cast<Integer>(block->Variable.size()) && block->Variable[varNo] != nullptr) {
        const VariableRec& v = *block->Variable[varNo];
        if (v.InUse != 0) {
          hint = HintText(text, v.DisplayF, v.Value, v.Units.str());
          break;
        }
      }
    }
    if (hint.empty()) {
      for (Integer f = 1; f <= NFunctions && f <= MaxFunctions; ++f) {
        FunctionRec* fn = FunctionTable[f];
        if (fn == nullptr || fn->isExternal) continue;
        if (caret < fn->HeaderPos || caret > fn->EndPos) continue;
        Integer inUse = 0;
        Extended value = 0;
        const Integer parNo = FindFunctionVariable(text, f, inUse, value);
        if (parNo < 0) continue;
        for (ParRecHndl p = fn->FirstParHndl; p != nullptr; p = p->next) {
          if (p->ParVarNo == parNo) {
            hint = HintText(text, p->DisplayF, value, p->Units.str());
            break;
          }
        }
        if (!hint.empty()) break;
      }
    }
  }
  // A look-up is no command: it leaves no error behind.
  if (savedError == 0 && ErrorNo != 0) ClearErrorState();
  if (hint.empty()) {
    HideVariableHint();
    return;
  }
  variableHint_ = QStringFromCp1252(hint);
  QToolTip::showText(QCursor::pos(), variableHint_, editor);
  editor->LastHintTime = now == 0 ? 1 : now;
}

void TZOV_D::HideVariableHint() {
  if (!variableHint_.isEmpty() && QToolTip::isVisible() && QToolTip::text() == variableHint_) QToolTip::hideText();
  variableHint_.clear();
}

bool TZOV_D::WMQueryEndSession() { return CanClear() && (MacroWindow == nullptr || MacroWindow->CanLeave()); }

void TZOV_D::MarkChanged() { DocumentUnchanged = false; }

void TZOV_D::SetHelpFile() { setProperty("HelpFile", QStringFromCp1252(ProgramFolder + "\\ZOV.chm")); }

void TZOV_D::doWindowControl(Integer windowTag) { (void)windowTag; }

void TZOV_D::setCaption() {
  std::string caption;
  if (RunningDistributable) {
    std::string name = FileName;
    const size_t at = name.find(".ZOV");
    if (at != std::string::npos) name.erase(at);
    caption = "ZOV Distributable " + NameFromNative(RunningProgramFile()) + ": " + name;
  } else {
    caption = ApplicationTitle.str();
    if (!FileName.empty()) caption += ": " + FileName;
    if (ActiveFormatInfo.doComplex) caption += " - " + TrimText(GetMessageText(505));
  }
  if (caption == LastCaption) return;
  LastCaption = caption;
  setWindowTitle(QStringFromCp1252(caption));
}

void TZOV_D::closeEvent(QCloseEvent* event) {
  if (exiting) {
    event->accept();
    return;
  }
  // Taken first: closing from the frame, the exit below may take the
  // platform window, and with it the frame's corner, away.
  std::optional<PlacementRec> placement;
  if (!isMaximized() && !StartHidden && !MacroStart) {
    // The frame's corner and the client's size: what RestorePlacement sets.
    const QRect g = isMinimized() ? normalGeometry() : geometry();
    const QPoint frameOffset = geometry().topLeft() - pos();
    const QPoint corner = isMinimized() ? g.topLeft() - frameOffset : pos();
    placement = PlacementRec{isMinimized() ? 1 : 0, corner.x(), corner.y(), g.width(), g.height()};
  }
  if (!DidMenuExit) {
    Exit1Click();
    if (!DidMenuExit) {
      event->ignore();
      return;
    }
    if (exiting) {  // Exit1Click's own close finished the work
      event->accept();
      return;
    }
  }
  exiting = true;
  // Floating windows come back into the main window before it goes.
  for (Integer i = 1; i <= 12; ++i) {
    if (WindowTable[i] != nullptr && WindowTable[i]->Floating()) WindowTable[i]->DockWindow();
  }
  if (UnitStringListModified) SaveDefaultUnitsList();
  UpdatePlacementFileAtExit(placement);
  event->accept();
}
