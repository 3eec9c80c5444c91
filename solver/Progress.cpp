#include "solver/Evaluator.h"
#include "solver/Progress.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <string>

#include "core/AnalysisSettings.h"
#include "core/EvalContext.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/Numeric.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Ticks.h"
#include "core/UiHost.h"
#include "core/VariableLookup.h"
#include "solver/SafeEvaluate.h"
#include "solver/SolverState.h"
#include "tables/ParametricTables.h"

TCalculationProgress* ProgressDlg = nullptr;
Cardinal LastProgressDrawTick = 0;

namespace {

constexpr Cardinal ContinueTimeoutMs = 10000;

TProgressViewFactory ViewFactory = nullptr;

std::unique_ptr<TProgressView> MakeProgressView() {
  if (ViewFactory) {
    if (std::unique_ptr<TProgressView> view = ViewFactory()) return view;
  }
  return std::make_unique<THeadlessProgressView>();
}

// Residuals and changes as the window shows them. Drawing must never touch
// the error state of the calculation it reports on, so a NaN is written here
// instead of by the formatter (which would set an error).
std::string ProgressNumber(Extended value) {
  if (std::isnan(value)) return "NaN";
  return FormatValue(DecForm{0, 4}, value);
}

// Lets the user interface run once, keeping the floating-point flags.
void ProcessMessagesNow() {
  FloatingPointGuard guard;
  Ui().ProcessPendingMessages();
}

}  // namespace

void SetProgressViewFactory(TProgressViewFactory factory) { ViewFactory = factory; }

TCalculationProgress::TCalculationProgress(std::unique_ptr<TProgressView> view)
    : view_(view ? view.release() : new THeadlessProgressView) {
  ClockStarted = false;
  FirstTime = true;
  // One grid row per integration group of the main program; a min/max run
  // has one per independent variable instead.
  MinMaxLayout = MinMaxRunning;
  if (MainBlock && !MinMaxLayout) {
    GridGroups = MainBlock->NEqnIntegralVars;
    if (GridGroups < 0) GridGroups = 0;
    if (GridGroups > MaxIntegralGroups) GridGroups = MaxIntegralGroups;
  }
  if (MinMaxLayout) {
    MinMaxCaptionInfo = MinMaxCaption();
    Caption = MinMaxCaptionInfo;
  }
  texts_.Caption = Caption;
}

std::string TCalculationProgress::MinMaxCaption() {
  VariableRec* objective = MainBlock ? BlockVariableAt(MainBlock, MinMaxSettings.ObjectiveVar) : nullptr;
  return std::string(MinMaxSettings.Maximize ? "Maximization of " : "Minimization of ") +
         (objective ? objective->Name.str() : std::string());
}

void TCalculationProgress::SetBusyCursor() {
  // The Diagram window's animation keeps its own cursor.
  if (!DiagramAnimation) Ui().SetScreenCursor(ScreenCursor::Hourglass);
}

void TCalculationProgress::Activate() {
  isActivated = true;
  HitContinue = false;
  texts_.Completed = false;
  SetBusyCursor();
  ShowIt = false;
  AllDone = false;
  if (!ClockStarted) {
    CalcStartTick = GetTickCount();
    ClockStarted = true;
  }
  if (MainBlock) {
    MainBlock->Iteration = 1;
    MainBlock->Block = 0;
    MainBlock->MaxRes = 0;
    MainBlock->MaxChange = 0;
  }
  texts_.Summary.clear();
  MinMaxCaptionInfo.clear();
  if (MinMaxLayout) {
    MinMaxCaptionInfo = MinMaxCaption();
    Caption = MinMaxCaptionInfo;
  }
}

void TCalculationProgress::Show() {
  // The window's layout and fonts raise flags of their own; left behind, they
  // would make every evaluation of the calculation set them aside and back.
  FloatingPointGuard windowFlags;
  view_->Show();
  Activate();
}

void TCalculationProgress::Hide() { view_->Hide(); }

Boolean TCalculationProgress::IsVisible() { return view_->IsVisible(); }

void TCalculationProgress::Draw() {
  FloatingPointGuard windowFlags;  // as in Show
  // A drawing that cannot be made must not stop the calculation it shows.
  try {
    DrawNow();
  } catch (const std::exception&) {
  }
}

void TCalculationProgress::DrawNow() {
  if (MacroDisplayOff || HideWindows) return;
  Time2 = GetTickCount();
  if (!(TicksApart(LastProgressDrawTick, Time2) > CalculationPumpInterval || ShowIt)) return;

  if (!isActivated) {
    if (view_->IsVisible()) view_->Show();  // to the front
    isActivated = true;
    SetBusyCursor();
  }

  if (TableRunNo > 0) {
    if (MinMaxRunning) {
      Caption = MinMaxCaptionInfo + " in Run " + std::to_string(TableRunNo);
    } else {
      std::string tableName;
      ParametricTableName(tableName);
      Caption = tableName + ": Run " + std::to_string(TableRunNo);
    }
  }

  if (BlockList.size() <= 1) {
    texts_.Subprogram.clear();
  } else if (EvalFunctionNo > 0 && EvalFunctionNo <= MaxFunctions && FunctionTable[EvalFunctionNo]) {
    texts_.Subprogram = FunctionTable[EvalFunctionNo]->Name.str();
  } else if (!CurrentBlock || CurrentBlock->Tag < 1 || IsCtrlKeyDown()) {
    texts_.Subprogram = "Main program";
  } else {
    texts_.Subprogram = CurrentBlock->Name.str();
  }

  // An end tick from before this calculation's start is a previous one's:
  // the clock then runs on until WaitEvent stops it.
  if (AllDone && !TickBefore(CalcEndTick, CalcStartTick)) Time2 = CalcEndTick;
  LastProgressDrawTick = Time2;

  texts_.GridRows.clear();
  if (MinMaxLayout) {
    DrawMinMax();
  } else if (MainBlock) {
    for (Integer g = 1; g <= GridGroups; ++g) {
      const IntegralGroupRec& group = MainBlock->IntegralInfo[g];
      VariableRec* v = BlockVariableAt(MainBlock, group.VarNo);
      if (group.ProgressHidden || !v)
        texts_.GridRows.emplace_back();
      else
        texts_.GridRows.emplace_back(v->Name.str(), std::isnan(v->Value) ? std::string("NaN")
                                                                          : FormatNumber(DecForm{3, 4}, v->Value));
    }
  }
  BlockRec* shown = MainBlock;
  if (CurrentBlock && IsCtrlKeyDown()) shown = CurrentBlock;
  if (shown && !MinMaxLayout) {
    texts_.BlockV = std::to_string(shown->Block) + "   ";
    texts_.LabelRight = std::to_string(shown->Iteration);
    texts_.ResidualV = ProgressNumber(shown->MaxRes) + " ";
    texts_.VarChangeV = ProgressNumber(shown->MaxChange) + " ";
  }

  texts_.Seconds = ElapsedSecondsText(TicksBetween(CalcStartTick, Time2));
  if (AllDone) Caption = "Calculations Completed";
  texts_.Caption = Caption;
  view_->Present(texts_);
}

// The objective's best value, the function calls and the independent
// variables with their best values.
void TCalculationProgress::DrawMinMax() {
  texts_.MinMax = true;
  BlockRec* main = MainBlock;
  if (!main) return;
  const MinMaxSettingsRec& m = MinMaxSettings;
  auto shown = [](const VariableRec* v, Extended value) {
    if (!v || std::isnan(value)) return std::string("NaN");
    return FormatNumber(v->DisplayF, value);
  };
  texts_.FuncCallsV = std::to_string(m.CallCount) + " ";
  VariableRec* objective = BlockVariableAt(main, m.ObjectiveVar);
  texts_.MinMaxVar = (objective ? objective->Name.str() : std::string()) + " = ";
  const Boolean bestSet = std::fabs(MinMaxBest) < MinMaxNotSet;
  texts_.MinMaxVal = bestSet ? shown(objective, MinMaxBest * MinMaxSign) + " " : std::string();
  const Integer n = std::clamp<Integer>(m.IndepCount, 0, MinMaxIndependentListSize);
  texts_.MinMaxRows.clear();
  for (Integer i = 1; i <= n; ++i) {
    VariableRec* v = BlockVariableAt(main, m.IndepVars[i]);
    texts_.MinMaxRows.push_back({v ? v->Name.str() : std::string(), v ? shown(v, v->Value) : std::string(),
                                 bestSet ? shown(v, MinMaxBestPoint[static_cast<std::size_t>(i)]) : std::string()});
  }
  const Boolean genetic = m.Method == 3 && n > 1;
  texts_.GenerationRow = genetic;
  texts_.ShowBar = genetic;
  texts_.BarMaximum = BarMaximum;
  texts_.BarPosition = BarPosition;
  texts_.GenerationPosition = std::to_string(BarPosition);
  texts_.GenerationCount = std::to_string(MinMaxGeneration);
}

void TCalculationProgress::ForceDraw() {
  ShowIt = true;
  Draw();
  ShowIt = false;
}

void TCalculationProgress::WaitEvent() {
  try {
    Complete();
  } catch (const std::exception&) {
  }
  ShowIt = false;
}

void TCalculationProgress::Complete() {
  // (The Diagram window repaints itself after a converged solution when the
  // windows subsystem installs it.)
  CalcEndTick = GetTickCount();
  // A window that is not on the screen has no Continue button to wait for,
  // and nobody presses it during an automation request, a command-line macro
  // or a /SOLVE start: those calculations must not stall.
  const Boolean unattended = !Ui().PersonCanAnswer(Asking::Person) || HideWindows || MacroDisplayOff;

  if (!(MacroDisplayOff || HideWindows)) {
    ShowIt = true;
    AllDone = true;
    Draw();
    texts_.Completed = true;
    if (CurrentBlock) texts_.Summary = ProgressSummaryText(*CurrentBlock);
    if (MinMaxLayout) texts_.Summary += " - " + std::to_string(MinMaxSettings.CallCount) + " iterations";
    texts_.Caption = Caption;
    view_->Present(texts_);
    // Shown without starting it again: the completed state must stay.
    view_->Show();
    isActivated = true;
    Ui().SetScreenCursor(ScreenCursor::Default);
    // Drawn now only for someone to read while it waits for Continue; an
    // unattended run goes on at once and usually closes it before anyone
    // could: the event loop draws it if it stays.
    if (!unattended) ProcessMessagesNow();
    HitContinue = false;
  }

  if (!UncertaintyRunning && !unattended && view_->IsVisible()) view_->WaitForContinue(ContinueTimeoutMs);
}

void OpenProgressWindow(Boolean show) {
  FloatingPointGuard windowFlags;  // as in TCalculationProgress::Show
  // Without memory for a window the calculation runs without one.
  try {
    if (!ProgressDlg) ProgressDlg = new TCalculationProgress(MakeProgressView());
    if (show && !ProgressDlg->IsVisible()) ProgressDlg->Show();
  } catch (const std::exception&) {
  }
}

void ReleaseProgressWindow() {
  if (!ProgressDlg) return;
  TCalculationProgress* dlg = ProgressDlg;
  ProgressDlg = nullptr;
  dlg->Hide();
  delete dlg;
  Ui().SetScreenCursor(ScreenCursor::Default);
}

std::string ProgressSummaryText(const BlockRec& block) {
  Integer equations = 0;
  Boolean solvedAlone = false;
  for (EquationRecHndl e = block.FirstEqnHndl; e; e = e->NextEqn) {
    ++equations;
    if (e->Block <= 0) solvedAlone = true;
  }
  const Integer blocks = block.Blocks + (solvedAlone ? 1 : 0);
  std::string text = std::to_string(equations) + (equations == 1 ? " equation in " : " equations in ");
  text += std::to_string(blocks) + " block" + (blocks >= 2 ? "s" : " ");
  return text;
}

std::string ElapsedSecondsText(Cardinal ms) {
  std::string digits = std::to_string(ms / 100);
  if (digits.size() < 2) digits.insert(0, 1, '0');
  digits.insert(digits.size() - 1, 1, DecimalSeparator);
  return digits + " sec";
}
