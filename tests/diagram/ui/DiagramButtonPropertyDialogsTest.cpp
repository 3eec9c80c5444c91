// The property dialogs of plot, help, print, load, save and movie buttons,
// of the animation bar and of the saved animation frames.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <fstream>

#include "support/DiagramWindowFixture.h"
#include "core/VariableLookup.h"
#include "diagram/ui/ButtonPropertyDialogs.h"
#include "diagram/ui/DiagramButtonActions.h"
#include "diagram/ui/DiagramItemDialogs.h"

namespace {

// Fills in the property dialogs from scripts and checks what reaches the button's record or the
// bar's settings. Add puts a button into the diagram's list, Script queues the acts for a dialog
// by its name, and the call that opens the dialog runs them before it returns, so a script has to
// be queued first. Variable names typed into a dialog become variable numbers in the record, which
// Var looks up for comparison. Whatever goes wrong with the dialogs themselves gathers in
// dialogs.Failures and is reported in TearDown.
class ButtonPropertyDialogsTest : public OpenDiagramTest {
 protected:
  void TearDown() override {
    EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
    OpenDiagramTest::TearDown();
  }
  static Integer Var(const char* name) {
    // The numbers are compared with those of the main block, so that block is made current before
    // the search.
    CurrentBlock = MainBlock;
    return FindVariable(name);
  }
  // The list owns the button through a unique_ptr, so the reference survives later additions but
  // not the button's deletion.
  TPlotButton& Add(TButtonType type) {
    auto b = std::make_unique<TPlotButton>();
    b->ButtonType = type;
    b->Caption = "B";
    b->HoldLeft = 30;
    b->HoldTop = 40;
    b->Width = 80;
    b->Height = 25;
    DiagramLists.ButtonList.push_back(std::move(b));
    return *DiagramLists.ButtonList.back();
  }
  // D must be the class that really opens under this name, since static_cast checks nothing.
  template <class D>
  void Script(const char* name, std::function<int(D&)> act) {
    dialogs.Expect(name, [act](QDialog& d) { return act(static_cast<D&>(d)); });
  }
  std::string File(const char* name, const char* bytes = "x") {
    const std::string path = temp.Path(name);
    // The stream is a temporary, so the file is written and closed by the end of this statement.
    std::ofstream(path) << bytes;
    return path;
  }
};

TEST_F(ButtonPropertyDialogsTest, HelpNeedsAFileNameAndPicturesOfOtherKindsMeasureNothing) {
  TPlotButton& help = Add(HelpBButton);
  // No more than a GIF signature, without size or pixels behind it; both size fields are expected
  // to read 0.
  const std::string gif = File("logo.gif", "GIF89a");
  // Answers the file chooser that opens when the button's kind is set to a picture.
  dialogs.FileNames = {QString::fromStdString(gif)};
  Script<THelpButtonInfoDlg>("HelpButtonInfoDlg", [](THelpButtonInfoDlg& d) {
    EXPECT_FALSE(d.OKBtn->isEnabled());
    d.Edit2->setText("guide.pdf");
    EXPECT_TRUE(d.OKBtn->isEnabled());
    d.GlyphIndB->setCurrentIndex(2);  // a picture: the chooser opens
    EXPECT_EQ(d.WidthE->text(), "0");
    EXPECT_EQ(d.HeightE->text(), "0");
    EXPECT_EQ(d.Label1->text(), "Picture:");
    d.GlyphIndB->setCurrentIndex(0);  // back to a plain button: the caption empties
    EXPECT_EQ(d.Edit1->text(), "");
    d.Edit1->setText("Help me");
    // The picture left 0 in both size fields, so they are filled in again before OK.
    d.WidthE->setText("90");
    d.HeightE->setText("30");
    d.NameEdit->setText("Info");
    d.OKBtnClick();
    return d.result();
  });
  ASSERT_TRUE(EditDiagramButton(*diagramForm, help));
  EXPECT_EQ(help.LinkButtonFileName.str(), "guide.pdf");
  EXPECT_EQ(help.Caption, "Help me");
  EXPECT_EQ(help.VarNo[0], Var("Info.left"));
  EXPECT_EQ(help.HideVarNo, Var("Info.hide"));
}

TEST_F(ButtonPropertyDialogsTest, PrintAndLoadButtonsTakeTheirActionsAndVariables) {
  TPlotButton& print = Add(PrintBButton);
  Script<TPrintButtonDlg>("PrintButtonDlg", [](TPrintButtonDlg& d) {
    EXPECT_TRUE(d.PrintNowRB->isChecked());
    d.PrintDialogRB->setChecked(true);
    d.OKBtnClick();
    return d.result();
  });
  ASSERT_TRUE(EditDiagramButton(*diagramForm, print));
  // In a print button this field holds the choice, 1 for the print dialog; the load button below
  // keeps a variable's number in it.
  EXPECT_EQ(print.LinkButtonNo, 1);

  TPlotButton& load = Add(LoadBButton);
  load.LinkButtonFileName = "last.var";
  Script<TLoadSaveButtonInfoDlg>("LoadSaveButtonInfoDlg", [](TLoadSaveButtonInfoDlg& d) {
    EXPECT_EQ(d.windowTitle(), "Load Button Information");
    EXPECT_EQ(d.FileName->text(), "last.var");
    EXPECT_FALSE(d.FileName->isEnabled());
    d.NameEdit->setText("In[2]");
    d.OKBtnClick();
    return d.result();
  });
  ASSERT_TRUE(EditDiagramButton(*diagramForm, load));
  // The index moves behind the added part of the name: In[2] gives In.filename$[2] and In.left[2].
  EXPECT_EQ(load.LinkButtonNo, Var("In.filename$[2]"));
  // Two names that were both not found could compare equal as well, so the number must also be
  // above 0.
  EXPECT_GT(load.LinkButtonNo, 0);
  EXPECT_EQ(load.VarNo[0], Var("In.left[2]"));

  Script<TPrintButtonDlg>("PrintButtonDlg", [](TPrintButtonDlg& d) {
    d.DeleteBtn->click();
    return d.result();
  });
  ASSERT_TRUE(EditDiagramButton(*diagramForm, print));
  // The deletion destroyed the print button, so the reference print is dead from here on, while
  // load still stands.
  ASSERT_EQ(DiagramLists.ButtonList.size(), 1u);
  EXPECT_EQ(DiagramLists.ButtonList[0].get(), &load);
}

TEST_F(ButtonPropertyDialogsTest, AMovieButtonTakesVariablesForItsPlaceAndKnowsSoundFiles) {
  TPlotButton& movie = Add(MovieBButton);
  const std::string wav = File("ding.wav");
  Script<TDiagAVIDlg>("DiagAVIDlg", [wav](TDiagAVIDlg& d) {
    d.ScreenWidth = 1920;
    d.ScreenHeight = 1080;
    d.FileEdit->setText("missing.avi");
    d.OKBtnClick();
    // A result of 0 means OK was turned down because the file is missing; the script goes on in
    // the same dialog.
    EXPECT_EQ(d.result(), 0);
    d.FileEdit->setText(QString::fromStdString(wav));
    d.LeftE->setText("TANKX");
    d.TopE->setText("a+b");
    d.OKBtnClick();
    // TANKX will do as a place, but a+b is neither a number nor a variable's name.
    EXPECT_EQ(d.result(), 0);
    d.TopE->setText("50");
    d.WidthE->setText("0");
    d.OKBtnClick();
    return d.result();
  });
  ASSERT_TRUE(EditDiagramButton(*diagramForm, movie));
  const Integer tankx = Var("TANKX");
  // Fatal, because the number is used as an index just below.
  ASSERT_GT(tankx, 0);
  EXPECT_EQ(movie.VarNo[0], tankx);
  EXPECT_DOUBLE_EQ(double(MainBlock->Variable[tankx]->Value), 30.0);  // the left it had
  EXPECT_EQ(movie.HoldTop, 50);
  EXPECT_EQ(movie.Width, 25);  // below 1
  EXPECT_EQ(movie.NativeW, 0);  // a sound has no picture
  EXPECT_EQ(movie.NativeH, 0);

  Script<TDiagAVIDlg>("DiagAVIDlg", [](TDiagAVIDlg& d) {
    // The field shows the variable's name again and not the 30 it holds.
    EXPECT_EQ(d.LeftE->text(), "TANKX");
    return int(QDialog::Rejected);
  });
  EXPECT_FALSE(EditDiagramButton(*diagramForm, movie));
}

TEST_F(ButtonPropertyDialogsTest, TheAnimationBarAndTheSavedFrames) {
  Script<TAnimButtonDlg>("AnimButtonDlg", [](TAnimButtonDlg& d) {
    // Without a Parametric table the list has one entry saying so and is disabled, yet solving the
    // table can still be chosen and is stored as action 1.
    EXPECT_EQ(d.TableIDBox->count(), 1);
    EXPECT_EQ(d.TableIDBox->itemText(0), "No Parametric Table");
    EXPECT_FALSE(d.TableIDBox->isEnabled());
    d.SolveTableRB->click();
    d.LeftE->setText("120");
    d.OKBtnClick();
    return d.result();
  });
  // Starts as true, so that finding it false shows the call itself set it.
  Boolean deleted = true;
  ASSERT_TRUE(EditAnimationBar(*diagramForm, deleted));
  EXPECT_FALSE(deleted);
  EXPECT_EQ(DiagramLists.Main.AnimationAction, 1);
  EXPECT_EQ(DiagramLists.Main.AnimationBarLeft, 120);

  MovieFrameChoice choice;
  Script<TSaveMovieDlg>("SaveMovieDlg", [](TSaveMovieDlg& d) {
    EXPECT_EQ(d.DirectoryEdit->text(), "Enter Directory Name");
    d.MovieTypeDD->setCurrentIndex(1);
    EXPECT_TRUE(d.Explanation->text().contains("Frame_XX.JPG"));
    d.DirectoryEdit->setText("/tmp/frames");
    d.FramesSpin->setValue(3);
    d.OKBtnClick();
    return d.result();
  });
  ASSERT_TRUE(ChooseMovieFrames(diagramForm, choice));
  EXPECT_EQ(choice.EveryN, 3);
  EXPECT_EQ(choice.FileType, 1);
  EXPECT_EQ(choice.Folder, "/tmp/frames");
  // The type chosen last is offered again.
  Script<TSaveMovieDlg>("SaveMovieDlg", [](TSaveMovieDlg& d) {
    EXPECT_EQ(d.MovieTypeDD->currentText(), ".JPG");
    EXPECT_TRUE(d.Explanation->text().contains("JPG"));
    return int(QDialog::Rejected);
  });
  EXPECT_FALSE(ChooseMovieFrames(diagramForm, choice));
}

}  // namespace
