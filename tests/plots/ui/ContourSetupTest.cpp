// The X-Y-Z plot set-up opened from the Plots menu: what it proposes, how
// its lists, plot kinds, colour variable and data layout react, and OK
// making (or refusing to make) a plot.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "support/RunningProgramFixture.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "plots/PlotWindowState.h"
#include "plots/XYZPlotSetup.h"
#include "plots/ui/TContourSetup.h"
#include "plots/ui/TModPlot.h"
#include "plots/ui/TPlotForm.h"
#include "tables/TableStore.h"
#include "tables/ui/TTableForm.h"

namespace {

class ContourSetupTest : public RunningProgramTest {
 protected:
  void SetUp() override {
    RunningProgramTest::SetUp();
    ResetXYZSetupMemory();
  }
  void TearDown() override {
    ResetXYZSetupMemory();
    ClosePlotWindow();
    DisposeAllPlotRecords();
    CurrentPlotNo = 0;
    CloseAllTableStores();
    for (Integer kind = 1; kind <= NTableKinds; ++kind) main->SyncTableWindows(kind, false);
    RunningProgramTest::TearDown();
  }

  // A Lookup table 'Data' whose columns carry the titles; cell (r, c) is
  // fill(r, c); the columns named in text hold strings.
  TTableStore* MakeLookup(const std::vector<const char*>& titles, Integer rows,
                          const std::function<Extended(Integer, Integer)>& fill,
                          const std::vector<Integer>& text = {}) {
    const Integer cols = static_cast<Integer>(titles.size());
    EXPECT_NE(MultipleTableSetup(TableKindLookup, "Data", rows, cols), nullptr);
    TTableStore* store = TableStores[TableKindLookup];
    for (Integer c = 1; c <= cols; ++c) {
      TDataLink* link = store->theDataLink(c);
      link->Title = titles[static_cast<std::size_t>(c - 1)];
      for (Integer r = 1; r <= rows; ++r) store->SetmyCell(store->MultipleTableID, 0, fill(r, c), r, c, 1);
    }
    for (Integer c : text) store->theDataLink(c)->isStrVar = true;
    main->SyncTableWindows(TableKindLookup, false);
    return store;
  }

  // x in column 1 from 0.13 to 9.7, y in column 2, z = x + y in column 3, a
  // text column 4.
  TTableStore* MakeXYZ(Integer rows = 12) {
    return MakeLookup({"x", "y\r[m]", "z", "label"}, rows, [rows](Integer r, Integer c) -> Extended {
      const Extended x = 0.13L + (9.7L - 0.13L) * (r - 1) / (rows - 1);
      const Extended y = (r * 7) % rows;
      return c == 1 ? x : c == 2 ? y : c == 3 ? x + y : 0;
    }, {4});
  }

  // Runs X-Y-Z Plot with the dialog answered by act.
  void Run(const std::function<void(TContourSetup&)>& act, const char* command = "ContourPlot1") {
    dialogs.Expect("ContourSetup", [act](QDialog& d) {
      auto& dlg = static_cast<TContourSetup&>(d);
      act(dlg);
      return dlg.result();
    });
    main->RunMenuCommand(command);
    EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
    dialogs.Failures.clear();
  }

  static void Click(TContourSetup& dlg, QListWidget* list, int row) {
    list->setCurrentRow(row);
    if (list == dlg.ListBoxX) dlg.ListBoxXClick();
    if (list == dlg.ListBoxY) dlg.ListBoxYClick();
    if (list == dlg.ListBoxZ) dlg.ListBoxZClick();
  }
  static std::string T(const QLineEdit* e) { return e->text().toStdString(); }
  // Sounds played (or beeped when a sound file is missing).
  std::size_t Sounds() const { return ui.played.size() + static_cast<std::size_t>(ui.beeps); }
};

TEST_F(ContourSetupTest, OpensForANewPlotWithItsDefaultsAndCancelLeavesNoPlot) {
  MakeXYZ();
  Run([](TContourSetup& dlg) {
    EXPECT_EQ(dlg.windowTitle().toStdString(), "X-Y-Z Plot Setup");
    EXPECT_EQ(T(dlg.TitleEdit), "Plot 1");
    EXPECT_TRUE(dlg.DescriptionEdit->text().isEmpty());
    EXPECT_FALSE(dlg.doPrintCB->isChecked());
    EXPECT_EQ(dlg.GroupBox1->title().toStdString(), "X-Axis");
    EXPECT_EQ(dlg.GroupBox2->title().toStdString(), "Y-Axis");
    EXPECT_EQ(dlg.GroupBox3->title().toStdString(), "Contour Variable");
    // The lists name the columns without their units.
    ASSERT_EQ(dlg.ListBoxY->count(), 4);
    EXPECT_EQ(dlg.ListBoxY->item(1)->text().toStdString(), "y");
    EXPECT_EQ(dlg.ListBoxX->currentRow(), 0);
    EXPECT_EQ(dlg.ListBoxY->currentRow(), 1);
    EXPECT_EQ(dlg.ListBoxZ->currentRow(), 2);
    // x runs 0.13 .. 9.7: a scale of 0 .. 10 in 5 steps of 2.
    EXPECT_EQ(T(dlg.MinXV), "0");
    EXPECT_EQ(T(dlg.MaxXV), "10");
    EXPECT_EQ(T(dlg.IntervalVX), "2");
    EXPECT_EQ(dlg.XStylebox->text().toStdString(), "A");
    EXPECT_EQ(dlg.XDigitBox->text().toStdString(), "3");
    EXPECT_FALSE(dlg.XDigitBox->isEnabled());
    EXPECT_TRUE(dlg.LinearX->isChecked());
    EXPECT_TRUE(dlg.LinesB->isChecked());
    EXPECT_EQ(dlg.LegendBox->text().toStdString(), "Label contours");
    EXPECT_TRUE(dlg.ColumnsRB->isChecked());
    EXPECT_EQ(dlg.SpinFirst->value(), 1);
    EXPECT_EQ(dlg.SpinLast->value(), 12);
    EXPECT_EQ(dlg.MethodBox->currentText().toStdString(), "Radial basis function");
    EXPECT_EQ(dlg.ResolutionInd->maximum(), 101);
    EXPECT_EQ(dlg.ResolutionInd->value(), 15);
    EXPECT_FALSE(dlg.SmoothIndic->isHidden());
    EXPECT_FALSE(dlg.ResolutionBox->isHidden());
    EXPECT_TRUE(dlg.PointsBox->isHidden());
    EXPECT_TRUE(dlg.ProgressPanel->isHidden());
    EXPECT_TRUE(dlg.OKBtn->isEnabled());
    EXPECT_EQ(dlg.SizeTrack->value(), 8);
    EXPECT_EQ(dlg.SymbolBox->currentText().toStdString(), "Sphere");
    // The method list hides the smoothing of the polynomial fit.
    dlg.MethodBox->setCurrentIndex(1);
    EXPECT_TRUE(dlg.SmoothIndic->isHidden());
    dlg.MethodBox->setCurrentIndex(0);
    EXPECT_FALSE(dlg.SmoothIndic->isHidden());
    // Log spacing drops the interval and takes the automatic format.
    dlg.SetStyle(0, 'F');
    EXPECT_TRUE(dlg.XDigitBox->isEnabled());
    dlg.LogX->setChecked(true);
    dlg.LogXClick();
    EXPECT_TRUE(dlg.IntervalVX->isHidden());
    EXPECT_EQ(dlg.XStylebox->text().toStdString(), "A");
    EXPECT_FALSE(dlg.XDigitBox->isEnabled());
    dlg.reject();
  });
  EXPECT_TRUE(PlotList.empty());
}

// A string column cannot be chosen in any of the three lists: the
// unexpected sound, no selection and OK disabled until a number column is
// chosen again.
TEST_F(ContourSetupTest, AStringColumnIsRefusedAndDisablesOk) {
  MakeXYZ();
  for (int axis = 0; axis < 3; ++axis) {
    SCOPED_TRACE(axis);
    Run([&](TContourSetup& dlg) {
      QListWidget* list = axis == 0 ? dlg.ListBoxX : axis == 1 ? dlg.ListBoxY : dlg.ListBoxZ;
      const std::string heldMin = axis == 0 ? T(dlg.MinXV) : axis == 1 ? T(dlg.MinYV) : T(dlg.MinZV);
      const std::size_t sounds = Sounds();
      Click(dlg, list, 3);
      EXPECT_GT(Sounds(), sounds);
      EXPECT_EQ(list->currentRow(), -1);
      EXPECT_TRUE(list->selectedItems().isEmpty());
      EXPECT_FALSE(dlg.OKBtn->isEnabled());
      // Refused, the column leaves the scale as it was.
      EXPECT_EQ(axis == 0 ? T(dlg.MinXV) : axis == 1 ? T(dlg.MinYV) : T(dlg.MinZV), heldMin);
      Click(dlg, list, 0);
      EXPECT_TRUE(dlg.OKBtn->isEnabled());
      dlg.reject();
    });
  }
}

// Clicking the z group of a 3-D surface shows the colour variable (a yellow
// list, the colour scale in the disabled z edits); clicking again brings
// back the z column and the z texts exactly as they were typed.
TEST_F(ContourSetupTest, TheColourVariableOfASurfaceKeepsTheZTextsAsTyped) {
  MakeXYZ();
  Run([](TContourSetup& dlg) {
    dlg.GroupBox3Click();  // only a 3-D surface has a colour variable
    EXPECT_FALSE(dlg.ChoosingColor());
    dlg.Plot3DRB->setChecked(true);
    dlg.Plot3DRBClick();
    EXPECT_EQ(dlg.GroupBox3->title().toStdString(), "[ Z-Axis Variable ]");
    dlg.MinZV->setText(" -1.50");
    dlg.MaxZV->setText("2.5E+01 ");
    dlg.GroupBox3Click();
    ASSERT_TRUE(dlg.ChoosingColor());
    EXPECT_EQ(dlg.GroupBox3->title().toStdString(), "[ Color Variable ]");
    EXPECT_TRUE(dlg.ListBoxZ->styleSheet().contains("#ffff00"));
    EXPECT_FALSE(dlg.MinZV->isEnabled());
    EXPECT_FALSE(dlg.MaxZV->isEnabled());
    EXPECT_EQ(dlg.ListBoxZ->currentRow(), 2);  // no colour column yet: z's
    // The x column as colour: its scale shows.
    Click(dlg, dlg.ListBoxZ, 0);
    EXPECT_EQ(dlg.State.ZAxisColorItemIndex, 0);
    EXPECT_EQ(T(dlg.MinZV).substr(0, 4), "0.13");
    dlg.GroupBox3Click();
    EXPECT_FALSE(dlg.ChoosingColor());
    EXPECT_EQ(dlg.GroupBox3->title().toStdString(), "[ Z-Axis Variable ]");
    EXPECT_TRUE(dlg.ListBoxZ->styleSheet().isEmpty());
    EXPECT_EQ(T(dlg.MinZV), " -1.50");
    EXPECT_EQ(T(dlg.MaxZV), "2.5E+01 ");
    EXPECT_TRUE(dlg.MinZV->isEnabled());
    EXPECT_EQ(dlg.ListBoxZ->currentRow(), 2);
    // The colour column chosen is kept for the next switch.
    dlg.GroupBox3Click();
    EXPECT_EQ(dlg.ListBoxZ->currentRow(), 0);
    // Another kind returns to z first.
    dlg.LinesB->setChecked(true);
    dlg.LinesBClick();
    EXPECT_FALSE(dlg.ChoosingColor());
    EXPECT_EQ(T(dlg.MinZV), " -1.50");
    EXPECT_EQ(dlg.GroupBox3->title().toStdString(), "Contour Variable");
    dlg.reject();
  });
}

// The plot kinds show the controls each uses.
TEST_F(ContourSetupTest, EachPlotKindShowsItsControls) {
  MakeXYZ();
  struct Case {
    const char* kind;
    bool points, formats, legendShown, intervals, typeBox;
    const char* legend;
    const char* zCaption;
  };
  const Case cases[] = {
      {"LinesB", false, true, true, true, true, "Label contours", "Contour Variable"},
      {"BandsB", false, true, true, true, true, "Include legend", "Contour Variable"},
      {"GradientRB", false, true, true, true, true, "Include legend", "Contour Variable"},
      {"Plot3DRB", false, false, true, false, true, "Include legend", "[ Z-Axis Variable ]"},
      {"Plot3DPtsRB", true, false, false, false, false, nullptr, "Z-Axis"},
  };
  Run([&](TContourSetup& dlg) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.kind);
      auto* button = dlg.findChild<QRadioButton*>(c.kind);
      ASSERT_NE(button, nullptr);
      button->click();
      EXPECT_EQ(dlg.PointsBox->isHidden(), !c.points);
      EXPECT_EQ(dlg.ResolutionBox->isHidden(), c.points);
      EXPECT_EQ(dlg.XStylebox->isHidden(), !c.formats);
      EXPECT_EQ(dlg.GridY->isHidden(), !c.formats);
      EXPECT_EQ(dlg.LegendBox->isHidden(), !c.legendShown);
      if (c.legend) EXPECT_EQ(dlg.LegendBox->text().toStdString(), c.legend);
      EXPECT_EQ(dlg.IntervalVZ->isHidden(), !c.intervals);
      EXPECT_EQ(dlg.IntervalVX->isHidden(), !c.intervals);
      EXPECT_EQ(dlg.TypeBox->isHidden(), !c.typeBox);
      EXPECT_EQ(dlg.GroupBox3->title().toStdString(), c.zCaption);
    }
    dlg.reject();
  });
}

// 2-D table data hides the lists and scales x over the columns and y over
// the rows; 3-column data brings the lists and their scales back.
TEST_F(ContourSetupTest, TwoDTableDataScalesTheColumnsAndRows) {
  MakeLookup({"a", "b", "c", "d", "e"}, 24, [](Integer r, Integer c) { return Extended(r * c); });
  Run([](TContourSetup& dlg) {
    const std::string heldMaxX = T(dlg.MaxXV);
    dlg.TableRB->setChecked(true);
    dlg.TableRBClick();
    EXPECT_TRUE(dlg.ListBoxX->isHidden());
    EXPECT_TRUE(dlg.ListBoxZ->isHidden());
    EXPECT_TRUE(dlg.RowsBox->isHidden());
    EXPECT_FALSE(dlg.Rows2DBox->isHidden());
    EXPECT_FALSE(dlg.Cols2DBox->isHidden());
    EXPECT_EQ(T(dlg.MinXV), "1");
    EXPECT_EQ(T(dlg.MaxXV), "5");
    EXPECT_EQ(T(dlg.IntervalVX), "1");
    EXPECT_EQ(T(dlg.MinYV), "1");
    EXPECT_EQ(T(dlg.MaxYV), "24");
    EXPECT_EQ(T(dlg.IntervalVY), "2");
    EXPECT_EQ(T(dlg.FirstCol2D), "1");
    EXPECT_EQ(T(dlg.LastCol2D), "5");
    EXPECT_EQ(T(dlg.LastRow2D), "24");
    EXPECT_EQ(dlg.GroupBox3->title().toStdString(), "Z-Axis");
    // z over every cell: 1 .. 120.
    EXPECT_EQ(T(dlg.MinZV), "1");
    EXPECT_EQ(T(dlg.MaxZV), "120");
    EXPECT_TRUE(dlg.OKBtn->isEnabled());
    // 3-D points take 3-column data only.
    dlg.Plot3DPtsRB->click();
    EXPECT_TRUE(dlg.ColumnsRB->isChecked());
    EXPECT_FALSE(dlg.ListBoxX->isHidden());
    EXPECT_TRUE(dlg.Rows2DBox->isHidden());
    EXPECT_EQ(T(dlg.MaxXV), heldMaxX);
    dlg.reject();
  });
}


TEST_F(ContourSetupTest, OkMakesAContourPlotTabFromThreeColumns) {
  MakeLookup({"x", "y", "z"}, 49, [](Integer r, Integer c) -> Extended {
    const Extended x = (r - 1) / 7 - 3, y = (r - 1) % 7 - 3;
    return c == 1 ? x : c == 2 ? y : x * x + y * y;
  });
  Boolean accepted = false;
  Run([&](TContourSetup& dlg) {
    dlg.TitleEdit->setText("Bowl");
    dlg.DescriptionEdit->setText("z = x^2 + y^2");
    dlg.MinZV->setText("2");
    dlg.MaxZV->setText("8");
    dlg.IntervalVZ->setText("2");
    dlg.LegendBox->setChecked(false);
    dlg.OKBtn->click();
    accepted = dlg.result() == QDialog::Accepted;
  });
  EXPECT_TRUE(accepted);
  ASSERT_EQ(PlotList.size(), 1u);
  const MultiplePlotRec& plot = *PlotList[0];
  EXPECT_EQ(plot.UserCaption.str(), "Bowl");
  EXPECT_EQ(plot.PlotWInfo.Description.str(), "z = x^2 + y^2");
  // One traced curve per level 2, 4, 6, 8.
  Integer curves = 0;
  for (const PlotInfoRec* c = plot.PlotWInfo.FirstPlotInfo; c; c = c->next) {
    EXPECT_EQ(c->PlotType, ContourPlot);
    ++curves;
  }
  EXPECT_EQ(curves, 4);
  TPlotForm* form = PlotForm();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->IsVisible);
  EXPECT_EQ(form->TabCount(), 1);
  EXPECT_EQ(CurrentPlotNo, 1);
  EXPECT_EQ(PlotWork.Lists, PlotList[0].get());
  EXPECT_EQ(PlotWork.PlotWInfo.FirstPlotInfo, plot.PlotWInfo.FirstPlotInfo);
}

// A bad entry keeps the dialog open with the entry focused and selected,
// and takes back the plot the press made.
TEST_F(ContourSetupTest, ABadEntryKeepsTheDialogOpenOnItAndLeavesNoPlot) {
  MakeXYZ();
  struct Case {
    const char* edit;
    const char* text;
  };
  const Case cases[] = {
      {"IntervalVZ", "abc"},
      {"IntervalVZ", "0"},
      {"MaxZV", "-100"},
      {"MaxXV", "-1"},
      {"MinYV", "1e"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.edit) + " " + c.text);
    Run([&](TContourSetup& dlg) {
      dlg.show();
      auto* edit = dlg.findChild<QLineEdit*>(c.edit);
      ASSERT_NE(edit, nullptr);
      edit->setText(c.text);
      dlg.TitleEdit->setFocus();
      dlg.OKBtnClick();
      EXPECT_NE(dlg.result(), QDialog::Accepted);
      EXPECT_TRUE(PlotList.empty());
      EXPECT_EQ(dlg.focusWidget(), edit);
      EXPECT_EQ(edit->selectedText(), edit->text());
      EXPECT_TRUE(dlg.ProgressPanel->isHidden());
      dlg.reject();
    });
    EXPECT_TRUE(PlotList.empty());
    EXPECT_EQ(PlotForm()->TabCount(), 0);
  }
}

// Abort pressed while the data are gridded: no plot, the dialog stays.
TEST_F(ContourSetupTest, AbortDuringTheGriddingLeavesNoPlot) {
  MakeXYZ(60);
  Run([&](TContourSetup& dlg) {
    dlg.ResolutionInd->setValue(101);
    Boolean panelShown = false;
    QTimer::singleShot(0, &dlg, [&] {
      panelShown = !dlg.ProgressPanel->isHidden();
      dlg.AbortBtn->click();
    });
    const std::size_t sounds = Sounds();
    dlg.OKBtnClick();
    EXPECT_TRUE(panelShown);
    EXPECT_GT(Sounds(), sounds);  // the error sound
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.ProgressPanel->isHidden());
    EXPECT_TRUE(PlotList.empty());
    dlg.reject();
  });
  EXPECT_TRUE(PlotList.empty());
}


// Update Contours of Modify Plot redoes the band plot shown, in place: the
// new kind, title and description reach the plot and the window's copy of
// it, and Modify Plot shows the gradient.
TEST_F(ContourSetupTest, UpdateContoursRedoesTheBandPlotShown) {
  MakeLookup({"x", "y", "z"}, 49, [](Integer r, Integer c) -> Extended {
    const Extended x = (r - 1) / 7 - 3, y = (r - 1) % 7 - 3;
    return c == 1 ? x : c == 2 ? y : x * x + y * y;
  });
  Run([](TContourSetup& dlg) {
    dlg.BandsB->click();
    dlg.DescriptionEdit->setText("bands");
    dlg.OKBtn->click();
  });
  ASSERT_EQ(PlotList.size(), 1u);
  PlotInfoRec* const band = PlotList[0]->PlotWInfo.FirstPlotInfo;
  ASSERT_NE(band, nullptr);
  ASSERT_EQ(band->PlotType, BandedPlot);
  Boolean updated = false, gradientShown = false;
  std::vector<std::string> after;
  dialogs.Expect("ModPlot", [&](QDialog& d) {
    auto& mod = static_cast<TModPlot&>(d);
    mod.PlotListBox->setCurrentRow(0);
    mod.PlotListBox->item(0)->setSelected(true);
    dialogs.Expect("ContourSetup", [&](QDialog& s) {
      auto& dlg = static_cast<TContourSetup&>(s);
      EXPECT_TRUE(dlg.State.isUpdate);
      EXPECT_TRUE(dlg.BandsB->isChecked());
      EXPECT_EQ(dlg.DescriptionEdit->text().toStdString(), "bands");
      dlg.GradientRB->click();
      dlg.DescriptionEdit->setText("gradient");
      dlg.TitleEdit->setText("Gradient");
      dlg.OKBtn->click();
      updated = dlg.result() == QDialog::Accepted;
      return dlg.result();
    });
    mod.findChild<QPushButton*>("BandedUpdateButton")->click();
    gradientShown = mod.GradientCB->isChecked();
    after = {PlotList[0]->UserCaption.str(), PlotList[0]->PlotWInfo.Description.str(),
             PlotWork.PlotWInfo.Description.str(),
             PlotForm()->findChild<QTabBar*>("PlotTabControl")->tabText(0).toStdString()};
    mod.reject();
    return mod.result();
  });
  main->RunMenuCommand("ModifyPlot1");
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  EXPECT_TRUE(updated);
  EXPECT_TRUE(gradientShown);
  EXPECT_EQ(after, (std::vector<std::string>{"Gradient", "gradient", "gradient", "Gradient"}));
  ASSERT_EQ(PlotList.size(), 1u);
  EXPECT_EQ(PlotList[0]->PlotWInfo.FirstPlotInfo, band);
}


// "Label contours" puts each traced level's value on the plot; "Include
// legend" of colour bands gives the band plot its legend. With ZOV_SHOT_DIR
// set, the dialog and both plots are saved there as pictures.
TEST_F(ContourSetupTest, LabelledContoursAndABandLegend) {
  MakeLookup({"x", "y\r[m]", "z"}, 121, [](Integer r, Integer c) -> Extended {
    const Extended x = -2 + 0.4L * ((r - 1) / 11), y = -2 + 0.4L * ((r - 1) % 11);
    return c == 1 ? x : c == 2 ? y : x * x + y * y;
  });
  const char* shots = std::getenv("ZOV_SHOT_DIR");
  auto save = [shots](QWidget* w, const char* name) {
    if (shots) EXPECT_TRUE(w->grab().save(QString(shots) + "/" + name));
  };
  Run([&](TContourSetup& dlg) {
    dlg.show();
    save(&dlg, "s70-xyz-dialog.png");
    dlg.TitleEdit->setText("Labelled");
    dlg.MinZV->setText("1");
    dlg.MaxZV->setText("7");
    dlg.IntervalVZ->setText("1");
    dlg.LegendBox->setChecked(true);
    dlg.OKBtn->click();
  });
  ASSERT_EQ(PlotList.size(), 1u);
  std::vector<std::string> labels;
  for (const auto& t : PlotList[0]->PlotTextList) labels.push_back(t->theText.str());
  for (const char* level : {"1", "2", "3", "4", "5", "6", "7"})
    EXPECT_NE(std::find(labels.begin(), labels.end(), level), labels.end()) << level;
  save(PlotForm()->SubWindow(), "s70-xyz-contours.png");

  Run([&](TContourSetup& dlg) {
    dlg.BandsB->click();
    EXPECT_EQ(dlg.LegendBox->text().toStdString(), "Include legend");
    dlg.LegendBox->setChecked(true);
    dlg.show();
    save(&dlg, "s70-xyz-dialog-bands.png");
    dlg.TitleEdit->setText("Bands");
    dlg.OKBtn->click();
  });
  ASSERT_EQ(PlotList.size(), 2u);
  EXPECT_TRUE(PlotList[1]->PlotWInfo.BandedLegend);
  EXPECT_EQ(CurrentPlotNo, 2);
  save(PlotForm()->SubWindow(), "s70-xyz-bands.png");
}


// Ctrl held while another column is chosen keeps the scale as typed.
TEST_F(ContourSetupTest, HoldingCtrlKeepsTheScaleAsTyped) {
  MakeXYZ();
  Run([&](TContourSetup& dlg) {
    dlg.MinXV->setText("-5");
    ui.ctrl = true;
    Click(dlg, dlg.ListBoxX, 2);
    EXPECT_EQ(T(dlg.MinXV), "-5");
    ui.ctrl = false;
    Click(dlg, dlg.ListBoxX, 1);
    EXPECT_NE(T(dlg.MinXV), "-5");
    dlg.reject();
  });
}


// While OK grids the data only Abort can be pressed: a second OK (or any
// other control) would change the plot being made.
TEST_F(ContourSetupTest, WhileGriddingOnlyAbortCanBePressed) {
  MakeXYZ(60);
  Run([&](TContourSetup& dlg) {
    dlg.ResolutionInd->setValue(101);
    Boolean locked = false, fired = false;
    QTimer::singleShot(0, &dlg, [&] {
      fired = true;
      locked = !dlg.OKBtn->isEnabled() && !dlg.ListBoxX->isEnabled() && !dlg.KindBox->isEnabled() &&
               dlg.AbortBtn->isEnabled();
      dlg.OKBtnClick();
    });
    dlg.OKBtnClick();
    EXPECT_TRUE(fired);
    EXPECT_TRUE(locked);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.ListBoxX->isEnabled());
  });
  EXPECT_EQ(PlotList.size(), 1u);
}


// While recording, OK records the NEWCONTOURPLOT line of the plot made; of
// the scale entries only those the user typed go into it.
TEST_F(ContourSetupTest, OkRecordsTheMacroLineWithOnlyTheTypedEntries) {
  MakeLookup({"x", "y", "z"}, 49, [](Integer r, Integer c) -> Extended {
    const Extended x = (r - 1) / 7 - 3, y = (r - 1) % 7 - 3;
    return c == 1 ? x : c == 2 ? y : x * x + y * y;
  });
  std::vector<std::string> recorded;
  MacroRecording = true;
  MacroMemoAddHook = [&](const std::string& line) { recorded.push_back(line); };
  Run([](TContourSetup& dlg) {
    dlg.Plot3DRB->click();
    dlg.LegendBox->setChecked(true);
    dlg.MinXV->setText("-4");  // set, not typed
    dlg.MaxYV->selectAll();
    QKeyEvent nine(QEvent::KeyPress, Qt::Key_9, Qt::NoModifier, "9");
    QApplication::sendEvent(dlg.MaxYV, &nine);
    ASSERT_EQ(T(dlg.MaxYV), "9");
    dlg.OKBtn->click();
  });
  MacroRecording = false;
  MacroMemoAddHook = nullptr;
  ASSERT_EQ(PlotList.size(), 1u);
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0], "NEWCONTOURPLOT  TABLE='Data'  X=x  Y=y  Z=z  TYPE=Surface  LEGEND=YES  RESOLUTION=15  YMAX=9");
}


// The tab list switches the table window's tab and the columns; an Arrays
// table has no tabs to choose.
TEST_F(ContourSetupTest, TheTableKindAndTabChooseTheColumns) {
  MakeXYZ();
  ASSERT_NE(MultipleTableSetup(TableKindLookup, "More", 5, 2), nullptr);
  TTableStore* lookup = TableStores[TableKindLookup];
  lookup->theDataLink(1)->Title = "p";
  lookup->theDataLink(2)->Title = "q";
  main->SyncTableWindows(TableKindLookup, false);
  ASSERT_NE(MultipleTableSetup(TableKindArrays, "Arrays", 3, 3), nullptr);
  main->SyncTableWindows(TableKindArrays, false);
  lookup->SelectTable(1);
  Run([&](TContourSetup& dlg) {
    ASSERT_EQ(dlg.TableIDBox->count(), 2);
    EXPECT_EQ(dlg.ListBoxX->item(0)->text().toStdString(), "x");
    dlg.TableIDBox->setCurrentIndex(1);
    EXPECT_EQ(lookup->MultipleTableID, 2);
    ASSERT_EQ(dlg.ListBoxY->count(), 2);
    EXPECT_EQ(dlg.ListBoxY->item(1)->text().toStdString(), "q");
    EXPECT_EQ(dlg.SpinLast->value(), 5);
    dlg.WhichTableBox->setCurrentIndex(dlg.WhichTableBox->findData(int(TableKindArrays)));
    EXPECT_EQ(dlg.State.TN, TableKindArrays);
    EXPECT_TRUE(dlg.TableIDBox->isHidden());
    EXPECT_EQ(dlg.ListBoxX->count(), 3);
    // Back to Lookup: its tab chosen last comes back.
    dlg.WhichTableBox->setCurrentIndex(dlg.WhichTableBox->findData(int(TableKindLookup)));
    EXPECT_FALSE(dlg.TableIDBox->isHidden());
    EXPECT_EQ(dlg.TableIDBox->currentIndex(), 1);
    EXPECT_EQ(dlg.ListBoxX->item(0)->text().toStdString(), "p");
    dlg.reject();
  });
}


// OK over a block of 2-D table data: a block of 3 x 6 cells is too small
// (the dialog stays, no plot), one of 4 x 5 makes the plot.
TEST_F(ContourSetupTest, OkOverABlockOfTwoDTableData) {
  MakeLookup({"a", "b", "c", "d", "e"}, 6, [](Integer r, Integer c) { return Extended(r * r + c * c); });
  Run([&](TContourSetup& dlg) {
    dlg.TableRB->setChecked(true);
    dlg.TableRBClick();
    dlg.LastCol2D->setText("3");
    dlg.MinZV->setText("5");
    dlg.MaxZV->setText("30");
    dlg.IntervalVZ->setText("5");
    ui.texts.clear();
    dlg.OKBtnClick();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    ASSERT_EQ(ui.texts.size(), 1u);
    EXPECT_EQ(ui.texts[0], GetMessageText(NotEnoughContourDataMessage));
    EXPECT_TRUE(PlotList.empty());
    dlg.LastCol2D->setText("4");
    dlg.LastRow2D->setText("5");
    dlg.OKBtnClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
  });
  ASSERT_EQ(PlotList.size(), 1u);
  ASSERT_NE(PlotList[0]->PlotWInfo.FirstPlotInfo, nullptr);
  EXPECT_EQ(PlotList[0]->PlotWInfo.FirstPlotInfo->PlotType, ContourPlot);
}

}  // namespace
