// Plots > Modify Plot: the dialog over the plot shown, its list of curves,
// the plot size, smoothing, deleting curves, Cancel and OK.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <string>
#include <vector>

#include "support/PlotWindowProgram.h"
#include "core/ModelLifecycle.h"
#include "core/Settings.h"
#include "plots/PlotUndo.h"
#include "plots/ui/THotWirePropDlg.h"
#include "plots/ui/TModPlot.h"
#include "plots/ui/TPlotSetup.h"
#include "tables/TableStore.h"

namespace {

class ModifyPlotTest : public PlotWindowProgram {
 protected:
  void SetUp() override {
    PlotWindowProgram::SetUp();
    PlotSizeUnit = "in";
    form_->XDotsInInch = form_->YDotsInInch = 96;
    form_->FudgeH = form_->FudgeV = 1;
  }
  void TearDown() override {
    MacroRecording = false;
    MacroMemoAddHook = nullptr;
    PlotSizeUnit.clear();
    // The tables would outlive the program otherwise.
    CloseAllTableStores();
    if (main) main->SyncTableWindows(TableKindParametric, false);
    PlotWindowProgram::TearDown();
  }

  // Plot 1 of 6.5 by 4 inches at 96 dpi with n curves named y<i> vs x.
  MultiplePlotRec& AddPlot(int n) {
    MultiplePlotRec& plot = *form_->CreateMPRPtr();
    SmallRect& r = plot.PlotWInfo.PlotClipRect;
    r.Right = static_cast<SmallInt>(r.Left + 624);
    r.Bottom = static_cast<SmallInt>(r.Top + 384);
    for (int i = 1; i <= n; ++i) {
      auto* c = new PlotInfoRec;
      c->PlotNo = static_cast<SmallInt>(i);
      c->XScale = c->YScale = 1;
      c->TableNo = 1;
      c->NPts = 3;
      c->XYData[0] = {0, 1, 2};
      c->XYData[1] = {0, 1.0 * i, 2.0 * i};
      c->MaxV[0] = 2;
      c->MaxV[1] = 2.0 * n;
      c->LineNo = 1;
      c->SymbolSize = 6;
      c->SymbolShowEvery = 1;
      c->AxisName[0] = "x";
      c->AxisName[1] = "y" + std::to_string(i);
      plot.AppendCurve(c);
    }
    return plot;
  }
  PlotTextRec* AddText(MultiplePlotRec& plot, const char* text, SmallInt legend, SmallInt varNo) {
    auto t = std::make_unique<PlotTextRec>();
    t->theText = text;
    // Integral texts show their curve's integral once drawn: the colour
    // tells the texts apart.
    t->ColorNo = static_cast<SmallInt>(names_.size());
    names_.push_back(text);
    t->LegendPlotNo = legend;
    t->VarNo = varNo;
    t->theRect = {100, 100, 150, 120};
    plot.PlotTextList.push_back(std::move(t));
    return plot.PlotTextList.back().get();
  }

  // Plots > Modify Plot with the dialog answered by act (which ends it).
  void Modify(const std::function<void(TModPlot&)>& act) {
    dialogs.Expect("ModPlot", [act](QDialog& d) {
      auto& dlg = static_cast<TModPlot&>(d);
      act(dlg);
      return dlg.result();
    });
    main->RunMenuCommand("ModifyPlot1");
    EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
    dialogs.Failures.clear();
  }

  static void SelectOnly(TModPlot& dlg, int row) {
    dlg.PlotListBox->clearSelection();
    dlg.PlotListBox->setCurrentRow(row);
    dlg.PlotListBox->item(row)->setSelected(true);
  }

  static std::vector<std::string> Curves() {
    std::vector<std::string> names;
    for (const PlotInfoRec* c = PlotWork.PlotWInfo.FirstPlotInfo; c; c = c->next)
      names.push_back(std::to_string(c->PlotNo) + " " + c->AxisName[1].str());
    return names;
  }
  // Each text as "<text> <LegendPlotNo> <VarNo>".
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& t : PlotWork.Lists->PlotTextList)
      out.push_back(names_.at(static_cast<std::size_t>(t->ColorNo)) + " " + std::to_string(t->LegendPlotNo) + " " +
                    std::to_string(t->VarNo));
    return out;
  }
  std::vector<std::string> names_;
};

// OK records the plot's name and size exactly as the edits show them; a new
// title renames the tab too.
TEST_F(ModifyPlotTest, OkRecordsTheModifyPlotLine) {
  AddPlot(1);
  ShowPlots();
  std::vector<std::string> recorded;
  MacroRecording = true;
  MacroMemoAddHook = [&](const std::string& line) { recorded.push_back(line); };
  struct Case {
    const char* title;
    const char* line;
  };
  const Case cases[] = {
      {nullptr, "ModifyPlot Name='Plot 1' Width=6.50 in Height=4.00 in"},
      {"Heat", "ModifyPlot Name='Heat' Width=6.50 in Height=4.00 in"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    recorded.clear();
    DocumentUnchanged = true;
    Modify([&](TModPlot& dlg) {
      EXPECT_EQ(dlg.windowTitle().toStdString(), "Modify Plot 1: " + PlotWork.UserCaption.str());
      EXPECT_EQ(dlg.Width->text().toStdString(), "6.50");
      EXPECT_EQ(dlg.Height->text().toStdString(), "4.00");
      if (c.title) dlg.TitleEdit->setText(c.title);
      dlg.OKBtn->click();
    });
    EXPECT_EQ(recorded, std::vector<std::string>{c.line});
    EXPECT_FALSE(DocumentUnchanged);
  }
  EXPECT_EQ(form_->TabCaptions(), std::vector<std::string>{"Heat"});
  EXPECT_EQ(PlotList[0]->UserCaption.str(), "Heat");
}

// OK without changes keeps each setting, also one that no list item shows.
TEST_F(ModifyPlotTest, UnchangedSettingsSurviveOk) {
  MultiplePlotRec& plot = AddPlot(1);
  PlotInfoRec& c = *plot.PlotWInfo.FirstPlotInfo;
  c.LineNo = 12;
  c.ColorNo = 20;
  c.SymbolNo = 5;
  plot.PlotWInfo.GridLineColorNo = 3;
  ShowPlots();
  Modify([&](TModPlot& dlg) { dlg.OKBtn->click(); });
  const PlotInfoRec& after = *PlotList[0]->PlotWInfo.FirstPlotInfo;
  EXPECT_EQ(after.LineNo, 12);
  EXPECT_EQ(after.ColorNo, 20);
  EXPECT_EQ(after.SymbolNo, 5);
  EXPECT_EQ(PlotList[0]->PlotWInfo.GridLineColorNo, 3);
}

// A width under half an inch is refused and the dialog stays with nothing
// resized; 2 cm (0.79 in) is taken, and the unit is kept for the next time.
TEST_F(ModifyPlotTest, PlotSizeBelowHalfAnInchIsRefused) {
  AddPlot(1);
  ShowPlots();
  const SmallRect before = PlotWork.PlotWInfo.PlotClipRect;
  Modify([&](TModPlot& dlg) {
    dlg.show();
    dlg.Width->setText("0.4");
    dlg.OKBtn->click();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(PlotWork.PlotWInfo.PlotClipRect, before);
    EXPECT_EQ(dlg.Width->selectedText().toStdString(), "0.4");

    dlg.WidthUnits->OnPress();  // the unit panel: in -> cm, both values converted
    EXPECT_EQ(dlg.WidthUnits->text().toStdString(), "cm");
    EXPECT_EQ(dlg.Width->text().toStdString(), "1.02");
    EXPECT_EQ(dlg.Height->text().toStdString(), "10.16");
    EXPECT_EQ(dlg.HeightLabel->text().toStdString(), "cm");
    dlg.Width->setText("2");
    dlg.OKBtn->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
  });
  const SmallRect& r = PlotList[0]->PlotWInfo.PlotClipRect;
  EXPECT_EQ(r.Right - r.Left, 76);  // 96 x 2 / 2.54 = 75.6
  EXPECT_EQ(r.Bottom - r.Top, 384);
  EXPECT_EQ(PlotSizeUnit, "cm");
  Modify([&](TModPlot& dlg) {
    EXPECT_EQ(dlg.WidthUnits->text().toStdString(), "cm");
    EXPECT_EQ(dlg.Width->text().toStdString(), "2.0");
    dlg.reject();
  });
}

// OK without editing the size keeps the plot's size to the pixel, though
// the edits show it rounded; an edited size is taken.
TEST_F(ModifyPlotTest, UneditedSizeIsKeptToThePixel) {
  MultiplePlotRec& plot = AddPlot(1);
  SmallRect& r = plot.PlotWInfo.PlotClipRect;
  r.Right = static_cast<SmallInt>(r.Left + 100);  // 2.6458 cm
  r.Bottom = static_cast<SmallInt>(r.Top + 101);
  PlotSizeUnit = "cm";
  ShowPlots();
  Modify([&](TModPlot& dlg) {
    EXPECT_EQ(dlg.Width->text().toStdString(), "2.6");
    EXPECT_EQ(dlg.Height->text().toStdString(), "2.7");
    dlg.Height->setText("2.54");
    dlg.OKBtn->click();
  });
  const SmallRect& after = PlotList[0]->PlotWInfo.PlotClipRect;
  EXPECT_EQ(after.Right - after.Left, 100);
  EXPECT_EQ(after.Bottom - after.Top, 96);
}

// The smoothing controls store the smoothing code, and a stored code shows
// as the same controls.
TEST_F(ModifyPlotTest, SmoothingControlsAndCodeCorrespond) {
  MultiplePlotRec& plot = AddPlot(1);
  ShowPlots();
  struct Case {
    int kind;
    int points;
    Byte code;
    const char* shown;
  };
  const Case cases[] = {
      {1, 3, 253, "Poly fit"},
      {2, 3, 4, "Moving Avg"},
      {0, 0, 1, "Cubic spline"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    plot.PlotWInfo.FirstPlotInfo->DoSpline = 0;
    Modify([&](TModPlot& dlg) {
      EXPECT_FALSE(dlg.SmoothChkBox->isChecked());
      dlg.SmoothChkBox->click();
      dlg.SplineBox->setCurrentIndex(c.kind);
      dlg.SplineBoxChange();
      if (c.points) dlg.SmoothPts->setValue(c.points == 1 ? 2 : c.points);
      dlg.ApplyClick();
      EXPECT_EQ(PlotWork.PlotWInfo.FirstPlotInfo->DoSpline, c.code);
      dlg.OKBtn->click();
    });
    Modify([&](TModPlot& dlg) {
      EXPECT_TRUE(dlg.SmoothChkBox->isChecked());
      EXPECT_EQ(dlg.SplineBox->currentText().toStdString(), c.shown);
      EXPECT_EQ(!dlg.SmoothPts->isHidden(), c.points > 0);
      if (c.points) EXPECT_EQ(dlg.SmoothPts->value(), c.points);
      dlg.reject();
    });
    EXPECT_EQ(PlotList[0]->PlotWInfo.FirstPlotInfo->DoSpline, c.code);
  }
}

// Exchange, Apply, untick: OK keeps the exchange (none is repeated once one
// was made), Apply exchanges back.
TEST_F(ModifyPlotTest, ExchangeIsNotUndoneByOk) {
  AddPlot(2);
  ShowPlots();
  struct Case {
    bool applyAfterUntick;
    const char* x;
  };
  for (const Case& c : {Case{false, "y1"}, Case{true, "x"}}) {
    SCOPED_TRACE(c.applyAfterUntick);
    const bool exchanged = PlotWork.PlotWInfo.FirstPlotInfo->AxisName[0].str() != "x";
    if (exchanged) {  // the first case left the plot exchanged: back to X = x
      Modify([&](TModPlot& dlg) {
        dlg.XChange->setChecked(true);
        dlg.OKBtn->click();
      });
    }
    ASSERT_EQ(PlotWork.PlotWInfo.FirstPlotInfo->AxisName[0].str(), "x");
    Modify([&](TModPlot& dlg) {
      ASSERT_TRUE(dlg.XChange->isEnabled());
      dlg.XChange->setChecked(true);
      dlg.ApplyClick();
      EXPECT_EQ(PlotWork.PlotWInfo.FirstPlotInfo->AxisName[0].str(), "y1");
      EXPECT_EQ(PlotWork.PlotWInfo.FirstPlotInfo->next->AxisName[0].str(), "y2");
      dlg.XChange->setChecked(false);
      if (c.applyAfterUntick) dlg.ApplyClick();
      dlg.OKBtn->click();
    });
    EXPECT_EQ(PlotList[0]->PlotWInfo.FirstPlotInfo->AxisName[0].str(), c.x);
  }
}

// A table curve moved to a right Y axis the plot lacked: the axis scales
// itself, takes the left axis's label settings and gets a vertical bold
// title right of the plot, once; Cancel takes it all back.
TEST_F(ModifyPlotTest, MovingACurveToANewRightAxisGivesItATitle) {
  TTableStore* store = OpenTableStore(TableKindParametric);
  store->AddTable("Table 1", 3, 0);
  main->SyncTableWindows(TableKindParametric, false);
  MultiplePlotRec& plot = AddPlot(2);
  plot.PlotWInfo.AxisColorNo[2] = 4;
  plot.PlotWInfo.AxisSizeNo[2] = 14;
  ShowPlots();
  Modify([&](TModPlot& dlg) {
    ASSERT_TRUE(dlg.Y2RB->isEnabled());
    dlg.Y2RB->setChecked(true);
    dlg.ApplyClick();
    dlg.ApplyClick();
    const PlotInfoRec* second = PlotWork.PlotWInfo.FirstPlotInfo->next;
    EXPECT_EQ(second->YScale, 2);
    EXPECT_TRUE(PlotWork.PlotWInfo.AutoAxisScaling[3]);
    EXPECT_EQ(PlotWork.PlotWInfo.AxisColorNo[3], 4);
    EXPECT_EQ(PlotWork.PlotWInfo.AxisSizeNo[3], 14);
    int titles = 0;
    for (const auto& t : plot.PlotTextList) {
      if (t->IsAxisTitle != 3) continue;
      ++titles;
      EXPECT_EQ(t->theText.str(), "y2  ");
      EXPECT_EQ(t->Orientation, Vertical);
      EXPECT_EQ(t->StyleNo, 1);
      EXPECT_EQ(t->theRect.Left, PlotWork.HMax + 55);
    }
    EXPECT_EQ(titles, 1);
    dlg.reject();
  });
  EXPECT_EQ(PlotWork.PlotWInfo.FirstPlotInfo->next->YScale, 1);
  EXPECT_FALSE(PlotWork.PlotWInfo.AutoAxisScaling[3]);
  EXPECT_TRUE(plot.PlotTextList.empty());
}

// "Data" re-links the curve: the next apply reloads it from the chosen
// rows and columns, Cancel gives back its old source and points.
TEST_F(ModifyPlotTest, DataButtonRelinksTheCurveUntilCancel) {
  TTableStore* store = OpenTableStore(TableKindParametric);
  MultipleTableRec* table = store->AddTable("Table 1", 4, 0);
  TDataLink* columns[3] = {store->AppendColumn(table, "x", 1), store->AppendColumn(table, "y", 2),
                           store->AppendColumn(table, "z", 3)};
  for (int k = 0; k < 3; ++k)
    for (std::size_t r = 0; r < 4; ++r) columns[k]->Data[r] = (k == 0 ? 1 : k == 1 ? 10 : 100) * (r + 1.0);
  store->SelectTable(1);
  main->SyncTableWindows(TableKindParametric, false);
  MultiplePlotRec& plot = AddPlot(1);
  PlotInfoRec& c = *plot.PlotWInfo.FirstPlotInfo;
  c.MTRDataPtr = table;
  c.PlotTableID = 1;
  c.HotWire = true;
  c.AxisVar[0] = 1;
  c.AxisVar[1] = 2;
  c.FirstRun = 1;
  c.LastRun = 3;
  c.XYData[0] = {1, 2, 3};
  c.XYData[1] = {10, 20, 30};
  ShowPlots();
  Modify([&](TModPlot& dlg) {
    ASSERT_TRUE(dlg.HotWirePropsB->isEnabled());
    dialogs.Expect("HotWirePropDlg", [](QDialog& d) {
      auto& data = static_cast<THotWirePropDlg&>(d);
      EXPECT_EQ(data.Fields.FromRowI, 1);
      EXPECT_EQ(data.Fields.ToRowI, 3);
      data.Fields.FromRowI = 2;
      data.Fields.ToRowI = 4;
      data.Fields.AxisVar[1] = 3;
      data.Fields.AxisName[1] = "z";
      return int(QDialog::Accepted);
    });
    dlg.HotWirePropsB->click();
    EXPECT_EQ(c.XYData[1], (std::vector<Extended>{10, 20, 30}));  // read at the next apply
    dlg.ApplyClick();
    EXPECT_EQ(c.XYData[0], (std::vector<Extended>{2, 3, 4}));
    EXPECT_EQ(c.XYData[1], (std::vector<Extended>{200, 300, 400}));
    EXPECT_EQ(c.AxisName[1].str(), "z");
    dlg.reject();
  });
  const PlotInfoRec& after = *PlotList[0]->PlotWInfo.FirstPlotInfo;
  EXPECT_EQ(after.AxisVar[1], 2);
  EXPECT_EQ(after.FirstRun, 1);
  EXPECT_EQ(after.LastRun, 3);
  EXPECT_EQ(after.XYData[1], (std::vector<Extended>{10, 20, 30}));
}

// With several curves selected, what the apply changed on the current one
// goes to the others too; a spline only where the curve can take one.
TEST_F(ModifyPlotTest, ChangesGoToEverySelectedCurve) {
  MultiplePlotRec& plot = AddPlot(3);
  plot.PlotWInfo.FirstPlotInfo->XYData[0] = {0, 0, 1};  // cannot be smoothed
  plot.PlotWInfo.FirstPlotInfo->LineNo = 2;
  ShowPlots();
  Modify([&](TModPlot& dlg) {
    SelectOnly(dlg, 1);
    dlg.PlotListBox->item(0)->setSelected(true);
    EXPECT_FALSE(dlg.YAxisGroup->isEnabled());  // the axes concern one curve only
    dlg.ColorBox->setCurrentIndex(7);
    dlg.SmoothChkBox->click();
    dlg.SplineBox->setCurrentIndex(0);
    dlg.ApplyClick();
    dlg.OKBtn->click();
  });
  struct Expected {
    SmallInt color, line;
    Byte spline;
  };
  const Expected expected[] = {{7, 2, 0}, {7, 1, 1}, {0, 1, 0}};
  const PlotInfoRec* c = PlotList[0]->PlotWInfo.FirstPlotInfo;
  for (const Expected& e : expected) {
    ASSERT_NE(c, nullptr);
    SCOPED_TRACE(c->PlotNo);
    EXPECT_EQ(c->ColorNo, e.color);
    EXPECT_EQ(c->LineNo, e.line);  // not changed by the apply: each keeps its own
    EXPECT_EQ(c->DoSpline, e.spline);
    c = c->next;
  }
}

// The list names each curve with its number, its axis and how it was made.
TEST_F(ModifyPlotTest, CurveListNamesEachCurve) {
  MultiplePlotRec& plot = AddPlot(5);
  PlotInfoRec* third = plot.PlotWInfo.FirstPlotInfo->next->next;
  third->AxisName[1] = "T";
  third->AxisName[0] = "s";
  third->YScale = 2;
  PlotInfoRec* fifth = third->next->next;
  fifth->TableNo = -999;
  fifth->AxisName[1] = "P";
  ShowPlots();
  Modify([&](TModPlot& dlg) {
    ASSERT_EQ(dlg.PlotListBox->count(), 5);
    EXPECT_EQ(dlg.PlotListBox->item(2)->text().toStdString(), "3.  T (Y2) vs s");
    EXPECT_EQ(dlg.PlotListBox->item(4)->text().toStdString(), "5.  Poly fit of P vs x");
    // Plots > Modify Plot opens on the last curve.
    EXPECT_EQ(dlg.CurrentCurve(), fifth);
    EXPECT_EQ(dlg.PlotListBox->selectedItems().size(), 1);
    dlg.reject();
  });
}

// Deleting curve 2 of 3: its texts go and the texts of curve 3 follow it to
// number 2; Cancel brings every curve and text back as it was.
TEST_F(ModifyPlotTest, DeletingACurveRenumbersItsTextsAndCancelRestores) {
  MultiplePlotRec& plot = AddPlot(3);
  AddText(plot, "legend2", 2, 0);
  AddText(plot, "label2", -2, 0);
  AddText(plot, "integral2", 0, -2);
  AddText(plot, "legend3", 3, 0);
  AddText(plot, "label3", -3, 0);
  AddText(plot, "integral3", 0, -3);
  AddText(plot, "title", 0, 0);
  ShowPlots();
  const std::vector<std::string> curves = {"1 y1", "2 y2", "3 y3"};
  const std::vector<std::string> texts = Texts();
  Modify([&](TModPlot& dlg) {
    SelectOnly(dlg, 1);
    dlg.DeleteClick();
    EXPECT_EQ(Curves(), (std::vector<std::string>{"1 y1", "2 y3"}));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"legend3 2 0", "label3 -2 0", "integral3 0 -2", "title 0 0"}));
    ASSERT_EQ(dlg.PlotListBox->count(), 2);
    EXPECT_EQ(dlg.PlotListBox->item(1)->text().toStdString(), "2.  y3 vs x");
    dlg.reject();
  });
  EXPECT_EQ(Curves(), curves);
  EXPECT_EQ(Texts(), texts);
  EXPECT_FALSE(form_->CanUndo());
}

// OK keeps the deletion as one step that Undo takes back.
TEST_F(ModifyPlotTest, OkAfterDeletingIsOneUndoableStep) {
  MultiplePlotRec& plot = AddPlot(3);
  AddText(plot, "legend3", 3, 0);
  ShowPlots();
  Modify([&](TModPlot& dlg) {
    SelectOnly(dlg, 0);
    dlg.DeleteClick();
    dlg.OKBtn->click();
  });
  EXPECT_EQ(Curves(), (std::vector<std::string>{"1 y2", "2 y3"}));
  EXPECT_EQ(Texts(), std::vector<std::string>{"legend3 2 0"});
  ASSERT_TRUE(form_->CanUndo());
  form_->doUndo();
  EXPECT_EQ(Curves(), (std::vector<std::string>{"1 y1", "2 y2", "3 y3"}));
  EXPECT_EQ(Texts(), std::vector<std::string>{"legend3 3 0"});
}

// Deleting every curve and pressing OK deletes the plot: another plot is
// shown next; the last plot gone, the window hides.
TEST_F(ModifyPlotTest, OkWithoutCurvesDeletesThePlot) {
  for (const int plots : {2, 1}) {
    SCOPED_TRACE(plots);
    DisposeAllPlotRecords();
    ClosePlotWindow();
    for (int p = 0; p < plots; ++p) AddPlot(2);
    ShowPlots();
    Modify([&](TModPlot& dlg) {
      dlg.PlotListBox->selectAll();
      dlg.DeleteClick();
      EXPECT_EQ(dlg.PlotListBox->count(), 0);
      EXPECT_EQ(dlg.CurrentCurve(), nullptr);
      const PlotWInfoRec before = PlotWork.PlotWInfo;
      dlg.WhiteBG->setChecked(!dlg.WhiteBG->isChecked());
      dlg.ApplyClick();  // with no curve, nothing is touched
      EXPECT_EQ(PlotWork.PlotWInfo.PlotWindowBackgroundColor, before.PlotWindowBackgroundColor);
      dlg.OKBtn->click();
      EXPECT_EQ(dlg.result(), QDialog::Accepted);
    });
    EXPECT_EQ(PlotList.size(), static_cast<std::size_t>(plots - 1));
    EXPECT_EQ(form_->TabCount(), plots - 1);
    EXPECT_EQ(form_->isVisible(), plots > 1);
    if (plots > 1) {
      EXPECT_EQ(Curves(), (std::vector<std::string>{"1 y1", "2 y2"}));
      EXPECT_EQ(form_->TabCaptions(), std::vector<std::string>{"Plot 2"});
    }
  }
}

// Dragging the last entry to the top changes only the list; the next apply
// relinks the curves, and their texts follow.
TEST_F(ModifyPlotTest, ReorderedListRelinksTheCurvesAtTheNextApply) {
  MultiplePlotRec& plot = AddPlot(3);
  AddText(plot, "legend3", 3, 0);
  AddText(plot, "legend1", 1, 0);
  ShowPlots();
  Modify([&](TModPlot& dlg) {
    dlg.MoveListEntry(2, 0);
    EXPECT_FALSE(dlg.Reordered->isHidden());
    EXPECT_EQ(Curves(), (std::vector<std::string>{"1 y1", "2 y2", "3 y3"}));
    dlg.ApplyClick();
    EXPECT_TRUE(dlg.Reordered->isHidden());
    EXPECT_EQ(Curves(), (std::vector<std::string>{"1 y3", "2 y1", "3 y2"}));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"legend3 1 0", "legend1 2 0"}));
    EXPECT_EQ(dlg.PlotListBox->item(0)->text().toStdString(), "1.  y3 vs x");
    dlg.OKBtn->click();
  });
  EXPECT_EQ(Curves(), (std::vector<std::string>{"1 y3", "2 y1", "3 y2"}));
}

// "Update Contours" runs the contour setup (when there is one) on a copy of
// the selected banded curve and takes its gradient and spectrum choices.
TEST_F(ModifyPlotTest, UpdateContoursRunsTheContourSetupOnACopyOfTheCurve) {
  MultiplePlotRec& plot = AddPlot(1);
  PlotInfoRec& band = *plot.PlotWInfo.FirstPlotInfo;
  band.PlotType = BandedPlot;
  band.XYData[1].assign(20, 0);
  band.NPts = 20;
  band.XYData[0].assign(20, 0);
  ShowPlots();
  Integer calls = 0;
  Boolean legendSeen = false;
  const auto heldHook = UpdateContoursHook;
  UpdateContoursHook = [&](QWidget*, PlotInfoRec& copy, Boolean legend) {
    ++calls;
    legendSeen = legend;
    EXPECT_EQ(copy.next, nullptr);
    copy.XYData[1][11] = 3;  // entry 12: gradient arrows
    copy.XYData[1][6] = 1;   // entry 7: full spectrum
    return Boolean(true);
  };
  Modify([&](TModPlot& dlg) {
    SelectOnly(dlg, 0);
    dlg.BandedLegendBox->setChecked(true);
    auto* update = dlg.findChild<QPushButton*>("BandedUpdateButton");
    ASSERT_NE(update, nullptr);
    update->click();
    EXPECT_TRUE(dlg.GradientCB->isChecked());
    EXPECT_TRUE(dlg.FullSpectrumCB->isChecked());
    dlg.reject();
  });
  UpdateContoursHook = heldHook;
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(legendSeen);
  EXPECT_EQ(PlotList[0]->PlotWInfo.FirstPlotInfo->XYData[1][11], 0) << "the plot's own curve is not the copy";
}

}  // namespace
