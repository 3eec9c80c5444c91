// The diagram's text item dialog in the running program: new items, names,
// Apply, Cancel, inputs with sliders and string lists, symbols.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTextEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <filesystem>

#include "support/DiagramWindowFixture.h"
#include "diagram/ui/DiagramControls.h"
#include "support/TempFolder.h"
#include "core/StringPool.h"
#include "core/VariableLookup.h"
#include "diagram/records/DiagramUndo.h"
#include "diagram/ui/ControlDialogs.h"
#include "diagram/ui/DiagramItemDialogs.h"
#include "diagram/ui/DiagramPaintControls.h"
#include "diagram/ui/DiagramPainter.h"
#include "diagram/ui/SymbolGridPanel.h"
#include "diagram/ui/TextItemDialog.h"

namespace {

// Scripts the text item dialog of the Diagram window and checks the records it leaves in
// DiagramLists. A script is queued under the dialog's name before anything opens that dialog; it
// then sets the fields, presses the buttons and returns the dialog's result. Edit does both steps
// for the text dialog, while tests that need several dialogs or a tool button queue with
// ExpectText and open it themselves. One test holds windows on a real display for pictures, and
// the last ones check that new items are placed where they cover nothing.
class DiagramTextDialogTest : public OpenDiagramTest {
 protected:
  // Whatever the scripts recorded in Failures fails the test here, so the tests need not look at
  // it themselves. It is read before the base class takes the window down.
  void TearDown() override {
    EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
    OpenDiagramTest::TearDown();
  }
  // FindVariable gets only a name, so the main block is made current first. The result indexes
  // MainBlock->Variable; the tests take 0 to mean that there is no such variable.
  static Integer Var(const char* name) {
    CurrentBlock = MainBlock;
    return FindVariable(name);
  }
  // Equations are separated by \r. The command makes the variables known without solving, so a
  // variable may still have no computed value afterwards.
  void Compile(const char* text) {
    equations->Editor->SetPlainText(text);
    main->RunMenuCommand("ChecKFormat1");
  }
  // at() throws on a bad index instead of reading past the end of the list.
  DiagramTextRec& Item(std::size_t i) { return *DiagramLists.TextList.at(i); }
  // Runs the dialog on item with act scripting it.
  bool Edit(DiagramTextRec* item, std::function<int(TDiagTextDlg&)> act) {
    // Must come first: the next call runs the dialog to its end before it returns. A null item
    // asks for a new one, and the result is true after OK and false after Cancel.
    ExpectText(act);
    return EditDiagramTextItem(*diagramForm, item);
  }
  // act is copied into the queued function because it runs later, when the caller's own may be
  // gone. The cast relies on the name DiagTextDlg belonging to a TDiagTextDlg.
  void ExpectText(std::function<int(TDiagTextDlg&)> act) {
    dialogs.Expect("DiagTextDlg", [act](QDialog& d) { return act(static_cast<TDiagTextDlg&>(d)); });
  }
};

TEST_F(DiagramTextDialogTest, ANewItemTakesTheDefaultsItsTextCodesAndItsName) {
  ASSERT_TRUE(Edit(nullptr, [](TDiagTextDlg& d) {
    EXPECT_EQ(d.windowTitle(), "Add Diagram Text Item");
    EXPECT_EQ(d.LeftEdit->text(), "25");
    EXPECT_EQ(d.TopEdit->text(), "50");
    EXPECT_EQ(d.SizeV->text(), "12");
    EXPECT_TRUE(d.OpaqueBox->isChecked());
    EXPECT_TRUE(d.TextRB->isChecked());
    EXPECT_EQ(d.Apply->text(), "New");
    d.TextEdit->setText("v_DOT and w_DOT");
    d.NameEdit->setText("PUMP[3]");
    d.OKBtnClick();
    return d.result();
  }));
  ASSERT_EQ(DiagramLists.TextList.size(), 1u);
  const DiagramTextRec& t = Item(0);
  EXPECT_EQ(t.theRect.Left, 25);
  EXPECT_EQ(t.theRect.Top, 50);
  EXPECT_EQ(t.SizeNo, 12);
  EXPECT_EQ(t.TextColor, TColor(0));
  EXPECT_EQ(t.FillColor, TColor(0xFFFFFF));
  EXPECT_FALSE(t.Hidden);
  // Only the first _DOT turns into the text code for a dot; the second stays as it was typed.
  EXPECT_EQ(t.theText.str(), "v\\. and w_DOT");
  // The index moves behind the property: PUMP[3] gives PUMP.left[3], PUMP.hide[3] and
  // PUMP.text$[3], and the item keeps the numbers of these variables.
  ASSERT_GT(Var("PUMP.left[3]"), 0);
  EXPECT_EQ(t.VarNo_Left, Var("PUMP.left[3]"));
  EXPECT_EQ(t.HideVarNo, Var("PUMP.hide[3]"));
  EXPECT_EQ(t.VarNo, Var("PUMP.text$[3]"));
  EXPECT_TRUE(HasBackup(DiagramBackup));  // OK can be undone

  // Reopened, the name comes back; refused names keep the dialog open and
  // make nothing.
  int refusals = 0;
  ASSERT_FALSE(Edit(&Item(0), [&refusals](TDiagTextDlg& d) {
    EXPECT_EQ(d.windowTitle(), "Modify Diagram Text Item");
    EXPECT_EQ(d.NameEdit->text(), "PUMP[3]");
    // A closing bracket without its opening one, a dot, and a space. A refusal counts when the
    // dialog has no result yet and the name is selected for retyping.
    for (const char* bad : {"PUMP3]", "A.B", "two words"}) {
      d.NameEdit->setText(bad);
      d.OKBtnClick();
      if (d.result() == 0 && d.NameEdit->hasSelectedText()) ++refusals;
    }
    d.CancelBtnClick();
    return int(QDialog::Rejected);
  }));
  EXPECT_EQ(refusals, 3);
  // Refused names must not leave variables behind, not even under the part of the name that would
  // have been valid.
  EXPECT_EQ(Var("PUMP3.left"), 0);
  EXPECT_EQ(Var("A.left"), 0);
  EXPECT_EQ(Var("A.B.left"), 0);
  EXPECT_FALSE(HasBackup(DiagramBackup));  // Cancel leaves nothing to undo
}

TEST_F(DiagramTextDialogTest, ApplyPlacesItems25PixelsApartAndOKDropsThePendingOne) {
  ASSERT_TRUE(Edit(nullptr, [](TDiagTextDlg& d) {
    d.TextEdit->setText("first");
    d.ApplyClick();
    EXPECT_EQ(d.TextEdit->text(), "new text");
    d.TextEdit->setText("second");
    d.ApplyClick();
    // The second Apply has already started a third item that nobody has edited. OK must drop it,
    // so two items remain.
    d.OKBtnClick();
    return d.result();
  }));
  ASSERT_EQ(DiagramLists.TextList.size(), 2u);
  EXPECT_EQ(Item(0).theText.str(), "first");
  EXPECT_EQ(Item(1).theText.str(), "second");
  EXPECT_EQ(Item(0).theRect.Top, 50);
  // The first item is at the default top of 50, and the next is offered 25 lower at the same left.
  EXPECT_EQ(Item(1).theRect.Top, 75);
  EXPECT_EQ(Item(1).theRect.Left, 25);
  EXPECT_FALSE(Item(0).Hidden || Item(1).Hidden);
}

// The tool bar over the offered place: new items, a text and an output,
// are placed in sight and clear of it as they show; a place typed in the
// dialog is kept.
TEST_F(DiagramTextDialogTest, NewItemsArePlacedClearOfTheToolBar) {
  Compile("T_out = 21.5");
  const Integer tOut = Var("T_out");
  ASSERT_GT(tOut, 0);
  QWidget* bar = diagramForm->ToolBar();
  // Puts the bar's corner at 15, 40, so that it lies over 25, 50, the place offered to a new item.
  bar->move(15, 40);
  ASSERT_TRUE(Edit(nullptr, [tOut](TDiagTextDlg& d) {
    d.TextEdit->setText("Outlet of the pump");
    d.ApplyClick();
    d.OutputRB->click();
    // The rows carry the variable's number as user data, so the row is found by number and does
    // not depend on the order or wording of the list.
    for (int i = 0; i < d.ListBox1->count(); ++i)
      if (d.ListBox1->item(i)->data(Qt::UserRole).toInt() == tOut) d.ListBox1->setCurrentRow(i);
    // Choosing a row in code is not a click, so the click's handler is called by hand.
    d.ListClick();
    d.OKBtnClick();
    return d.result();
  }));
  ASSERT_EQ(DiagramLists.TextList.size(), 2u);
  EXPECT_EQ(Item(1).TextType, outputvar);
  const QRect view = diagramForm->View()->viewport()->rect();
  for (std::size_t i = 0; i < 2; ++i) {
    const QRect shown = TextItemBounds(Item(i), diagramForm->PaintContext());
    // The width is checked because an empty rectangle intersects nothing and would pass the next
    // check without proving anything.
    EXPECT_GT(shown.width(), 40) << i;
    EXPECT_FALSE(shown.intersects(bar->geometry())) << i << ": " << shown.x() << "," << shown.y();
    EXPECT_TRUE(view.contains(shown)) << i << ": " << shown.x() << "," << shown.y();
  }

  ASSERT_TRUE(Edit(nullptr, [](TDiagTextDlg& d) {
    d.TextEdit->setText("under the bar");
    // 30, 60 is also right of and below the bar's corner, but a typed place is taken as it is.
    d.LeftEdit->setText("30");
    d.TopEdit->setText("60");
    d.OKBtnClick();
    return d.result();
  }));
  EXPECT_EQ(Item(2).theRect.Left, 30);
  EXPECT_EQ(Item(2).theRect.Top, 60);
}

TEST_F(DiagramTextDialogTest, CancelPutsEveryItemBackAndKeepsItemsInsideTheWindow) {
  ASSERT_TRUE(Edit(nullptr, [](TDiagTextDlg& d) {
    d.TextEdit->setText("kept");
    d.OKBtnClick();
    return d.result();
  }));
  ASSERT_EQ(DiagramLists.TextList.size(), 1u);
  DiagramTextRec* kept = &Item(0);
  // 100 wide, with 30 pixels outside the window. The dialog's opening is expected to bring it back
  // in, and the Cancel below does not undo that.
  kept->theRect = SmallRect{-30, 60, 70, 80};  // dragged off the left edge
  ASSERT_FALSE(Edit(kept, [](TDiagTextDlg& d) {
    d.FrameBox->setChecked(true);  // acts at once
    d.OpaqueBox->setChecked(false);
    d.SizeV->setText("30");
    d.TextEdit->setText("changed");
    return int(QDialog::Rejected);
  }));
  ASSERT_EQ(DiagramLists.TextList.size(), 1u);
  // The record must be the same object, not a copy put in its place, or pointers to it held
  // elsewhere would dangle after a Cancel.
  EXPECT_EQ(&Item(0), kept);
  EXPECT_FALSE(kept->Box);
  EXPECT_TRUE(kept->Opaque);
  EXPECT_EQ(kept->theText.str(), "kept");
  // Moved right by 35 as a whole: -30 becomes 5 and 70 becomes 105, so the width of 100 is kept.
  EXPECT_EQ(kept->theRect, (SmallRect{5, 60, 105, 80}));

  // New items applied before a Cancel go again.
  ASSERT_FALSE(Edit(nullptr, [](TDiagTextDlg& d) {
    d.TextEdit->setText("applied");
    d.ApplyClick();
    return int(QDialog::Rejected);
  }));
  // Apply had already put its item in the list; Cancel takes it out again and leaves the older one
  // alone.
  ASSERT_EQ(DiagramLists.TextList.size(), 1u);
  EXPECT_EQ(&Item(0), kept);
  EXPECT_FALSE(HasBackup(DiagramBackup));
}

TEST_F(DiagramTextDialogTest, PositionsBeyond16BitsAreRefusedNotWrapped) {
  ASSERT_TRUE(Edit(nullptr, [](TDiagTextDlg& d) {
    d.TextEdit->setText("far");
    // 65546 is 65536 + 10. Cut to 16 bits it would become 10, a believable position, so a wrap
    // would go unnoticed.
    d.LeftEdit->setText("65546");
    d.OKBtnClick();
    // A result of 0 means that the dialog is still open; the field at fault is marked for
    // retyping.
    EXPECT_EQ(d.result(), 0);
    EXPECT_TRUE(d.LeftEdit->hasFocus() || d.LeftEdit->hasSelectedText());
    d.LeftEdit->setText("300");
    d.OKBtnClick();
    return d.result();
  }));
  EXPECT_EQ(Item(0).theRect.Left, 300);
}

TEST_F(DiagramTextDialogTest, AnInputSliderTakesItsBoundsAndRefusesInfinity) {
  Compile("y = 2*a\ra = 3");
  const Integer a = Var("a");
  ASSERT_GT(a, 0);
  ASSERT_TRUE(Edit(nullptr, [a](TDiagTextDlg& d) {
    d.InputRB->click();
    for (int i = 0; i < d.ListBox1->count(); ++i)
      if (d.ListBox1->item(i)->data(Qt::UserRole).toInt() == a) d.ListBox1->setCurrentRow(i);
    d.ListClick();
    EXPECT_FALSE(d.SliderCB->isHidden());
    d.SliderCB->setChecked(true);
    EXPECT_FALSE(d.SliderBox->isHidden());
    // An unbounded variable shows its limits as words. A slider needs two finite ends, so both
    // fields have to be replaced before OK is accepted.
    EXPECT_EQ(d.MinEdit->text(), "-infinity");
    d.MinEdit->setText("-5");
    d.OKBtnClick();  // "infinity" still in Maximum
    EXPECT_EQ(d.result(), 0);
    d.MaxEdit->setText("10");
    d.OKBtnClick();
    return d.result();
  }));
  const DiagramTextRec& input = Item(0);
  EXPECT_EQ(input.TextType, inputvar);
  EXPECT_EQ(input.VarNo, a);
  EXPECT_TRUE(input.HasSlider);
  // The limits typed in the dialog are stored on the variable itself, not just on the item.
  EXPECT_DOUBLE_EQ(double(MainBlock->Variable[a]->Lower), -5.0);
  EXPECT_DOUBLE_EQ(double(MainBlock->Variable[a]->Upper), 10.0);
  EXPECT_EQ(MainBlock->Variable[a]->LowerVarNo, 0);
}

// A slider on a variable compiled but not solved gives it the value where
// its guess lies; the item shows that number, not the not-computed mark.
TEST_F(DiagramTextDialogTest, ANewSliderShowsTheValueItSets) {
  Compile("y = 2*a");
  const Integer a = Var("a");
  ASSERT_GT(a, 0);
  ASSERT_TRUE(Edit(nullptr, [a](TDiagTextDlg& d) {
    d.InputRB->click();
    for (int i = 0; i < d.ListBox1->count(); ++i)
      if (d.ListBox1->item(i)->data(Qt::UserRole).toInt() == a) d.ListBox1->setCurrentRow(i);
    d.ListClick();
    d.SliderCB->setChecked(true);
    d.MinEdit->setText("0");
    d.MaxEdit->setText("10");
    d.OKBtnClick();
    return d.result();
  }));
  const DiagramTextRec& input = Item(0);
  ASSERT_TRUE(input.HasSlider);
  // The value 1 is a tenth of the way from 0 to 10, and -80 is a tenth of the way from -100 to
  // 100.
  EXPECT_EQ(input.SliderPosition, -80);
  EXPECT_EQ(input.theText.str(), "1");
  EXPECT_EQ(double(MainBlock->Variable[a]->Value), 1.0);
}

TEST_F(DiagramTextDialogTest, ANewStringVariableGetsDollarAndItsAllowedStrings) {
  Compile("y = 2*a\ra = 3");
  // Answers the question for the new variable's name, which ListClick asks while the dialog runs,
  // so it has to be waiting beforehand.
  dialogs.Inputs = {"Colour"};
  ExpectText([](TDiagTextDlg& d) {
    d.InputRB->click();
    d.ListBox1->setCurrentRow(d.ListBox1->count() - 1);  // "*** New String Variable ***"
    d.ListClick();
    EXPECT_EQ(d.ListBox1->currentItem()->text(), "Colour$");
    EXPECT_EQ(d.ShowUnitsB->text(), "Use string list");
    d.OKBtnClick();  // a new list asks for its strings
    return d.result();
  });
  // The second dialog opens from inside the first one's OK. Both are therefore queued before
  // EditDiagramTextItem is called, which is why Edit is not used here.
  dialogs.Expect("GetDiagramStrings", [](QDialog& d) {
    d.findChild<QPlainTextEdit*>("theChoices")->setPlainText("'red'\n\ngreen");
    return int(QDialog::Accepted);
  });
  ASSERT_TRUE(EditDiagramTextItem(*diagramForm, nullptr));
  const Integer colour = Var("Colour$");
  ASSERT_GT(colour, 0);
  const DiagramTextRec& input = Item(0);
  EXPECT_EQ(input.VarNo, colour);
  ASSERT_TRUE(input.DropDown);
  // The quotes around red are taken off and the blank line is dropped, so two strings remain.
  EXPECT_EQ(input.DropDown->Items, (std::vector<std::string>{"red", "green"}));
  // A string variable's value is a number that leads to the text in the string pool. The first
  // string of the list becomes the value.
  EXPECT_EQ(PooledString(Integer(MainBlock->Variable[colour]->Value)), "red");

  // The same name again is already in use; nothing is bound.
  dialogs.Inputs = {"Colour"};
  ASSERT_FALSE(Edit(nullptr, [](TDiagTextDlg& d) {
    d.InputRB->click();
    d.ListBox1->setCurrentRow(d.ListBox1->count() - 1);
    d.ListClick();
    // The refused name leaves the item without a variable, rather than bound to the existing
    // Colour$.
    EXPECT_EQ(d.DiagramTextPtr->VarNo, 0);
    return int(QDialog::Rejected);
  }));
  EXPECT_TRUE(Shown("Variable Colour$ is already in use"));
}

TEST_F(DiagramTextDialogTest, WithoutVariablesInputAsksForANewStringVariableAtOnce) {
  dialogs.Inputs = {"Name"};
  ASSERT_FALSE(Edit(nullptr, [](TDiagTextDlg& d) {
    EXPECT_FALSE(d.OutputRB->isEnabled());
    EXPECT_TRUE(d.InputRB->isEnabled());
    // Nothing has been compiled, so there is no variable to choose. The click itself asks for the
    // name, without a row being picked first.
    d.InputRB->click();
    EXPECT_EQ(d.ListBox1->currentItem()->text(), "Name$");
    EXPECT_GT(d.DiagramTextPtr->VarNo, 0);
    return int(QDialog::Rejected);
  }));
  // Cancel removes the item but not the variable that was made for it.
  EXPECT_GT(Var("Name$"), 0);
  EXPECT_TRUE(DiagramLists.TextList.empty());
}

TEST_F(DiagramTextDialogTest, FormattedTextBecomesAnObjectOfTheWindow) {
  ASSERT_TRUE(Edit(nullptr, [](TDiagTextDlg& d) {
    EXPECT_TRUE(d.FormattedTextRB->isEnabled());
    d.FormattedTextRB->click();
    EXPECT_FALSE(d.aRichEdit->isHidden());
    EXPECT_TRUE(d.TextEdit->isHidden());
    d.aRichEdit->setPlainText("Pump power #W_pump");
    d.OKBtnClick();
    return d.result();
  }));
  // The dialog began with an ordinary text item. Choosing formatted text puts the result in
  // ObjectList instead, and the text list must end up empty.
  EXPECT_TRUE(DiagramLists.TextList.empty());  // the placeholder item went
  ASSERT_EQ(DiagramLists.ObjectList.size(), 1u);
  const PlotObjectRec& o = *DiagramLists.ObjectList[0];
  EXPECT_EQ(o.ObjectType, PRTF);
  EXPECT_EQ(o.WindowNo, 0);
  EXPECT_EQ(o.theRect.Left, 10);
  EXPECT_EQ(o.theRect.Top, 20);
  // Searched for the words instead of compared as a whole, so the test does not depend on what
  // else is stored around them.
  EXPECT_NE(o.RichText.find("Pump power"), std::string::npos);
}

TEST_F(DiagramTextDialogTest, SeveralSelectedItemsTakeOnlyWhatChanged) {
  for (const char* text : {"one", "two", "three"})
    ASSERT_TRUE(Edit(nullptr, [text](TDiagTextDlg& d) {
      d.TextEdit->setText(text);
      d.OKBtnClick();
      return d.result();
    }));
  ASSERT_EQ(DiagramLists.TextList.size(), 3u);
  // Gives the second item a size different from the first one's 12. If the dialog wrote back its
  // size field untouched, this 20 would be lost.
  Item(1).SizeNo = 20;
  Item(0).Selected = Item(1).Selected = true;
  ASSERT_TRUE(Edit(&Item(0), [](TDiagTextDlg& d) {
    EXPECT_TRUE(d.MultiSelected);
    EXPECT_EQ(d.windowTitle(), "Change Selected Diagram Text Items");
    EXPECT_TRUE(d.TextEdit->isHidden());
    d.FrameBox->setChecked(true);
    d.BoldBox->setChecked(true);
    d.OKBtnClick();
    return d.result();
  }));
  EXPECT_TRUE(Item(0).Box && Item(1).Box);
  // The lowest bit of StyleNo is the one that the Bold box sets.
  EXPECT_EQ(Item(0).StyleNo & 1, 1);
  EXPECT_EQ(Item(1).StyleNo & 1, 1);
  EXPECT_EQ(Item(1).SizeNo, 20);  // the size was not changed: each keeps its own
  EXPECT_FALSE(Item(2).Box);
  // OK also clears the selection, so the next edit does not change both items again by accident.
  EXPECT_FALSE(Item(0).Selected || Item(1).Selected);
}

TEST_F(DiagramTextDialogTest, SymbolsAndScriptsGoInAtTheCaret) {
  ASSERT_TRUE(Edit(nullptr, [](TDiagTextDlg& d) {
    d.TextEdit->setText("x");
    d.TextEdit->setCursorPosition(1);
    d.SymbolRelease(1, 1);
    // The letter's code is four characters long, so the caret goes from 1 to 5 and stands behind
    // it.
    EXPECT_EQ(d.TextEdit->text(), "x\\sa\\");
    EXPECT_EQ(d.TextEdit->cursorPosition(), 5);
    d.TextEdit->setSelection(0, 1);
    d.SubscriptB->click();
    EXPECT_EQ(d.TextEdit->text(), "\\dx\\\\sa\\");
    d.SymbolRelease(3, 0);  // released outside the grid
    EXPECT_TRUE(d.Grid1->isHidden());
    // Pressing the Greek button shows the grid; releasing over its first cell
    // inserts that letter.
    d.TextEdit->setCursorPosition(0);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), d.Symbol1B->mapToGlobal(QPointF(3, 3)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(d.Symbol1B, &press);
    EXPECT_FALSE(d.Grid1->isHidden());
    // Half a cell in from the corner both ways is the middle of the first cell, given as a point
    // on the screen.
    const QPointF cell = d.Grid1->mapToGlobal(QPointF(d.Grid1->CellSize() / 2, d.Grid1->CellSize() / 2));
    // The release is sent to the button, since Qt keeps sending the mouse to the widget that was
    // pressed. The cell's place is therefore turned back into the button's coordinates.
    QMouseEvent release(QEvent::MouseButtonRelease, d.Symbol1B->mapFromGlobal(cell), cell, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(d.Symbol1B, &release);
    EXPECT_TRUE(d.Grid1->isHidden());
    EXPECT_TRUE(d.TextEdit->text().startsWith("\\sa\\")) << d.TextEdit->text().toStdString();
    // The letter just put in front would spoil the final comparison, so the earlier text is
    // restored before OK.
    d.TextEdit->setText("\\dx\\\\sa\\");
    d.OKBtnClick();
    return d.result();
  }));
  EXPECT_EQ(Item(0).theText.str(), "\\dx\\\\sa\\");
}

}  // namespace

namespace {

// Waits (events running) until the file shot appears, at most 20 s: a
// script takes a picture of the screen meanwhile.
void HoldForShot(const std::string& dir, const char* phase) {
  // The phase file tells the script that the windows are up, and it answers with a file named
  // shot- and the same phase. When the time runs out the test goes on without failing.
  WriteFileText(dir + "/phase-" + phase, "");
  QElapsedTimer t;
  t.start();
  // The events have to keep running while waiting, or the windows would not be painted for the
  // picture.
  while (t.elapsed() < 20000 && !std::filesystem::exists(dir + "/shot-" + phase))
    QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The text dialog and a hot area's child window shown on a real display
// (ZOV_DIALOG_SHOT_DIR names the folder of the handshake files); skipped
// otherwise.
TEST_F(DiagramTextDialogTest, ShownOnADisplay) {
  const char* dir = getenv("ZOV_DIALOG_SHOT_DIR");
  if (dir == nullptr) GTEST_SKIP() << "no display asked for";
  Compile("P = 2*T_in\rT_in = 300\rFluid$ = 'Water'");
  diagramForm->SubWindow()->resize(900, 640);
  diagramForm->ToolBar()->move(780, 15);
  // The list owns the new record. The returned pointer stays good when more texts are added,
  // because a growing list moves its owning pointers and not the records.
  auto text = [](const char* s, DiagTextType type, Integer var, Integer left, Integer top, Integer window) {
    auto t = std::make_unique<DiagramTextRec>();
    t->TextType = type;
    t->theText = std::string(s);
    t->VarNo = SmallInt(var);
    t->theRect = SmallRect{SmallInt(left), SmallInt(top), 9999, 9999};
    t->SizeNo = 12;
    t->Opaque = true;
    t->ShowVar = t->WithUnits = true;
    t->WindowNo = SmallInt(window);
    DiagramLists.TextList.push_back(std::move(t));
    return DiagramLists.TextList.back().get();
  };
  text("Pumping station", justtext, 0, 25, 20, 0);
  DiagramTextRec* input = text("300", inputvar, Var("T_in"), 25, 60, 0);
  text("600", outputvar, Var("P"), 25, 100, 0);
  auto area = std::make_unique<HotAreaRec>();
  area->Name = std::string("PUMP");
  area->theRect = SmallRect{300, 60, 460, 160};
  area->WindowNo = 1;
  DiagramLists.HotAreaList.push_back(std::move(area));
  auto box = std::make_unique<PlotObjectRec>();
  box->ObjectType = PBox;
  // The box has the same rectangle as the hot area, so the area's place can be seen in the
  // picture.
  box->theRect = SmallRect{300, 60, 460, 160};
  box->LineNo = 1;
  box->FillColor = 0xF0D0A0;
  box->FillStyleNo = 1;
  DiagramLists.ObjectList.push_back(std::move(box));
  for (auto& t : DiagramLists.TextList) t->Hidden = false;
  diagramForm->Controls()->Sync();
  diagramForm->Canvas()->update();

  // The dialog on the input: its variable, name and slider.
  {
    // Made directly and only shown, so that control returns here for the picture. The calls that
    // normally surround the dialog, FormActivate and FormDestroy, are therefore made by hand, and
    // the item is set before FormActivate reads it.
    TDiagTextDlg d(*diagramForm);
    d.DiagramTextPtr = input;
    d.FormActivate();
    d.NameEdit->setText("TIN");
    d.SliderCB->setChecked(true);
    d.show();
    d.move(60, 160);
    HoldForShot(dir, "1");
    d.CancelBtnClick();
    d.FormDestroy();
  }
  // A new static text with a Greek letter and a subscript.
  {
    TDiagTextDlg d(*diagramForm);
    // No item has been set this time, so the dialog works on a new one.
    d.FormActivate();
    d.TextEdit->setText("Efficiency \\sh\\ of pump\\d2\\");
    d.NameEdit->setText("Label1");
    d.show();
    d.move(60, 160);
    HoldForShot(dir, "2");
    d.CancelBtnClick();
    d.FormDestroy();
  }
  // The hot area's child window with a text, an input, a box and controls.
  text("Pump details", justtext, 0, 20, 15, 1);
  // The last argument is the window number. It matches the hot area's WindowNo, which puts the
  // item in that area's child window.
  text("300", inputvar, Var("T_in"), 20, 50, 1);
  text("600", outputvar, Var("P"), 20, 85, 1);
  auto line = std::make_unique<PlotObjectRec>();
  line->ObjectType = PCircle;
  line->WindowNo = 1;
  line->theRect = SmallRect{220, 40, 330, 150};
  line->LineNo = 2;
  line->FillColor = 0xA0E0A0;
  line->FillStyleNo = 1;
  DiagramLists.ObjectList.push_back(std::move(line));
  auto check = std::make_unique<TmyCheckBox>();
  check->Caption = "Variable speed";
  check->WindowNo = 1;
  check->HoldLeft = 20;
  check->HoldTop = 130;
  check->FontSize = 10;
  check->Width = 150;
  check->Height = 20;
  DiagramLists.CheckButtonList.push_back(std::move(check));
  auto radio = std::make_unique<TmyRadioGroup>();
  radio->Caption = "Fluid";
  radio->Items = {"Water", "Air", "R134a"};
  radio->ItemIndex = 0;
  radio->WindowNo = 1;
  radio->HoldLeft = 20;
  radio->HoldTop = 165;
  radio->Width = 200;
  radio->Height = 112;
  radio->FontSize = 10;
  radio->NativeColor = 0xFFFFFF;
  // One entry for each of the three items, so that an index into Items fits here too.
  radio->DowhenChecked.resize(3);
  DiagramLists.RadioGroupList.push_back(std::move(radio));
  // Repeated because three more texts were added since the first time.
  for (auto& t : DiagramLists.TextList) t->Hidden = false;
  TDiagramForm* child = DiagramChildForm(1);
  ASSERT_NE(child, nullptr);
  child->Show();
  if (child->SubWindow()) {
    child->SubWindow()->resize(520, 360);
    child->SubWindow()->move(380, 120);
    child->SubWindow()->raise();
  }
  child->ToolBar()->move(440, 10);
  child->Controls()->Sync();
  child->Canvas()->update();
  HoldForShot(dir, "3");
}

// ---- where new items go ----------------------------------------------------------------

class DiagramNewItemPlaceTest : public DiagramTextDialogTest {
 protected:
  // A new check box or radio group from its tool button, its place typed as p.
  void AddControlAt(QPoint p, const char* tool) {
    // Any name other than AddCheckBox is treated as the radio group's tool, so a new kind of
    // control needs its own branch here.
    const bool checkBox = std::string(tool) == "AddCheckBox";
    dialogs.Expect(checkBox ? "CheckBoxDlg" : "RadioDlg", [p, checkBox](QDialog& d) {
      if (checkBox) {
        auto& c = static_cast<TCheckBoxDlg&>(d);
        c.LeftE->setText(QString::number(p.x()));
        c.TopE->setText(QString::number(p.y()));
        c.myCaption->setText("Heated");
        c.OKBtnClick();
      } else {
        auto& g = static_cast<TRadioDlg&>(d);
        g.LeftE->setText(QString::number(p.x()));
        g.TopE->setText(QString::number(p.y()));
        g.OKBtnClick();
      }
      return d.result();
    });
    // The click runs the dialog, so its script has to be queued above.
    diagramForm->ToolButton(tool)->click();
  }
  // The text dialog's OK on a new item of text, at the place typed when given.
  void ExpectNewText(const char* text, QPoint typed = {-1, -1}) {
    // A negative x means that no place was typed, and the one offered by the dialog is left in the
    // fields.
    ExpectText([text, typed](TDiagTextDlg& d) {
      EXPECT_TRUE(d.isNew);
      if (typed.x() >= 0) {
        d.LeftEdit->setText(QString::number(typed.x()));
        d.TopEdit->setText(QString::number(typed.y()));
      }
      d.TextEdit->setText(text);
      d.OKBtnClick();
      return d.result();
    });
  }
  // What every item of the main window covers, named for the messages.
  std::vector<std::pair<std::string, QRect>> Areas() const {
    // The order is fixed: texts, buttons, check boxes, radio groups. The test below picks its
    // controls out by index, so a new kind belongs at the end.
    std::vector<std::pair<std::string, QRect>> areas;
    const DiagramPaintContext ctx = diagramForm->PaintContext();
    for (const auto& t : DiagramLists.TextList) areas.emplace_back("text " + t->theText.str(), TextItemArea(*t, ctx));
    for (const auto& b : DiagramLists.ButtonList)
      areas.emplace_back("button " + b->Caption, QRect(b->HoldLeft, b->HoldTop, b->Width, b->Height));
    for (const auto& c : DiagramLists.CheckButtonList)
      areas.emplace_back("check box", QRect(c->HoldLeft, c->HoldTop, c->Width, c->Height));
    for (const auto& g : DiagramLists.RadioGroupList)
      areas.emplace_back("radio group", QRect(g->HoldLeft, g->HoldTop, g->Width, g->Height));
    return areas;
  }
  void ExpectNoneOverlaps() const {
    const auto areas = Areas();
    const QRect view = diagramForm->View()->viewport()->rect();
    for (std::size_t i = 0; i < areas.size(); ++i) {
      const QRect& a = areas[i].second;
      // An empty area would overlap nothing and slip through the checks that follow.
      EXPECT_FALSE(a.isEmpty()) << areas[i].first;
      EXPECT_TRUE(view.contains(a)) << areas[i].first << " at " << a.x() << "," << a.y();
      EXPECT_FALSE(a.intersects(diagramForm->ToolBar()->geometry())) << areas[i].first;
      // Starting behind i compares each pair once and never an item with itself.
      for (std::size_t j = i + 1; j < areas.size(); ++j)
        EXPECT_FALSE(a.intersects(areas[j].second)) << areas[i].first << " on " << areas[j].first;
    }
  }
};

// A check box and a radio group typed where they would cover an item, and
// a Calculate button at its default place: each goes to the nearest free
// place.
TEST_F(DiagramNewItemPlaceTest, ANewItemWhereAnotherIsMovesToTheNearestFreePlace) {
  Compile("x = 1");
  ExpectNewText("Pump", {300, 200});
  diagramForm->TextButtonClick();
  ExpectNewText("Outlet of the pump", {300, 240});
  diagramForm->TextButtonClick();
  // Both points lie a little above and to the left of the text at 300, 200, so a control put
  // exactly there would cover it.
  const QPoint asked[] = {{280, 190}, {250, 180}};
  AddControlAt(asked[0], "AddCheckBox");
  AddControlAt(asked[1], "AddRadioGroup");
  dialogs.Expect("TCalcStartBtnDlg", [](QDialog&) { return int(QDialog::Accepted); });
  diagramForm->ToolButton("MakeCalcButton")->click();
  // Two texts, the button, the check box and the radio group.
  ASSERT_EQ(Areas().size(), 5u);
  // A typed place of a text item is kept.
  EXPECT_EQ(Item(0).theRect.Left, 300);
  EXPECT_EQ(Item(0).theRect.Top, 200);
  ExpectNoneOverlaps();
  // Moved, and not far: less than its own size beyond the spot asked for.
  const auto areas = Areas();
  // Entries 0 and 1 are the texts and 2 is the button, so the controls follow at 3 and 4.
  const QRect placed[] = {areas[3].second, areas[4].second};  // the check box, the radio group
  for (int i = 0; i < 2; ++i) {
    EXPECT_NE(placed[i].topLeft(), asked[i]) << i;
    // Distance across plus distance down. The limit grows with the control, since a larger one has
    // to go further to get clear, and 60 pixels are allowed on top.
    EXPECT_LT((placed[i].topLeft() - asked[i]).manhattanLength(), placed[i].width() + placed[i].height() + 60) << i;
  }
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
}

// The tool bar's text tool offers the place below the last item; a slider
// there shows its value above the track, over that item: the new slider
// goes, with its value, where it covers nothing.
TEST_F(DiagramNewItemPlaceTest, ASliderAndItsValueCoverNoOtherItem) {
  Compile("y = 2*a\ra = 3");
  const Integer a = Var("a");
  ASSERT_GT(a, 0);
  // Only queues the script; the click in the next line opens the dialog. The item takes the place
  // it is offered, and the slider is then offered the one below it.
  ExpectNewText("Napis");
  diagramForm->TextButtonClick();
  const auto newSlider = [a](TDiagTextDlg& d) {
    d.InputRB->click();
    for (int i = 0; i < d.ListBox1->count(); ++i)
      if (d.ListBox1->item(i)->data(Qt::UserRole).toInt() == a) d.ListBox1->setCurrentRow(i);
    d.ListClick();
    d.SliderCB->setChecked(true);
    d.ShowValueCB->setChecked(true);
    d.MinEdit->setText("0");
    d.MaxEdit->setText("10");
    d.OKBtnClick();
    return d.result();
  };
  ExpectText(newSlider);
  diagramForm->TextButtonClick();
  ASSERT_EQ(DiagramLists.TextList.size(), 2u);
  ASSERT_TRUE(Item(1).HasSlider);
  // Rounded outwards to whole pixels, so no part of the value is left out of the comparison.
  const QRect value = SliderValueRect(Item(1), diagramForm->PaintContext()).toAlignedRect();
  EXPECT_FALSE(value.isEmpty());
  // The item's area must include the value above the track. Otherwise the overlap check below
  // would look at the slider alone and miss a value drawn over the first text.
  EXPECT_TRUE(TextItemArea(Item(1), diagramForm->PaintContext()).contains(value));
  ExpectNoneOverlaps();
}

}  // namespace
