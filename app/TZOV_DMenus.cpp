// The main window's menu bar and tool bar: made from MainMenuTable, refreshed
// when a menu opens, and dispatched to the active child window.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>
#include <utility>
#include <vector>

#include "app/TAboutBox.h"
#include "app/TZOV_D.h"
#include "app/ToolBarIcons.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "core/SystemFiles.h"
#include "core/UiHost.h"
#include "core/Warnings.h"
#include "documents/DefaultsFile.h"
#include "frontend/CompilePass.h"
#include "frontend/libraries/LibraryFiles.h"
#include "plots/PlotHitTests.h"
#include "plots/PlotWindowState.h"
#include "plots/ui/PlotExportQt.h"
#include "plots/ui/TPlotForm.h"
#include "shell/MenuTable.h"
#include "shell/ShellState.h"
#include "tables/TableStore.h"
#include "tables/ui/TTableForm.h"
#include "diagram/records/DiagramFind.h"
#include "diagram/ui/TDiagramForm.h"
#include "diagram/ui/DiagramClipboardQt.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "uikit/TGForm.h"
#include "units/UserConstants.h"
#include "windows/EditingRules.h"
#include "windows/ui/FindDialogs.h"
#include "windows/ui/TCalculator.h"
#include "windows/ui/TCompFlowForm.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"
#include "windows/ui/TResidualForm.h"
#include "reports/ui/TFormattedForm.h"
#include "windows/ui/TSolutionForm.h"
#include "macro/ui/TMacroWindow.h"
#include <QPlainTextEdit>
#include <QTextCursor>

namespace {

using Handler = void (TZOV_D::*)();

// The handlers of the built commands, by the table's handler name.
const std::pair<const char*, Handler> BuiltHandlers[] = {
    {"Exit1Click", &TZOV_D::Exit1Click},
    {"New1Click", &TZOV_D::New1Click},
    {"Open1Click", &TZOV_D::Open1Click},
    {"Save1Click", &TZOV_D::Save1Click},
    {"SaveAs1Click", &TZOV_D::SaveAs1Click},
    {"StandAlone1Click", &TZOV_D::StandAlone1Click},
    {"Undo1Click", &TZOV_D::Undo1Click},
    {"Redo1Click", &TZOV_D::Redo1Click},
    {"Cut1Click", &TZOV_D::Cut1Click},
    {"Copy1Click", &TZOV_D::Copy1Click},
    {"Paste1Click", &TZOV_D::Paste1Click},
    {"Clear1Click", &TZOV_D::Clear1Click},
    {"SelectAll1Click", &TZOV_D::SelectAll1Click},
    {"Find1Click", &TZOV_D::Find1Click},
    {"Replace1Click", &TZOV_D::Replace1Click},
    {"Next1Click", &TZOV_D::Next1Click},
    {"Equations1Click", &TZOV_D::Equations1Click},
    {"Solution1Click", &TZOV_D::Solution1Click},
    {"Residuals1Click", &TZOV_D::Residuals1Click},
    {"ResidualsWindow1Click", &TZOV_D::ResidualsWindow1Click},
    {"ShowDebugWindow", &TZOV_D::ShowDebugWindow},
    {"Calculator1Click", &TZOV_D::Calculator1Click},
    {"ReportWindow1Click", &TZOV_D::ReportWindow1Click},
    {"FormattedEquations1Click", &TZOV_D::FormattedEquations1Click},
    {"InsertModifyArray1Click", &TZOV_D::InsertModifyArray1Click},
    {"Print1Click", &TZOV_D::Print1Click},
    {"CreateLaTEXreport1Click", &TZOV_D::CreateLaTEXreport1Click},
    {"Warnings1Click", &TZOV_D::Warnings1Click},
    {"Tile1Click", &TZOV_D::Tile1Click},
    {"Cascade1Click", &TZOV_D::Cascade1Click},
    {"PurgeUnusedClick", &TZOV_D::PurgeUnusedClick},
    {"doHiliteBtnClick", &TZOV_D::doHiliteBtnClick},
    {"AboutZOV1Click", &TZOV_D::AboutZOV1Click},
    {"UnitSystem1Click", &TZOV_D::UnitSystem1Click},
    {"StopCriteria1Click", &TZOV_D::StopCriteria1Click},
    {"Preferences1Click", &TZOV_D::Preferences1Click},
    {"PrintSetup1Click", &TZOV_D::PrintSetup1Click},
    {"LoadLibrary1Click", &TZOV_D::LoadLibrary1Click},
    {"HelpIndex1Click", &TZOV_D::HelpIndex1Click},
    {"ZOVManualAcrobat1Click", &TZOV_D::ZOVManualAcrobat1Click},
    {"NewFeatures1Click", &TZOV_D::NewFeatures1Click},
    {"ZOVwebsite1Click", &TZOV_D::ZOVwebsite1Click},
    {"ZOVInstantUpdate1Click", &TZOV_D::ZOVInstantUpdate1Click},
    {"LoadTextbook1Click", &TZOV_D::LoadTextbook1Click},
    {"Solve1Click", &TZOV_D::Solve1Click},
    {"SolveTable1Click", &TZOV_D::SolveTable1Click},
    {"MinMax1Click", &TZOV_D::MinMax1Click},
    {"MinMaxTable1Click", &TZOV_D::MinMaxTable1Click},
    {"UncertaintyPropagation1Click", &TZOV_D::UncertaintyPropagation1Click},
    {"UncertaintyPropagationTable1Click", &TZOV_D::UncertaintyPropagationTable1Click},
    {"CheckFormat1Click", &TZOV_D::CheckFormat1Click},
    {"UpdateGuesses1Click", &TZOV_D::UpdateGuesses1Click},
    {"ResetGuesses1Click", &TZOV_D::ResetGuesses1Click},
    {"ResetLimits1Click", &TZOV_D::ResetLimits1Click},
    {"CheckUnitsClick", &TZOV_D::CheckUnitsClick},
    {"UnitConversionInfo1Click", &TZOV_D::UnitConversionInfo1Click},
    {"VariableInformation1Click", &TZOV_D::VariableInformation1Click},
    {"DefaultInfo1Click", &TZOV_D::DefaultInfo1Click},
    {"Constants1Click", &TZOV_D::Constants1Click},
    {"FunctionInfo1Click", &TZOV_D::FunctionInfo1Click},
    {"NewParametricTable1Click", &TZOV_D::NewParametricTable1Click},
    {"InsertDeleteVars1Click", &TZOV_D::InsertDeleteVars1Click},
    {"AlterValues1Click", &TZOV_D::AlterValues1Click},
    {"NewLookupTable1Click", &TZOV_D::NewLookupTable1Click},
    {"InsertDeleteRuns1Click", &TZOV_D::InsertDeleteRuns1Click},
    {"InsertDeleteLookupRows1Click", &TZOV_D::InsertDeleteLookupRows1Click},
    {"InsertDeleteLookupCols1Click", &TZOV_D::InsertDeleteLookupCols1Click},
    {"DeleteParametricTable1Click", &TZOV_D::DeleteParametricTable1Click},
    {"DeleteLookupTable1Click", &TZOV_D::DeleteLookupTable1Click},
    {"SaveTableClick", &TZOV_D::SaveTableClick},
    {"LinearRegression1Click", &TZOV_D::LinearRegression1Click},
    {"OpenLookupTable1Click", &TZOV_D::OpenLookupTable1Click},
    {"StoreParametricTable1Click", &TZOV_D::StoreParametricTable1Click},
    {"RetrieveParametricTable1Click", &TZOV_D::RetrieveParametricTable1Click},
    {"ParametricTable1Click", &TZOV_D::ParametricTable1Click},
    {"LookupTable1Click", &TZOV_D::LookupTable1Click},
    {"Arrays1Click", &TZOV_D::Arrays1Click},
    {"PlotWindows1Click", &TZOV_D::PlotWindows1Click},
    {"NewPlotWindow1Click", &TZOV_D::NewPlotWindow1Click},
    {"XYPlot1Click", &TZOV_D::XYPlot1Click},
    {"ContourPlot1Click", &TZOV_D::ContourPlot1Click},
    {"BarPlot1Click", &TZOV_D::BarPlot1Click},
    {"PolarPlot1Click", &TZOV_D::PolarPlot1Click},
    {"OverlayPlot1Click", &TZOV_D::OverlayPlot1Click},
    {"ModifyAxes1Click", &TZOV_D::ModifyAxes1Click},
    {"DeletePlotWindow1Click", &TZOV_D::DeletePlotWindow1Click},
    {"ModifyPlot1Click", &TZOV_D::ModifyPlot1Click},
    {"CurveFit1Click", &TZOV_D::CurveFit1Click},
    {"PropertyPlot1Click", &TZOV_D::PropertyPlot1Click},
    {"ShowToolBar1Click", &TZOV_D::ShowToolBar1Click},
    {"PlotWindowButtonClick", &TZOV_D::PlotWindowButtonClick},
    {"DiagramWindow1Click", &TZOV_D::DiagramWindow1Click},
    {"DiagramWindowButton1Click", &TZOV_D::DiagramWindowButton1Click},
    {"ShowDiagramToolBarClick", &TZOV_D::ShowDiagramToolBarClick},
    {"ShowHideToolbars1Click", &TZOV_D::ShowHideToolbars1Click},
    {"IntegralTable1Click", &TZOV_D::IntegralTable1Click},
    {"ParametricWindowButton1Click", &TZOV_D::ParametricWindowButton1Click},
    {"LookupButtonClick", &TZOV_D::LookupButtonClick},
    {"CopyWHeadersClick", &TZOV_D::CopyWHeadersClick},
    {"MakeMacro1Click", &TZOV_D::MakeMacro1Click},
    {"MacroWindow1Click", &TZOV_D::MacroWindow1Click},
    {"MacrowWClick", &TZOV_D::MacrowWClick},
    {"PlayMacroButtonClick", &TZOV_D::PlayMacroButtonClick},
};

// Returns nullptr both for an entry not marked as built and for a handler name missing from
// BuiltHandlers. CreateMenus then connects the "not available yet" message, so a new command needs
// the table mark and a row above.
Handler BuiltHandler(const MenuEntry& e) {
  if (!e.Built) return nullptr;
  for (const auto& [name, handler] : BuiltHandlers)
    if (std::string_view(name) == e.Handler) return handler;
  return nullptr;
}

// The menu item a tool button forwards to (same handler); nullptr for the
// buttons that have no menu item of their own.
const MenuEntry* MenuItemOfHandler(const char* handler) {
  // Takes the first match in table order and passes over hidden items and tool buttons, so a
  // button whose command has just a hidden item keeps its own caption.
  for (const MenuEntry& e : MainMenuTable())
    if ((e.Kind == MenuEntryKind::Item || e.Kind == MenuEntryKind::Submenu) &&
        std::string_view(e.Handler) == handler)
      return &e;
  return nullptr;
}

QString Caption(const char* text) { return QStringFromCp1252(text); }
QString MessageCaption(Integer id) { return QStringFromCp1252(GetMessageText(id)); }

// The Equations window when it is the active child window.
TEquationForm* ActiveEquations() {
  // Both tests are needed by callers: a null result means that some other window, or none, is
  // active, and the Edit and Search commands then try the next kind of window.
  if (ActiveChildWindow == nullptr || ActiveChildWindow->Tag != 1) return nullptr;
  return qobject_cast<TEquationForm*>(ActiveChildWindow);
}

// The main Diagram window or one of its child windows when it is the
// active child window.
TDiagramForm* ActiveDiagramForm() {
  if (ActiveChildWindow == nullptr || ActiveChildWindow->Tag != DiagramWindowNo) return nullptr;
  return qobject_cast<TDiagramForm*>(ActiveChildWindow);
}

// The table window when it is the active child window.
TTableForm* ActiveTable() {
  // Goes by the class of the window and not by its tag, so one test covers table windows of
  // different kinds; callers that care about the kind read table->Kind.
  if (ActiveChildWindow == nullptr) return nullptr;
  return qobject_cast<TTableForm*>(ActiveChildWindow);
}

// The Solution window when it is the active child window.
TSolutionForm* ActiveSolution() {
  if (ActiveChildWindow == nullptr || ActiveChildWindow->Tag != 2) return nullptr;
  return qobject_cast<TSolutionForm*>(ActiveChildWindow);
}

// The selection of the active pane when it holds 1 to 99 characters, else "".
std::string ShortSelection(TEquationForm* form) {
  TOwnerDrawMemo* pane = form->theEditor();
  Integer length = pane->SelLength();
  // A selection of 99 characters is returned and one of 100 gives "", which leaves the text
  // already in the Find or Replace dialog unchanged.
  if (length < 1 || length > 99) return std::string();
  std::string text = pane->PlainText();
  Integer start = pane->SelStart();
  // Guards substr, which throws when the start lies beyond the end of the text. A length running
  // past the end needs no test, because substr cuts it off.
  if (start < 0 || start >= Integer(text.size())) return std::string();
  return text.substr(start, length);
}

// The File and Options menus refuse only while calculating.
Boolean RefuseWhileCalculating() {
  // A narrower test than RefuseWhenBusy: it looks at CalculationInProgress alone and sets error 58
  // when it refuses.
  if (!CalculationInProgress) return false;
  SetError(58, {});
  return true;
}

// A cell of the table's grid is being edited and its editor holds text.
Boolean EditingCellWithText(TTableForm* table) {
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  // The focus widget must lie inside this table's grid, so a line edit elsewhere in the program
  // does not count, and neither does a cell editor that is still empty.
  return editor != nullptr && table->Grid()->isAncestorOf(editor) && !editor->text().isEmpty();
}

// Bookmark captions are shown as they are: a "&" is not an accelerator mark.
QString PlainMenuText(const std::string& text) { return QStringFromCp1252(text).replace("&", "&&"); }

}  // namespace

// ---- making the menus --------------------------------------------------------------

QAction* TZOV_D::Action(const std::string& objectName) const {
  // Looks up the map that CreateMenus fills with menus, submenus, items and tool buttons alike. An
  // unknown name gives nullptr, and before CreateMenus has run that is the answer for each name.
  auto it = actions_.find(objectName);
  return it == actions_.end() ? nullptr : it->second;
}

// Goes through the action's triggered signal, so the command gets the same busy test and the same
// "not available yet" message as a click in the menu.
void TZOV_D::RunMenuCommand(const std::string& objectName) {
  if (QAction* action = Action(objectName)) action->trigger();
}

// Walks MainMenuTable once, from top to bottom, and remembers the current menu and submenu on the
// way. The table's order therefore matters: a heading must come before its items, and an item
// before the tool button that borrows its caption. The actions end up in actions_, where the other
// methods find them by name.
void TZOV_D::CreateMenus() {
  // A second call would add a second set of menus and a second tool bar, so it ends here.
  if (!actions_.empty()) return;
  QMenuBar* bar = menuBar();
  QMenu* top = nullptr;
  QMenu* submenu = nullptr;

  Speedbar = new QToolBar(this);
  Speedbar->setObjectName("Speedbar");
  Speedbar->setWindowTitle("Tool Bar");
  // The tool bar stays fixed at the top: it can be neither moved nor floated.
  Speedbar->setMovable(false);
  Speedbar->setFloatable(false);
  Speedbar->setIconSize(QSize(18, 18));
  Speedbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  addToolBar(Qt::TopToolBarArea, Speedbar);

  // The command behind an action: the busy test where the table asks for it,
  // then the handler, or the "not available yet" message in the words the
  // item shows at that moment.
  auto connectCommand = [this](QAction* action, const MenuEntry& e, QAction* captionSource) {
    // The handler is looked up once, while the menus are made, and the lambda below keeps the
    // result with the busy flag instead of the table entry.
    Handler handler = BuiltHandler(e);
    Boolean busyTest = e.BusyTest;
    connect(action, &QAction::triggered, this, [this, handler, busyTest, captionSource] {
      // A refused command does nothing further here, not even the "not available yet" message.
      if (busyTest && RefuseWhenBusy()) return;
      if (handler != nullptr) {
        (this->*handler)();
        return;
      }
      // The caption is read at the click and not when connecting, because the menu openings change
      // texts such as Copy and Delete.
      ReportNotAvailableYet(Cp1252FromQString(captionSource->text()));
    });
  };

  Integer buttonNo = 0;
  for (const MenuEntry& e : MainMenuTable()) {
    switch (e.Kind) {
      case MenuEntryKind::TopMenu: {
        top = bar->addMenu(Caption(e.Caption));
        // The menu and its action share the name: Search1Click finds the menu by it through
        // findChild, while Action looks up the action.
        top->setObjectName(e.ObjectName);
        top->menuAction()->setObjectName(e.ObjectName);
        top->setProperty("HelpContext", e.HelpContext);
        // Registering the heading lets other code enable or disable a whole menu by name, as
        // UpdateTablesMenu does with Tables1.
        actions_[e.ObjectName] = top->menuAction();
        // Forgets the submenu of the menu before, or a level 2 entry under the new heading could
        // land in the wrong menu.
        submenu = nullptr;
        std::string name = e.ObjectName;
        // The signal is sent just before the menu is shown, so the states set by these methods are
        // the ones the user sees.
        if (name == "File1") connect(top, &QMenu::aboutToShow, this, &TZOV_D::File1Click);
        else if (name == "Edit1") connect(top, &QMenu::aboutToShow, this, &TZOV_D::Edit1Click);
        else if (name == "Search1") connect(top, &QMenu::aboutToShow, this, &TZOV_D::Search1Click);
        else if (name == "Options1") connect(top, &QMenu::aboutToShow, this, &TZOV_D::Options1Click);
        else if (name == "Window1") connect(top, &QMenu::aboutToShow, this, &TZOV_D::Window1Click);
        else if (name == "Calculate1") connect(top, &QMenu::aboutToShow, this, &TZOV_D::Calculate1Click);
        else if (name == "Tables1") connect(top, &QMenu::aboutToShow, this, &TZOV_D::Tables1Click);
        else if (name == "Plot1") connect(top, &QMenu::aboutToShow, this, &TZOV_D::Plot1Click);
        else if (name == "Help1") connect(top, &QMenu::aboutToShow, this, &TZOV_D::Help1Click);
        break;
      }
      case MenuEntryKind::Separator:
        // A level 2 separator belongs in the open submenu. Without one it goes into the top menu,
        // and before the first heading it is ignored.
        if (e.Level == 2 && submenu) submenu->addSeparator();
        else if (top) top->addSeparator();
        break;
      case MenuEntryKind::Submenu: {
        // Relies on a top menu entry having come earlier in the table, since top is used here
        // without a test.
        submenu = top->addMenu(Caption(e.Caption));
        submenu->setObjectName(e.ObjectName);
        submenu->menuAction()->setObjectName(e.ObjectName);
        submenu->menuAction()->setProperty("HelpContext", e.HelpContext);
        actions_[e.ObjectName] = submenu->menuAction();
        break;
      }
      case MenuEntryKind::Item:
      case MenuEntryKind::HiddenItem: {
        // A level 2 item goes into the submenu opened last, other items into the top menu itself.
        QMenu* owner = e.Level == 2 && submenu ? submenu : top;
        auto* action = new QAction(Caption(e.Caption), this);
        action->setObjectName(e.ObjectName);
        // An empty shortcut text in the table means that the item has no key.
        if (*e.Shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(e.Shortcut)));
        action->setProperty("HelpContext", e.HelpContext);
        // A hidden item is added to the main window instead of a menu: it shows nowhere, yet its
        // shortcut still works while the window is active.
        if (e.Kind == MenuEntryKind::HiddenItem) addAction(action);
        else owner->addAction(action);
        connectCommand(action, e, action);
        actions_[e.ObjectName] = action;
        break;
      }
      case MenuEntryKind::ToolButton: {
        // Counts buttons from 1 for the dividers below: a separator is placed before the 4th
        // button, the 8th and so on, so a button inserted in the table shifts the groups after it.
        ++buttonNo;
        // Dividers between the groups of buttons.
        if (buttonNo == 4 || buttonNo == 8 || buttonNo == 11 || buttonNo == 16 || buttonNo == 21 ||
            buttonNo == 33)
          Speedbar->addSeparator();
        auto* action = new QAction(ToolBarIcon(e.ObjectName), Caption(e.Caption), this);
        action->setObjectName(e.ObjectName);
        action->setToolTip(Caption(e.Hint));
        Speedbar->addAction(action);
        QAction* captionSource = action;
        // The button reports the words of its menu item. Should that item come later in the table,
        // Action finds nothing yet and the button's own caption is used.
        if (const MenuEntry* item = MenuItemOfHandler(e.Handler)) {
          if (QAction* itemAction = Action(item->ObjectName)) captionSource = itemAction;
        }
        connectCommand(action, e, captionSource);
        actions_[e.ObjectName] = action;
        break;
      }
    }
  }

  // The Play Macro button shows its caption; it appears with the Macro window.
  if (QAction* play = Action("PlayMacroButton")) {
    // The other buttons show icons alone; this one shows its text, which must be set on the button
    // widget because the tool bar's style covers them all.
    if (auto* button = qobject_cast<QToolButton*>(Speedbar->widgetForAction(play)))
      button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    play->setVisible(false);
  }
  // Used without a null test, as in the two loops below: these names must be present in
  // MainMenuTable, and removing one of them there needs a change here too.
  Action("MacrowW")->setVisible(!RunningDistributable);
  // The buttons of tables and plots wait for one to exist.
  for (const char* name : {"SolveTableButton1", "UpdateGuessesButton1", "NewPlotButton1", "OverlayPlotButton1",
                           "AddPlotTextButton1", "IntegralButton", "ArraysButton", "LookupButton",
                           "PlotWindowButton"})
    Action(name)->setEnabled(false);
  // Items whose window or state does not exist until their menu says otherwise.
  for (const char* name : {"CopyWHeaders", "ShowDiagramToolBar", "DebugWindow1", "Warnings1"})
    Action(name)->setEnabled(false);
  InstallMenuHelpKey();
}

// ---- menu openings -------------------------------------------------------------------

void TZOV_D::File1Click() {
  // A refusal leaves the items as the last opening set them.
  if (RefuseWhileCalculating()) return;
  // Switched on first and then off again where it does not apply, so that the state of an earlier
  // opening does not linger.
  Action("StandAlone1")->setEnabled(true);
  QAction* macro = Action("MakeMacro1");
  if (RunningDistributable) {
    for (const char* name : {"CreateLaTEXreport1", "Open1", "New1", "StandAlone1", "Save1", "SaveAs1",
                             "LoadLibrary1", "MakeMacro1", "LoadTextbook1"})
      Action(name)->setEnabled(false);
  } else {
    macro->setEnabled(true);
  }
  // MakeMacro1Click starts a recording or ends the one in progress, so the caption of its item
  // follows MacroRecording: message 558 while recording, 557 otherwise.
  if (MacroRecording) {
    macro->setText(MessageCaption(558));
    Action("StandAlone1")->setEnabled(false);
    Action("LoadTextbook1")->setEnabled(false);
  } else {
    macro->setText(MessageCaption(557));
    Action("LoadTextbook1")->setEnabled(!RunningDistributable);
  }
}

// Sets captions and states in three steps: common defaults, then the first branch that fits the
// active window, then the overrides for plots and distributable programs. The tool bar's Cut, Copy
// and Paste buttons copy the outcome at the end.
void TZOV_D::Edit1Click() {
  if (RefuseWhenBusy()) return;
  QAction* undo = Action("Undo1");
  QAction* redo = Action("Redo1");
  QAction* cut = Action("Cut1");
  QAction* copy = Action("Copy1");
  QAction* copyHeaders = Action("CopyWHeaders");
  QAction* paste = Action("Paste1");
  QAction* clear = Action("Clear1");
  QAction* selectAll = Action("SelectAll1");
  QAction* arrayEditor = Action("InsertModifyArray1");

  // Branches below replace these texts with words such as "Copy Solution" or "&Delete Rows", so
  // they are set afresh at each opening.
  copy->setText(MessageCaption(517));
  clear->setText("&Delete");
  selectAll->setText(MessageCaption(516));
  copyHeaders->setText("Copy Table with Headers");
  // These four start disabled, and a branch has to switch on what its window can do; a branch that
  // does not mention Redo leaves it off.
  copyHeaders->setEnabled(false);
  undo->setEnabled(false);
  redo->setEnabled(false);
  arrayEditor->setEnabled(false);

  // Puts back the plain words for Cut and Paste, which the table and plot branches replace with
  // their own. Branches for windows without special words call it.
  auto plainCaptions = [&] {
    cut->setText(MessageCaption(518));
    paste->setText(MessageCaption(519));
  };
  const Integer tag = ActiveChildWindow != nullptr ? ActiveChildWindow->Tag : 0;
  TEquationForm* equations = ActiveEquations();
  // Must be the first test. Later branches compare the active window with forms that may not
  // exist, and without this step a null window would equal a null form.
  if (ActiveChildWindow == nullptr) {
    for (QAction* a : {cut, copy, clear, paste, selectAll}) a->setEnabled(false);
  } else if (CalculatorHasFocus()) {
    // The calculator takes the edit commands before any child window.
    QTextEdit* editor = calculator_->Editor;
    for (QAction* a : {copy, cut, clear}) a->setEnabled(true);
    paste->setEnabled(ClipboardHasText());
    // The calculator's undo state comes from the document of its own text editor.
    undo->setEnabled(editor->document()->isUndoAvailable());
    selectAll->setEnabled(true);
  } else if (equations != nullptr) {
    plainCaptions();
    // The selection is taken from the active pane, theEditor(), whereas undo and redo below ask
    // Editor.
    Boolean selected = equations->theEditor()->SelLength() > 0;
    selectAll->setEnabled(true);
    copy->setEnabled(selected && !RunningDistributable);
    cut->setEnabled(selected);
    clear->setEnabled(selected);
    paste->setEnabled(ClipboardHasText() && !RunningDistributable);
    undo->setEnabled(equations->Editor->CanMUndo());
    redo->setEnabled(equations->Editor->CanMRedo());
    arrayEditor->setEnabled(true);
  } else if (ActiveSolution() != nullptr) {
    copy->setText("Copy Solution");
    plainCaptions();
    for (QAction* a : {undo, copy, selectAll}) a->setEnabled(true);
    // Nothing can be pasted into a solution: no item that does nothing.
    for (QAction* a : {cut, clear, paste}) a->setEnabled(false);
  } else if (tag == 3 && ActiveChildWindow == ResidualForm()) {
    plainCaptions();
    selectAll->setEnabled(true);
    // Copying residuals needs a selection in their display, while the formatted equations can be
    // copied without one.
    copy->setEnabled(ResidualForm()->ResDisplay()->textCursor().hasSelection());
    for (QAction* a : {cut, clear, paste}) a->setEnabled(false);
  } else if (ActiveChildWindow == FormattedForm()) {
    plainCaptions();
    selectAll->setEnabled(true);
    copy->setEnabled(true);
    for (QAction* a : {cut, clear, paste}) a->setEnabled(false);
  } else if (TTableForm* table = ActiveTable()) {
    copy->setText(MessageCaption(523));
    cut->setText(MessageCaption(524));
    paste->setText(MessageCaption(525));
    copyHeaders->setText(MessageCaption(526));
    // The rest of this branch follows from the selected cells and the kind of table: parametric
    // and lookup tables can be changed, the other kinds just copied.
    const TableSelection sel = table->Selection();
    const Integer kind = table->Kind;
    const Boolean changeable = kind == TableKindParametric || kind == TableKindLookup;
    const Boolean any = !sel.Empty();
    const Integer rows = TableRows[kind], cols = TableCols[kind];
    // Whole rows as picked by their row headers; else whole columns.
    const Boolean wholeRows = any && sel.Left <= 1 && sel.Right >= cols && sel.Top > 0;
    // Whole rows win when the entire table is selected. In a table of 5 columns and 10 rows,
    // columns 1 to 5 of rows 2 to 3 are whole rows, and rows 1 to 10 of column 4 are a whole
    // column.
    const Boolean wholeColumns = any && !wholeRows && sel.Top <= 1 && sel.Bottom >= rows && sel.Left > 0;
    copy->setEnabled(any);
    cut->setEnabled(any && changeable);
    selectAll->setEnabled(true);
    undo->setEnabled(changeable && TableUndoOf(kind).Available());
    // Delete removes entire rows or columns, so a selection of part of a row leaves it disabled.
    clear->setEnabled(changeable && (wholeRows || wholeColumns));
    if (changeable && wholeRows)
      clear->setText(sel.Top < sel.Bottom ? "&Delete Rows" : "&Delete Row");
    else if (changeable && wholeColumns)
      clear->setText(sel.Left < sel.Right ? "&Delete Columns" : "&Delete Column");
    paste->setEnabled(changeable && ClipboardHasText() && !RunningDistributable);
    // The cell editor takes the keys while a cell with text is being edited.
    if (EditingCellWithText(table))
      for (QAction* a : {copy, cut, clear, paste, selectAll, undo}) a->setEnabled(false);
    // Comes after the test for a cell being edited, so the headers item is switched off together
    // with Copy.
    copyHeaders->setEnabled(copy->isEnabled());
  } else if (ActiveChildWindow == PlotForm()) {
    // The selected texts and objects, else the plot shown as a picture.
    const Boolean shown = PlotWork.Lists != nullptr && PlotWork.PlotWInfo.FirstPlotInfo != nullptr;
    // The counts are taken just when a plot is on view; otherwise they are 0 and Cut and Delete
    // stay disabled.
    const Integer texts = shown ? NTextItemsSelected() : 0, objects = shown ? NObjectItemsSelected() : 0;
    // With two texts and no object selected the item reads "&Copy Text", with both kinds "&Copy",
    // and with nothing selected "&Copy Plot".
    copy->setText(texts > 0 && objects > 0 ? "&Copy" : texts > 0 ? "&Copy Text" : objects > 0 ? "&Copy Object" : "&Copy Plot");
    cut->setText(texts > 0 && objects > 0 ? "Cut" : texts > 0 ? "Cu&t Text" : objects > 0 ? "Cut Object" : "Cut");
    copy->setEnabled(shown);
    cut->setEnabled(texts + objects > 0);
    clear->setEnabled(texts + objects > 0);
    const Boolean pasteTexts = TPlotForm::ClipboardOffersTexts(), pasteItems = TPlotForm::ClipboardOffersItems();
    // A picture counts just when the clipboard offers neither texts nor plot objects, so those go
    // first when several forms are there.
    const Boolean pastePicture = !pasteTexts && !pasteItems && TPlotForm::ClipboardOffersPicture();
    paste->setText(pasteTexts && pasteItems ? "&Paste" : pasteTexts ? "&Paste Text" : pasteItems ? "&Paste Object" : "&Paste");
    paste->setEnabled(shown && (pasteTexts || pasteItems || pastePicture));
    selectAll->setEnabled(shown);
  } else if (TDiagramForm* diagram = ActiveDiagramForm()) {
    plainCaptions();
    // In run mode the diagram is used and not edited, so Cut, Delete, Select All and Undo are off
    // there, whatever is selected.
    cut->setEnabled(!diagram->RunMode() && diagram->AnySelected());
    copy->setEnabled(true);
    // Run mode pastes only into the input being typed.
    paste->setEnabled(diagram->RunMode() ? diagram->EditedItem() != nullptr && !diagram->Edit()->isHidden() &&
                                               ClipboardHasText()
                                         : DiagramClipboardHasItems() || DiagramClipboardHasPicture() ||
                                               DiagramClipboardHasText());
    clear->setEnabled(!diagram->RunMode() && diagram->AnySelected());
    selectAll->setEnabled(!diagram->RunMode());
    undo->setEnabled(!diagram->RunMode() && diagram->CanUndo());
    // Without the tool bar the headers item is the way to save the window as a picture.
    if (diagram->RunMode()) {
      copyHeaders->setText("Save Diagram");
      copyHeaders->setEnabled(true);
    }
  } else {
    // The Computational Flow and Debug windows have nothing to edit.
    plainCaptions();
    for (QAction* a : {cut, copy, clear, paste, selectAll}) a->setEnabled(false);
  }
  if (TPlotForm* plot = PlotForm(); plot && ActiveChildWindow == plot && !CalculatorHasFocus())
    undo->setEnabled(plot->CanUndo());
  // Stands after the branches so that it overrides them: in a distributable program Paste is off
  // whatever the active window allowed.
  if (RunningDistributable) {
    paste->setEnabled(false);
    arrayEditor->setEnabled(false);
  }
  // The buttons copy the final states, so this must follow the last change to the three items.
  Action("Cutbutton1")->setEnabled(cut->isEnabled());
  Action("CopyButton1")->setEnabled(copy->isEnabled());
  Action("PasteButton1")->setEnabled(paste->isEnabled());
}

Boolean TZOV_D::CalculatorHasFocus() const {
  // CalculatorActive alone is not enough: the calculator must exist and be visible too, or edit
  // commands would go to a window the user cannot see.
  return calculator_ != nullptr && CalculatorActive && calculator_->isVisible();
}

// Sets the three fixed items for the active window and then rebuilds the bookmark list below them,
// which is offered for the Equations window alone.
void TZOV_D::Search1Click() {
  if (RefuseWhenBusy()) return;
  Integer tag = ActiveChildWindow ? ActiveChildWindow->Tag : 0;
  Boolean searching = tag == 1 || tag == 3 || tag == 14;
  QAction* find = Action("Find1");
  QAction* replace = Action("Replace1");
  QAction* next = Action("Next1");
  find->setEnabled(searching);
  next->setEnabled(searching);
  replace->setEnabled(tag == 1);
  // Find Next needs a text from an earlier Find, and tag 14 is left without it.
  if (FindDialog1 == nullptr || FindDialog1->FindText.empty() || tag == 14) next->setEnabled(false);
  // A diagram has its own search, so this overrides the states above and Find Next depends on the
  // diagram's list of matches.
  if (ActiveDiagramForm() != nullptr) {
    find->setEnabled(true);
    next->setEnabled(!DiagramFindList.List.empty());
  }

  // The bookmarks after the three fixed items, by caption.
  QMenu* menu = findChild<QMenu*>("Search1");
  // A copy of the list, which is why removing actions from the menu inside the loop does not
  // disturb the indexes. Entries 0 to 2 are the fixed items; the old separator and bookmarks start
  // at 3.
  const QList<QAction*> items = menu->actions();
  for (qsizetype i = 3; i < items.size(); ++i) {
    menu->removeAction(items[i]);
    items[i]->deleteLater();
  }
  TEquationForm* equations = ActiveEquations();
  // Leaves before the separator is added, so without bookmarks the menu does not end in a loose
  // line.
  if (equations == nullptr || BookMarkList.empty()) return;
  menu->addSeparator();
  for (const BookMarkRec& mark : BookmarksByCaption(BookMarkList)) {
    QAction* item = menu->addAction(PlainMenuText(mark.Caption.str()));
    item->setData(mark.LineNo);
    Integer lineNo = mark.LineNo;
    TOwnerDrawMemo* editor = equations->Editor;
    // The editor is the receiver of the connection, so Qt drops it when the editor is destroyed
    // and an old menu entry cannot call a deleted editor. The line number is held by value.
    connect(item, &QAction::triggered, editor, [editor, lineNo] { editor->doBookmark(lineNo); });
  }
}

void TZOV_D::Options1Click() {
  if (RefuseWhileCalculating()) return;
  // Only the Diagram window has a diagram tool bar.
  QAction* diagramBar = Action("ShowDiagramToolBar");
  TDiagramForm* diagram = ActiveDiagramForm();
  // Message 535 is used for an active diagram outside run mode and 534 otherwise, including when
  // no diagram is active.
  diagramBar->setText(MessageCaption(diagram != nullptr && !diagram->RunMode() ? 535 : 534));
  diagramBar->setEnabled(diagram != nullptr);
  // Follows the diagram test above, because ShowDiagramToolBar is one of the items switched off
  // here.
  if (RunningDistributable) {
    for (const char* name : {"UnitSystem1", "UnitConversionInfo1", "ShowDiagramToolBar", "StopCriteria1",
                             "Preferences1", "DefaultInfo1", "PurgeUnused"})
      Action(name)->setEnabled(false);
  }
  // Constants are offered once a constants file was found (or read from a
  // distributable program).
  Action("Constants1")->setEnabled(ConstantsFileFound || RunningDistributable || !ConstantsList.empty());
  // Opening the Options menu counts as a change of the document.
  DocumentUnchanged = false;
}

// Unlike the Edit, Calculate, Tables and Plots openings this one has no busy test, so the window
// list is refreshed during a calculation too.
void TZOV_D::Window1Click() {
  QAction* debug = Action("DebugWindow1");
  // An existing window lends the item its present title; without one the item gets a plain text
  // and is disabled.
  if (WindowTable[11] != nullptr) {
    debug->setText(WindowTable[11]->windowTitle());
    debug->setEnabled(true);
  } else {
    debug->setText("Debug Window");
    debug->setEnabled(false);
  }
  Action("Warnings1")->setEnabled(WarningsPending);
  UpdateWindowsMenu();
}

void TZOV_D::Calculate1Click() {
  if (RefuseWhenBusy()) return;
  UpdateCalculateMenu();
}

void TZOV_D::Tables1Click() {
  if (RefuseWhenBusy()) return;
  UpdateTablesMenu();
}

void TZOV_D::Plot1Click() {
  if (RefuseWhenBusy()) return;
  UpdatePlotsMenu();
}

void TZOV_D::Help1Click() {
  if (RefuseWhenBusy()) {
    // Handles the waiting messages before returning, a step the other menu openings do not take
    // when they refuse.
    Ui().ProcessPendingMessages();
    return;
  }
  BuildLibraryHelpMenu();
  UpdateHelpMenu();
}

void TZOV_D::BuildLibraryHelpMenu() {
  QAction* item = Action("HelpforExternalLibraries1");
  if (item == nullptr) return;
  // Refreshes the list of help files first, since the submenu below is filled from
  // LibraryHelpFiles.
  BuildLibraryHelpFiles();
  QMenu* menu = item->menu();
  if (menu == nullptr) {
    menu = new QMenu(this);
    menu->setObjectName("HelpforLibraryRoutines1");
    item->setMenu(menu);
  }
  // The submenu itself is kept and just emptied. Its entries belong to it, so clear also deletes
  // the old actions and their connections.
  menu->clear();
  for (const std::string& file : LibraryHelpFiles) {
    QAction* entry = menu->addAction(QString::fromStdString(LibraryHelpCaption(file)));
    // The file name is captured by value, so the entry still works after LibraryHelpFiles has been
    // rebuilt.
    connect(entry, &QAction::triggered, this, [this, file] { doHelpforLibraryRoutines(file); });
  }
  item->setEnabled(!LibraryHelpFiles.empty());
}

// ---- Edit and Search dispatch --------------------------------------------------------

void TZOV_D::Undo1Click() {
  // Leaves before the chain below, which sends the command to the first target that fits.
  if (ActiveChildWindow == nullptr) return;
  if (CalculatorHasFocus()) {
    calculator_->Editor->undo();
    // Gives the focus back to the editor, which a click in the menu or on the tool bar may have
    // taken away.
    calculator_->Editor->setFocus();
  } else if (TEquationForm* equations = ActiveEquations()) equations->Undo();
  else if (TSolutionForm* solution = ActiveSolution()) solution->doUndo();
  else if (TTableForm* table = ActiveTable()) table->Undo();
  else if (TPlotForm* plot = PlotForm(); plot && ActiveChildWindow == plot) plot->doUndo();
  else if (TDiagramForm* diagram = ActiveDiagramForm()) diagram->doUndo();
}

// Redo exists for the Equations window alone; with another active window the command does nothing.
void TZOV_D::Redo1Click() {
  if (TEquationForm* equations = ActiveEquations()) equations->Redo();
}

// Sends Cut to the calculator or the active window. Array and integral tables are excluded because
// their cells cannot be changed, and they match no later branch either.
void TZOV_D::Cut1Click() {
  if (RefuseWhenBusy()) return;
  if (CalculatorHasFocus()) {
    calculator_->Editor->cut();
    calculator_->Editor->setFocus();
  } else if (TEquationForm* equations = ActiveEquations()) equations->Cut1Click();
  else if (TTableForm* table = ActiveTable(); table && table->Kind != TableKindArrays &&
                                              table->Kind != TableKindIntegral) {
    // Cut keeps the values exactly: the copy takes the exponential format.
    table->CopyTtoClip(false, true);
    // Clears after copying; the other way round, the cells would be empty before they reached the
    // clipboard.
    table->Clear();
  } else if (TPlotForm* plot = PlotForm(); plot && ActiveChildWindow == plot) plot->CuttoClip();
  else if (TDiagramForm* diagram = ActiveDiagramForm()) DiagramCut(*diagram);
}

// The calculator is asked first, as in the other edit commands, because a child window stays
// active behind it. The comparisons with forms also test for a null active window, which would
// otherwise equal a form that does not exist.
void TZOV_D::Copy1Click() {
  if (RefuseWhenBusy()) return;
  if (CalculatorHasFocus()) calculator_->Editor->copy();
  else if (TEquationForm* equations = ActiveEquations()) equations->Copy1Click();
  else if (TSolutionForm* solution = ActiveSolution()) solution->CopytoClip();
  else if (ActiveChildWindow != nullptr && ActiveChildWindow == ResidualForm()) ResidualForm()->CopytoClip();
  else if (ActiveChildWindow != nullptr && ActiveChildWindow == FormattedForm()) FormattedForm()->CopytoClip();
  else if (TTableForm* table = ActiveTable()) table->CopyTtoClip(false, false);
  else if (ActiveChildWindow != nullptr && ActiveChildWindow == PlotForm())
    PlotForm()->CopyToClip();
  else if (TDiagramForm* diagram = ActiveDiagramForm()) DiagramCopy(*diagram);
}

void TZOV_D::Paste1Click() {
  if (RefuseWhenBusy()) return;
  TEquationForm* equations = ActiveEquations();
  // The Equations and table branches below need text on the clipboard. Plots and diagrams are
  // called without that test, since they take objects and pictures too.
  if (CalculatorHasFocus()) calculator_->Editor->paste();
  else if (equations != nullptr && ClipboardHasText()) equations->Paste1Click();
  else if (TTableForm* table = ActiveTable(); table && ClipboardHasText()) table->Paste();
  else if (TPlotForm* plot = PlotForm(); plot && ActiveChildWindow == plot) plot->PasteItems();
  else if (TDiagramForm* diagram = ActiveDiagramForm()) DiagramPaste(*diagram);
}

// The busy test stands in the table branch alone. When it refuses, the remaining branches do not
// match a table window and nothing is deleted.
void TZOV_D::Clear1Click() {
  if (CalculatorHasFocus()) calculator_->Editor->textCursor().removeSelectedText();
  else if (TEquationForm* equations = ActiveEquations()) equations->Delete1Click();
  else if (TTableForm* table = ActiveTable(); table && !RefuseWhenBusy()) table->Clear();
  else if (TPlotForm* plot = PlotForm(); plot && ActiveChildWindow == plot) plot->ClearSelectedItems();
  else if (TDiagramForm* diagram = ActiveDiagramForm()) diagram->DeleteSelection();
}

void TZOV_D::SelectAll1Click() {
  if (ActiveChildWindow == nullptr) return;
  if (CalculatorHasFocus()) {
    calculator_->Editor->selectAll();
    calculator_->Editor->setFocus();
  } else if (TEquationForm* equations = ActiveEquations()) equations->theEditor()->selectAll();
  else if (TSolutionForm* solution = ActiveSolution()) solution->SelectAll();
  else if (ActiveChildWindow == ResidualForm()) ResidualForm()->ResDisplay()->selectAll();
  else if (ActiveChildWindow == FormattedForm()) FormattedForm()->SelectAll();
  else if (TTableForm* table = ActiveTable()) table->SelectAll();
  else if (TPlotForm* plot = PlotForm(); plot && ActiveChildWindow == plot) plot->SelectAllText();
  else if (TDiagramForm* diagram = ActiveDiagramForm()) diagram->doSelectAll();
}

// Picks the search that fits the active window. Diagrams have their own; for the others the shared
// dialog gets the window's tag before it runs. Clearing LastSearchWasReplace afterwards makes Find
// Next repeat a find and not a replace.
void TZOV_D::Find1Click() {
  if (ActiveDiagramForm() != nullptr) {
    DiagramFind();
    return;
  }
  if (ActiveChildWindow != nullptr && FindDialog1 != nullptr &&
      (ActiveChildWindow == ResidualForm() || ActiveChildWindow == FlowForm())) {
    FindDialog1->WindowTag = ActiveChildWindow->Tag;
    ModalDialogs().Execute(*FindDialog1);
    LastSearchWasReplace = false;
    return;
  }
  // The test for an active window matters here too: with no active window and no Macro window the
  // two null pointers would compare equal.
  if (ActiveChildWindow != nullptr && FindDialog1 != nullptr && ActiveChildWindow == MacroWindow) {
    FindDialog1->WindowTag = MacroWindow->Tag;
    ModalDialogs().Execute(*FindDialog1);
    LastSearchWasReplace = false;
    return;
  }
  TEquationForm* equations = ActiveEquations();
  if (equations == nullptr || FindDialog1 == nullptr) return;
  FindDialog1->WindowTag = 1;
  std::string selection = ShortSelection(equations);
  // A short selection becomes the text to look for; without one the dialog keeps the text of the
  // last search.
  if (!selection.empty()) FindDialog1->FindText = selection;
  ModalDialogs().Execute(*FindDialog1);
  LastSearchWasReplace = false;
}

void TZOV_D::Replace1Click() {
  // Tells Next1Click to go on with the Replace dialog's text and options instead of those of the
  // Find dialog.
  LastSearchWasReplace = true;
  TEquationForm* equations = ActiveEquations();
  if (equations == nullptr || ReplaceDialog1 == nullptr) return;
  std::string selection = ShortSelection(equations);
  if (!selection.empty()) ReplaceDialog1->FindText = selection;
  ModalDialogs().Execute(*ReplaceDialog1);
}

// Repeats the last search in the active window, with one branch for each kind of window. A window
// without a text to look for is left as it is, and no dialog is opened.
void TZOV_D::Next1Click() {
  if (ActiveDiagramForm() != nullptr) {
    DiagramFindNext();
    return;
  }
  if (ActiveChildWindow != nullptr && ActiveChildWindow == ResidualForm()) {
    // The residuals cannot be replaced, so this goes on just when the last search was a find.
    if (!LastSearchWasReplace && FindDialog1 != nullptr && !FindDialog1->FindText.empty())
      ResidualForm()->Find(FindDialog1->FindText, FindDialog1->RTOptions);
    return;
  }
  if (ActiveChildWindow != nullptr && ActiveChildWindow == FlowForm()) {
    if (FindDialog1 != nullptr && !FindDialog1->FindText.empty()) FlowForm()->Find(FindDialog1->FindText);
    return;
  }
  if (ActiveChildWindow != nullptr && ActiveChildWindow == MacroWindow) {
    // Find Next goes past the match the last search selected.
    if (FindDialog1 == nullptr || FindDialog1->FindText.empty()) return;
    QPlainTextEdit* memo = MacroWindow->MacroMemo;
    // Keeps the position and selection from before the search, to be put back when nothing further
    // is found.
    const QTextCursor held = memo->textCursor();
    QTextCursor cursor = held;
    // Qt's character count includes the final paragraph mark, so a text of 20 characters counts 21
    // and a start below 20 can still move on by one.
    if (cursor.selectionStart() < memo->document()->characterCount() - 1) {
      // Starts one character after the beginning of the match, not after its end: from a match at
      // 10 to 13 the search goes on at 11 and can find one that overlaps.
      cursor.setPosition(cursor.selectionStart() + 1);
      memo->setTextCursor(cursor);
    }
    // Nothing further: the last match stays selected.
    if (!MacroWindow->Find(FindDialog1->FindText, FindDialog1->RTOptions)) memo->setTextCursor(held);
    return;
  }
  TEquationForm* equations = ActiveEquations();
  if (equations == nullptr) return;
  if (LastSearchWasReplace) {
    // As the dialog's Replace button: the selected match is replaced, then the
    // next one is selected. Moving the caret first would leave the selected
    // match alone and select nothing.
    if (ReplaceDialog1 == nullptr || ReplaceDialog1->FindText.empty()) return;
    equations->Replace(false);
    equations->Find(ReplaceDialog1->FindText, ReplaceDialog1->RTOptions);
    return;
  }
  // Nothing was searched for yet.
  if (FindDialog1 == nullptr || FindDialog1->FindText.empty()) return;
  TOwnerDrawMemo* pane = equations->theEditor();
  Integer length = Integer(pane->document()->characterCount()) - 1;
  // Moves the caret one past the selected match's start, but not beyond the text: in 20 characters
  // a start of 5 gives 6 and a start of 20 stays 20. An empty text gives 0.
  pane->SetSelection(std::min(pane->SelStart() + 1, std::max<Integer>(length, 0)), 0);
  equations->Find(FindDialog1->FindText, FindDialog1->RTOptions);
}

// ---- Windows menu, tool bar, Help ----------------------------------------------------

void TZOV_D::Equations1Click() {
  // The cast gives null for an empty slot as well as for a window of another class, so one test
  // covers both.
  auto* equations = qobject_cast<TEquationForm*>(WindowTable[1]);
  if (equations == nullptr) return;
  doWindowControl(1);
  ShowChildOnTop(equations);
  RecordMacroLine("ShowWindow EquationWindow");
}

void TZOV_D::Tile1Click() { mdiArea_->tileSubWindows(); }

void TZOV_D::Cascade1Click() { mdiArea_->cascadeSubWindows(); }

void TZOV_D::doHiliteBtnClick() {
  TEquationForm* equations = ActiveEquations();
  if (equations == nullptr) return;
  constexpr Integer White = 0xFFFFFF;
  // Makes the button a switch: highlighted text loses its highlight, other text gets one. With
  // white as the current colour there is nothing to remove, so the colour choice follows.
  if (equations->theEditor()->CheckUnhilite() && CurrentHiliteColor != White) {
    // The selection is highlighted already: remove it, keep the colour.
    Integer hold = CurrentHiliteColor;
    // doHilite gets no colour as an argument, so white is put into the shared setting for this one
    // call and the user's colour is restored right after it.
    CurrentHiliteColor = White;
    equations->doHilite();
    CurrentHiliteColor = hold;
    return;
  }
  // The colour dialog is placed 150 to the right of and 60 below the main window's corner, and the
  // editor is given the same point.
  QPoint at = pos() + QPoint(150, 60);
  equations->PopupClickPt = at;
  QColor colour = QColorFromBGR(CurrentHiliteColor);
  // A cancelled choice leaves both the current colour and the text as they were.
  if (!ModalDialogs().ChooseColor(this, colour, at)) return;
  CurrentHiliteColor = BGRFromQColor(colour);
  equations->doHilite();
}

void TZOV_D::AboutZOV1Click() {
  TAboutBox box(this);
  box.show();
  // The box lives on the stack, so the method has to wait here; returning straight after show
  // would destroy the box at once.
  box.WaitEvent();
  box.close();
}
