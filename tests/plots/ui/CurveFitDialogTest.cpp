// Plots > Curve Fit on a plotted curve, answered as a user would.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <functional>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QToolButton>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "support/PlotWindowProgram.h"
#include "core/Folders.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "plots/CurveLegends.h"
#include "plots/CurveTitles.h"
#include "plots/ui/TCurveFitDlg.h"

namespace {

// The points lie close to y = 1 + x + x^2 (at x = 9 that gives 91, the data 90.8), so an order 2
// fit lands near 1, 1, 1 while order 1 leaves large residuals.
const std::vector<Extended> kX = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
const std::vector<Extended> kY = {1.2, 2.9, 7.1, 13.2, 20.8, 31.1, 43.0, 57.2, 73.1, 90.8};
// Exact least squares of order 2 on those points.
const double kOrder2[] = {1.071818182, 1.004924242, 0.9981060606};

// Drives Plots > Curve Fit from the menu against plots built in memory. AddDataPlot makes the
// curves, a test queues steps for the dialogs opened from within, and RunCurveFit puts its own
// step in front and runs the command. The lambda given to it clicks through the dialog, which
// works on the shared CurveFitInfo and CurveFitCoefficients. Both are therefore held in SetUp and
// put back in TearDown, so that one test's choices do not reach the next.
class CurveFitDialog : public PlotWindowProgram {
 protected:
  void SetUp() override {
    PlotWindowProgram::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so it has to be asked
    // for here before the program is used.
    if (HasFatalFailure()) return;
    heldSettings_ = CurveFitInfo;
    heldCoefficients_ = CurveFitCoefficients;
    // Every test starts from the default settings. The coefficient table is held but not reset, so
    // its starting guesses and bounds are the program's own.
    CurveFitInfo = CurveFitInfoRec{};
  }
  void TearDown() override {
    CurveFitInfo = heldSettings_;
    CurveFitCoefficients = heldCoefficients_;
    PlotWindowProgram::TearDown();
  }
  // A plot of Lookup-table curves "y vs x", one per set of points.
  MultiplePlotRec& AddDataPlot(const std::vector<std::vector<Extended>>& xs,
                               const std::vector<std::vector<Extended>>& ys) {
    // The reference points into the form's plot and must not be used after DisposePlot has removed
    // it.
    MultiplePlotRec& plot = *form_->CreateMPRPtr();
    for (std::size_t k = 0; k < xs.size(); ++k) {
      auto* c = new PlotInfoRec;
      c->PlotNo = static_cast<SmallInt>(k + 1);
      c->XScale = c->YScale = 1;
      // The source table number reappears in the fitted curve, lowered by 1000: a fit of this
      // curve carries 2 - 1000 = -998.
      c->TableNo = 2;
      c->NPts = static_cast<SmallInt>(xs[k].size());
      c->XYData[0] = xs[k];
      c->XYData[1] = ys[k];
      c->MaxV[0] = 10;
      c->MaxV[1] = 100;
      c->SymbolNo = 1;
      c->AxisName[0] = "x";
      c->AxisName[1] = "y";
      plot.AppendCurve(c);
    }
    ShowPlots();
    return plot;
  }
  // Runs Curve Fit with act answering its dialog; the dialogs it opens take
  // the steps queued before.
  void RunCurveFit(const std::function<void(TCurveFitDlg&)>& act) {
    // Steps are taken from the front, so the main dialog's step has to go before those for the
    // statistics or guess dialogs, which open while act is running. The result is whatever act's
    // clicks left in the dialog.
    dialogs.Steps.push_front({"CurveFitDlg", [act](QDialog& d) {
                                act(static_cast<TCurveFitDlg&>(d));
                                return d.result();
                              }});
    main->RunMenuCommand("CurveFit1");
    EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
    // Emptied after reporting, so a second run in the same test does not report the first run's
    // failures again.
    dialogs.Failures.clear();
  }
  // Steps up until the setting matches. The spin wraps from 6 to 0, so orders 0 to 6 can be
  // reached from anywhere: from 2 to 1 it goes 3, 4, 5, 6, 0, 1. An order outside that range would
  // loop forever.
  void SetOrder(TCurveFitDlg& d, Integer order) {
    while (CurveFitInfo.PolyOrder != order) d.SpinUp->click();
  }
  // Compares with a relative tolerance, scaled by the size of each wanted value; a wanted 0 would
  // therefore demand an exact match.
  static void ExpectNear(const std::vector<Extended>& a, const double* want, std::size_t n, double rel) {
    // Stops before the loop could read past the end of a. The ASSERT leaves this helper only, and
    // the calling test goes on.
    ASSERT_GE(a.size(), n);
    for (std::size_t k = 0; k < n; ++k)
      EXPECT_NEAR(static_cast<double>(a[k]), want[k], std::fabs(want[k]) * rel) << "a" << k;
  }
  CurveFitInfoRec heldSettings_;
  FitCoefficientTable heldCoefficients_;
};

// The first click on OKBtn fits and turns its caption to Plot; the second adds the curve and
// closes. StatsBtn becomes usable between the two.
TEST_F(CurveFitDialog, FitsAPolynomialShowsItAndPlotsTheFitWithItsEquation) {
  MultiplePlotRec& plot = AddDataPlot({kX}, {kY});
  // The second pass still fits the data curve, not the fit just added, so the expected numbers
  // stay the same while the curve and text counts grow by one.
  for (int pass = 1; pass <= 2; ++pass) {
    dialogs.Expect("CFStatsDlg", [](QDialog& d) {
      auto& s = static_cast<TCFStatsDlg&>(d);
      EXPECT_EQ(s.NoPts->text(), "No. points = 10");
      // The squared residuals sum to about 0.21 against a total of about 8756, so R^2 is 99.998%,
      // which two decimals round up to 100.00%.
      EXPECT_EQ(s.R2->text(), "R^2 = 100.00%");
      EXPECT_EQ(s.Grid->verticalHeaderItem(2)->text(), "a2");
      EXPECT_EQ(s.Grid->item(2, 0)->text(), "  9.981061E-01");
      EXPECT_EQ(s.Grid->item(2, 1)->text().trimmed().left(4), "6.64");
      return int(QDialog::Accepted);
    });
    RunCurveFit([&](TCurveFitDlg& d) {
      EXPECT_EQ(d.XName->text(), "x");
      EXPECT_EQ(d.YName->text(), "y");
      SetOrder(d, 2);
      EXPECT_FALSE(d.StatsBtn->isEnabled());
      d.OKBtn->click();
      EXPECT_EQ(d.OKBtn->text(), "Plot");
      ExpectNear(d.Fit.A, kOrder2, 3, 1e-8);
      EXPECT_EQ(d.Eqn, "y=1.07182 + 1.00492\xB7x + 0.998106\xB7x\\u2\\");
      d.StatsBtn->click();
      d.LegendBox->setChecked(true);
      d.OKBtn->click();
    });
    ASSERT_EQ(plot.CurveCount(), pass + 1);
    const PlotInfoRec* fit = plot.PlotWInfo.FirstPlotInfo;
    while (fit->next) fit = fit->next;
    EXPECT_EQ(fit->PlotNo, pass + 1);
    EXPECT_EQ(fit->TableNo, 2 - 1000);
    EXPECT_EQ(CurveLegendText(fit).substr(0, 26), std::to_string(pass + 1) + ".  Poly fit of y vs x");
    // Thirty equal steps across the data's range 0 to 9 are 0.3 each, so index 15 is x = 4.5 and
    // index 30 is the end point itself.
    ASSERT_EQ(fit->NPts, 31);
    EXPECT_EQ(fit->XYData[0][0], 0);
    EXPECT_NEAR(static_cast<double>(fit->XYData[0][15]), 4.5, 1e-12);
    EXPECT_EQ(fit->XYData[0][30], 9);
    // At x = 9 the fitted polynomial gives 1.0718 + 9.0443 + 80.8466 = 90.9627, not the measured
    // 90.8.
    EXPECT_NEAR(static_cast<double>(fit->XYData[1][30]), kOrder2[0] + 9 * kOrder2[1] + 81 * kOrder2[2], 1e-6);
    EXPECT_EQ(fit->SymbolNo, 0);
    ASSERT_EQ(plot.PlotTextList.size(), static_cast<std::size_t>(pass));
    const PlotTextRec& text = *plot.PlotTextList.back();
    // The text carries the number of the fitted curve, not that of the data curve.
    EXPECT_EQ(text.LegendPlotNo, pass + 1);
    EXPECT_EQ(text.theText.str(), "y=1.07182 + 1.00492\xB7x + 0.998106\xB7x\\u2\\");
  }
  // The second equation goes 12 pixels below the first.
  EXPECT_EQ(plot.PlotTextList[1]->theRect.Top - plot.PlotTextList[0]->theRect.Top, 12);
  EXPECT_EQ(plot.PlotTextList[1]->theRect.Left, plot.PlotTextList[0]->theRect.Left);
}

// The equation placed on the plot writes its names as the plot's other
// texts do (W_dot with a dot over the W); the dialog and the clipboard keep
// the names as typed.
TEST_F(CurveFitDialog, TheEquationOnThePlotWritesNamesAsEveryPlotTextDoes) {
  const Boolean heldSubscripts = ActiveFormatInfo.ShowSubscripts;
  ActiveFormatInfo.ShowSubscripts = true;
  MultiplePlotRec& plot = AddDataPlot({kX}, {kY});
  plot.PlotWInfo.FirstPlotInfo->AxisName[0] = "T_1";
  plot.PlotWInfo.FirstPlotInfo->AxisName[1] = "W_dot";
  const std::string w = FixedVarName("W_dot"), t = FixedVarName("T_1");
  // If the name came back unchanged, the checks below would pass on an equation holding the raw
  // names and prove nothing.
  ASSERT_NE(w, "W_dot");
  RunCurveFit([&](TCurveFitDlg& d) {
    d.OKBtn->click();
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(d.Eqn.rfind("W_dot=", 0), 0u) << d.Eqn;
    d.LegendBox->setChecked(true);
    d.OKBtn->click();
  });
  // Put back before the ASSERT below, which could leave the test early.
  ActiveFormatInfo.ShowSubscripts = heldSubscripts;
  ASSERT_EQ(plot.PlotTextList.size(), 1u);
  const std::string text = plot.PlotTextList[0]->theText.str();
  EXPECT_EQ(text.rfind(w + "=", 0), 0u) << text;
  // The search needs a term in x, so the default fit used here must be of order 1 or higher.
  EXPECT_NE(text.find("\xB7" + t), std::string::npos) << text;
}

// The shown form has six digits and plot markup; the copied form has nine digits and plain
// operators, * for the dot and ^( ) for the raised exponent.
TEST_F(CurveFitDialog, EachKindShowsItsEquationAndCopiesItWithAllDigits) {
  // The literal is split after \xB7 before exp because e is a hex digit and would be read as part
  // of the escape. In the logarithmic case the mean y is 2.88 and the mean ln(x) is 1.38629, so
  // the constant is 2.88 - 1.96207 * 1.38629 = 0.16.
  const struct {
    Integer kind;
    std::vector<Extended> x, y;
    const char* shown;
    const char* copied;
  } cases[] = {
      {ExponentialFit, {1, 2, 3, 4, 5, 6}, {2.7, 7.4, 20.1, 54.6, 148.4, 403.4}, "y=0.996428\xB7" "exp(1.0008\xB7x)",
       "y=0.996428067*exp(1.00079978*x)"},
      {PowerFit, {1, 2, 3, 4, 5}, {3.0, 12.1, 26.9, 48.2, 75.0}, "y=3.00692\xB7x\\u1.99942\\",
       "y=3.00691729*x^(1.99942155)"},
      {LogarithmicFit, {1, 2, 4, 8, 16}, {0.2, 1.5, 2.8, 4.3, 5.6}, "y=0.16 + 1.96207\xB7ln(x)",
       "y=0.16 + 1.96206526 * ln(x)"},
      // A negative coefficient keeps one sign.
      {LogarithmicFit, {1, 2, 4, 8, 16}, {-0.2, -1.5, -2.8, -4.3, -5.6}, "y=-0.16 - 1.96207\xB7ln(x)",
       "y=-0.16 - 1.96206526 * ln(x)"},
  };
  for (const auto& c : cases) {
    AddDataPlot({c.x}, {c.y});
    ui.clipboard.clear();
    RunCurveFit([&](TCurveFitDlg& d) {
      d.findChild<QRadioButton*>(c.kind == ExponentialFit ? "ExpoB" : c.kind == PowerFit ? "PowerB" : "LogB")->click();
      d.OKBtn->click();
      EXPECT_EQ(d.Eqn, c.shown);
      d.CopyBox->setChecked(true);
      d.LegendBox->setChecked(false);
      d.OKBtn->click();
    });
    ASSERT_FALSE(ui.clipboard.empty()) << c.copied;
    EXPECT_EQ(ui.clipboard.back(), c.copied);
    // Tabs count from 1, so TabCount names the plot added last; removing it gives the next case a
    // fresh start.
    form_->DisposePlot(form_->TabCount());
  }
}

// Two runs on one plot: leaving before a fit copies nothing, leaving after one copies the equation
// once, and neither adds a curve.
TEST_F(CurveFitDialog, ExitCopiesAFittedEquationWhenAskedAndAddsNothing) {
  MultiplePlotRec& plot = AddDataPlot({kX}, {kY});
  RunCurveFit([&](TCurveFitDlg& d) {
    d.CopyBox->setChecked(true);
    d.CancelBtn->click();  // nothing fitted: nothing to copy
    EXPECT_TRUE(ui.clipboard.empty());
  });
  RunCurveFit([&](TCurveFitDlg& d) {
    SetOrder(d, 1);
    d.OKBtn->click();
    d.CopyBox->setChecked(true);
    // Calling reject directly passes by CancelBtn, so the copy must depend on the dialog closing
    // and not on that button's click.
    d.reject();  // Esc or the close button
  });
  ASSERT_EQ(ui.clipboard.size(), 1u);
  // The line passes through the means: 34.04 - 4.5 * 9.98787879 = -10.9054545.
  EXPECT_EQ(ui.clipboard[0], "y=-10.9054545 + 9.98787879*x");
  EXPECT_EQ(plot.CurveCount(), 1);
}

// Order 0 fits the mean, so the residual sum equals the total sum and R^2 is 0. With equal y
// values the total is itself 0, the ratio has no value and asterisks stand in its place.
TEST_F(CurveFitDialog, StatisticsShowRSquaredOnlyWhereItMeansSomething) {
  const struct {
    std::vector<Extended> y;
    Integer order;
    const char* r2;
  } cases[] = {
      {kY, 0, "R^2 = 0.00%"},                           // the mean explains nothing
      {{5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, 1, "R^2 = *****"},  // nothing to explain
  };
  for (const auto& c : cases) {
    AddDataPlot({kX}, {c.y});
    // This lambda returns a value, so it can hold EXPECT but not ASSERT, whose bare return would
    // not compile.
    dialogs.Expect("CFStatsDlg", [&c](QDialog& d) {
      EXPECT_EQ(static_cast<TCFStatsDlg&>(d).R2->text().toStdString(), c.r2);
      return int(QDialog::Accepted);
    });
    RunCurveFit([&](TCurveFitDlg& d) {
      SetOrder(d, c.order);
      d.OKBtn->click();
      ASSERT_TRUE(d.DidFit);
      d.StatsBtn->click();
      d.CancelBtn->click();
    });
    form_->DisposePlot(form_->TabCount());
  }
}

// With a source table the axis names are used, without blanks. With table 0 the plot's first text
// names x and the second y, a unit in brackets is dropped, and a missing text falls back to X or
// Y.
TEST_F(CurveFitDialog, NamesComeFromTheCurveOrThePlotTextsWithoutBlanks) {
  const struct {
    SmallInt table;
    const char *axisX, *axisY;
    std::vector<std::string> texts;
    const char *x, *y;
  } cases[] = {
      {2, "my x", "y 1", {}, "myx", "y1"},
      {0, "", "", {"Time [s]", " Temp erature"}, "Time", "Temperature"},
      {0, "", "", {"Time"}, "Time", "Y"},
      {0, "", "", {}, "X", "Y"},
  };
  for (const auto& c : cases) {
    MultiplePlotRec& plot = AddDataPlot({kX}, {kY});
    PlotInfoRec& curve = *plot.PlotWInfo.FirstPlotInfo;
    curve.TableNo = c.table;
    curve.AxisName[0] = c.axisX;
    curve.AxisName[1] = c.axisY;
    // The order of adding matters, since the first text becomes the x name.
    for (const std::string& t : c.texts) NewText(form_->TabCount(), t, NewTextStyle{});
    RunCurveFit([&](TCurveFitDlg& d) {
      EXPECT_EQ(d.XName->text().toStdString(), c.x);
      EXPECT_EQ(d.YName->text().toStdString(), c.y);
      d.CancelBtn->click();
    });
    form_->DisposePlot(form_->TabCount());
  }
}

// Three points at x = 2 give a straight line the determinant 3 * 12 - 6 * 6 = 0, hence the
// singularity message. Order 3 has four coefficients and is turned down for having three points.
TEST_F(CurveFitDialog, FailedFitsSayWhyAndKeepTheFitButton) {
  AddDataPlot({{2, 2, 2}}, {{1, 2, 3}});
  // The sound of the unexpected is its own file.
  ActiveFormatInfo.Sounds = {9, 4, 11, 12, 3};
  // The destructor puts the folder back on every way out, also when an ASSERT in the loop returns
  // early.
  struct Restore {
    std::string held = ProgramFolder;
    ~Restore() { ProgramFolder = held; }
  } restore;
  ProgramFolder = temp.MakeFolder("program");
  const std::string sounds = temp.MakeFolder("program/Sounds");
  // Stubs with four letters in them: the test looks at which path was played, not at any audio.
  for (const char* name : {"3.wav", "4.wav", "9.wav"}) std::ofstream(sounds + "/" + name) << "RIFF";
  auto playedUnexpected = [this] {
    for (const std::string& p : ui.played)
      if (p.ends_with("3.wav")) return true;
    return false;
  };
  const struct {
    Integer kind, order;
    std::string message;
    bool unexpected;
  } cases[] = {
      {PolynomialFit, 1, GetMessageText(SingularityError), true},
      {PolynomialFit, 3, "A minimum of 4 data points are required.", false},
  };
  for (const auto& c : cases) {
    ui.dialogs.clear();
    ui.played.clear();
    RunCurveFit([&](TCurveFitDlg& d) {
      SetOrder(d, c.order);
      d.OKBtn->click();
      EXPECT_EQ(d.OKBtn->text(), "Fit");
      EXPECT_FALSE(d.DidFit);
      EXPECT_FALSE(d.StatsBtn->isEnabled());
      EXPECT_TRUE(d.Fit.A.empty());
      d.CancelBtn->click();
    });
    ASSERT_EQ(ui.dialogs.size(), 1u) << c.message;
    EXPECT_EQ(ui.dialogs[0].text, c.message);
    EXPECT_EQ(playedUnexpected(), c.unexpected) << c.message;
  }
}

// No step for cfGuessDlg is queued, because each of these equations must be refused before that
// dialog opens.
TEST_F(CurveFitDialog, OwnEquationsAreCheckedBeforeTheGuessesAreAsked) {
  AddDataPlot({kX}, {kY});
  // In turn: a name that is neither a coefficient nor a plotted variable, no x, no y, and no
  // coefficient to fit.
  const struct {
    const char* equation;
    std::string message;
  } cases[] = {
      {"y = a0 + a1*x + b", MessageTextWith(UnknownVariable, {"b"})},
      {"y = a0 + a1", MessageTextWith(FitLacksXMessage, {"x"})},
      {"a0 + a1*x = 3", MessageTextWith(FitLacksYMessage, {"y", "x"})},
      {"y = 2*x", MessageTextWith(FitLacksParametersMessage, {})},
  };
  // The count is compared after each refusal, since names met while checking an equation must not
  // stay in MainBlock.
  const Integer vars = MainBlock->NVars;
  for (const auto& c : cases) {
    ui.dialogs.clear();
    RunCurveFit([&](TCurveFitDlg& d) {
      d.UserB->click();
      d.UserEqn->setPlainText(c.equation);
      d.OKBtn->click();
      EXPECT_EQ(d.OKBtn->text(), "Fit");
      // Qt reports a child as not visible while its window is not shown, so RetryBtn is held to
      // account only when the dialog is on screen.
      EXPECT_TRUE(d.RetryBtn->isVisible() || !d.isVisible());
      d.CancelBtn->click();
    });
    ASSERT_EQ(ui.dialogs.size(), 1u) << c.equation;
    EXPECT_EQ(ui.dialogs[0].text, c.message);
    EXPECT_EQ(MainBlock->NVars, vars) << c.equation;
  }
}

// The two steps are queued in the order the dialogs open: guesses during the fit, then statistics.
// The same polynomial is given as text, so the iterative fit can be held against the exact
// coefficients, with the looser tolerance 1e-4.
TEST_F(CurveFitDialog, OwnEquationFitReachesTheLeastSquaresAndLeavesNoVariableBehind) {
  MultiplePlotRec& plot = AddDataPlot({kX}, {kY});
  const Integer vars = MainBlock->NVars;
  dialogs.Expect("cfGuessDlg", [](QDialog& d) {
    auto& g = static_cast<TcfGuessDlg&>(d);
    EXPECT_EQ(g.Grid->rowCount(), MaxUserCoefficients);
    EXPECT_EQ(g.Grid->verticalHeaderItem(0)->text(), "a0");
    EXPECT_EQ(g.Grid->verticalHeaderItem(1)->text(), "a1");
    EXPECT_EQ(g.Grid->verticalHeaderItem(2)->text(), "a2");
    // The grid keeps its full number of rows; those beyond the equation's three coefficients have
    // an empty name.
    EXPECT_EQ(g.Grid->verticalHeaderItem(3)->text(), "");
    EXPECT_EQ(g.Grid->item(0, 0)->text(), "  1.0000E+00");
    g.OKBtn->click();
    return d.result();
  });
  dialogs.Expect("CFStatsDlg", [](QDialog& d) {
    // For an own equation the R2 label shows the iteration count instead of R^2.
    EXPECT_TRUE(static_cast<TCFStatsDlg&>(d).R2->text().startsWith("No. iterations = "));
    return int(QDialog::Accepted);
  });
  RunCurveFit([&](TCurveFitDlg& d) {
    d.UserB->click();
    d.UserEqn->setPlainText("y = a0 + a1*x + a2*x^2");
    d.OKBtn->click();
    EXPECT_EQ(d.OKBtn->text(), "Plot");
    ExpectNear(d.Fit.A, kOrder2, 3, 1e-4);
    EXPECT_EQ(d.Eqn.substr(0, 10), "y = 1.0718");
    // The count must be back as soon as the fit ends, while the dialog is still open, and not only
    // after closing.
    EXPECT_EQ(MainBlock->NVars, vars);
    d.StatsBtn->click();
    d.OKBtn->click();
  });
  EXPECT_EQ(MainBlock->NVars, vars);
  // The plotted fit follows the own equation.
  const PlotInfoRec* fit = plot.PlotWInfo.FirstPlotInfo->next;
  ASSERT_NE(fit, nullptr);
  EXPECT_EQ(CurveLegendText(fit).substr(0, 15), "2.  User fit of");
  ASSERT_EQ(fit->NPts, 31);
  EXPECT_NEAR(static_cast<double>(fit->XYData[1][30]), kOrder2[0] + 9 * kOrder2[1] + 81 * kOrder2[2], 1e-3);
  EXPECT_EQ(CurveFitInfo.UserEqn, "y = a0 + a1*x + a2*x^2");
}

// Rows follow the coefficients present in the equation, so a3 sits in row 1 here. Three entries
// are refused in turn: a guess that is no number, a guess above its upper bound, and an iteration
// limit of 1.
TEST_F(CurveFitDialog, GuessRowsNameTheirOwnCoefficientsAndBadEntriesKeepTheDialogOpen) {
  AddDataPlot({kX}, {kY});
  dialogs.Expect("cfGuessDlg", [this](QDialog& d) {
    auto& g = static_cast<TcfGuessDlg&>(d);
    EXPECT_EQ(g.Grid->verticalHeaderItem(0)->text(), "a1");
    EXPECT_EQ(g.Grid->verticalHeaderItem(1)->text(), "a3");
    EXPECT_EQ(g.Grid->verticalHeaderItem(2)->text(), "");
    g.Grid->item(1, 0)->setText("x");
    g.OKBtn->click();
    // QDialog starts with the result Rejected, so finding it unchanged after the click shows that
    // OK did not accept.
    EXPECT_EQ(d.result(), int(QDialog::Rejected));
    g.Grid->item(1, 0)->setText("5");
    // Column 0 holds the guess and column 2 the upper bound, so 5 now lies above 4, while the
    // lower bound stays at -1E+99.
    g.Grid->item(1, 2)->setText("4");
    ui.dialogs.clear();
    g.OKBtn->click();
    EXPECT_EQ(d.result(), int(QDialog::Rejected));
    EXPECT_EQ(ui.dialogs.size(), 1u);
    if (!ui.dialogs.empty())
      EXPECT_EQ(ui.dialogs[0].text, MessageTextWith(GuessOutsideBoundsMessage, {"A3", "5", "-1.0000E+99", "4"}));
    g.MaxIt->setText("1");
    // The guess 5 is now inside its bounds, which leaves the iteration limit as the reason for the
    // refusal.
    g.Grid->item(1, 2)->setText("6");
    g.OKBtn->click();
    EXPECT_EQ(d.result(), int(QDialog::Rejected));
    return int(QDialog::Rejected);
  });
  RunCurveFit([&](TCurveFitDlg& d) {
    d.UserB->click();
    d.UserEqn->setPlainText("y = a1*x + a3");
    d.OKBtn->click();
    EXPECT_EQ(d.OKBtn->text(), "Fit");
    d.CancelBtn->click();
  });
  // Nothing was stored from the refused entries.
  EXPECT_EQ(CurveFitCoefficients[3].Guess, 1);
  // The table is indexed by coefficient number, so a3 is entry 3 although it was edited in row 1.
  EXPECT_EQ(CurveFitCoefficients[3].Upper, 1e99L);
}

// The second curve has 4 points against 10, so choosing it has to pull in a range set for the
// first.
TEST_F(CurveFitDialog, OrderSpinWrapsAndAnotherCurveBringsItsOwnPointRange) {
  AddDataPlot({kX, {1, 2, 3, 4}}, {kY, {2, 4, 6, 8}});
  RunCurveFit([&](TCurveFitDlg& d) {
    SetOrder(d, 6);
    d.SpinUp->click();
    EXPECT_EQ(CurveFitInfo.PolyOrder, 0);
    EXPECT_EQ(d.PaintDIG->text(), "0");
    d.SpinDown->click();
    EXPECT_EQ(CurveFitInfo.PolyOrder, 6);
    d.UserB->click();
    // Touching the order spin while an own equation is selected switches back to the polynomial
    // kind.
    d.SpinDown->click();
    EXPECT_TRUE(d.PolyB->isChecked());
    EXPECT_EQ(CurveFitInfo.Button, PolynomialFit);
    SetOrder(d, 1);
    EXPECT_EQ(d.SpinLast->value(), 10);
    d.SpinFirst->setValue(6);
    // The end drops from 10 to 4, and the start 6, now past the end, comes down to 3, which leaves
    // two points for the line.
    d.ListBox->setCurrentRow(1);
    EXPECT_EQ(d.SpinLast->value(), 4);
    EXPECT_EQ(d.SpinFirst->value(), 3);
    EXPECT_EQ(d.FirstPt, 3);
    EXPECT_EQ(d.LastPt, 4);
    // Widened to all four points, which lie exactly on y = 2x, so the slope is 2 up to rounding.
    d.SpinFirst->setValue(1);
    d.OKBtn->click();
    ASSERT_EQ(d.OKBtn->text(), "Plot");
    EXPECT_NEAR(static_cast<double>(d.Fit.A[1]), 2, 1e-12);
    d.CancelBtn->click();
  });
}

}  // namespace
