// The text dialog of the Plot window: new texts in a row with Apply, Cancel
// taking back what it made, markup buttons and the symbol grid, partial
// size codes, several texts at once and the frame a text shows from.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <functional>
#include <string>
#include <vector>

#include "platform/CodePage1252.h"
#include "support/PlotWindowProgram.h"
#include "core/DisplayNames.h"
#include "core/VariableLookup.h"
#include "plots/PlotHotWire.h"
#include "plots/ui/TPlotSetup.h"
#include "plots/ui/TPlotTextDlg.h"

namespace {

// Works the text dialog of a plot the way a user would and checks the text records it leaves
// behind. Each test puts texts into one line plot, then opens the dialog through EditPlotText with
// a callback that fills in fields and ends with a button handler. Expectations inside the callback
// see the plot while the dialog is open; those after it see what OK, Cancel or Delete left. Text 0
// is "Title" unless a test clears the list, and the index -1 asks for a new text.
class PlotTextDlgTest : public PlotWindowProgram {
 protected:
  void SetUp() override {
    PlotWindowProgram::SetUp();
    // A fatal failure in the base only returns from that function, so without this check the lines
    // below would work on a half-built window.
    if (HasFatalFailure()) return;
    plot_ = &AddLinePlot(10);
    AddText("Title", 14);
    ShowPlots();
  }
  // The returned reference stays good while the list grows, because the list holds pointers to the
  // records; erasing the text ends it.
  PlotTextRec& AddText(const char* text, SmallInt size) {
    auto t = std::make_unique<PlotTextRec>();
    t->theText = text;
    // The list size is read before the new text goes in, so "Title" gets top 40 and the next text
    // top 70.
    t->theRect = {100, static_cast<SmallInt>(40 + 30 * plot_->PlotTextList.size()), 999, 999};
    t->SizeNo = size;
    t->FontNo = 1;
    plot_->PlotTextList.push_back(std::move(t));
    return *plot_->PlotTextList.back();
  }
  // Opens the dialog on text index with act answering it.
  Boolean Edit(Integer index, const std::function<void(TPlotTextDlg&)>& act) {
    // The answer has to be registered before EditPlotText opens the dialog. Its return value is
    // the dialog's own result, so act must end with the click that sets it.
    dialogs.Expect("PlotTextDlg", [act](QDialog& d) {
      auto& dlg = static_cast<TPlotTextDlg&>(d);
      act(dlg);
      return dlg.result();
    });
    const Boolean changed = EditPlotText(form_, index);
    EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
    // Cleared so that a test with several Edit calls reports a failure only for the call that had
    // it.
    dialogs.Failures.clear();
    return changed;
  }
  // Returns copies, so a list taken inside a callback does not change with later clicks.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& t : plot_->PlotTextList) texts.emplace_back(t->theText.view());
    return texts;
  }
  static void Type(TPlotTextDlg& dlg, const char* text) { dlg.TextEdit->setText(text); }

  MultiplePlotRec* plot_ = nullptr;
};

using Strings = std::vector<std::string>;

TEST_F(PlotTextDlgTest, ApplyPlacesTextsInARowAndCancelTakesAllOfThemBack) {
  form_->UnselectAll();
  EXPECT_FALSE(Edit(-1, [&](TPlotTextDlg& dlg) {
    EXPECT_EQ(dlg.windowTitle(), "Format Text Item");
    EXPECT_EQ(dlg.TextEdit->text(), "New Text");
    // Delete is offered only for a text that already exists; the markup test sees it shown.
    EXPECT_TRUE(dlg.DeleteBtn->isHidden());
    Type(dlg, "First");
    dlg.ApplyBtnClick();
    Type(dlg, "Second");
    dlg.ApplyBtnClick();
    // Apply leaves the typed text in the plot and puts a fresh "New Text" after it, so two Applies
    // give two texts plus one waiting entry.
    EXPECT_EQ(Texts(), (Strings{"Title", "First", "Second", "New Text"}));
    // Each applied text stands 20 pixels below the one before.
    EXPECT_EQ(plot_->PlotTextList[2]->theRect.Top, plot_->PlotTextList[1]->theRect.Top + 20);
    dlg.CancelBtnClick();
  }));
  EXPECT_EQ(Texts(), (Strings{"Title"}));
  // The records made here are gone after Cancel, so the selection may not point at one of them.
  EXPECT_EQ(PlotWork.FirstSelectedText, nullptr);
}

// A text item keeps every character typed, Applied or OK'd: one the code
// page lacks is held as its escape, never turned into '?'.
TEST_F(PlotTextDlgTest, ATextKeepsCharactersOutsideTheCodePage) {
  EXPECT_TRUE(Edit(-1, [&](TPlotTextDlg& dlg) {
    // The literal is split before the d because d is a hex digit and would otherwise be read as
    // part of the escape.
    dlg.TextEdit->setText(QString::fromUtf8("\xC5\x81\xC3\xB3" "d\xC5\xBA"));
    dlg.ApplyBtnClick();
    dlg.TextEdit->setText(QString::fromUtf8("\xD0\x96"));
    dlg.OKBtnClick();
  }));
  // The first text went in through Apply and the second through OK, so both ways of storing are
  // compared.
  EXPECT_EQ(Texts(), (Strings{"Title", NameFromUtf8("\xC5\x81\xC3\xB3" "d\xC5\xBA"), NameFromUtf8("\xD0\x96")}));
}

TEST_F(PlotTextDlgTest, ApplyTwiceWithoutTypingRestylesTheLastTextAndOkDropsTheEmptyOne) {
  EXPECT_TRUE(Edit(-1, [&](TPlotTextDlg& dlg) {
    Type(dlg, "Heat");
    dlg.ApplyBtnClick();
    dlg.ColorBox->setCurrentIndex(4);
    dlg.SizeV->setText("20");
    // The text box was not touched since the first Apply, so this one gives colour 4 and size 20
    // to "Heat" instead of adding a third text.
    dlg.ApplyBtnClick();
    EXPECT_EQ(Texts(), (Strings{"Title", "Heat", "New Text"}));
    dlg.OKBtnClick();
  }));
  ASSERT_EQ(Texts(), (Strings{"Title", "Heat"}));
  const PlotTextRec& heat = *plot_->PlotTextList[1];
  EXPECT_EQ(heat.ColorNo, 4);
  EXPECT_EQ(heat.SizeNo, 20);
  EXPECT_EQ(heat.MarkIt, 0);
}

TEST_F(PlotTextDlgTest, MarkupButtonsAndTheSymbolGridWriteCodes) {
  AddText("T_1", 14);
  EXPECT_TRUE(Edit(1, [&](TPlotTextDlg& dlg) {
    EXPECT_FALSE(dlg.DeleteBtn->isHidden());
    EXPECT_TRUE(dlg.ApplyBtn->isHidden());
    dlg.BoldButtonClick();
    // Without the C++ escapes this is \bT_1\\b: after the subscript the closing code has an extra
    // backslash, which a plain "Heat" does not get.
    EXPECT_EQ(dlg.TextEdit->text(), "\\bT_1\\\\b");
    // A Greek letter from the grid at the end, picked by a release on its cell.
    dlg.TextEdit->setCursorPosition(dlg.TextEdit->text().size());
    dlg.ShowSymbolGrid(1);
    // A failing ASSERT in here leaves only the callback, not the test.
    ASSERT_FALSE(dlg.Grid1->isHidden());
    const int cell = dlg.Grid1->CellSize();
    const QPoint theta(cell + cell / 2, cell + cell / 2);  // column 1, row 1: cell 8
    // On a release the button itself is Left while the held buttons are already none, as Qt
    // reports it.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(theta), dlg.Grid1->mapToGlobal(QPointF(theta)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(dlg.Grid1, &release);
    EXPECT_TRUE(dlg.Grid1->isHidden());
    EXPECT_EQ(dlg.TextEdit->text(), "\\bT_1\\\\b\\sq\\n");
    dlg.OKBtnClick();
  }));
  EXPECT_EQ(Texts()[1], "\\bT_1\\\\b\\sq\\n");
}

TEST_F(PlotTextDlgTest, AnAccentWithoutASelectionIsRefused) {
  EXPECT_FALSE(Edit(0, [&](TPlotTextDlg& dlg) {
    // Moving the cursor also drops any selection, which is the state the accent must refuse.
    dlg.TextEdit->setCursorPosition(2);
    dlg.ShowSymbolGrid(3);
    dlg.SymbolCellChosen(24);
    EXPECT_EQ(dlg.TextEdit->text(), "Title");
    dlg.CancelBtnClick();
  }));
  ASSERT_FALSE(ui.texts.empty());
  EXPECT_NE(ui.texts.back().find("Please first select the text that is to receive the hat."), std::string::npos);
}

TEST_F(PlotTextDlgTest, AStoredStyleMovesIntoTheMarkupAndCancelRestoresTheText) {
  // The two trailing blanks tell Cancel's result apart from the trimmed text that the dialog
  // shows.
  PlotTextRec& t = AddText("Heat  ", 14);
  EncodeFontStyle(t.StyleNo, true, true, true);
  EXPECT_FALSE(Edit(1, [&](TPlotTextDlg& dlg) {
    // The three style flags become nested codes: opened as \- \i \b and closed in reverse order.
    EXPECT_EQ(dlg.TextEdit->text(), "\\-\\i\\bHeat\\b\\i\\-");
    dlg.ColorBox->setCurrentIndex(7);
    dlg.CancelBtnClick();
  }));
  EXPECT_EQ(Texts()[1], "Heat  ");
  EXPECT_NE(plot_->PlotTextList[1]->StyleNo, 0);
  EXPECT_EQ(plot_->PlotTextList[1]->ColorNo, 0);

  // OK without any typing still counts as a change, since the style moves from StyleNo into the
  // text.
  EXPECT_TRUE(Edit(1, [&](TPlotTextDlg& dlg) { dlg.OKBtnClick(); }));
  EXPECT_EQ(Texts()[1], "\\-\\i\\bHeat\\b\\i\\-");
  EXPECT_EQ(plot_->PlotTextList[1]->StyleNo, 0);
}

TEST_F(PlotTextDlgTest, SizeOnPartOfTheTextWritesTwoDigitCodesAndSizesStopAt99) {
  AddText("Temp", 14);
  EXPECT_TRUE(Edit(1, [&](TPlotTextDlg& dlg) {
    // Start 2, length 2: the selection is "mp".
    dlg.TextEdit->setSelection(2, 2);
    dlg.SizeV->setText("8");
    dlg.SizeVChange();
    // 8 is padded to \fs08, and the text's own size 14 is written after the selection so that what
    // follows keeps it.
    EXPECT_EQ(dlg.TextEdit->text(), "Te\\fs08mp\\fs14");
    EXPECT_EQ(dlg.SizeV->text(), "14");
    // 100 would be written "10": no code, and OK keeps the dialog open.
    dlg.TextEdit->setSelection(0, 2);
    dlg.SizeV->setText("100");
    dlg.SizeVExit();
    EXPECT_EQ(dlg.TextEdit->text(), "Te\\fs08mp\\fs14");
    dlg.OKBtnClick();
    EXPECT_TRUE(dlg.HasError);
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    // With a valid size OK closes and sets the size of the whole text; the codes inside it stay.
    dlg.SizeV->setText("18");
    dlg.OKBtnClick();
  }));
  EXPECT_EQ(Texts()[1], "Te\\fs08mp\\fs14");
  EXPECT_EQ(plot_->PlotTextList[1]->SizeNo, 18);
}

TEST_F(PlotTextDlgTest, IncSizeGrowsEverySelectedText) {
  plot_->PlotTextList.clear();
  for (SmallInt size : {10, 12, 14}) AddText("t", size).Selected = true;
  AddText("not selected", 20);
  EXPECT_TRUE(Edit(0, [&](TPlotTextDlg& dlg) {
    EXPECT_EQ(dlg.windowTitle(), "Format Selected Text Items");
    // With several texts the size box holds an amount to add, not a size.
    EXPECT_EQ(dlg.SizeLabel->text(), "Inc Size");
    EXPECT_TRUE(dlg.TextGroup->isHidden());
    EXPECT_TRUE(dlg.PointGroup->isHidden());
    dlg.SizeUpDown->setValue(2);
    EXPECT_EQ(dlg.SizeV->text(), "2");
    dlg.ColorBox->setCurrentIndex(3);
    dlg.OKBtnClick();
  }));
  std::vector<SmallInt> sizes, colours;
  for (const auto& t : plot_->PlotTextList) {
    sizes.push_back(t->SizeNo);
    colours.push_back(t->ColorNo);
  }
  // 10, 12 and 14 each grow by 2; the unselected 20 keeps its size and colour.
  EXPECT_EQ(sizes, (std::vector<SmallInt>{12, 14, 16, 20}));
  EXPECT_EQ(colours, (std::vector<SmallInt>{3, 3, 3, 0}));
}

TEST_F(PlotTextDlgTest, TheFrameATextShowsFromOnAnAnimatedPlot) {
  PlotWork.PlotWInfo.Animate = 1;
  const struct {
    int frame, relation;  // 0 " =", 1 ">="
    SmallInt stored;
  } cases[] = {{3, 1, -3}, {3, 0, 3}, {0, 0, 0}};
  // The sign carries the relation: 3 with ">=" is stored as -3, with " =" as 3. Zero has no sign,
  // so there both relations are stored alike.
  for (const auto& c : cases) {
    EXPECT_TRUE(Edit(0, [&](TPlotTextDlg& dlg) {
      EXPECT_TRUE(dlg.FrameGroup->isVisibleTo(&dlg));
      dlg.SpinFrame->setValue(c.frame);
      dlg.EqualGreaterCB->setCurrentIndex(c.relation);
      dlg.OKBtnClick();
    }));
    EXPECT_EQ(plot_->PlotTextList[0]->AnimateOrder, c.stored) << c.frame << "/" << c.relation;
  }
  // Frame 0 with " =" reads ">=" again.
  Edit(0, [&](TPlotTextDlg& dlg) {
    EXPECT_EQ(dlg.EqualGreaterCB->currentText(), ">=");
    dlg.CancelBtnClick();
  });
}

TEST_F(PlotTextDlgTest, LinkToAPointAndInclinedTexts) {
  AddText("a\\mb", 12);
  EXPECT_TRUE(Edit(1, [&](TPlotTextDlg& dlg) {
    // A text with markup cannot be inclined.
    EXPECT_FALSE(dlg.AngleRB->isEnabled());
    dlg.PlotListBox->setCurrentIndex(1);
    EXPECT_TRUE(dlg.SpinIndex->isEnabled());
    // The limit follows the chosen curve, so a point that does not exist cannot be picked.
    EXPECT_EQ(dlg.SpinIndex->maximum(), 2);  // the curve's points
    dlg.SpinIndex->setValue(2);
    dlg.OKBtnClick();
  }));
  const PlotTextRec& t = *plot_->PlotTextList[1];
  EXPECT_EQ(t.PointNo, 2);
  EXPECT_EQ(t.LegendPlotNo, -1);

  plot_->PlotTextList[0]->Orientation = Inclined;
  plot_->PlotTextList[0]->theText = "Title";
  EXPECT_TRUE(Edit(0, [&](TPlotTextDlg& dlg) {
    EXPECT_TRUE(dlg.AngleRB->isChecked());
    dlg.OrientationEdit->setValue(30);
    Type(dlg, "Ti");
    dlg.OKBtnClick();
  }));
  EXPECT_EQ(plot_->PlotTextList[0]->Angle, 30);
  EXPECT_EQ(plot_->PlotTextList[0]->Orientation, Inclined);
}

TEST_F(PlotTextDlgTest, AnIntegralTextNamesTheCurveAndMultipliesItsUnits) {
  PlotInfoRec& curve = *plot_->PlotWInfo.FirstPlotInfo;
  curve.AxisUnits[0] = "[kJ/kg]";
  curve.AxisUnits[1] = "m";
  EXPECT_TRUE(Edit(-1, [&](TPlotTextDlg& dlg) {
    // setChecked sends no clicked signal, so the click handler is called by hand.
    dlg.IntegralRB->setChecked(true);
    dlg.IntegralRBClick();
    EXPECT_FALSE(dlg.TextEdit->isEnabled());
    EXPECT_FALSE(dlg.SubscriptB->isEnabled());
    dlg.ShowVarNameCB->setChecked(true);
    dlg.ShowVarUnitsCB->setChecked(true);
    dlg.OKBtnClick();
  }));
  const PlotTextRec& t = *plot_->PlotTextList.back();
  EXPECT_EQ(t.VarNo, -1);
  // Unit 1 comes first and unit 0 after it; the brackets of "[kJ/kg]" are taken off and the
  // compound unit gets parentheses. The value comes from CurveIntegralText, so its number format
  // is not repeated here.
  EXPECT_EQ(std::string(t.theText.view()),
            "\\s\xF2\\n y\\n d(x) = " + CurveIntegralText(curve) + " [m-(kJ/kg)]");
}

TEST_F(PlotTextDlgTest, AVariableTextListsTheModelsVariablesInAlphabeticalOrder) {
  // Entered out of order, so the sorted list cannot come from the order of the equations.
  equations->Editor->SetPlainText("zeta = 2\nAlpha = 3\nb = 4");
  main->RunMenuCommand("ChecKFormat1");
  EXPECT_TRUE(Edit(0, [&](TPlotTextDlg& dlg) {
    dlg.ZOVVarRB->setChecked(true);
    dlg.ZOVVarRBClick();
    ASSERT_EQ(dlg.VariableBox->count(), 3);
    EXPECT_EQ(dlg.VariableBox->itemText(0), "Alpha");
    EXPECT_EQ(dlg.VariableBox->itemText(2), "zeta");
    // No variable shown yet: the first, with name and units.
    EXPECT_EQ(dlg.VariableBox->currentIndex(), 0);
    EXPECT_TRUE(dlg.ShowVarNameCB->isChecked());
    EXPECT_FALSE(dlg.AutoUpdateCB->isChecked());
    dlg.VariableBox->setCurrentIndex(2);
    dlg.ShowVarUnitsCB->setChecked(false);
    dlg.OKBtnClick();
  }));
  const PlotTextRec& t = *plot_->PlotTextList[0];
  // The text holds only a placeholder; VarNo says which variable it shows.
  EXPECT_EQ(std::string(t.theText.view()), "~");
  EXPECT_EQ(t.VarNo, FindVariable("zeta"));
  EXPECT_TRUE(t.ShowVarName);
  EXPECT_FALSE(t.ShowVarUnits);
}

TEST_F(PlotTextDlgTest, DeleteRemovesTheText) {
  AddText("gone", 12).Selected = true;
  EXPECT_TRUE(Edit(1, [&](TPlotTextDlg& dlg) { dlg.DeleteBtnClick(); }));
  EXPECT_EQ(Texts(), (Strings{"Title"}));
  // Deleting frees a record that was selected, so neither selection pointer may keep its address.
  EXPECT_EQ(PlotWork.FirstSelectedText, nullptr);
  EXPECT_EQ(PlotWork.SelectedText, nullptr);
}

}  // namespace
