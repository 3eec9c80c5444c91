// The plot set-up dialog opened from the Plots commands: what it proposes,
// how its lists react, Cancel, and OK making curves that follow their table.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QImage>
#include <QPainter>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/RunningProgramFixture.h"
#include "analysis/ui/TSolveTableDlg.h"
#include "compiler/CompilerState.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "core/VariableLookup.h"
#include "plots/PlotWindowState.h"
#include "plots/drawing/PlotDisplay.h"
#include "plots/drawing/PlotPass.h"
#include "uikit/QtPlotCanvas.h"
#include "plots/ui/TContourSetup.h"
#include "plots/drawing/PlotCoordinates.h"
#include "uikit/QtPlotCanvas.h"
#include "plots/ui/TPlotForm.h"
#include "plots/ui/TPlotSetup.h"
#include "tables/TableStore.h"
#include "tables/ui/TTableForm.h"

namespace {

class PlotSetupTest : public RunningProgramTest {
 protected:
  void TearDown() override {
    MacroRecording = false;
    MacroMemoAddHook = nullptr;
    ClosePlotWindow();
    DisposeAllPlotRecords();
    CurrentPlotNo = 0;
    // The tables would outlive the program otherwise.
    CloseAllTableStores();
    for (Integer kind = 1; kind <= NTableKinds; ++kind) main->SyncTableWindows(kind, false);
    RunningProgramTest::TearDown();
  }

  // The model checked and a Parametric table 'Table 1' of rows runs whose
  // columns are the named variables; column 1 entered as 0, 1, 2 ...,
  // the others as fill(column, row).
  TTableStore* MakeTable(const std::string& model, const std::vector<const char*>& names, Integer rows,
                         const std::function<Extended(Integer, Integer)>& fill = {}) {
    equations->Editor->SetPlainText(model);
    main->RunMenuCommand("ChecKFormat1");
    MultipleTableRec* t =
        MultipleTableSetup(TableKindParametric, "Table 1", rows, static_cast<Integer>(names.size()));
    EXPECT_NE(t, nullptr);
    TTableStore* store = TableStores[TableKindParametric];
    TDataLink* link = store->FirstDataLink;
    CurrentBlock = MainBlock;
    for (const char* name : names) {
      link->VarNo = FindVariable(name);
      EXPECT_GT(link->VarNo, 0) << name;
      link = link->Next;
    }
    for (Integer r = 1; r <= rows; ++r) {
      store->SetmyCell(store->MultipleTableID, 0, r - 1, r, 1, 1);
      if (fill)
        for (Integer c = 2; c <= static_cast<Integer>(names.size()); ++c)
          store->SetmyCell(store->MultipleTableID, 0, fill(c, r), r, c, 0);
    }
    main->SyncTableWindows(TableKindParametric, false);
    return store;
  }

  // Runs a plot command with the dialog answered by act.
  void Run(const char* command, const std::function<void(TPlotSetup&)>& act) {
    dialogs.Expect("PlotSetup", [act](QDialog& d) {
      auto& dlg = static_cast<TPlotSetup&>(d);
      act(dlg);
      return dlg.result();
    });
    main->RunMenuCommand(command);
    EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
    dialogs.Failures.clear();
  }

  static void SelectY(TPlotSetup& dlg, int row, bool on = true) { dlg.ListBoxY->item(row)->setSelected(on); }
};

Extended Square(Integer, Integer r) { return (r - 1) * (r - 1); }

// Each command opens its kind of plot; Cancel takes the new plot away again
// and, in a window that had none, hides the window.
TEST_F(PlotSetupTest, EachNewPlotCommandOpensItsKindAndCancelTakesThePlotAway) {
  MakeTable("y = x^2", {"x", "y"}, 5, Square);
  struct Case {
    const char* command;
    const char* title;
    const char* xGroup;
    Integer help;
    bool bar, polar;
  };
  const Case cases[] = {
      {"XYPlot1", "New Plot Setup", "X-Axis", 225, false, false},
      {"BarPlot1", "New Plot Setup", "X-Axis", 226, true, false},
      {"PolarPlot1", "New Polar Plot Setup", "Circumferential Axis", 225, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Run(c.command, [&](TPlotSetup& dlg) {
      EXPECT_EQ(PlotList.size(), 1u);  // the new plot exists while the dialog is open
      EXPECT_EQ(dlg.windowTitle().toStdString(), c.title);
      EXPECT_EQ(dlg.GroupBox1->title().toStdString(), c.xGroup);
      EXPECT_EQ(dlg.GroupBox2->title().toStdString(), c.polar ? "Radial Axis" : "Y-Axis");
      EXPECT_EQ(dlg.HelpContext, c.help);
      EXPECT_EQ(dlg.TitleEdit->text().toStdString(), "Plot 1");
      EXPECT_EQ(dlg.ListBoxX->count(), 2);
      EXPECT_EQ(dlg.ListBoxX->currentRow(), 0);
      EXPECT_FALSE(dlg.OKBtn->isEnabled());  // no Y column yet
      EXPECT_EQ(dlg.BarBox->isHidden(), !c.bar);
      EXPECT_EQ(dlg.SymbolBox->isHidden(), c.bar);
      EXPECT_EQ(dlg.LineBox->currentIndex(), c.bar ? 0 : 1);
      EXPECT_EQ(dlg.SpinSegments->isHidden(), !c.polar);
      EXPECT_EQ(dlg.LegendBox->isHidden(), c.polar);
      if (c.polar) {
        EXPECT_EQ(dlg.LinearX->text().toStdString(), "deg");
        EXPECT_EQ(dlg.LogX->text().toStdString(), "rad");
        EXPECT_EQ(dlg.IntervalXLabel->text().toStdString(), "# Segments");
        EXPECT_EQ(dlg.MaxXV->text().toStdString(), "360");
        EXPECT_FALSE(dlg.MinYV->isEnabled());
        EXPECT_TRUE(dlg.LinearY->isHidden());
        SelectY(dlg, 1);  // y runs 0..16; the radial axis starts at the centre
        EXPECT_EQ(dlg.MinYV->text().toStdString(), "0");
        EXPECT_EQ(dlg.ListBoxY->selectionMode(), QAbstractItemView::SingleSelection);
      } else {
        // x runs 0..4; a bar plot's scale holds its end bars whole.
        EXPECT_EQ(dlg.MinXV->text().toStdString(), c.bar ? "-1" : "0");
        EXPECT_EQ(dlg.MaxXV->text().toStdString(), c.bar ? "5" : "4");
      }
      dlg.reject();
    });
    EXPECT_TRUE(PlotList.empty());
    EXPECT_EQ(PlotForm()->TabCount(), 0);
    EXPECT_FALSE(PlotForm()->IsVisible);
  }
}

// A new plot's tab appears with OK, never while its setup is open nor
// after Cancel; the plot shown before stays shown.
TEST_F(PlotSetupTest, ANewPlotGetsItsTabOnlyWhenOkMadeIt) {
  MakeTable("y = x^2", {"x", "y"}, 5, Square);
  using Captions = std::vector<std::string>;
  Run("XYPlot1", [&](TPlotSetup& dlg) {
    EXPECT_EQ(PlotForm()->TabCount(), 0);
    SelectY(dlg, 1);
    dlg.OKBtnClick();
  });
  EXPECT_EQ(PlotForm()->TabCaptions(), Captions{"Plot 1"});
  for (const char* command : {"XYPlot1", "BarPlot1"}) {
    SCOPED_TRACE(command);
    Run(command, [&](TPlotSetup& dlg) {
      EXPECT_EQ(PlotList.size(), 2u);
      EXPECT_EQ(PlotForm()->TabCaptions(), Captions{"Plot 1"});
      dlg.reject();
    });
    EXPECT_EQ(PlotList.size(), 1u);
    EXPECT_EQ(PlotForm()->TabCaptions(), Captions{"Plot 1"});
    EXPECT_EQ(CurrentPlotNo, 1);
    EXPECT_EQ(PlotWork.Lists, PlotList[0].get());
  }
  Run("BarPlot1", [&](TPlotSetup& dlg) {
    EXPECT_EQ(PlotForm()->TabCount(), 1);
    SelectY(dlg, 1);
    dlg.OKBtnClick();
  });
  EXPECT_EQ(PlotForm()->TabCaptions(), (Captions{"Plot 1", "Plot 2"}));
  EXPECT_EQ(CurrentPlotNo, 2);
  EXPECT_EQ(PlotWork.Lists, PlotList[1].get());
}

TEST_F(PlotSetupTest, YColumnsAddAutoColourThenAutoSymbolAndArraysOfferIndices) {
  MakeTable("y = x^2\rz = 2*x", {"x", "y", "z"}, 5, [](Integer c, Integer r) { return c * (r - 1); });
  // An Arrays table beside it.
  MultipleTableRec* arrays = MultipleTableSetup(TableKindArrays, "Arrays", 3, 2);
  ASSERT_NE(arrays, nullptr);
  main->SyncTableWindows(TableKindArrays, false);
  // A second Parametric table of two rows, current when the dialog opens.
  ASSERT_NE(MultipleTableSetup(TableKindParametric, "Table 2", 2, 1), nullptr);
  main->SyncTableWindows(TableKindParametric, false);
  TTableStore* store = TableStores[TableKindParametric];
  Run("XYPlot1", [&](TPlotSetup& dlg) {
    // The tab choice switches the table window's tab and the columns.
    ASSERT_EQ(dlg.TableIDBox->count(), 2);
    EXPECT_EQ(dlg.TableIDBox->currentIndex(), 1);
    EXPECT_EQ(dlg.ListBoxY->count(), 1);
    EXPECT_EQ(dlg.ColorBox->count(), 16);
    dlg.ListBoxY->item(0)->setSelected(true);  // the first Y column: colour "Auto"
    EXPECT_EQ(dlg.ColorBox->count(), 17);
    EXPECT_EQ(dlg.ColorBox->currentText().toStdString(), "Auto");
    dlg.TableIDBox->setCurrentIndex(0);
    EXPECT_EQ(store->MultipleTableID, 1);
    EXPECT_EQ(dlg.ListBoxY->count(), 3);
    EXPECT_TRUE(dlg.ListBoxY->selectedItems().isEmpty());
    EXPECT_FALSE(dlg.OKBtn->isEnabled());
    EXPECT_EQ(dlg.SpinLast->value(), 5);
    // Symbol 5 is held while the symbol list offers "Auto".
    dlg.SymbolBox->setCurrentIndex(5);
    SelectY(dlg, 1);
    EXPECT_TRUE(dlg.OKBtn->isEnabled());
    EXPECT_EQ(dlg.ColorBox->count(), 17);
    EXPECT_EQ(dlg.ColorBox->currentText().toStdString(), "Auto");
    EXPECT_EQ(dlg.SymbolBox->count(), 16);
    SelectY(dlg, 2);
    EXPECT_EQ(dlg.SymbolBox->count(), 17);
    EXPECT_EQ(dlg.SymbolBox->currentText().toStdString(), "Auto");
    EXPECT_EQ(dlg.ColorBox->count(), 17);  // one colour "Auto" only
    SelectY(dlg, 2, false);
    EXPECT_EQ(dlg.SymbolBox->count(), 16);
    EXPECT_EQ(dlg.SymbolBox->currentIndex(), 5);
    EXPECT_EQ(dlg.ColorBox->currentText().toStdString(), "Auto");
    SelectY(dlg, 1, false);
    EXPECT_FALSE(dlg.OKBtn->isEnabled());

    // The table kinds: only Arrays labels points with their indices.
    ASSERT_EQ(dlg.WhichTableBox->count(), 2);
    EXPECT_FALSE(dlg.LabelPointCB->isEnabled());
    dlg.WhichTableBox->setCurrentIndex(dlg.WhichTableBox->findData(int(TableKindArrays)));
    EXPECT_EQ(dlg.State.TN, TableKindArrays);
    EXPECT_TRUE(dlg.LabelPointCB->isEnabled());
    dlg.LabelPointCB->setChecked(true);
    dlg.WhichTableBox->setCurrentIndex(dlg.WhichTableBox->findData(int(TableKindParametric)));
    EXPECT_FALSE(dlg.LabelPointCB->isEnabled());
    EXPECT_FALSE(dlg.LabelPointCB->isChecked());
    EXPECT_EQ(dlg.ListBoxY->count(), 3);
    dlg.reject();
  });
}

// OK with two Y columns: two curves, the NewPlot and OverlayPlot macro lines,
// the Y title asked for; an overlay then proposes the next symbol and colour.
TEST_F(PlotSetupTest, OkMakesOneCurvePerYColumnAndAnOverlayProposesTheNextSymbolAndColour) {
  MakeTable("y = x^2\rz = 2*x", {"x", "y", "z"}, 10, [](Integer c, Integer r) {
    return c == 2 ? (r - 1) * (r - 1) : 2 * (r - 1);
  });
  std::vector<std::string> recorded;
  MacroRecording = true;
  MacroMemoAddHook = [&](const std::string& line) { recorded.push_back(line); };
  dialogs.Inputs.push_back("y and z");
  Run("XYPlot1", [&](TPlotSetup& dlg) {
    SelectY(dlg, 1);
    SelectY(dlg, 2);
    EXPECT_EQ(dlg.SpinFirst->value(), 1);
    EXPECT_EQ(dlg.SpinLast->value(), 10);
    dlg.OKBtnClick();
  });
  EXPECT_TRUE(dialogs.Inputs.empty());  // the Y title was asked for
  EXPECT_EQ(recorded, (std::vector<std::string>{
                          "NewPlot Name='Plot 1' Table='Table 1'  X=x  Y=y  Rows=1..10  Line=1  Symbol=1  Color=0",
                          "OverlayPlot Name='Plot 1' Table='Table 1'  X=x  Y=z  Rows=1..10  Line=1  Symbol=2  "
                          "Color=Blue"}));
  ASSERT_EQ(PlotList.size(), 1u);
  TPlotForm* form = PlotForm();
  EXPECT_TRUE(form->IsVisible);
  EXPECT_EQ(form->TabCaptions(), (std::vector<std::string>{"Plot 1"}));
  EXPECT_EQ(CurrentPlotNo, 1);
  int curves = 0;
  for (const PlotInfoRec* c = PlotList[0]->PlotWInfo.FirstPlotInfo; c; c = c->next) ++curves;
  EXPECT_EQ(curves, 2);
  EXPECT_EQ(PlotWork.Lists, PlotList[0].get());
  bool titled = false;
  for (const auto& t : PlotList[0]->PlotTextList) titled |= t->theText == "y and z";
  EXPECT_TRUE(titled);

  // The last curve has symbol 2 and colour 1; make them 3 and 2.
  PlotInfoRec* last = PlotList[0]->PlotWInfo.FirstPlotInfo->next;
  last->SymbolNo = 3;
  last->ColorNo = 2;
  recorded.clear();
  Run("OverlayPlot1", [&](TPlotSetup& dlg) {
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Setup Overlay on Plot 1");
    EXPECT_EQ(dlg.HelpContext, 65);
    EXPECT_EQ(dlg.SymbolBox->currentIndex(), 4);
    EXPECT_EQ(dlg.ColorBox->currentIndex(), 3);
    EXPECT_FALSE(dlg.MinXV->isEnabled());  // the plot's own X scale
    EXPECT_FALSE(dlg.MinYV->isEnabled());
    // The right scale: its own limits.
    SelectY(dlg, 1);
    dlg.YScaleBox->setCurrentIndex(1);
    dlg.YScaleBoxChange();
    EXPECT_TRUE(dlg.MinYV->isEnabled());
    dlg.OKBtnClick();
  });
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0].rfind("OverlayPlot Name='Plot 1' Table='Table 1'  X=x  Y=y", 0), 0u) << recorded[0];
  EXPECT_TRUE(recorded[0].ends_with("  RIGHT")) << recorded[0];
  curves = 0;
  for (const PlotInfoRec* c = PlotList[0]->PlotWInfo.FirstPlotInfo; c; c = c->next) ++curves;
  EXPECT_EQ(curves, 3);
}

// Records where a plot's texts go, with the heights of the fonts they are in.
class TextPlacesCanvas : public TQtPlotCanvas {
 public:
  using TQtPlotCanvas::TQtPlotCanvas;
  struct Written {
    Integer Y, Height;
    std::string Text;
  };
  std::vector<Written> Texts;
  void TextOut(Integer x, Integer y, std::string_view text, Boolean opaque) override {
    Texts.push_back({y, TextHeight(text), std::string(text)});
    TQtPlotCanvas::TextOut(x, y, text, opaque);
  }
};

// The X axis title stands below the axis's numbers, whatever their size.
TEST_F(PlotSetupTest, TheXAxisTitleStandsBelowTheScaleLabels) {
  MakeTable("y = x^2", {"x", "y"}, 5, Square);
  const auto held = ActiveFormatInfo.AxisSizeNo;
  for (SmallInt size : {10, 16, 24}) {
    SCOPED_TRACE(size);
    ActiveFormatInfo.AxisSizeNo[1] = ActiveFormatInfo.AxisSizeNo[2] = size;
    Run("XYPlot1", [&](TPlotSetup& dlg) {
      SelectY(dlg, 1);
      dlg.OKBtnClick();
    });
    QImage image(1200, 900, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TextPlacesCanvas canvas(painter, true);
    PlotPass pass(canvas, PlotDrawContext{});
    PlotWorkingCopy& w = PlotWork;
    const SmallRect r = w.PlotWInfo.PlotClipRect;
    w.H0 = pass.H0 = r.Left;
    w.VMax = pass.VMax = r.Top;
    w.HMax = pass.HMax = r.Right;
    w.V0 = pass.V0 = r.Bottom;
    DisplayPlot(pass, w.PlotWInfo, w.Lists, {0, 0, 1200, 900});
    Integer labelsFoot = -1, titleTop = -1;
    // The scale's numbers, and the title (its other pieces are blanks).
    for (const auto& t : canvas.Texts) {
      if (t.Text.starts_with("x")) titleTop = t.Y;
      else if (t.Y > r.Bottom && t.Text.find_first_of("0123456789") != std::string::npos)
        labelsFoot = std::max(labelsFoot, t.Y + t.Height);
    }
    ASSERT_GT(labelsFoot, r.Bottom);
    ASSERT_GT(titleTop, r.Bottom);
    EXPECT_GE(titleTop, labelsFoot);
  }
  ActiveFormatInfo.AxisSizeNo = held;
}

// With "Auto" chosen the colour box shows the colour the first new curve
// gets: black for a new plot, the next colour over a plot of one curve.
TEST_F(PlotSetupTest, TheAutoColourShowsTheColourTheNewCurveGets) {
  MakeTable("y = x^2\rz = 2*x", {"x", "y", "z"}, 10, [](Integer c, Integer r) {
    return c == 2 ? (r - 1) * (r - 1) : 2 * (r - 1);
  });
  // Pixels of colour c in the closed box: the swatch fills most of it.
  auto shown = [](TPlotSetup& dlg, TColor c) {
    dlg.show();
    const QImage shot = dlg.ColorBox->grab().toImage();
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) n += shot.pixelColor(x, y) == TQtPlotCanvas::ColorOf(c);
    return n > shot.width() * shot.height() / 4;
  };
  dialogs.Inputs.push_back("y and z");
  Run("XYPlot1", [&](TPlotSetup& dlg) {
    SelectY(dlg, 1);
    SelectY(dlg, 2);
    dlg.ListBoxYClick();
    EXPECT_EQ(dlg.ColorBox->currentText().toStdString(), "Auto");
    EXPECT_TRUE(shown(dlg, ColorOfIndex(0)));
    dlg.OKBtnClick();
  });
  ASSERT_EQ(PlotList.size(), 1u);
  Run("OverlayPlot1", [&](TPlotSetup& dlg) {
    SelectY(dlg, 1);
    dlg.ListBoxYClick();
    ASSERT_EQ(dlg.ColorBox->currentText().toStdString(), "Auto");
    EXPECT_TRUE(shown(dlg, ColorOfIndex(2)));
    EXPECT_FALSE(shown(dlg, ColorOfIndex(1)));
    dlg.OKBtnClick();
  });
  const PlotInfoRec* last = PlotList[0]->PlotWInfo.FirstPlotInfo;
  while (last->next) last = last->next;
  EXPECT_EQ(last->ColorNo, 2);
}

// Overlay Plot: refused while a calculation runs, not built over a 3-D plot,
// and offered as "Overlay X-Y plot" over a contour plot.
TEST_F(PlotSetupTest, OverlayIsRefusedWhileBusyOpensTheXYZSetupOverA3DPlotAndIsOfferedOverAContour) {
  MakeTable("y = x^2", {"x", "y"}, 5, Square);
  TPlotForm* form = PlotForm();
  auto* curve = new PlotInfoRec;
  curve->PlotType = Plot3D;
  MultiplePlotRec* plot = form->CreateMPRPtr();
  plot->AppendCurve(curve);
  form->RebuildTabs(1);

  CalculationInProgress = true;
  ClearErrorState();
  main->OverlayPlot1Click();
  EXPECT_EQ(ErrorNo, 58);
  CalculationInProgress = false;
  ClearErrorState();
  ui.texts.clear();
  // Over a 3-D plot the X-Y-Z set-up adds a point set.
  dialogs.Expect("ContourSetup", [](QDialog& d) {
    auto& dlg = static_cast<TContourSetup&>(d);
    EXPECT_TRUE(dlg.State.isOverlay);
    EXPECT_TRUE(dlg.Plot3DPtsRB->isChecked());
    EXPECT_FALSE(dlg.KindBox->isEnabled());
    dlg.reject();
    return dlg.result();
  });
  main->OverlayPlot1Click();
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  EXPECT_TRUE(ui.texts.empty());
  EXPECT_EQ(PlotList.size(), 1u);

  curve->PlotType = ContourPlot;
  main->Plot1Click();
  QAction* overlay = main->Action("OverlayPlot1");
  ASSERT_NE(overlay, nullptr);
  ASSERT_NE(overlay->menu(), nullptr);
  QAction* xy = overlay->menu()->actions().value(0);
  ASSERT_NE(xy, nullptr);
  EXPECT_EQ(xy->text().toStdString(), "Overlay X-Y plot");
  dialogs.Expect("PlotSetup", [](QDialog& d) {
    auto& dlg = static_cast<TPlotSetup&>(d);
    EXPECT_FALSE(dlg.State.isNewPlot);
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Setup Overlay on Plot 1");
    dlg.reject();
    return dlg.result();
  });
  xy->trigger();
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  EXPECT_EQ(PlotList.size(), 1u);  // an overlay's Cancel keeps the plot
}

// Limits proposed from the chosen columns; with Ctrl held a change of
// column keeps the limits shown.
TEST_F(PlotSetupTest, HoldingCtrlKeepsTheLimitsShown) {
  MakeTable("y = x^2\rz = 2*x", {"x", "y", "z"}, 5, [](Integer c, Integer r) { return c * 10 * (r - 1); });
  Run("XYPlot1", [&](TPlotSetup& dlg) {
    SelectY(dlg, 1);  // y: 0..80
    EXPECT_EQ(dlg.MaxYV->text().toStdString(), "80");
    ui.ctrl = true;
    SelectY(dlg, 1, false);
    SelectY(dlg, 2);  // z: 0..120, proposed 0..160
    dlg.ListBoxX->setCurrentRow(1);
    EXPECT_EQ(dlg.MaxYV->text().toStdString(), "80");
    EXPECT_EQ(dlg.MaxXV->text().toStdString(), "4");
    ui.ctrl = false;
    SelectY(dlg, 2, false);
    SelectY(dlg, 2);
    dlg.ListBoxX->setCurrentRow(2);
    EXPECT_EQ(dlg.MaxYV->text().toStdString(), "160");
    EXPECT_EQ(dlg.MaxXV->text().toStdString(), "160");
    dlg.reject();
  });
}

// Rows 1..5 with row 3 missing in both Y columns: one question, and after
// its Yes four points per curve, rows 4 and 5 at 3 and 4.
TEST_F(PlotSetupTest, MissingDataIsAskedAboutOnceAndLeftOut) {
  TTableStore* store = MakeTable("y = x^2\rz = 2*x", {"x", "y", "z"}, 5, [](Integer c, Integer r) {
    return r == 3 ? NotSetValue : Extended(c * r);
  });
  ASSERT_EQ(store->FirstDataLink->Next->Data[2], NotSetValue);
  ui.texts.clear();
  ui.answers.push_back(mrYes);
  dialogs.Inputs.push_back("y, z");
  Run("XYPlot1", [&](TPlotSetup& dlg) {
    SelectY(dlg, 1);
    SelectY(dlg, 2);
    dlg.OKBtnClick();
  });
  ASSERT_EQ(ui.texts.size(), 1u);
  EXPECT_EQ(ui.texts[0].rfind("Missing data in row 3", 0), 0u) << ui.texts[0];
  ASSERT_EQ(PlotList.size(), 1u);
  int curves = 0;
  for (const PlotInfoRec* c = PlotList[0]->PlotWInfo.FirstPlotInfo; c; c = c->next, ++curves) {
    ASSERT_EQ(c->NPts, 4);
    EXPECT_EQ(c->XYData[0], (std::vector<Extended>{0, 1, 3, 4}));
  }
  EXPECT_EQ(curves, 2);
}

// Arrays counted from 0: the run boxes show indices 0..n - 1 and the curve
// reads rows 1..n.
TEST_F(PlotSetupTest, ArraysCountedFromZeroShowIndicesAndReadEveryRow) {
  MakeTable("y = x^2", {"x", "y"}, 5, Square);
  const Integer heldBase = ArrayIndexBase;
  ArrayIndexBase = 0;
  ASSERT_NE(MultipleTableSetup(TableKindArrays, "Arrays", 3, 2), nullptr);
  TTableStore* arrays = TableStores[TableKindArrays];
  for (Integer r = 1; r <= 3; ++r) {
    arrays->SetmyCell(arrays->MultipleTableID, 0, r, r, 1, 1);
    arrays->SetmyCell(arrays->MultipleTableID, 0, 10 * r, r, 2, 1);
  }
  main->SyncTableWindows(TableKindArrays, false);
  Run("XYPlot1", [&](TPlotSetup& dlg) {
    dlg.WhichTableBox->setCurrentIndex(dlg.WhichTableBox->findData(int(TableKindArrays)));
    EXPECT_EQ(dlg.SpinFirst->value(), 0);
    EXPECT_EQ(dlg.SpinLast->value(), 2);
    SelectY(dlg, 1);
    dlg.OKBtnClick();
  });
  ArrayIndexBase = heldBase;
  ASSERT_EQ(PlotList.size(), 1u);
  const PlotInfoRec* curve = PlotList[0]->PlotWInfo.FirstPlotInfo;
  ASSERT_NE(curve, nullptr);
  EXPECT_EQ(curve->FirstRun, 1);
  EXPECT_EQ(curve->LastRun, 3);
  EXPECT_EQ(curve->XYData[1], (std::vector<Extended>{10, 20, 30}));
}

// A bad entry keeps the dialog open with the field selected and makes nothing.
TEST_F(PlotSetupTest, ABadEntryKeepsTheDialogOpenWithTheFieldSelected) {
  MakeTable("y = x^2", {"x", "y"}, 5, Square);
  struct Case {
    const char* name;
    std::function<void(TPlotSetup&)> spoil;
    const char* field;
    const char* message;
  };
  const Case cases[] = {
      {"interval", [](TPlotSetup& d) { d.IntervalVX->setText("-5"); }, "IntervalVX", "Illegal input for X Interval."},
      {"log minimum", [](TPlotSetup& d) {
         d.LogY->setChecked(true);
         d.LogYClick();
         d.MinYV->setText("0");
       }, "MinYV", "Illegal input for Y Minimum."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Run("XYPlot1", [&](TPlotSetup& dlg) {
      dlg.show();
      SelectY(dlg, 1);
      c.spoil(dlg);
      ui.texts.clear();
      dlg.OKBtnClick();
      EXPECT_EQ(dlg.result(), 0);
      ASSERT_FALSE(ui.texts.empty());
      EXPECT_EQ(ui.texts.back(), c.message);
      EXPECT_EQ(dlg.focusWidget() ? dlg.focusWidget()->objectName().toStdString() : "", c.field);
      if (auto* edit = qobject_cast<QLineEdit*>(dlg.focusWidget())) EXPECT_EQ(edit->selectedText(), edit->text());
      EXPECT_EQ(PlotList.size(), 1u);
      EXPECT_EQ(PlotList[0]->PlotWInfo.FirstPlotInfo, nullptr);
      dlg.reject();
    });
    EXPECT_TRUE(PlotList.empty());
  }
}

// "y = x^2" over x = 0..9 plotted with Automatic update; the model becomes
// "y = 2*x^2" and Solve Table: the curve follows, and with the left Y axis
// rescaling itself the axis becomes 0..180 in 9 divisions; a save and a
// reopen keep it all.
TEST_F(PlotSetupTest, ALinkedCurveFollowsSolveTableAndRescalesAndSurvivesSaveAndReopen) {
  TTableStore* store = MakeTable("y = x^2", {"x", "y"}, 10);
  auto solveTable = [&] {
    dialogs.Expect("SolveTableDlg", [](QDialog& d) {
      auto& dlg = static_cast<TSolveTableDlg&>(d);
      dlg.OKBtnClick();
      return dlg.result();
    });
    main->RunMenuCommand("SolveTable1");
    EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  };
  solveTable();
  ASSERT_EQ(store->FirstDataLink->Next->Data[9], 81);
  Run("XYPlot1", [&](TPlotSetup& dlg) {
    SelectY(dlg, 1);
    EXPECT_EQ(dlg.MinYV->text().toStdString(), "0");
    EXPECT_EQ(dlg.MaxYV->text().toStdString(), "90");
    dlg.AutoUpdate->setChecked(true);
    dlg.OKBtnClick();
  });
  ASSERT_EQ(PlotList.size(), 1u);
  PlotInfoRec* curve = PlotList[0]->PlotWInfo.FirstPlotInfo;
  ASSERT_NE(curve, nullptr);
  EXPECT_TRUE(curve->HotWire);
  EXPECT_EQ(curve->MinV[1], 0);
  EXPECT_EQ(curve->MaxV[1], 90);
  EXPECT_EQ(curve->MajorTicks[1], 9);
  ASSERT_EQ(curve->NPts, 10);
  EXPECT_EQ(curve->XYData[1][9], 81);

  PlotWork.PlotWInfo.AutoAxisScaling[2] = true;  // the left Y axis
  PlotForm()->MPRFreshen(1);
  equations->Editor->SetPlainText("y = 2*x^2");
  solveTable();
  curve = PlotList[0]->PlotWInfo.FirstPlotInfo;
  ASSERT_EQ(curve->NPts, 10);
  EXPECT_EQ(curve->XYData[1][9], 162);
  EXPECT_EQ(curve->MinV[1], 0);
  EXPECT_EQ(curve->MaxV[1], 180);
  EXPECT_EQ(curve->MajorTicks[1], 9);
  EXPECT_EQ(curve->Interval[1], 20);

  const std::string file = temp.Path("Square.zov");
  dialogs.FileNames.push_back(QString::fromStdString(file));
  main->SaveAs1Click();
  ASSERT_TRUE(std::filesystem::exists(file));
  main->RunMenuCommand("New1");
  EXPECT_TRUE(PlotList.empty());
  dialogs.FileNames.push_back(QString::fromStdString(file));
  main->RunMenuCommand("OpenButton");
  ASSERT_EQ(PlotList.size(), 1u);
  curve = PlotList[0]->PlotWInfo.FirstPlotInfo;
  ASSERT_NE(curve, nullptr);
  EXPECT_TRUE(curve->HotWire);
  ASSERT_EQ(curve->NPts, 10);
  EXPECT_EQ(curve->XYData[1][9], 162);
  EXPECT_EQ(curve->MaxV[1], 180);
  EXPECT_EQ(curve->MajorTicks[1], 9);
  EXPECT_TRUE(PlotList[0]->PlotWInfo.AutoAxisScaling[2]);
}

}  // namespace
