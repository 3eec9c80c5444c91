// The engine side of the calculation progress window: what it shows, when it
// is drawn (at most every CalculationPumpInterval ms unless forced), the
// summary at the end and the wait for Continue.
//
// The engine keeps the window's state and computes its texts; a view draws
// them. The Qt program installs a view factory; without one every window gets
// a THeadlessProgressView, which records what it was given and never waits.
// Table runs, Min/Max and uncertainty propagation open and release the same
// window through OpenProgressWindow / ReleaseProgressWindow.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Globals.h"
#include "core/Types.h"

// The texts of one drawing.
struct TProgressTexts {
  std::string Caption;       // "Calculation Progress", a table-run caption, "Calculations Completed"
  std::string Subprogram;    // "", "Main program", a block or function name
  std::string BlockV;        // block number and three blanks
  std::string LabelRight;    // iteration number
  std::string ResidualV;     // maximum residual and a blank
  std::string VarChangeV;    // maximum variable change and a blank
  std::string Seconds;       // "12.3 sec"
  std::string Summary;       // "5 equations in 1 block " once completed, else ""
  Boolean Completed = false; // Continue replaces Abort; iteration and block labels hidden
  // Integration variable and its value, one pair per row; empty rows for
  // groups whose progress is hidden.
  std::vector<std::pair<std::string, std::string>> GridRows;

  // A min/max run: the objective's best value, the function calls and one
  // grid row per independent variable (name, value, best value), the
  // generation row and bar of the genetic method.
  Boolean MinMax = false;
  std::string MinMaxVar;     // the objective's name and " = "
  std::string MinMaxVal;     // its best value and " ", or ""
  std::string FuncCallsV;    // function calls and " "
  struct MinMaxRow {
    std::string Name, Value, Best;
  };
  std::vector<MinMaxRow> MinMaxRows;
  Boolean GenerationRow = false;
  std::string GenerationPosition, GenerationCount;
  Boolean ShowBar = false;
  Integer BarMaximum = 0, BarPosition = 0;
};

// How the user interface shows one progress window.
class TProgressView {
 public:
  virtual ~TProgressView() = default;
  virtual void Show() {}           // show and bring to the front
  virtual void Hide() {}
  virtual Boolean IsVisible() { return false; }
  virtual void Present(const TProgressTexts& texts) {}
  // Waits, letting messages run, until Continue is clicked, Enter is pressed
  // in the window, AbortFlag is set or timeoutMs have passed.
  virtual void WaitForContinue(Cardinal timeoutMs) {}
  // Its window is released: a view that keeps itself for the next window
  // takes itself back here; the others are deleted.
  virtual void Release() { delete this; }
};

// The view without a user interface: keeps the last texts, never waits.
class THeadlessProgressView : public TProgressView {
 public:
  void Show() override { Visible = true; }
  void Hide() override { Visible = false; }
  Boolean IsVisible() override { return Visible; }
  void Present(const TProgressTexts& texts) override {
    Last = texts;
    ++Presented;
  }
  void WaitForContinue(Cardinal) override { ++Waits; }

  Boolean Visible = false;
  TProgressTexts Last;
  Integer Presented = 0;
  Integer Waits = 0;
};

// Makes the view of a new progress window.
using TProgressViewFactory = std::unique_ptr<TProgressView> (*)();
// Installs a factory; nullptr restores the headless one.
void SetProgressViewFactory(TProgressViewFactory factory);

// One open progress window.
class TCalculationProgress {
 public:
  // Makes the window (not shown): the grid rows of the main block's
  // integration groups, clock not started.
  explicit TCalculationProgress(std::unique_ptr<TProgressView> view);

  Boolean ShowIt = false;       // draw now whatever the time since the last drawing
  Boolean AllDone = false;      // the calculation has finished
  Boolean Integrating = false;  // the driver is stepping integrals
  std::string Caption{"Calculation Progress"};  // callers may set their own
  // The genetic method's progress bar (generations).
  Integer BarMaximum = 0;
  Integer BarPosition = 0;

  // Shows the window and starts it: clock, reset of the main block's
  // iteration figures, hourglass cursor.
  void Show();
  void Hide();
  Boolean IsVisible();
  // Draws when more than CalculationPumpInterval ms have passed since the last
  // drawing or ShowIt is set; nothing while HideWindows or MacroDisplayOff.
  void Draw();
  // ShowIt, Draw, ShowIt cleared.
  void ForceDraw();
  // The end of a solve: the summary, Continue, then the wait for it (up to
  // 10 s) only while the window is visible and no uncertainty run is active.
  void WaitEvent();
  TProgressView& View() { return *view_; }

 private:
  void Activate();
  void SetBusyCursor();
  void DrawNow();
  void Complete();
  TProgressTexts texts_;       // what the window shows now
  Integer GridGroups = 0;      // integration groups of the main block, one grid row each
  Cardinal Time2 = 0;
  Boolean HitContinue = false;
  Boolean isActivated = false;
  Boolean ClockStarted = false;
  Boolean FirstTime = true;
  Boolean MinMaxLayout = false;  // made during a min/max run
  std::string MinMaxCaptionInfo;
  void DrawMinMax();
  // "Minimization of " or "Maximization of " and the objective's name.
  static std::string MinMaxCaption();
  struct ReleaseView {
    void operator()(TProgressView* view) const { view->Release(); }
  };
  std::unique_ptr<TProgressView, ReleaseView> view_;
};

// The open progress window; nullptr when none.
extern TCalculationProgress* ProgressDlg;
// Tick of the last drawing of any progress window.
extern Cardinal LastProgressDrawTick;
// Creates ProgressDlg (replacing none that exists) and shows it when show.
void OpenProgressWindow(Boolean show);
// Hides and frees ProgressDlg; ProgressDlg := nullptr.
void ReleaseProgressWindow();

// "n equations in m block" + "s" or " " for block (blocks plus one when an
// equation was solved by itself); "equation" for exactly one equation.
std::string ProgressSummaryText(const BlockRec& block);
// Tenths of a second of ms with the decimal separator before the last digit,
// then " sec": 12345 -> "12.3 sec".
std::string ElapsedSecondsText(Cardinal ms);
