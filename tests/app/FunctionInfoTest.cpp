// Options > Function Info: the catalogue window, its example call and the
// paste into the Equations window.
#include <gtest/gtest.h>

#include "documents/DefaultsFile.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <string>

#include "support/RunningProgramFixture.h"
#include "core/VariableLookup.h"
#include "frontend/libraries/LibraryScan.h"
#include "platform/FileNames.h"
#include "windows/LibraryManagerList.h"
#include "windows/ui/TFuncInfoDlg.h"

namespace {

// Drives the Function Info dialog from its menu command and follows the result into the Equations
// window and the solver. Handlers registered before the command pick rows, read the example call
// the dialog builds and close it; afterwards the tests solve the equations and read variables from
// the main block. The library tests rewrite the list file and check that loading or unloading
// shows at once in the dialog, the solver or the menus. Selections and loaded libraries persist
// between openings, so the order of steps inside a test matters.
class FunctionInfoTest : public RunningProgramTest {
 protected:
  // Selects the first row that starts with the text. A failed assertion here leaves only this
  // helper, so the caller goes on with the old selection.
  static void Pick(QListWidget* list, const QString& text) {
    const auto found = list->findItems(text, Qt::MatchStartsWith);
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    list->setCurrentItem(found.first());
  }
  // Reads a solved variable of the main block. A missing name fails the test without stopping it
  // and gives 0, so a caller that compares two values should also rule out 0.
  Extended Value(const char* name) {
    // The lookup takes nothing but a name, so the block it is to search is made current first.
    CurrentBlock = MainBlock;
    const Integer k = FindVariable(name);
    EXPECT_GT(k, 0) << name;
    return k > 0 ? MainBlock->Variable[k]->Value : 0;
  }
};

TEST_F(FunctionInfoTest, PastedMathExampleSolves) {
  // The window is there from the start, made after the library scan.
  EXPECT_NE(main->findChild<TFuncInfoDlg*>(), nullptr);
  equations->Editor->SetPlainText("Value = -3\r");
  // "Value = -3" has 10 characters and the carriage return is the 11th, so offset 11 with length 0
  // puts the caret at the start of the next line.
  equations->Editor->SetSelection(11, 0);
  dialogs.Expect("FuncInfoDlg", [](QDialog& d) {
    auto& f = static_cast<TFuncInfoDlg&>(d);
    EXPECT_TRUE(f.Mathfunctions->isChecked());
    // 139 is the size of the list before a category is chosen; row 11 below must give a shorter
    // one.
    EXPECT_EQ(f.ListBox1->count(), 139);
    Pick(f.ListBox1, "ABS");
    EXPECT_EQ(f.Example->text(), "x=abs(Value)");
    f.OKBtn->click();
    return int(QDialog::Accepted);
  });
  main->RunMenuCommand("FunctionInfo1");
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("\n").toStdString();
  EXPECT_EQ(equations->Editor->PlainText(), "Value = -3\rx=abs(Value)");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "x=abs(Value)");
  main->RunMenuCommand("Solve1");
  EXPECT_LE(ErrorNo, 0);
  // The example's argument happens to be the variable defined on the first line, so the paste
  // solves as it stands: abs(-3) = 3.
  EXPECT_EQ(Value("x"), 3);

  // The next opening shows the same category and row; Done pastes nothing.
  dialogs.Expect("FuncInfoDlg", [](QDialog& d) {
    auto& f = static_cast<TFuncInfoDlg&>(d);
    EXPECT_EQ(f.ListBox1->currentItem()->text(), "ABS");
    f.ListBox2->setCurrentRow(11);
    EXPECT_LT(f.ListBox1->count(), 139);
    return int(QDialog::Rejected);
  });
  main->RunMenuCommand("FunctionInfo1");
  EXPECT_EQ(equations->Editor->PlainText(), "Value = -3\rx=abs(Value)");
  // The second opening was cancelled, yet the category chosen in it, row 11, must still be
  // current.
  dialogs.Expect("FuncInfoDlg", [](QDialog& d) {
    auto& f = static_cast<TFuncInfoDlg&>(d);
    EXPECT_EQ(f.ListBox2->currentItem()->text(), "String Functions");
    return int(QDialog::Rejected);
  });
  main->RunMenuCommand("FunctionInfo1");
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("\n").toStdString();
}

TEST_F(FunctionInfoTest, PropertyExamplesAndTheirPaste) {
  dialogs.Expect("FuncInfoDlg", [](QDialog& d) {
    auto& f = static_cast<TFuncInfoDlg&>(d);
    f.resize(900, 480);
    f.ThermoFunctions->click();
    Pick(f.ListBox2, "R134a");
    // The trailing space keeps the prefix match from taking a longer name that begins with the
    // same word.
    Pick(f.ListBox1, "Enthalpy ");
    EXPECT_TRUE(f.IndependentPropBox->isVisibleTo(&f));
    EXPECT_EQ(f.IPBox1->currentText().left(11), "Temperature");
    EXPECT_EQ(f.IPBox2->currentText().left(8), "Pressure");
    EXPECT_EQ(f.Example->text(), "h1=Enthalpy(R134a,T=T1,P=P1)");
    // Choosing box 2's property in box 1 moves box 2 on.
    f.IPBox1->setCurrentIndex(1);
    // Setting the index from code does not emit the combo box's activated signal, so the handler
    // is called directly in place of a user's choice.
    f.IPBox1Change();
    // Box 1 now holds pressure, which box 2 held, so box 2 has moved on to v; the same property
    // twice would not fix a state.
    EXPECT_EQ(f.Example->text(), "h1=Enthalpy(R134a,P=P1,v=v1)");
    f.IPBox1->setCurrentIndex(0);
    f.IPBox1Change();
    f.IPBox2->setCurrentIndex(1);
    f.IPBox2Change();
    f.grab().save("/tmp/finfo39_R134a_Enthalpy.png");
    Pick(f.ListBox1, "T_sat ");
    EXPECT_FALSE(f.IPBox1->isEnabled());
    // Saturation temperature needs one property only, so box 1 is disabled and the pressure of box
    // 2 is the sole argument.
    EXPECT_EQ(f.Example->text(), "T_sat1=T_sat(R134a,P=P1)");
    f.IdealGasB->click();
    Pick(f.ListBox2, "Air");
    Pick(f.ListBox1, "Enthalpy ");
    EXPECT_FALSE(f.IndependentPropBox->isVisibleTo(&f));
    // For an ideal gas enthalpy depends on temperature alone, so the boxes are hidden and the
    // example has a single property.
    EXPECT_EQ(f.Example->text(), "h1=Enthalpy(Air,T=T1)");
    f.OKBtn->click();
    return int(QDialog::Accepted);
  });
  equations->Editor->SetPlainText("T1 = 300\rh_direct = Enthalpy(Air, T=300)\r");
  // The caret goes to the end of the text, so that the pasted call forms a line of its own after
  // the two equations.
  equations->Editor->SetSelection(static_cast<Integer>(equations->Editor->PlainText().size()), 0);
  main->RunMenuCommand("FunctionInfo1");
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("\n").toStdString();
  main->RunMenuCommand("Solve1");
  EXPECT_LE(ErrorNo, 0);
  EXPECT_EQ(Value("h1"), Value("h_direct"));
  // Value gives 0 for a missing variable, so the equality above would also hold if both were
  // absent; this rules that out.
  EXPECT_NE(Value("h1"), 0);
}

TEST_F(FunctionInfoTest, AutoLoadLoadsTheTickedLibraryAtOnce) {
  const std::string lib = temp.Write("libs/Extra.LIB", "FUNCTION quad(x)\r  quad := 4*x\rEND\r");
  temp.Write("config/zov/USERLIB/LibraryManager.txt", NameFromNative(lib) + " Y\r\n");
  dialogs.Expect("FuncInfoDlg", [](QDialog& d) {
    auto& f = static_cast<TFuncInfoDlg&>(d);
    f.AutoLoadBtn->click();
    // No category button was clicked: loading itself must have switched the dialog to the user
    // libraries.
    EXPECT_TRUE(f.Userlibrary->isChecked());
    bool listed = false;
    for (int i = 0; i < f.Outline1->topLevelItemCount(); ++i)
      listed = listed || f.Outline1->topLevelItem(i)->text(0) == "Extra.LIB";
    EXPECT_TRUE(listed);
    return int(QDialog::Rejected);
  });
  dialogs.Expect("LibMangDlg", [](QDialog&) { return int(QDialog::Accepted); });
  main->RunMenuCommand("FunctionInfo1");
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("\n").toStdString();
  equations->Editor->SetPlainText("y = quad(2)\r");
  main->RunMenuCommand("Solve1");
  EXPECT_LE(ErrorNo, 0);
  // quad(2) = 4*2 = 8, which shows that the solver sees the library as well as the dialog.
  EXPECT_EQ(Value("y"), 8);

  // Unticked, it goes again at once.
  temp.Write("config/zov/USERLIB/LibraryManager.txt", NameFromNative(lib) + " N\r\n");
  ASSERT_TRUE(ApplyLibraryList());
  // The equations are unchanged, so the error can come only from quad no longer being known.
  main->RunMenuCommand("Solve1");
  EXPECT_GT(ErrorNo, 0);
}

TEST_F(FunctionInfoTest, AutoLoadCannotBeUsedWhereFilesMayNotBeStored) {
  const std::string lib = temp.Write("libs/Extra.LIB", "FUNCTION quad(x)\r  quad := 4*x\rEND\r");
  temp.Write("config/zov/USERLIB/LibraryManager.txt", NameFromNative(lib) + " Y\r\n");
  ASSERT_TRUE(ApplyLibraryList());  // a library is loaded: its mode can be chosen
  // The flag is global, so it is held here and put back after the loop; the checks between do not
  // end the test early.
  const Boolean held = ProgramFolderWritable;
  for (Boolean writable : {false, true}) {
    ProgramFolderWritable = writable;
    dialogs.Expect("FuncInfoDlg", [writable](QDialog& d) {
      auto& f = static_cast<TFuncInfoDlg&>(d);
      f.Userlibrary->click();
      // The button must stay visible in both passes and differ only in being enabled.
      EXPECT_TRUE(f.AutoLoadBtn->isVisibleTo(&f));
      EXPECT_EQ(f.AutoLoadBtn->isEnabled(), bool(writable));
      return int(QDialog::Rejected);
    });
    main->RunMenuCommand("FunctionInfo1");
  }
  ProgramFolderWritable = held;
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("\n").toStdString();
}

TEST_F(FunctionInfoTest, AutoLoadBringsAndTakesTheTextbookMenu) {
  // The first line of the book file is the title that the menu must carry.
  const std::string book = temp.Write("libs/Book.TXB", "A Book\r\n1\r\n\r\n\r\n\r\n\r\n>Chapter 1\r\n");
  const std::string list = "config/zov/USERLIB/LibraryManager.txt";
  // One round through both dialogs. The list file must be rewritten before each call, as the list
  // is what decides whether the book is loaded or dropped.
  auto autoLoad = [this] {
    dialogs.Expect("FuncInfoDlg", [](QDialog& d) {
      static_cast<TFuncInfoDlg&>(d).AutoLoadBtn->click();
      return int(QDialog::Rejected);
    });
    dialogs.Expect("LibMangDlg", [](QDialog&) { return int(QDialog::Accepted); });
    main->RunMenuCommand("FunctionInfo1");
    EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("\n").toStdString();
  };
  temp.Write(list, NameFromNative(book) + " Y\r\n");
  autoLoad();
  ASSERT_NE(main->BookMenu, nullptr);
  EXPECT_EQ(main->BookMenu->title(), "A Book");
  temp.Write(list, NameFromNative(book) + " N\r\n");
  autoLoad();
  // Unloading must clear the pointer as well as remove the menu, since null is how the window
  // tells that no book is loaded.
  EXPECT_EQ(main->BookMenu, nullptr);
  EXPECT_TRUE(TextBookFileName.empty());
}

}  // namespace
