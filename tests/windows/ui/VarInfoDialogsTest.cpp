// The Variable Information, Default Info and Constants dialogs opened from
// the main window's Options menu.
#include <gtest/gtest.h>

#include <filesystem>

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "compiler/CompilerState.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ServiceState.h"
#include "core/VariableLookup.h"
#include "documents/DefaultsFile.h"
#include "support/TempFolder.h"
#include "units/UserConstants.h"
#include "windows/ui/EquationEditFixture.h"
#include "windows/ui/TConstantDlg.h"
#include "windows/ui/TDVarInfoDlg.h"
#include "windows/ui/TVarInfoDlg.h"

namespace {

// Adds to the equation window fixture a temporary folder and the care of two globals the dialogs
// change: the default variable information and the list of constants.
class VarInfoDialogsTest : public EquationEditFixture {
 protected:
  void SetUp() override {
    EquationEditFixture::SetUp();
    heldDefaults = ActiveDefaultVarInfo;
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the globals first, while the base fixture is still
    // standing.
    ActiveDefaultVarInfo = heldDefaults;
    ConstantsList.clear();
    EquationEditFixture::TearDown();
  }
  static VariableHndl Var(const std::string& name) {
    CurrentBlock = MainBlock;
    return BlockVariableAt(MainBlock, FindVariable(name));
  }
  DefaultVarArray heldDefaults;
  TempFolder temp;
};

TEST_F(VarInfoDialogsTest, DefaultInfoStoresDviAndClosesButPrfKeepsItOpen) {
  const std::string dvi = temp.Path("d.dvi");
  const std::string prf = temp.Path("p.prf");
  TDVarInfoDlg dlg;
  // The file dialogs take these names in order, so the first Store writes the preferences file and
  // the second the .dvi file.
  dialogs.FileNames = {QString::fromStdString(prf), QString::fromStdString(dvi)};
  dlg.show();
  dlg.Store->click();
  EXPECT_TRUE(dlg.isVisible()) << "a preferences file leaves the dialog open";
  dlg.Store->click();
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  // The exact length guards the file's layout: a field added, dropped or resized shows up here.
  EXPECT_EQ(temp.Read("d.dvi").size(), 1675u);
}

TEST_F(VarInfoDialogsTest, DefaultInfoKeepsADeepFileNameWhole) {
  // The fixture does not hold this global name, so the test puts it back itself at the end.
  const std::string heldName = DefaultVarInfoFileName;
  // Three nested folders of 100 letters make a path of more than 300 characters, so a name kept in
  // a 255-character string would come back cut.
  const std::string part(100, 'd');
  const std::string folder = temp.Path(part + "/" + part + "/" + part);
  std::filesystem::create_directories(folder);
  const std::string stored = folder + "/stored.dvi";
  const std::string loaded = folder + "/loaded.dvi";
  TDVarInfoDlg dlg;
  dialogs.FileNames = {QString::fromStdString(stored)};
  dlg.show();
  dlg.Store->click();
  EXPECT_EQ(DefaultVarInfoFileName, stored);
  // The copy has another name, so the last check can tell a name set by loading from the one left
  // by storing.
  std::filesystem::copy_file(stored, loaded);

  TDVarInfoDlg again;
  dialogs.FileNames = {QString::fromStdString(loaded)};
  again.show();
  again.LoadBTN->click();
  ASSERT_FALSE(dialogs.FileDialogs.empty());
  // The load dialog has to start in the folder of the file stored before, again with its whole
  // path.
  EXPECT_EQ(dialogs.FileDialogs.back().Folder.toStdString(), folder);
  EXPECT_EQ(DefaultVarInfoFileName, loaded);
  DefaultVarInfoFileName = heldName;
}

TEST_F(VarInfoDialogsTest, DefaultInfoColumnsHoldTheirHeads) {
  TDVarInfoDlg dlg;
  const QHeaderView* header = dlg.Grid->horizontalHeader();
  // Measured in the header's own font, which may differ from the grid's.
  const QFontMetrics fm(header->font());
  for (int c = 0; c < dlg.Grid->columnCount() - 1; ++c) {
    const QString head = dlg.Grid->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_GE(dlg.Grid->columnWidth(c), fm.horizontalAdvance(head)) << head.toStdString();
  }
  EXPECT_GE(dlg.Grid->verticalHeader()->defaultSectionSize(), QFontMetrics(dlg.Grid->font()).height());
}

TEST_F(VarInfoDialogsTest, ConstantsSortAddCancelAndPaste) {
  ASSERT_TRUE(ReadConstantsLines({"a#\talpha\t1\tm\t1\tm", "b#\tbeta\t2\tm\t2\tm"}));
  {
    TConstantDlg dlg;
    ASSERT_EQ(dlg.Grid->rowCount(), 2);
    dlg.HeaderClick(1);
    EXPECT_EQ(dlg.Grid->item(0, 0)->text(), "b#") << "the first Description click sorts descending";
    // Set up before the Add click, because the click runs the dialog modally and returns after
    // this script has finished.
    dialogs.Expect("NewConstDlg", [](QDialog& d) {
      auto& n = static_cast<TNewConstDlg&>(d);
      n.NameEdit->setText("1bad#");
      n.SIValueEdit->setText("3");
      // The refused name leaves the dialog open with error 492, so the same dialog can be
      // corrected and confirmed with a second OK.
      n.OKBtn->click();
      EXPECT_EQ(ErrorNo, 492);
      n.NameEdit->setText("c#");
      EXPECT_TRUE(n.ConvertBtn->isEnabled());
      n.OKBtn->click();
      return n.result();
    });
    dlg.AddBtn->click();
    // The new constant makes 2 + 1 = 3 rows in the grid, and from now on the closing button offers
    // to cancel.
    EXPECT_EQ(dlg.Grid->rowCount(), 3);
    EXPECT_EQ(dlg.DoneBtn->text(), "Cancel");
    EXPECT_TRUE(dlg.PasteBtn->isHidden());
    dlg.DoneBtn->click();
  }
  ASSERT_EQ(ConstantsList.size(), 2u);
  EXPECT_EQ(ConstantsList[0]->Name.str(), "a#") << "Cancel restores the list as it was";

  SetText("y = ");
  // "y = " is four characters long, so the caret stands at its end with nothing selected and the
  // name is appended.
  editor->SetSelection(4, 0);
  dialogs.Expect("ConstantDlg", [](QDialog& d) {
    auto& dlg = static_cast<TConstantDlg&>(d);
    // Row 1 is b# because a newly opened dialog lists a# before b#; the descending order of the
    // first dialog is not carried over.
    dlg.Grid->selectRow(1);
    dlg.PasteBtn->click();
    return dlg.result();
  });
  main->Constants1Click();
  EXPECT_EQ(Text(), "y = b#");
}

}  // namespace
