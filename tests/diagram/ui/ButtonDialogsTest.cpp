// The calculate-button and link-button dialogs, filled and answered the way
// the diagram's property command runs them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "platform/CodePage1252.h"
#include "core/VariableLookup.h"
#include "diagram/ui/ButtonDialogs.h"
#include "diagram/ui/ButtonIcons.h"
#include "support/TempFolder.h"
#include "tests/diagram/DiagramFixture.h"
#include "uikit/ModalDialogs.h"

namespace {

// Runs the button dialogs without a user. A test sets the dialog's public fields, calls
// FormActivate to load them into the controls, edits the controls, presses OK and reads the fields
// back. That order matters, because FormActivate fills the controls from the fields and OK writes
// them the other way. Scripted answers replace nested modal dialogs, and sounds are counted to
// show that a refusal was made known. The hot areas and variables live in the shared diagram state
// that the base fixture sets up.
class ButtonDialogsTest : public DiagramTest {
 protected:
  void SetUp() override {
    DiagramTest::SetUp();
    // Registers a pointer to a member of this fixture, so it has to be taken back before the
    // fixture goes.
    SetModalDialogs(&dialogs);
  }
  void TearDown() override {
    // Cleared first, so that no later dialog can reach the scripted object once it is destroyed.
    // Anything the script recorded as a failure then fails the test here.
    SetModalDialogs(nullptr);
    EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("\n").toStdString();
    DiagramTest::TearDown();
  }
  // Just the left box varies. The other three hold good numbers, so a refusal can be put down to
  // the left one.
  static void SetPlace(TButtonDlg& d, const char* left) {
    d.LeftE->setText(left);
    d.TopE->setText("20");
    d.WidthE->setText("75");
    d.HeightE->setText("25");
  }
  void AddHotArea(const char* name) {
    auto h = std::make_unique<HotAreaRec>();
    h->Name = name;
    DiagramLists.HotAreaList.push_back(std::move(h));
  }
  // OK on a shown dialog; true when it was accepted.
  static bool PressOK(TButtonDlg& d) {
    d.show();
    d.activateWindow();
    d.OKBtn->click();
    const bool accepted = d.result() == QDialog::Accepted;
    // A refused OK leaves the dialog open, so it is hidden here in both cases.
    d.hide();
    return accepted;
  }
  // The Error sound: a sound file or, without one, the (throttled) beep.
  std::size_t Sounds() {
    // Moves the fixture's clock on by 5000 so that the throttle lets the next beep through. The
    // call thus has a side effect and belongs before the press, with a second one after it to
    // compare.
    now += 5000;
    return ui.played.size() + static_cast<std::size_t>(ui.beeps);
  }
  TScriptedDialogs dialogs;
  TempFolder temp;
};

TEST_F(ButtonDialogsTest, CalculateDialogOffersTablesAndSkippingByAction) {
  TCalcButtonDlg d(nullptr);
  d.theAction = 4;
  // Action 4 does not allow skipping, so the stored wish is dropped on loading.
  d.SkipConfirms = true;
  d.FormActivate();
  EXPECT_FALSE(d.SkipConfirmsCB->isEnabled());
  EXPECT_FALSE(d.SkipConfirmsCB->isChecked());
  EXPECT_TRUE(d.TableIDBox->isHidden());
  d.actionButtons[0]->click();
  EXPECT_TRUE(d.SkipConfirmsCB->isEnabled());
  // Changing to an action that allows skipping enables the box but does not bring the old tick
  // back.
  EXPECT_FALSE(d.SkipConfirmsCB->isChecked());
  // No table window: one entry, disabled, stored as 0.
  EXPECT_EQ(d.TableIDBox->count(), 1);
  EXPECT_EQ(d.TableIDBox->currentText(), "No Parametric Table");
  EXPECT_FALSE(d.TableIDBox->isEnabled());
  SetPlace(d, "10");
  ASSERT_TRUE(PressOK(d));
  EXPECT_EQ(d.TableID, 0);
  // The stored action is the index of the chosen button, here 0.
  EXPECT_EQ(d.theAction, 0);

  struct Case {
    Integer tableID, tables;
    const char* shown;
    bool enabled;
  };
  // Table 5 of 2 does not exist and falls back to the entry for all tables. With a single table
  // there is nothing to choose, so the list is shown but disabled.
  for (const Case& c : std::vector<Case>{{2, 3, "Table 2", true}, {5, 2, "All Parametric Tables", true},
                                         {1, 1, "Table 1", false}}) {
    TCalcButtonDlg t(nullptr);
    t.theAction = 1;
    t.TableID = c.tableID;
    t.TableWindowExists = true;
    for (Integer n = 1; n <= c.tables; ++n) t.TableNames.push_back("Table " + std::to_string(n));
    t.FormActivate();
    EXPECT_FALSE(t.TableIDBox->isHidden());
    EXPECT_EQ(t.TableIDBox->currentText().toStdString(), c.shown) << c.tableID;
    EXPECT_EQ(t.TableIDBox->isEnabled(), c.enabled) << c.tableID;
  }
}

TEST_F(ButtonDialogsTest, CalculateDialogRefusesEmptyOrWidePlaceBoxes) {
  // An empty box, a number with a blank inside, and 70000, which does not fit in 16 bits.
  for (const char* bad : {"", "1 2", "70000"}) {
    TCalcButtonDlg d(nullptr);
    d.FormActivate();
    SetPlace(d, bad);
    const std::size_t sounds = Sounds();
    EXPECT_FALSE(PressOK(d)) << bad;
    EXPECT_GT(Sounds(), sounds) << bad;
    // Focus returns to the box at fault, so the user can correct it at once.
    EXPECT_EQ(d.focusWidget(), d.LeftE) << bad;
  }
}

TEST_F(ButtonDialogsTest, ObjectNamesMakeVariablesShowAgainAndBadOnesAreRefused) {
  TCalcButtonDlg d(nullptr);
  d.FormActivate();
  SetPlace(d, "10");
  d.NameEdit->setText("PUMP[3]");
  // The label is underlined as soon as a name stands in the box, before OK has made any variable.
  EXPECT_TRUE(d.LeftL->font().underline());
  ASSERT_TRUE(PressOK(d));
  // Makes the main block current for the look-ups by name below.
  CurrentBlock = MainBlock;
  ASSERT_GT(d.VarNo[0], 0);
  EXPECT_EQ(d.VarNo[0], FindVariable("PUMP.left[3]"));
  EXPECT_EQ(d.VarNo[1], FindVariable("PUMP.top[3]"));
  EXPECT_EQ(d.HideVarNo, FindVariable("PUMP.hide[3]"));
  // A hide variable starts from a guess of 0, the value at which a button is shown.
  EXPECT_EQ(Var(d.HideVarNo).Guess, 0);

  TCalcButtonDlg again(nullptr);
  // Only the number of the left variable is handed over. The dialog rebuilds "PUMP[3]" from that
  // variable's name, "PUMP.left[3]".
  again.VarNo[0] = d.VarNo[0];
  again.FormActivate();
  EXPECT_EQ(again.NameEdit->text(), "PUMP[3]");
  for (const char* bad : {"PUMP]", "A.B"}) {
    again.NameEdit->setText(bad);
    // The place boxes are filled with good values, so that the name is the one reason for a
    // refusal.
    SetPlace(again, "10");
    const std::size_t sounds = Sounds();
    EXPECT_FALSE(PressOK(again)) << bad;
    EXPECT_GT(Sounds(), sounds) << bad;
    EXPECT_EQ(again.focusWidget(), again.NameEdit);
  }
  // An empty name lets go of the old variables.
  again.NameEdit->clear();
  ASSERT_TRUE(PressOK(again));
  // The numbers go back to 0, which binds the button to no variable. The item then uses its stored
  // place again.
  EXPECT_EQ(again.VarNo[0], 0);
  EXPECT_EQ(again.HideVarNo, 0);
}

TEST_F(ButtonDialogsTest, NewLinkStartsAsExternalProgramWithoutDelete) {
  TDiagLinkButtonDlg d(nullptr);
  d.FormActivate();
  EXPECT_EQ(d.Edit1->text(), "Link");
  EXPECT_TRUE(d.ExternalRB->isChecked());
  EXPECT_EQ(d.ButtonNo, 1);
  EXPECT_TRUE(d.DeleteBtn->isHidden());
  EXPECT_TRUE(d.ExternalEdit->isEnabled() && d.BrowseExt->isEnabled());
  // The target controls of the other link kinds are disabled, so a value can be entered just for
  // the kind that is chosen.
  for (QWidget* w : std::vector<QWidget*>{d.OpenZOVEdit, d.BrowseZOV, d.DistribEdit, d.ChildNameList,
                                          d.MacroInfoEdit, d.BrowseZMF, d.LookupFileCB})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  // No hot areas: no child window to open.
  EXPECT_FALSE(d.ChildWindowRB->isEnabled());
  // A click into the disabled lookup list chooses "Open Lookup File".
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // A disabled widget does not act on mouse events itself, so the dialog has to pick this one up
  // and change the choice.
  QApplication::sendEvent(d.LookupFileCB, &press);
  EXPECT_TRUE(d.OpenLookupRB->isChecked());
  EXPECT_EQ(d.ButtonNo, 6);
  EXPECT_TRUE(d.LookupFileCB->isEnabled());
  EXPECT_FALSE(d.ExternalEdit->isEnabled());
}

TEST_F(ButtonDialogsTest, LinkTargetsFollowTheirKind) {
  // Without a hot area the child window choice stays disabled, so these must exist before
  // FormActivate.
  AddHotArea("TANK");
  AddHotArea("PUMP");
  struct Case {
    Integer kind;
    std::function<void(TDiagLinkButtonDlg&)> choose;
    std::string target;
  };
  // Whatever its kind, the target is stored as text: the list index for a child window, the
  // pattern for a lookup file, the number for a distributable, the typed line for a macro.
  const std::vector<Case> cases = {
      {4, [](TDiagLinkButtonDlg& d) { d.ChildNameList->setCurrentIndex(2); }, "2"},
      {4, [](TDiagLinkButtonDlg& d) { d.ChildNameList->setCurrentIndex(0); }, "0"},
      {6, [](TDiagLinkButtonDlg& d) { d.LookupFileCB->setCurrentIndex(2); }, "*.CSV"},
      {3, [](TDiagLinkButtonDlg& d) { d.DistribEdit->setValue(7); }, "7"},
      {5, [](TDiagLinkButtonDlg& d) { d.MacroInfoEdit->setText("RUN.ZMF 1, 2"); }, "RUN.ZMF 1, 2"},
  };
  for (const Case& c : cases) {
    TDiagLinkButtonDlg d(nullptr);
    d.FormActivate();
    EXPECT_TRUE(d.ChildWindowRB->isEnabled());
    // The order follows the stored ButtonNo, so kind 1 is element 0 and `kind - 1` finds the radio
    // button.
    std::vector<QRadioButton*> radios = {d.ExternalRB, d.OpenZOVRB, d.DistributableRB,
                                         d.ChildWindowRB, d.PlayRB, d.OpenLookupRB};
    // Clicked before the target is chosen, because the controls of a kind are disabled until it is
    // selected.
    radios[c.kind - 1]->click();
    c.choose(d);
    SetPlace(d, "10");
    ASSERT_TRUE(PressOK(d));
    EXPECT_EQ(d.ButtonNo, c.kind);
    EXPECT_EQ(d.FileName, c.target);
  }
  // A stored pattern the list does not have opens on the first entry.
  TDiagLinkButtonDlg old(nullptr);
  old.ButtonNo = 6;
  old.FileName = "*.XYZ";
  old.FormActivate();
  EXPECT_EQ(old.LookupFileCB->currentIndex(), 0);
  EXPECT_TRUE(old.OpenLookupRB->isChecked());
  EXPECT_FALSE(old.DeleteBtn->isHidden());
  // The same dialog is loaded a second time, which shows that FormActivate replaces the earlier
  // choice.
  old.ButtonNo = 4;
  old.FileName = "2";
  old.FormActivate();
  // Entry 0 comes before the hot areas, so TANK is 1 and PUMP is 2.
  EXPECT_EQ(old.ChildNameList->currentText(), "PUMP");
}

// A target the document could not store is refused at OK, naming the
// character; one it can is taken whole, never with a '?' in its place.
TEST_F(ButtonDialogsTest, ALinkTargetOutsideTheCodePageIsRefusedNamingItsCharacter) {
  TDiagLinkButtonDlg d(nullptr);
  d.FormActivate();
  d.OpenZOVRB->click();
  // The literal is split before the "d" because a hex escape takes in as many hex digits as
  // follow, and "d" is one.
  d.OpenZOVEdit->setText(QString::fromUtf8("\xC5\x82\xC3\xB3" "d\xC5\xBA.zov"));
  SetPlace(d, "10");
  EXPECT_FALSE(PressOK(d));
  ASSERT_FALSE(alerts.empty());
  // The message names the first character that the code page lacks.
  EXPECT_NE(alerts.back().find("U+0142"), std::string::npos) << alerts.back();
  // The refused text must not have reached the field in a damaged form either.
  EXPECT_EQ(d.FileName.find('?'), std::string::npos);
  d.OpenZOVEdit->setText(QString::fromUtf8("W\xC3\xA4rme.zov"));
  ASSERT_TRUE(PressOK(d));
  // The a with two dots arrives as two UTF-8 bytes and is stored as the single byte E4 of code
  // page 1252.
  EXPECT_EQ(d.FileName, "W\xE4rme.zov");
}

TEST_F(ButtonDialogsTest, TransparentHidesHideAndAPlainButtonStoresNoIcon) {
  TDiagLinkButtonDlg d(nullptr);
  d.BitMapNo = 5;
  d.GlyphChoice = 1;
  d.FormActivate();
  EXPECT_EQ(d.ImageBox->currentIndex(), 5);
  // Choice 3 takes the option off the screen but ticks it, so a hidden box still carries a value.
  // Going back to choice 0 must clear that tick.
  d.GlyphIndB->setCurrentIndex(3);
  EXPECT_TRUE(d.HideB->isHidden());
  EXPECT_TRUE(d.HideB->isChecked());
  d.GlyphIndB->setCurrentIndex(0);
  EXPECT_FALSE(d.HideB->isHidden());
  EXPECT_FALSE(d.HideB->isChecked());
  SetPlace(d, "10");
  ASSERT_TRUE(PressOK(d));
  // Icon 5 was loaded, but choice 0 shows no icon, so 0 is stored in place of the leftover number.
  EXPECT_EQ(d.BitMapNo, 0);
}

// A caption keeps every character typed: one the code page lacks is held as
// its escape (the document's save names it), never turned into '?'.
TEST_F(ButtonDialogsTest, ACaptionKeepsCharactersOutsideTheCodePage) {
  const QString typed = QString::fromUtf8("Pompa \xC5\x82 \xD0\x96");
  // The expected text comes from the same conversion that names use, so the test does not depend
  // on how the escape is spelled.
  const std::string kept = NameFromUtf8("Pompa \xC5\x82 \xD0\x96");
  TCalcButtonDlg calc(nullptr);
  calc.FormActivate();
  calc.Edit1->setText(typed);
  SetPlace(calc, "10");
  ASSERT_TRUE(PressOK(calc));
  EXPECT_EQ(calc.theCaption, kept);
  TDiagLinkButtonDlg link(nullptr);
  link.FormActivate();
  link.Edit1->setText(typed);
  link.ExternalEdit->setText("xterm");
  SetPlace(link, "10");
  ASSERT_TRUE(PressOK(link));
  EXPECT_EQ(link.theCaption, kept);
}

TEST_F(ButtonDialogsTest, LinkDialogRefusesALetterInAPlaceBoxAfterReadingTheTarget) {
  TDiagLinkButtonDlg d(nullptr);
  d.FormActivate();
  d.Edit1->setText("Go");
  d.ExternalEdit->setText("xterm");
  // The second character is the letter O, not a zero, so the text looks like a number but is none.
  SetPlace(d, "1O");
  const std::size_t sounds = Sounds();
  EXPECT_FALSE(PressOK(d));
  EXPECT_GT(Sounds(), sounds);
  EXPECT_EQ(d.focusWidget(), d.LeftE);
  // The whole entry is selected, so typing replaces it.
  EXPECT_EQ(d.LeftE->selectedText(), "1O");
  // Caption and target are read before the place boxes. A refused OK may therefore have changed
  // these fields already, and a caller must go by the dialog's result.
  EXPECT_EQ(d.theCaption, "Go");
  EXPECT_EQ(d.FileName, "xterm");
}

TEST_F(ButtonDialogsTest, APictureSetsTheSizeAndLeavingItEmptiesTheCaption) {
  const std::string file = temp.Path("face.bmp");
  // The sides differ, so a mix-up of width and height would show in the boxes below.
  QImage image(120, 40, QImage::Format_RGB32);
  image.fill(Qt::yellow);
  ASSERT_TRUE(image.save(QString::fromStdString(file), "BMP"));
  // Queues the answer for the file dialog. It must be in place before the picture choice below,
  // which asks for the file.
  dialogs.FileNames.push_back(QString::fromStdString(file));
  TDiagLinkButtonDlg d(nullptr);
  d.FormActivate();
  d.GlyphIndB->setCurrentIndex(2);
  EXPECT_EQ(d.WidthE->text(), "120");
  EXPECT_EQ(d.HeightE->text(), "40");
  EXPECT_EQ(d.Label1->text(), "Picture:");
  EXPECT_EQ(d.Edit1->text().toStdString(), file);
  EXPECT_TRUE(d.ImageBox->isHidden());
  d.GlyphIndB->setCurrentIndex(1);
  // In picture mode the caption box holds the file path, which would make no sense as a caption,
  // so it is emptied on leaving.
  EXPECT_TRUE(d.Edit1->text().isEmpty());
  EXPECT_FALSE(d.ImageBox->isHidden());
  // No such file was written in this test, and the answer is a size of 0 by 0.
  EXPECT_EQ(MeasureButtonPicture(temp.Path("face.gif")), QSize(0, 0));
}

TEST(ButtonIcons, EveryStandardIconIsDrawn) {
  for (Integer n = 0; n < StandardButtonIconCount; ++n) {
    const QImage image = StandardButtonIcon(n, 16).toImage();
    ASSERT_FALSE(image.isNull()) << n;
    // An icon can be non-null and still be blank, so the test looks for one pixel that is not
    // fully transparent and stops at the first.
    bool inked = false;
    for (int y = 0; y < 16 && !inked; ++y)
      for (int x = 0; x < 16 && !inked; ++x) inked = qAlpha(image.pixel(x, y)) > 0;
    EXPECT_TRUE(inked) << n;
  }
  // Valid numbers run from 0 to the count less one, so the count itself is the first that must
  // give a null icon.
  EXPECT_TRUE(StandardButtonIcon(StandardButtonIconCount).isNull());
}

}  // namespace

namespace {

// Both dialogs shown on a real display for a while (ZOV_DIALOG_SHOT_MS), so
// that they can be looked at; skipped otherwise.
TEST_F(ButtonDialogsTest, ShownOnADisplay) {
  const char* ms = getenv("ZOV_DIALOG_SHOT_MS");
  if (ms == nullptr) GTEST_SKIP() << "no display time asked for";
  // Handles events in slices of up to 20 ms until the time is over, because the dialog would not
  // be painted if the test just slept.
  auto hold = [ms](QDialog& d) {
    d.show();
    d.raise();
    d.activateWindow();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < atoi(ms)) QApplication::processEvents(QEventLoop::AllEvents, 20);
    d.hide();
  };
  TCalcButtonDlg calc(nullptr);
  calc.theCaption = "Calculate";
  calc.theAction = 1;
  calc.TableID = 2;
  calc.SkipConfirms = true;
  calc.TableWindowExists = true;
  calc.TableNames = {"Table 1", "Pump curve", "Table 3"};
  calc.LB = 120;
  calc.TB = 40;
  calc.WB = 90;
  calc.HB = 25;
  calc.GlyphChoice = 1;
  calc.FormActivate();
  // Set after FormActivate, which fills the name box from the stored variable numbers and would
  // overwrite an earlier text.
  calc.NameEdit->setText("PUMP[3]");
  hold(calc);
  // Added before the link dialog is loaded, so that its child window choice is enabled and has
  // entries to show.
  AddHotArea("TANK");
  AddHotArea("PUMP");
  TDiagLinkButtonDlg link(nullptr);
  // Kind 5 is the macro link, so the text below belongs in the macro box, with the arguments after
  // the file name.
  link.ButtonNo = 5;
  link.FileName = "C:\\MACROS\\RUN.ZMF 12, X[1,2]";
  link.theCaption = "Run macro";
  link.GlyphChoice = 1;
  link.BitMapNo = 14;
  link.LB = 10;
  link.TB = 300;
  link.WB = 100;
  link.HB = 30;
  link.FormActivate();
  hold(link);
}

}  // namespace
