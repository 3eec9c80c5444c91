// The modify-axis dialog on a plot of the Plot window, the delete-plot dialog
// and the two small question dialogs of plots.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <memory>
#include <string>
#include <vector>

#include "support/PlotWindowProgram.h"
#include "core/DisplayNames.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/Separators.h"
#include "core/UiHost.h"
#include "core/VariableLookup.h"
#include "diagram/records/DiagramItems.h"
#include "platform/FileNames.h"
#include "plots/AxisChanges.h"
#include "plots/ui/TDeletePlotDlg.h"
#include "plots/ui/TModAxisDlg.h"
#include "plots/ui/TPlotSetup.h"
#include "plots/ui/TScaleMinMax.h"
#include "plots/ui/TYesNoChkDlg.h"

namespace {

class ModifyAxisDialogTest : public PlotWindowProgram {
 protected:
  void SetUp() override {
    PlotWindowProgram::SetUp();
    // A fatal failure in the base set-up only leaves that function, so it has to be tested for
    // here before going on.
    if (HasFatalFailure()) return;
    MacroRecording = true;
    // The hook captures this fixture, so TearDown must clear it before the object goes away.
    MacroMemoAddHook = [this](const std::string& line) { recorded.push_back(line); };
    // The input-error sound is a file of the program folder: one of our own,
    // so that it plays (and is counted) whatever the build folder holds.
    heldProgramFolder_ = ProgramFolder;
    temp.Write("program/Sounds/" + std::to_string(ActiveFormatInfo.Sounds[0]) + ".wav");
    ProgramFolder = NameFromNative(temp.Path("program"));
  }
  void TearDown() override {
    ProgramFolder = heldProgramFolder_;
    MacroRecording = false;
    MacroMemoAddHook = nullptr;
    // The button list is global and is filled by the delete-plot tests; emptying it keeps their
    // buttons out of the next test.
    DiagramLists.ButtonList.clear();
    PlotWindowProgram::TearDown();
  }

  // A plot 0..10 on both axes with labels in fixed notation with two digits;
  // upper: a second curve on the upper X axis (0..100), right: one on the
  // right Y axis (0..1).
  MultiplePlotRec& MakePlot(bool upper = false, bool right = false) {
    MultiplePlotRec& plot = AddLinePlot(10);
    PlotInfoRec* first = plot.PlotWInfo.FirstPlotInfo;
    // Style 1 with two digits is what makes limits appear as 0.00 and 10.00 and the macro line end
    // in Format=F2.
    auto styled = [](PlotInfoRec* c) {
      c->Style[0] = c->Style[1] = 1;
      c->PlotDigits[0] = c->PlotDigits[1] = 2;
    };
    styled(first);
    // The size for all four axes, seen as Size=10 in the expected macro lines.
    for (int a = 0; a < 4; ++a) plot.PlotWInfo.AxisSizeNo[a] = 10;
    if (upper || right) {
      // Not deleted here: the curve is handed to the plot by AppendCurve. It gets an upper or
      // right scale only where asked for, and on the other coordinate it shares the first curve's
      // axis with a maximum of 10.
      auto* c = new PlotInfoRec;
      c->PlotNo = 2;
      c->XScale = upper ? 2 : 1;
      c->YScale = right ? 2 : 1;
      c->NPts = 2;
      c->XYData[0] = {0, 100};
      c->XYData[1] = {0, 1};
      c->MaxV[0] = upper ? 100 : 10;
      c->MaxV[1] = right ? 1 : 10;
      styled(c);
      plot.AppendCurve(c);
    }
    return plot;
  }

  // Opens the dialog on axis (as ShowModifyAxisDialog numbers it) and lets
  // act answer it; act returns the result.
  void Run(Integer axis, const std::function<int(TModAxisDlg&)>& act) {
    // The answer has to be registered before the dialog is opened, because it runs while
    // ShowModifyAxisDialog is still busy. The cast relies on the dialog's name to tell its type.
    dialogs.Expect("ModAxisDlg", [act](QDialog& d) { return act(static_cast<TModAxisDlg&>(d)); });
    ShowModifyAxisDialog(main.get(), axis);
    EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
    // Failures already reported are dropped, so that a later Run in the same test does not report
    // them again.
    dialogs.Failures.clear();
  }
  static void Type(QLineEdit* edit, const char* text) {
    // setText clears the edit's modified flag, so it is set again afterwards to make the text
    // count as typed by the user.
    edit->setText(text);
    edit->setModified(true);
  }
  // A refused entry leaves the dialog open with its result still 0, so 0 from here means that OK
  // did not go through.
  static int Ok(TModAxisDlg& dlg) {
    dlg.OKBtn->click();
    return dlg.result();
  }
  // Counts sound files and plain beeps together, so a test need not know which of the two was
  // used. Compare it before and after an action; it is a running total.
  size_t Sounds() const { return ui.played.size() + static_cast<size_t>(ui.beeps); }

  std::vector<std::string> recorded;

 private:
  std::string heldProgramFolder_;
};

// OK writes one macro line for the axis edited (the fill's own apply records
// nothing) and stores the change; the menu command opens on the lower X axis.
TEST_F(ModifyAxisDialogTest, OkRecordsTheModifyAxisLineOfTheAxisEdited) {
  struct Case {
    const char* name;
    Integer axis;
    bool upper, right;
    std::function<void(TModAxisDlg&)> edit;
    const char* line;
  };
  // A typed limit is recorded as typed (Max=20), untouched ones with the axis's digits (0.00). Int
  // is a fifth of the range before the edit: 10 / 5 = 2.00, and 100 / 5 = 20.00 on the upper axis.
  // AutoScale takes the place of Min, Max and Int, and the line of a hidden scale carries no
  // Format.
  const Case cases[] = {
      {"lower X by the menu", -1, false, false,
       [](TModAxisDlg& d) {
         Type(d.MaxVE, "20");
         d.BoldBox->setChecked(true);
         d.ItalicBox->setChecked(true);
       },
       "ModifyAxis X Name='Plot 1' Min=0.00 Max=20 Int=2.00 Size=10 Style=BoldItalic Color=Black Linear Format=F2"},
      {"left Y", 2, false, false,
       [](TModAxisDlg& d) {
         d.GridBox->setChecked(true);
         d.ColorBox->setCurrentIndex(1);
         d.ShowScaleBox->setChecked(false);
       },
       "ModifyAxis Y Name='Plot 1' Min=0.00 Max=10.00 Int=2.00 Size=10 Style=None Color=Blue Linear Grids=ON "
       "ShowScale=OFF"},
      {"upper X", 3, true, false, [](TModAxisDlg& d) { d.N01Click(3); },
       "ModifyAxis  Name='Plot 1' Min=0.00 Max=100.00 Int=20.00 Size=10 Style=None Color=Black Linear Format=F3"},
      {"right Y", 4, false, true,
       [](TModAxisDlg& d) {
         d.AutoRescaleCB->setChecked(true);
         d.LogBox->setChecked(true);
         d.LogTicks->setChecked(true);
       },
       "ModifyAxis Y2 Name='Plot 1' AutoScale Size=10 Style=None Color=Black Log Ticks239=ON Format=A2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakePlot(c.upper, c.right);
    ShowPlots();
    recorded.clear();
    int result = -1;
    // Registers the answer itself instead of using Run, since the first case has to open the
    // dialog by the menu command.
    dialogs.Expect("ModAxisDlg", [&](QDialog& d) {
      auto& dlg = static_cast<TModAxisDlg&>(d);
      EXPECT_EQ(dlg.windowTitle().toStdString(), "Modify Axis for Plot 1");
      // Opening the dialog must not record anything; the line may come only with OK.
      EXPECT_TRUE(recorded.empty());
      c.edit(dlg);
      return result = Ok(dlg);
    });
    if (c.axis < 0)
      main->RunMenuCommand("ModifyAxes1");
    else
      ShowModifyAxisDialog(main.get(), c.axis);
    EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
    dialogs.Failures.clear();
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(recorded, std::vector<std::string>{c.line});
    EXPECT_FALSE(DocumentUnchanged);
    // Every case expects the name 'Plot 1', so the plots of one pass must be gone before the next
    // one makes its own.
    form_->DisposeAll();
    DisposeAllPlotRecords();
  }
}

TEST_F(ModifyAxisDialogTest, OkStoresLimitsIntervalAndDivisionsAndUndoTakesThemBack) {
  MultiplePlotRec& plot = MakePlot();
  ShowPlots();
  Run(1, [](TModAxisDlg& d) {
    EXPECT_TRUE(d.Xaxis->isChecked());
    EXPECT_EQ(d.IntervalV->text().toStdString(), "2.00");  // (max - min) / 5 without a stored interval
    Type(d.MaxVE, "20");
    d.IntervalV->setText("4");
    return Ok(d);
  });
  // Follows the curve of the plot made above. The division count is derived from the new range and
  // interval: (20 - 0) / 4 = 5.
  const PlotInfoRec* first = plot.PlotWInfo.FirstPlotInfo;
  EXPECT_EQ(first->MaxV[0], 20);
  EXPECT_EQ(first->Interval[0], 4);
  EXPECT_EQ(first->MajorTicks[0], 5);
  // The plot window's Undo returns to the plot before the dialog.
  ASSERT_TRUE(form_->CanUndo());
  form_->doUndo();
  EXPECT_EQ(PlotWork.PlotWInfo.FirstPlotInfo->MaxV[0], 10);
}

// Refused entries keep the dialog open, silently but with the input-error
// sound, and record nothing.
TEST_F(ModifyAxisDialogTest, RefusedEntriesKeepTheDialogOpen) {
  struct Case {
    const char* name;
    std::function<void(TModAxisDlg&)> edit;
  };
  // The range is 0 to 10, so an interval of 10 would leave a single division. The last case first
  // switches to the upper X axis, where a name is refused at once; on the lower X axis an unknown
  // name leads to a question instead.
  const Case cases[] = {
      {"interval 0", [](TModAxisDlg& d) { d.IntervalV->setText("0"); }},
      {"negative interval", [](TModAxisDlg& d) { d.IntervalV->setText("-1"); }},
      {"interval of the whole range", [](TModAxisDlg& d) { d.IntervalV->setText("10"); }},
      {"maximum below the minimum", [](TModAxisDlg& d) { Type(d.MaxVE, "-3"); }},
      {"size 0", [](TModAxisDlg& d) { d.SizeV->setText("0"); }},
      {"negative minor divisions", [](TModAxisDlg& d) { d.MinorTicksV->setText("-2"); }},
      {"a name on the upper X axis", [](TModAxisDlg& d) {
         d.XAxis2->setChecked(true);
         Type(d.MinVE, "lowest");
       }},
  };
  // The second curve is needed for the case that selects the upper X axis. One plot serves all
  // cases, so each refusal must leave it as it was for the next.
  MultiplePlotRec& plot = MakePlot(true);
  ShowPlots();
  const PlotInfoRec* first = plot.PlotWInfo.FirstPlotInfo;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorded.clear();
    // The number of questions is compared after the dialog, which shows that the refusal put up no
    // message.
    const size_t alerts = ui.dialogs.size();
    Run(1, [&](TModAxisDlg& d) {
      const size_t sounds = Sounds();
      c.edit(d);
      EXPECT_EQ(Ok(d), 0);
      EXPECT_GT(Sounds(), sounds);
      // The dialog is still open after the refusal and has to be ended by hand.
      d.reject();
      return d.result();
    });
    EXPECT_TRUE(recorded.empty());
    EXPECT_EQ(ui.dialogs.size(), alerts);
    EXPECT_EQ(first->MaxV[0], 10);
    // 0 means that no interval is stored.
    EXPECT_EQ(first->Interval[0], 0);
  }
}

// On a logarithmic axis a minimum of 0 or below becomes 0.001.
TEST_F(ModifyAxisDialogTest, LogAxisMinimumNotAboveZeroBecomesOneThousandth) {
  for (const char* minimum : {"0", "-5"}) {
    SCOPED_TRACE(minimum);
    MultiplePlotRec& plot = MakePlot();
    ShowPlots();
    Run(1, [&](TModAxisDlg& d) {
      d.LogBox->setChecked(true);
      EXPECT_TRUE(d.LogBox->isChecked());
      EXPECT_FALSE(d.LinearBox->isChecked());
      // isHidden tells whether the widget itself was hidden. isVisible would be false for every
      // child as long as the dialog is not on the screen, whatever the axis type.
      EXPECT_TRUE(d.IntervalV->isHidden());
      EXPECT_FALSE(d.LogTicks->isHidden());
      Type(d.MinVE, minimum);
      return Ok(d);
    });
    const PlotInfoRec* first = plot.PlotWInfo.FirstPlotInfo;
    EXPECT_EQ(first->LogLinear[0], 1);
    // The stored value is brought to double before it is compared with the literal 0.001.
    EXPECT_DOUBLE_EQ(static_cast<double>(first->MinV[0]), 0.001);
    form_->DisposeAll();
    DisposeAllPlotRecords();
  }
}

// "Same font for all axes" gives every axis the edited axis's font, size,
// style and colour, but each keeps its angle.
TEST_F(ModifyAxisDialogTest, SameFontForAllAxesKeepsTheirAngles) {
  MultiplePlotRec& plot = MakePlot();
  // Four different angles, so that a copied or exchanged one shows up in the checks at the end.
  const SmallInt angles[4] = {10, 20, 30, 40};
  std::copy_n(angles, 4, plot.PlotWInfo.Angle);
  ShowPlots();
  Run(2, [](TModAxisDlg& d) {
    // Axis 2, the left Y axis, reads its angle from index 2 of the array, hence 30.
    EXPECT_EQ(d.OrientationEdit->value(), 30);
    d.SFontBox->setCurrentIndex(2);
    d.SizeV->setText("14");
    d.BoldBox->setChecked(true);
    d.ColorBox->setCurrentIndex(4);
    d.OrientationEdit->setValue(45);
    d.SameFontCB->setChecked(true);
    return Ok(d);
  });
  const PlotWInfoRec& w = PlotWork.PlotWInfo;
  // The expected style number is worked out by the encoder, not written as a literal.
  SmallInt bold = 0;
  EncodeFontStyle(bold, true, false, false);
  for (int a = 0; a < 4; ++a) {
    SCOPED_TRACE(a);
    EXPECT_EQ(w.AxisFontNo[a], 2);
    EXPECT_EQ(w.AxisSizeNo[a], 14);
    EXPECT_EQ(w.AxisStyleNo[a], bold);
    EXPECT_EQ(w.AxisColorNo[a], 4);
  }
  EXPECT_EQ(w.Angle[0], 10);
  EXPECT_EQ(w.Angle[1], 20);
  // Only the edited axis takes the new angle of 45; the other three keep 10, 20 and 40.
  EXPECT_EQ(w.Angle[2], 45);
  EXPECT_EQ(w.Angle[3], 40);
}

// A minimum naming a variable that does not exist asks whether to make it:
// Yes links the axis to the new (unknown) variable, No refuses the entry.
TEST_F(ModifyAxisDialogTest, UnknownMinimumVariableAsksBeforeLinking) {
  for (const int answer : {mrYes, mrNo}) {
    SCOPED_TRACE(answer);
    MultiplePlotRec& plot = MakePlot();
    ShowPlots();
    // Each pass uses a name of its own. The variable made after Yes would otherwise exist already
    // in the No pass, and no question would come.
    const std::string name = answer == mrYes ? "xlow" : "xhigh";
    ui.answers = {answer};
    const size_t alerts = ui.dialogs.size();
    int result = -1;
    Run(1, [&](TModAxisDlg& d) {
      Type(d.MinVE, name.c_str());
      result = Ok(d);
      // After No the dialog stays open, so it is rejected to let Run return. The result was saved
      // before that.
      if (result != QDialog::Accepted) d.reject();
      return d.result();
    });
    ASSERT_EQ(ui.dialogs.size(), alerts + 1);
    EXPECT_EQ(ui.dialogs.back().text, UnknownScaleVariableQuestion(name, "minimum"));
    // FindVariable is given a name but no block, so the main block is made current first.
    CurrentBlock = MainBlock;
    const Integer varNo = FindVariable(name);
    if (answer == mrYes) {
      EXPECT_EQ(result, QDialog::Accepted);
      ASSERT_GT(varNo, 0);
      // Entry 3 is the link for the minimum of the lower X axis; 0 there means a fixed limit with
      // no variable.
      EXPECT_EQ(plot.PlotWInfo.MinMaxVarNo[3], varNo);
      EXPECT_EQ(BlockVariableAt(MainBlock, varNo)->Value, -9999);
    } else {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(varNo, 0);
      EXPECT_EQ(plot.PlotWInfo.MinMaxVarNo[3], 0);
    }
    form_->DisposeAll();
    DisposeAllPlotRecords();
  }
}

// Cancel undoes everything the dialog applied while switching axes: limits,
// the stored interval, reversal, the power-of-ten divisor, variable links and
// the document's unchanged state.
TEST_F(ModifyAxisDialogTest, CancelRestoresEverythingTheAxisSwitchesApplied) {
  MultiplePlotRec& plot = MakePlot();
  ShowPlots();
  // Set after the plot has been shown, so that only the dialog could change it before the check at
  // the end.
  DocumentUnchanged = true;
  // Answers the question about ylow, which comes when the switch back to the X axis applies the
  // left Y axis.
  ui.answers = {mrYes};
  Run(1, [&](TModAxisDlg& d) {
    Type(d.MaxVE, "50");
    d.ReverseCB->setChecked(true);
    d.SpinScale->setValue(3);
    d.YAxis1->setChecked(true);  // applies the lower X axis
    // AxisNo changes only when the entries of the old axis were accepted, so this shows that they
    // really were applied and there is something to undo.
    EXPECT_EQ(d.AxisNo, 2);
    Type(d.MinVE, "ylow");
    d.IntervalV->setText("5");
    d.Xaxis->setChecked(true);  // applies the left Y axis
    EXPECT_EQ(d.AxisNo, 1);
    d.CancelBtn->click();
    return d.result();
  });
  EXPECT_TRUE(recorded.empty());
  const PlotWInfoRec& w = PlotWork.PlotWInfo;
  const PlotInfoRec* first = w.FirstPlotInfo;
  // The work copy and the plot's own record share the same curve. Cancel must put the old values
  // back into that curve and not exchange it for another.
  EXPECT_EQ(first, plot.PlotWInfo.FirstPlotInfo);
  // Both coordinates are checked because the lower X and the left Y axis were each applied once.
  for (int c = 0; c < 2; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(first->MinV[c], 0);
    EXPECT_EQ(first->MaxV[c], 10);
    EXPECT_EQ(first->Interval[c], 0);
    EXPECT_EQ(first->MajorTicks[c], 0);
  }
  for (int a = 0; a < 4; ++a) {
    EXPECT_FALSE(w.ReverseScale[a]);
    EXPECT_EQ(w.ScaleAxisBy[a], 0);
  }
  for (SmallInt link : w.MinMaxVarNo) EXPECT_EQ(link, 0);
  EXPECT_TRUE(DocumentUnchanged);
  // A cancelled dialog must leave no undo step behind.
  EXPECT_FALSE(form_->CanUndo());
}

// A rejected entry keeps the old axis when switching on a Cartesian plot.
TEST_F(ModifyAxisDialogTest, SwitchWithARefusedEntryStaysOnTheOldAxis) {
  MakePlot();
  ShowPlots();
  Run(1, [](TModAxisDlg& d) {
    // An interval of 0 is refused, which makes the switch fail. The radio button for the X axis
    // has to be checked again, or the dialog would show one axis and edit another.
    d.IntervalV->setText("0");
    d.YAxis1->setChecked(true);
    EXPECT_EQ(d.AxisNo, 1);
    EXPECT_TRUE(d.Xaxis->isChecked());
    EXPECT_EQ(d.ReverseCB->text().toStdString(), "right to left");
    // An interval of 1 is valid for 0 to 10, so the same switch now goes through and the labels
    // follow the new axis.
    d.IntervalV->setText("1");
    d.YAxis1->setChecked(true);
    EXPECT_EQ(d.AxisNo, 2);
    EXPECT_EQ(d.ReverseCB->text().toStdString(), "top to bottom");
    d.reject();
    return d.result();
  });
}

// Minor grid lines are stored as a negative count and shown as a positive
// one under "# Grids/Division"; OK stores them negative again.
TEST_F(ModifyAxisDialogTest, MinorGridLinesShowPositiveAndStayNegative) {
  MultiplePlotRec& plot = MakePlot();
  PlotInfoRec* first = plot.PlotWInfo.FirstPlotInfo;
  // The line count is set together with GridLines. With -4 stored the edit shows 4, and OK must
  // turn it back into -4 although the user sees no sign.
  first->GridLines[0] = true;
  first->MinorTicks[0] = -4;
  ShowPlots();
  Run(1, [](TModAxisDlg& d) {
    EXPECT_EQ(d.MinorTicksV->text().toStdString(), "4");
    EXPECT_EQ(d.GridsorTicksC->text().toStdString(), "# Grids/Division");
    EXPECT_TRUE(d.GridsorTicksC->isEnabled());
    return Ok(d);
  });
  EXPECT_EQ(first->MinorTicks[0], -4);
}

// A polar plot opens on the radial axis; the circumferential one shows 360
// degrees and a number of segments, and stores clockwise and zero-at-top as
// 2 + 1.
TEST_F(ModifyAxisDialogTest, PolarPlotSwitchesBetweenRadialAndCircumferentialAxes) {
  MultiplePlotRec& plot = MakePlot();
  PlotInfoRec* first = plot.PlotWInfo.FirstPlotInfo;
  first->PlotType = PolarPlot;
  // On a polar plot the division count of the first coordinate is the number of segments that the
  // spin box shows.
  first->MajorTicks[0] = 12;
  ShowPlots();
  Run(1, [](TModAxisDlg& d) {
    // Axis 1 was asked for, yet a polar plot opens on axis 2.
    EXPECT_EQ(d.AxisNo, 2);
    EXPECT_TRUE(d.YAxis1->isChecked());
    EXPECT_EQ(d.YAxis1->text().toStdString(), "Radial");
    EXPECT_TRUE(d.XAxis2->isHidden());
    EXPECT_FALSE(d.MinVE->isEnabled());
    d.Xaxis->setChecked(true);
    EXPECT_EQ(d.AxisNo, 1);
    EXPECT_EQ(d.MaxVE->text().toStdString(), "360");
    EXPECT_FALSE(d.MaxVE->isEnabled());
    EXPECT_EQ(d.IntervalL->text().toStdString(), "# Segments");
    EXPECT_TRUE(d.IntervalV->isHidden());
    EXPECT_FALSE(d.SpinSegments->isHidden());
    EXPECT_EQ(d.SpinSegments->value(), 12);
    EXPECT_FALSE(d.ClockwiseCB->isHidden());
    EXPECT_TRUE(d.OrientationEdit->isHidden());
    d.SpinSegments->setValue(8);
    d.ClockwiseCB->setChecked(true);
    d.ZeroBox->setChecked(true);
    return Ok(d);
  });
  EXPECT_EQ(first->MajorTicks[0], 8);
  // Both boxes are stored in one field: clockwise adds 2 and zero at top adds 1, giving 3.
  EXPECT_EQ(first->ZeroLine[0], 3);
  EXPECT_EQ(first->LogLinear[0], 0);
  // The radial maximum must not be touched by the 360 shown for the circumferential axis.
  EXPECT_EQ(first->MaxV[1], 10);
}

// ---- Delete Plot Window ----

class DeletePlotDialogTest : public ModifyAxisDialogTest {
 protected:
  // Four plots and diagram buttons of plots 1..4 and one of another kind.
  void MakePlots() {
    for (int i = 0; i < 4; ++i) AddLinePlot(10);
    ShowPlots();
    // Tags are plot numbers counted from 1, and each of these buttons belongs to one plot.
    for (Integer tag : {1, 2, 3, 4}) {
      auto b = std::make_unique<TPlotButton>();
      b->ButtonType = PlotBButton;
      b->Tag = tag;
      DiagramLists.ButtonList.push_back(std::move(b));
    }
    auto other = std::make_unique<TPlotButton>();
    // Shares tag 4 with a plot button but has another type, so deleting plots must neither remove
    // nor renumber it.
    other->ButtonType = static_cast<TButtonType>(1);
    other->Tag = 4;
    DiagramLists.ButtonList.push_back(std::move(other));
  }
  // Keeps the order of the list, so the result also shows that the remaining buttons were not
  // rearranged.
  static std::vector<Integer> Tags() {
    std::vector<Integer> t;
    for (const auto& b : DiagramLists.ButtonList) t.push_back(b->Tag);
    return t;
  }
};

TEST_F(DeletePlotDialogTest, DeletesTheChosenPlotsHighestFirst) {
  struct Case {
    const char* name;
    std::vector<int> rows;
    std::vector<std::string> lines, tabs;
    std::vector<Integer> tags;
  };
  // Going from the highest down keeps the numbers of the plots still to be deleted valid. For
  // plots 2 and 4: deleting 4 removes button 4, deleting 2 removes button 2 and turns button 3
  // into 2. With the button of the other kind that leaves 1, 2, 4.
  const Case cases[] = {
      {"plots 2 and 4", {1, 3}, {"DeletePlot 'Plot 4'", "DeletePlot 'Plot 2'"}, {"Plot 1", "Plot 3"}, {1, 2, 4}},
      {"nothing", {}, {}, {"Plot 1", "Plot 2", "Plot 3", "Plot 4"}, {1, 2, 3, 4, 4}},
      {"every plot",
       {0, 1, 2, 3},
       {"DeletePlot 'Plot 4'", "DeletePlot 'Plot 3'", "DeletePlot 'Plot 2'", "DeletePlot 'Plot 1'"},
       {},
       {4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakePlots();
    // Tabs count from 0 here, so this makes Plot 3 current, and row 2 of the list is then selected
    // when the dialog opens.
    form_->SelectTab(2);
    recorded.clear();
    DocumentUnchanged = true;
    dialogs.Expect("DeletePlotDlg", [&](QDialog& d) {
      auto& dlg = static_cast<TDeletePlotDlg&>(d);
      EXPECT_EQ(dlg.windowTitle().toStdString(), "Delete Plot Window");
      EXPECT_EQ(dlg.HelpContext, 70);
      EXPECT_EQ(dlg.PlotListBox->count(), 4);
      EXPECT_EQ(dlg.PlotListBox->item(2)->text().toStdString(), " Plot 3");
      EXPECT_TRUE(dlg.PlotListBox->item(2)->isSelected());  // the current plot
      // The preselected current plot would otherwise be deleted along with the rows of the case.
      dlg.PlotListBox->clearSelection();
      for (int row : c.rows) dlg.PlotListBox->item(row)->setSelected(true);
      dlg.Delete->click();
      return dlg.result();
    });
    main->RunMenuCommand("DeletePlotWindow1");
    EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
    dialogs.Failures.clear();
    EXPECT_EQ(recorded, c.lines);
    EXPECT_EQ(form_->TabCaptions(), c.tabs);
    EXPECT_EQ(Tags(), c.tags);
    // Expected in all cases, even when Delete is clicked with no plot chosen.
    EXPECT_FALSE(DocumentUnchanged);
    // Without plots the window is closed. Otherwise the first plot becomes current, also when
    // nothing was deleted and Plot 3 was current before.
    if (c.tabs.empty()) {
      EXPECT_FALSE(form_->IsVisible);
    } else {
      EXPECT_EQ(CurrentPlotNo, 1);
    }
    // MakePlots appends to the global list, so the buttons of this pass must go before the next
    // one.
    DiagramLists.ButtonList.clear();
    form_->DisposeAll();
    DisposeAllPlotRecords();
  }
}

TEST_F(DeletePlotDialogTest, RecordsACaptionWithAQuoteDoubled) {
  MakePlots();
  // SetTabCaption counts plots from 1, while the list box counts rows from 0: caption 2 here and
  // item 1 below are the same plot.
  form_->SetTabCaption(2, "Joe's plot");
  recorded.clear();
  dialogs.Expect("DeletePlotDlg", [](QDialog& d) {
    auto& dlg = static_cast<TDeletePlotDlg&>(d);
    dlg.PlotListBox->clearSelection();
    dlg.PlotListBox->item(1)->setSelected(true);
    dlg.Delete->click();
    return dlg.result();
  });
  main->RunMenuCommand("DeletePlotWindow1");
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  dialogs.Failures.clear();
  // The caption stands between single quotes in the macro line, so a quote inside it is doubled to
  // keep it from ending the name early.
  EXPECT_EQ(recorded, std::vector<std::string>{"DeletePlot 'Joe''s plot'"});
  DiagramLists.ButtonList.clear();
  form_->DisposeAll();
  DisposeAllPlotRecords();
}

// A typed Return keeps the plots: Delete takes a click.
TEST_F(DeletePlotDialogTest, ReturnKeepsThePlots) {
  MakePlots();
  dialogs.Expect("DeletePlotDlg", [](QDialog& d) {
    // The dialog is really shown and its events are processed, so that a focus widget can be set
    // before the key is sent.
    d.show();
    QApplication::processEvents();
    // Falls back to the dialog itself when no child has the focus. A key that a child ignores is
    // passed on to the dialog, where Return would click a default button.
    QWidget* target = d.focusWidget() != nullptr ? d.focusWidget() : &d;
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier, "\r");
      QApplication::sendEvent(target, &key);
    }
    QApplication::processEvents();
    return d.result();
  });
  main->RunMenuCommand("DeletePlotWindow1");
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  dialogs.Failures.clear();
  EXPECT_EQ(form_->TabCount(), 4);
}

// ---- the small dialogs ----

TEST_F(ModifyAxisDialogTest, ScaleMinMaxReadsThePointAndTheLocalMark) {
  struct Case {
    char mark;
    const char *min, *max;
    bool accepted;
    Extended minV, maxV;
  };
  // With a comma as the mark both point and comma are read; with a point as the mark a comma is
  // refused. In the last case the minimum is valid but the maximum is empty, and neither value is
  // taken over.
  const Case cases[] = {
      {'.', "1.5", "2", true, 1.5, 2},
      {',', "1.5", "2,5", true, 1.5, 2.5},
      {',', "1,5", "-3", true, 1.5, -3},  // no order between the two
      {'.', "1,5", "2", false, 7, 8},
      {'.', "2", "", false, 7, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.min) + " " + c.max + " under " + c.mark);
    const char held = DecimalSeparator;
    SetDecimalSeparator(c.mark);
    TScaleMinMax dlg(nullptr);
    // 7 and 8 occur in none of the entries, so finding them afterwards shows that a refused dialog
    // stored nothing.
    dlg.MinV = 7;
    dlg.MaxV = 8;
    dlg.MinEdit->setText(c.min);
    dlg.MaxEdit->setText(c.max);
    const size_t sounds = Sounds();
    dlg.OKBtn->click();
    // The mark is global; it is put back before the checks so that they and later tests run under
    // the old one.
    SetDecimalSeparator(held);
    EXPECT_EQ(dlg.result(), c.accepted ? QDialog::Accepted : 0);
    EXPECT_EQ(Sounds() > sounds, !c.accepted);
    EXPECT_EQ(dlg.MinV, c.minV);
    EXPECT_EQ(dlg.MaxV, c.maxV);
  }
}

TEST_F(ModifyAxisDialogTest, YesNoCheckDialogShowsItsMessagesAndReturnsTheBox) {
  TYesNoChkDlg dlg(nullptr);
  // The numbers choose the texts that the dialog shows, so they are set before Ask.
  dlg.CaptionNo = 782;
  dlg.MessageNo = 781;
  dlg.CBNo = 783;
  dialogs.Expect("YesNoChkDlg", [](QDialog& d) {
    auto& q = static_cast<TYesNoChkDlg&>(d);
    EXPECT_EQ(q.windowTitle().toStdString(), "Confirm creation of new plot window");
    EXPECT_EQ(q.Label1->text().toStdString(), "Create a zoomed view in duplicate plot window?");
    EXPECT_EQ(q.theCB->text().toStdString(), "Do not show this dialog again");
    EXPECT_FALSE(q.theCB->isChecked());
    q.theCB->setChecked(true);
    q.NoBtn->click();
    return q.result();
  });
  EXPECT_EQ(dlg.Ask(), mrNo);
  // The box is returned with No as well, so the user can decline and still turn the question off.
  EXPECT_TRUE(dlg.Chked);
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
}

}  // namespace
