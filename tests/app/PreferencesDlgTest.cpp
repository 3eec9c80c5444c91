// The Preferences dialog and the Options commands that open it: the checks
// of its entries, the unit-system page, Load and Cancel, the recompile and
// the macro lines, the start box and the Equations window's unit panel.
#include <gtest/gtest.h>
#include <QPointer>

#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTimer>
#include <QGroupBox>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolBar>

#include "support/RunningProgramFixture.h"
#include "app/TAboutBox.h"
#include "app/TPreferencesDlg.h"
#include "core/CompiledCodeTrust.h"
#include "core/Folders.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/PropertyTables.h"
#include "core/ServiceState.h"
#include "core/VariableLookup.h"
#include "documents/DefaultsFile.h"
#include "platform/FileNames.h"
#include "shell/OptionsRules.h"
#include "support/ScopedSettings.h"
#include "tables/TableStore.h"
#include "uikit/HelpViewer.h"
#include "windows/HelpTopics.h"
#include "tests/support/CpuTime.h"

namespace {

// Exercises the Preferences dialog in two ways: built directly and driven through ApplySettings
// and its buttons, or opened by a menu command, the start box or a status panel while a handler
// queued with dialogs.Expect plays the user. The results are read back from global settings, which
// outlive a test, so the fixture copies several of them beforehand and puts them back afterwards.
// Tests that look at macro lines call Record first, which collects the lines in macroLines. The
// steam counter is global too, because its callback is a plain function that can carry no test
// object.
int steamResets = 0;
void CountSteamReset() { ++steamResets; }

class PreferencesTest : public RunningProgramTest {
 protected:
  // The base class sets up first, so the copies hold the values each test really starts from.
  void SetUp() override {
    RunningProgramTest::SetUp();
    heldPrefFormat_ = PrefFormatInfo;
    heldPrefUnits_ = PrefUnitInfo;
    heldPrefStop_ = PrefStopCriteria;
    heldFolders_ = PreferenceFolders;
    heldWorking_ = WorkingFolder;
    heldPrefFile_ = PreferencesFileName;
  }
  // Mirrors SetUp: the held values go back before the base class takes its own part down.
  void TearDown() override {
    PrefFormatInfo = heldPrefFormat_;
    PrefUnitInfo = heldPrefUnits_;
    PrefStopCriteria = heldPrefStop_;
    PreferenceFolders = heldFolders_;
    WorkingFolder = heldWorking_;
    PreferencesFileName = heldPrefFile_;
    MacroRecording = false;
    // The hook made by Record captures this fixture, so it must be gone before the fixture is
    // destroyed.
    MacroMemoAddHook = nullptr;
    RunningProgramTest::TearDown();
  }
  // A dialog on a page, not shown; OK as the button does it.
  std::unique_ptr<TPreferencesDlg> Dialog(Integer page) {
    auto dlg = std::make_unique<TPreferencesDlg>(main.get(), page);
    return dlg;
  }
  void Record() {
    MacroRecording = true;
    MacroMemoAddHook = [this](const std::string& line) { macroLines.push_back(line); };
  }
  // Looks a variable up by name in the main program and returns its value. It points CurrentBlock
  // at MainBlock and leaves it there. An index of 0 or less means the name was not found: that is
  // reported as a failure and 0 is returned, so the array is never read with such an index.
  Extended Value(const char* name) {
    CurrentBlock = MainBlock;
    const Integer k = FindVariable(name);
    EXPECT_GT(k, 0) << name;
    return k > 0 ? MainBlock->Variable[k]->Value : 0;
  }

  ScopedActiveSettings settings;
  std::vector<std::string> macroLines;

 private:
  FormatInfoRec heldPrefFormat_;
  UnitInfoRec heldPrefUnits_;
  StopCriteriaRec heldPrefStop_;
  std::vector<std::string> heldFolders_;
  std::string heldWorking_, heldPrefFile_;
};

// Each refused case has one bad entry: 0 and 40000 iterations lie outside the accepted range, and
// a residual of 1.5 is too large while 1 still passes. The accepted case has to stay last, because
// the checks after the loop read the values it applied.
TEST_F(PreferencesTest, StopCriteriaAndIntegrationEntriesAreCheckedAtOK) {
  struct Case {
    const char *iterations, *residual;
    bool accepted;
  } cases[] = {{"0", "1E-6", false}, {"40000", "1E-6", false}, {"250", "1.5", false}, {"250", "1", true}};
  for (const Case& c : cases) {
    auto dlg = Dialog(TPreferencesDlg::OptionsPage);
    dlg->IterEdit->setText(c.iterations);
    dlg->ResidEdit->setText(c.residual);
    EXPECT_EQ(dlg->ApplySettings(true), c.accepted) << c.iterations << " " << c.residual;
    if (!c.accepted) {
      // The dialog shows the entry, selected, and plays the error sound.
      QLineEdit* bad = std::string(c.residual) == "1.5" ? dlg->ResidEdit : dlg->IterEdit;
      EXPECT_EQ(dlg->FailedControl, bad);
      // The dialog was opened on the Options page, so this shows that a refusal turns to the page
      // holding the bad entry.
      EXPECT_EQ(dlg->Tabs->currentIndex(), TPreferencesDlg::StopCritPage);
      EXPECT_TRUE(bad->hasSelectedText());
    }
  }
  EXPECT_EQ(ActiveStopCriteria.ResidTol, 1);
  EXPECT_EQ(ActiveStopCriteria.Iterations, 250);

  // Doubling above halving is refused, and nothing else is applied.
  auto dlg = Dialog(TPreferencesDlg::UnitSystemPage);
  dlg->VaryStepBtn->setChecked(true);
  dlg->HalveEdit->setText("1e-4");
  dlg->DoubleEdit->setText("1e-3");
  // An unrelated setting is flipped as a witness: it must keep its old value while the step
  // entries are refused, and take the new one once they pass.
  dlg->AllowEqualCB->setChecked(!ActiveFormatInfo.AllowEqual);
  const Boolean allow = dlg->AllowEqualCB->isChecked();
  EXPECT_FALSE(dlg->ApplySettings(true));
  EXPECT_EQ(dlg->FailedControl, dlg->DoubleEdit);
  EXPECT_EQ(dlg->Tabs->currentIndex(), TPreferencesDlg::IntegrationPage);
  EXPECT_NE(ActiveFormatInfo.AllowEqual, allow);
  dlg->DoubleEdit->setText("1e-5");
  EXPECT_TRUE(dlg->ApplySettings(true));
  EXPECT_EQ(ActiveFormatInfo.AllowEqual, allow);
  // The L suffix keeps the literals in long double. A plain 1E-4 is rounded to double first and
  // may differ from a value read at the wider precision.
  EXPECT_EQ(IntegralStepInfo.IntegralHalve, 1E-4L);
  EXPECT_EQ(IntegralStepInfo.IntegralDouble, 1E-5L);
}

// Every control of the dialog goes with it, the one kept out of sight too
// (it was in no layout and outlived each dialog).
TEST_F(PreferencesTest, TheDialogOwnsEveryControl) {
  // A QPointer turns null by itself when its object is deleted, so it can be asked after the
  // dialog is gone.
  QPointer<QSpinBox> kept;
  {
    auto dlg = Dialog(TPreferencesDlg::OptionsPage);
    kept = dlg->ConditionSpin;
    // Without this check a control that never existed would pass the isNull test at the end.
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(dlg->findChild<QSpinBox*>("ConditionSpin"), kept.data());
  }
  EXPECT_TRUE(kept.isNull());
}

TEST_F(PreferencesTest, TabStopsAndPlotSizes) {
  ActiveUnitInfo.Units = UnitType::SI;
  ActiveFormatInfo.TabWidthUnit = 0;  // by the unit system: cm
  auto dlg = Dialog(TPreferencesDlg::EquationsPage);
  EXPECT_EQ(dlg->TabUnitBtn->text(), "cm");
  dlg->TabEdit->setText("0.5 1 2 3");
  EXPECT_TRUE(dlg->ApplySettings(true));
  // The stops are stored at 9600 to the inch: 0.5 cm is 0.5 / 2.54 * 9600 = 1889.8, rounded to
  // 1890, and 3 cm gives 11338.6, rounded to 11339. The unused fifth stop is 0.
  EXPECT_EQ(ActiveFormatInfo.TabWidth, (std::array<Integer, 5>{1890, 3780, 7559, 11339, 0}));
  // The unit was 0, left to the unit system; applying stores the centimetres the dialog showed as
  // a unit of their own.
  EXPECT_EQ(ActiveFormatInfo.TabWidthUnit, 1);
  // The unit panel shows the same stops in inches.
  dlg->TabUnitBtn->click();
  EXPECT_EQ(dlg->TabUnitBtn->text(), "in");
  // 0.5 cm is 0.197 in and 3 cm is 1.181 in, each shown with two decimals. The stop of 0 is not
  // listed.
  EXPECT_EQ(dlg->TabEdit->text(), "0.20 0.39 0.79 1.18");
  dlg->TabEdit->setText("");
  EXPECT_TRUE(dlg->ApplySettings(true));
  // An empty entry is not an error: it yields one default stop, 0.394 * 9600 = 3782.4, stored as
  // 3782, and zeros for the rest.
  EXPECT_EQ(ActiveFormatInfo.TabWidth, (std::array<Integer, 5>{3782, 0, 0, 0, 0}));  // 0.394 in
  // A refused entry applies nothing: the Arrays table stays although the
  // box that would release it is unchecked.
  OpenTableStore(TableKindArrays);
  dlg->ArrayWindowCB->setChecked(false);
  // The first number is good, but one word that is no number refuses the whole list.
  dlg->TabEdit->setText("1 two");
  EXPECT_FALSE(dlg->ApplySettings(true));
  EXPECT_EQ(dlg->FailedControl, dlg->TabEdit);
  EXPECT_EQ(dlg->Tabs->currentIndex(), TPreferencesDlg::EquationsPage);
  EXPECT_NE(TableStores[TableKindArrays], nullptr);
  EXPECT_TRUE(ActiveFormatInfo.UseArrayWindow);
  dlg->TabEdit->setText("1");
  EXPECT_TRUE(dlg->ApplySettings(true));
  // The box has been unchecked since before the refusal; only now, with every entry accepted, is
  // the table released.
  EXPECT_EQ(TableStores[TableKindArrays], nullptr);
  EXPECT_FALSE(ActiveFormatInfo.UseArrayWindow);
  // The main program's arrays then show in the Solution; checked again, in the table.
  EXPECT_FALSE(MainBlock->UseArrayTable);
  dlg->ArrayWindowCB->setChecked(true);
  EXPECT_TRUE(dlg->ApplySettings(true));
  EXPECT_TRUE(MainBlock->UseArrayTable);
  dlg->ArrayWindowCB->setChecked(false);
  EXPECT_TRUE(dlg->ApplySettings(true));

  // A plot width of 0.2 in is about 19 pixels: refused; 5 in are 480 pixels.
  dlg->TabEdit->setText("1");
  ActiveFormatInfo.PlotWidthUnit = 2;
  dlg->PlotScaleX = dlg->PlotScaleY = 1;  // the test screen's inch is 96 pixels
  // The dialog is never shown here, so its activation is run by hand, after the unit and the scale
  // it is to work with have been set.
  dlg->FormActivate();
  dlg->WidthEdit->setText("0.2");
  EXPECT_FALSE(dlg->ApplySettings(true));
  EXPECT_EQ(dlg->FailedControl, dlg->WidthEdit);
  EXPECT_EQ(dlg->Tabs->currentIndex(), TPreferencesDlg::PlotsPage);
  dlg->WidthEdit->setText("5");
  EXPECT_TRUE(dlg->ApplySettings(true));
  EXPECT_EQ(ActiveFormatInfo.PlotWidth, 480);
}

TEST_F(PreferencesTest, UnitSystemPageWritesTheActiveUnitsAtOnce) {
  ActiveUnitInfo = UnitInfoRec();
  // MPa is chosen because the Eng layout has no button for it, which forces the pressure unit to
  // change when the system does.
  ActiveUnitInfo.PUnits = PUnitType::MPa;
  auto dlg = Dialog(TPreferencesDlg::UnitSystemPage);
  EXPECT_TRUE(dlg->MPaBtn->isChecked());
  dlg->EngBtn->click();
  EXPECT_EQ(ActiveUnitInfo.Units, UnitType::Eng);
  // With MPa unavailable the pressure falls back to baratm, one value whose button reads atm in
  // Eng and bar in SI.
  EXPECT_EQ(ActiveUnitInfo.PUnits, PUnitType::baratm);
  EXPECT_TRUE(dlg->barBtn->isChecked());
  EXPECT_EQ(dlg->barBtn->text(), "atm");
  EXPECT_EQ(dlg->kPaBtn->text(), "psia");
  EXPECT_EQ(dlg->CelsiusBtn->text(), "Fahrenheit");
  EXPECT_FALSE(dlg->MPaBtn->isVisibleTo(dlg.get()));
  EXPECT_FALSE(dlg->EnergyGroup->isVisibleTo(dlg.get()));
  dlg->SIBtn->click();
  // Going back to SI does not bring MPa back; the unit chosen by the fallback stays.
  EXPECT_EQ(ActiveUnitInfo.PUnits, PUnitType::baratm);
  EXPECT_EQ(dlg->barBtn->text(), "bar");
  EXPECT_TRUE(dlg->EnergyGroup->isVisibleTo(dlg.get()));
  dlg->RadBtn->click();
  EXPECT_EQ(ActiveUnitInfo.Trig, TrigType::Radians);
  // The factor has to follow the choice of angle unit: with radians there is nothing to convert,
  // so it is 1.
  EXPECT_EQ(ActiveUnitInfo.RDConv, 1);
  // Cancel puts the units back.
  dlg->CancelBtn->click();
  // The clicks above had already changed the active units, so Cancel has to put back the values
  // from when the dialog was opened.
  EXPECT_EQ(ActiveUnitInfo.PUnits, PUnitType::MPa);
  EXPECT_EQ(ActiveUnitInfo.Trig, TrigType::Degrees);
}

TEST_F(PreferencesTest, CancelAfterLoadRestoresEverySetting) {
  // A preferences file with other settings.
  ActiveStopCriteria.Iterations = 77;
  ActiveUnitInfo.Units = UnitType::Eng;
  // Flipped here and again after the file is written, so the setting ends where it began, whatever
  // that was, while the file holds the opposite value.
  ActiveFormatInfo.WordWrap = !ActiveFormatInfo.WordWrap;
  PrefFormatInfo = ActiveFormatInfo;
  PrefUnitInfo = ActiveUnitInfo;
  PrefStopCriteria = ActiveStopCriteria;
  const std::string file = NameFromNative(temp.Path("other.prf"));
  ASSERT_TRUE(WritePreferences(file));
  ActiveStopCriteria.Iterations = 250;
  ActiveUnitInfo.Units = UnitType::SI;
  ActiveFormatInfo.WordWrap = !ActiveFormatInfo.WordWrap;
  PrefFormatInfo = ActiveFormatInfo;
  PrefUnitInfo = ActiveUnitInfo;
  PrefStopCriteria = ActiveStopCriteria;

  // The copies are taken after the settings have been put back and before the dialog opens; they
  // are what Cancel must restore.
  const FormatInfoRec format = ActiveFormatInfo, prefFormat = PrefFormatInfo;
  const UnitInfoRec units = ActiveUnitInfo;
  const StopCriteriaRec stop = ActiveStopCriteria;
  const DefaultVarArray defaults = ActiveDefaultVarInfo;
  // This is the answer the file chooser gets when the Load button opens it.
  dialogs.FileNames.push_back(QString::fromStdString(temp.Path("other.prf")));
  // The handler has to be queued before the command, because it runs inside RunMenuCommand while
  // the dialog is open.
  dialogs.Expect("PreferencesDlg", [](QDialog& d) {
    auto& dlg = static_cast<TPreferencesDlg&>(d);
    dlg.LoadBtn->click();
    EXPECT_TRUE(dlg.didLoad);
    EXPECT_EQ(dlg.IterEdit->text(), "77");
    EXPECT_TRUE(dlg.EngBtn->isChecked());
    // Load changes the active settings at once, before any OK, so the Cancel that follows has real
    // changes to undo.
    EXPECT_EQ(ActiveStopCriteria.Iterations, 77);
    dlg.CancelBtn->click();
    return int(QDialog::Rejected);
  });
  main->RunMenuCommand("Preferences1");
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("\n").toStdString();
  EXPECT_EQ(ActiveFormatInfo, format);
  EXPECT_EQ(PrefFormatInfo, prefFormat);
  EXPECT_EQ(ActiveUnitInfo, units);
  EXPECT_EQ(ActiveStopCriteria, stop);
  EXPECT_EQ(ActiveDefaultVarInfo, defaults);
}

TEST_F(PreferencesTest, StoreWritesTheSettingsAsPreferences) {
  const std::string path = temp.Path("mine.prf");
  dialogs.FileNames.push_back(QString::fromStdString(path));
  dialogs.Expect("PreferencesDlg", [](QDialog& d) {
    auto& dlg = static_cast<TPreferencesDlg&>(d);
    dlg.IterEdit->setText("321");
    dlg.StoreBtn->click();
    return dlg.result();
  });
  main->RunMenuCommand("StopCriteria1");
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("\n").toStdString();
  EXPECT_EQ(PrefStopCriteria.Iterations, 321);
  EXPECT_EQ(PreferencesFileName, NameFromNative(path));
  // Spoils the value in memory, so that the 321 found after reading can only have come from the
  // file.
  PrefStopCriteria.Iterations = 1;
  ASSERT_TRUE(ReadPreferences(NameFromNative(path)));
  EXPECT_EQ(PrefStopCriteria.Iterations, 321);
}

// The font lists offer installed families, each once, never the Windows
// faces the settings name; a number whose family stays selected is kept,
// another family gives the first number drawn with it.
TEST_F(PreferencesTest, FontListsOfferInstalledFamilies) {
  ScopedActiveSettings settings;
  ActiveFormatInfo.SFontNo = 7;
  ActiveFormatInfo.PrintExactly = 3;
  ActiveFormatInfo.PFontNo = 5;
  ActiveFormatInfo.AxisFontNo = {2, 2, 2, 2};
  auto dlg = Dialog(TPreferencesDlg::DisplayPage);
  dlg->FormActivate();
  const QStringList installed = QFontDatabase::families();
  const QStringList windowsFaces = {"MS Sans Serif", "Arial",       "Times New Roman",    "Courier New",
                                    "MS LineDraw",   "System",      "Symbol",             "Century SchoolBk",
                                    "Century Schoolbook", "Bookman Old Style"};
  // The items are compared one by one with those already seen in the same list, so a family
  // offered twice fails at its second appearance. Default is the one entry that need not be an
  // installed family.
  for (QComboBox* c : {dlg->SFontCombo, dlg->PFontCombo, dlg->AxisFontCombo}) {
    QStringList seen;
    for (int i = 0; i < c->count(); ++i) {
      const QString item = c->itemText(i);
      EXPECT_FALSE(windowsFaces.contains(item)) << c->objectName().toStdString() << ": " << item.toStdString();
      EXPECT_TRUE(item == "Default" || installed.contains(item)) << item.toStdString();
      EXPECT_FALSE(seen.contains(item)) << item.toStdString();
      seen << item;
    }
  }
  // Nothing was selected by hand, so the numbers set above must survive: several numbers may be
  // drawn with one family, and working the number out again from the family could turn 7 into
  // another.
  EXPECT_TRUE(dlg->ApplySettings(true));
  EXPECT_EQ(ActiveFormatInfo.SFontNo, 7);
  EXPECT_EQ(ActiveFormatInfo.PFontNo, 5);
  EXPECT_EQ(ActiveFormatInfo.AxisFontNo[1], 2);
  // QFontInfo gives the family the system really uses for this name, which is the spelling to look
  // for in the list.
  const QString mono = QFontInfo(QFont("Liberation Mono")).family();
  dlg->SFontCombo->setCurrentIndex(dlg->SFontCombo->findText(mono));
  // findText returns -1 for a family that is not listed, which clears the selection; the test then
  // stops here instead of applying an empty choice.
  ASSERT_EQ(dlg->SFontCombo->currentText(), mono);
  EXPECT_TRUE(dlg->ApplySettings(true));
  EXPECT_EQ(ActiveFormatInfo.SFontNo, 3);
}

// The Sounds page names the folder the sounds are played from.
TEST_F(PreferencesTest, SoundsPageNamesTheSoundsFolder) {
  auto dlg = Dialog(TPreferencesDlg::SoundsPage);
  auto* note = dlg->findChild<QLabel*>("SoundsFolderNote");
  ASSERT_NE(note, nullptr);
  // As the file system spells it (a build of the tests alone has no sounds).
  std::string folder;
  if (!FindFile(SoundsFolder(), folder, {}, FileKind::Folder)) folder = NativeSpelling(ProgramFolder) + "/Sounds";
  EXPECT_EQ(note->text().toStdString(), "Sounds are stored in the folder " + folder);
  EXPECT_FALSE(note->text().contains('\\'));
}

TEST_F(PreferencesTest, TrustedFoldersAreListedEditedAndKept) {
  const std::string kept = temp.MakeFolder("trusted-a"), added = temp.MakeFolder("trusted-b");
  ReloadCompiledCodeTrust();
  ASSERT_TRUE(AddTrustedFolder(kept));
  auto dlg = Dialog(TPreferencesDlg::DirectoriesPage);
  dlg->FormActivate();
  ASSERT_EQ(dlg->TrustedList->count(), 1);
  EXPECT_EQ(dlg->TrustedList->item(0)->text().toStdString(), kept);
  // Removing and adding change only the list on the page; the stored folders change when
  // ApplySettings accepts the dialog.
  dlg->TrustedList->setCurrentRow(0);
  dlg->TrustRemoveBtn->click();
  dlg->TrustedList->addItem(QString::fromStdString(added));
  EXPECT_TRUE(dlg->ApplySettings(true));
  // As the next start reads them.
  ReloadCompiledCodeTrust();
  // The list has been reloaded since the dialog was applied, so this compares what was stored, not
  // what was left in memory.
  EXPECT_EQ(TrustedFolders(), std::vector<std::string>{added});
  // The fixture does not hold this list, so the test takes its own entry out again.
  RemoveTrustedFolder(added);
  ReloadCompiledCodeTrust();
}

// Every folder button of the Directories page opens the folder chooser, at
// the folder its field names; Cancel changes nothing, and where nobody can
// answer no chooser is shown.
TEST_F(PreferencesTest, DirectoriesPageButtonsOpenTheFolderChooser) {
  const std::string macros = temp.MakeFolder("macros"), chosen = temp.MakeFolder("chosen"),
                    trusted = temp.MakeFolder("trusted");
  auto dlg = Dialog(TPreferencesDlg::DirectoriesPage);
  dlg->FormActivate();
  dlg->FolderEdit[2]->setText(QString::fromStdString(NameFromNative(macros)));
  dlg->FolderEdit[1]->setText("kept");
  // The answers are used up in the order of the clicks: macro folder, library folder, trusted
  // folder. The empty one stands for Cancel.
  dialogs.FileNames = {QString::fromStdString(chosen), QString(), QString::fromStdString(trusted)};

  dlg->findChild<QPushButton*>("MacroFolderBrowse")->click();
  dlg->findChild<QPushButton*>("LibraryFolderBrowse")->click();  // cancelled
  dlg->TrustAddBtn->click();
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  ASSERT_EQ(dialogs.FileDialogs.size(), 3u);
  EXPECT_EQ(dialogs.FileDialogs[0].Title, "Default macro folder");
  EXPECT_EQ(dialogs.FileDialogs[0].Folder, QString::fromStdString(macros));
  EXPECT_EQ(dialogs.FileDialogs[1].Title, "Additional user library folder");
  EXPECT_EQ(dlg->FolderEdit[2]->text().toStdString(), NameFromNative(chosen));
  EXPECT_EQ(dlg->FolderEdit[1]->text(), "kept");
  ASSERT_EQ(dlg->TrustedList->count(), 1);
  EXPECT_EQ(dlg->TrustedList->item(0)->text().toStdString(), trusted);

  // A name is still queued below, so if a chooser opened it would be answered and change the
  // field. The count staying at 3 shows that none was asked for.
  ui.showsWindows = false;
  dialogs.FileNames = {QString::fromStdString(macros)};
  dlg->FolderEdit[0]->setText("first");
  dlg->findChild<QPushButton*>("FileFolderBrowse")->click();
  dlg->TrustAddBtn->click();
  EXPECT_EQ(dialogs.FileDialogs.size(), 3u);
  EXPECT_EQ(dlg->FolderEdit[0]->text(), "first");
  EXPECT_EQ(dlg->TrustedList->count(), 1);
  ui.showsWindows = true;
  // The queued name was never used and would otherwise answer the next chooser.
  dialogs.FileNames.clear();

  // A folder whose name code page 1252 cannot hold is kept as chosen.
  const std::string polish = temp.MakeFolder("\xC5\x82\xC3\xB3" "d\xC5\xBA");  // łódź
  dialogs.FileNames = {QString::fromStdString(polish)};
  dlg->findChild<QPushButton*>("MacroFolderBrowse")->click();
  dlg->OKBtn->click();
  // Guards the index below: the macro folder is the third entry, as its field is FolderEdit[2].
  ASSERT_GE(PreferenceFolders.size(), 3u);
  EXPECT_EQ(PreferenceFolders[2], NameFromNative(polish));
}

TEST_F(PreferencesTest, F1ShowsTheHelpOfThePageOnView) {
  auto dlg = Dialog(TPreferencesDlg::UnitSystemPage);
  EXPECT_EQ(dlg->HelpContext, 37);
  dlg->Tabs->setCurrentIndex(TPreferencesDlg::StopCritPage);
  EXPECT_EQ(dlg->HelpContext, 38);
  // sendEvent delivers the event before it returns and does not take ownership, so an event on the
  // stack will do.
  QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  QApplication::sendEvent(dlg.get(), &f1);
  const std::string page = HtmlHelpPage(ProgramHelpFile(), 38);
  // Both outcomes are accepted: with no page for the topic a message must name it, otherwise the
  // viewer must show the page.
  if (page.empty()) {
    ASSERT_FALSE(ui.texts.empty());
    EXPECT_NE(ui.texts.back().find("topic 38 "), std::string::npos) << ui.texts.back();
  } else {
    ASSERT_NE(LastHelpViewer(), nullptr);
    // The page may end in an anchor after '#', which is no part of the file name. Without one,
    // find returns npos and substr keeps the whole text.
    EXPECT_EQ(LastHelpViewer()->source().toLocalFile().toStdString(), page.substr(0, page.find('#')));
  }
  dlg->Tabs->setCurrentIndex(TPreferencesDlg::SoundsPage);
  EXPECT_EQ(dlg->HelpContext, 41);
}

TEST_F(PreferencesTest, UnitSystemCommandCompilesKeepsValuesAndRecordsItsLine) {
  equations->Editor->SetPlainText("x = 2\ry = x + 1");
  main->RunMenuCommand("Solve1");
  ASSERT_LE(ErrorNo, 0);
  ASSERT_EQ(Value("y"), 3);
  ASSERT_TRUE(ModelSolved);
  Record();
  // The counter outlives a test, so it is zeroed before the callback is added; the callback is
  // removed again after the command.
  steamResets = 0;
  AddSteamCacheResetter(&CountSteamReset);
  ActiveUnitInfo = UnitInfoRec();
  dialogs.Expect("PreferencesDlg", [](QDialog& d) {
    auto& dlg = static_cast<TPreferencesDlg&>(d);
    EXPECT_EQ(dlg.Tabs->currentIndex(), TPreferencesDlg::UnitSystemPage);
    dlg.KelvinBtn->click();
    dlg.barBtn->click();
    dlg.MolarBtn->click();
    dlg.RadBtn->click();
    dlg.kJBtn->click();
    dlg.OKBtn->click();
    return dlg.result();
  });
  main->RunMenuCommand("UnitSystem1");
  RemoveSteamCacheResetter(&CountSteamReset);
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("\n").toStdString();
  // Five unit buttons were clicked, yet the caches are reset once for the whole command.
  EXPECT_EQ(steamResets, 1);
  EXPECT_TRUE(ModelSolved);
  // The units changed and the program was compiled again, but the solved values are kept: y is
  // still 2 + 1 = 3.
  EXPECT_EQ(Value("y"), 3);
  ASSERT_EQ(macroLines.size(), 1u);
  EXPECT_EQ(macroLines[0], "UNITS K bar MOLAR RAD KJ ");

  // Cancelled: nothing compiled, nothing recorded, the units as they were.
  dialogs.Expect("PreferencesDlg", [](QDialog& d) {
    auto& dlg = static_cast<TPreferencesDlg&>(d);
    // The click switches the active units at once, so the SI found below shows that Cancel undid
    // it. Kelvin remains from the first, accepted dialog.
    dlg.EngBtn->click();
    dlg.CancelBtn->click();
    return dlg.result();
  });
  main->RunMenuCommand("UnitSystem1");
  EXPECT_EQ(macroLines.size(), 1u);
  EXPECT_EQ(ActiveUnitInfo.Units, UnitType::SI);
  EXPECT_EQ(ActiveUnitInfo.TUnits, TUnitType::KR);
}

TEST_F(PreferencesTest, StopCriteriaCommandRecordsALineTheMacroWordsReadBack) {
  Record();
  dialogs.Expect("PreferencesDlg", [](QDialog& d) {
    auto& dlg = static_cast<TPreferencesDlg&>(d);
    EXPECT_EQ(dlg.Tabs->currentIndex(), TPreferencesDlg::StopCritPage);
    dlg.IterEdit->setText("250");
    dlg.TimeEdit->setText("3600");
    dlg.ResidEdit->setText("2.5E-7");
    dlg.OKBtn->click();
    return dlg.result();
  });
  main->RunMenuCommand("StopCriteria1");
  ASSERT_EQ(macroLines.size(), 1u);
  // rfind with position 0 can match only at the start, so this tests the prefix. The residual's
  // spelling is left open and checked through its value below.
  EXPECT_EQ(macroLines[0].rfind("StopCrit  It=250  Time=3600  Res=", 0), 0u) << macroLines[0];
  StopCriteriaRec read;
  // Drops the command word StopCrit, 8 letters long, and passes on only the words after it.
  ApplyStopCritMacroWords(macroLines[0].substr(8), read);
  EXPECT_EQ(read.Iterations, 250);
  EXPECT_EQ(read.Time, 3600);
  // The residual went through text and back, so it is compared within a tolerance.
  EXPECT_NEAR(double(read.ResidTol), 2.5E-7, 1E-12);
}

TEST_F(PreferencesTest, PreferencesCommandAppliesTheToolBarAndRecentFiles) {
  // A child of a hidden window is never visible, so without this the tool bar check below would
  // pass whatever the dialog did.
  main->show();
  // The fixture does not hold the recent files, so the test keeps its own copy and puts it back at
  // the end.
  const std::vector<std::string> heldRecent = RecentFiles;
  RecentFiles = {"/models/a.zov", "/models/b.zov"};
  // Room for 8 names has to be set before the menu is rebuilt, so that there is an entry whose
  // removal can be seen.
  PrefFormatInfo.NFileList = 8;
  main->FixFileNameList();
  ASSERT_NE(main->findChild<QAction*>("RecentFile1"), nullptr);
  dialogs.Expect("PreferencesDlg", [](QDialog& d) {
    auto& dlg = static_cast<TPreferencesDlg&>(d);
    EXPECT_EQ(dlg.Tabs->currentIndex(), TPreferencesDlg::OptionsPage);
    dlg.SpeedbarCB->setChecked(false);
    dlg.RecentFilesCB->setChecked(false);
    dlg.AutoSaveCB->setChecked(false);
    dlg.OKBtn->click();
    return dlg.result();
  });
  main->RunMenuCommand("Preferences1");
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("\n").toStdString();
  EXPECT_TRUE(ActiveFormatInfo.HideSpeedbar);
  EXPECT_FALSE(main->Speedbar->isVisible());
  // An unchecked box is stored as the number 0, here for the files listed and below for the
  // minutes between saves.
  EXPECT_EQ(ActiveFormatInfo.NFileList, 0);
  EXPECT_EQ(ActiveFormatInfo.AutoSaveMinutes, 0);
  EXPECT_FALSE(DocumentUnchanged);
  // The recent files leave the File menu at once.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(main->findChild<QAction*>("RecentFile1"), nullptr);
  RecentFiles = heldRecent;
}

// The start box's Preferences button: the dialog on its first page, the box
// hidden meanwhile; OK applies the tool bar at once and ends the wait.
TEST_F(PreferencesTest, StartBoxButtonOpensThePreferences) {
  main->show();
  ActiveFormatInfo.HideSpeedbar = false;
  main->Speedbar->show();
  TAboutBox box(main.get());
  bool boxHidden = false;
  dialogs.Expect("PreferencesDlg", [&box, &boxHidden](QDialog& d) {
    auto& dlg = static_cast<TPreferencesDlg&>(d);
    EXPECT_EQ(dlg.Tabs->currentIndex(), TPreferencesDlg::UnitSystemPage);
    boxHidden = !box.isVisible();
    dlg.SpeedbarCB->setChecked(false);
    dlg.OKBtn->click();
    return dlg.result();
  });
  // The click, not the time, ends the wait.
  box.WaitMilliseconds = LongTimeoutMs;
  box.show();
  box.SETUPPRFButton->show();
  // WaitEvent does not return until the wait is over, so the click is set up beforehand and
  // arrives from a timer while it runs.
  QTimer::singleShot(20, &box, [&box] { box.SETUPPRFButton->click(); });
  QElapsedTimer clock;
  clock.start();
  box.WaitEvent();
  EXPECT_LT(clock.elapsed(), LongTimeoutMs);
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("\n").toStdString();
  // An empty list shows that the queued dialog really was opened and its handler used.
  EXPECT_TRUE(dialogs.Steps.empty());
  EXPECT_TRUE(boxHidden);
  EXPECT_FALSE(main->Speedbar->isVisible());
  ActiveFormatInfo.HideSpeedbar = false;
  PrefFormatInfo.HideSpeedbar = false;
}

TEST_F(PreferencesTest, UnitPanelOfTheEquationsWindowOpensTheUnitSystem) {
  // No page has the index -1, so the check fails if the dialog never opens.
  Integer page = -1;
  dialogs.Expect("PreferencesDlg", [&page](QDialog& d) {
    auto& dlg = static_cast<TPreferencesDlg&>(d);
    page = dlg.Tabs->currentIndex();
    dlg.EngBtn->click();
    dlg.OKBtn->click();
    return dlg.result();
  });
  // The middle of the unit-system panel (the sixth).
  const auto& w = equations->StatusPanelWidths;
  // The first five widths lead up to the sixth panel, and half its own width leads into its
  // middle. With panels 50 wide the click falls at 250 + 6 + 25 = 281.
  const Integer x = w[0] + w[1] + w[2] + w[3] + w[4] + 6 + w[5] / 2;
  equations->StatusBarClick(x);
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("\n").toStdString();
  EXPECT_EQ(page, TPreferencesDlg::UnitSystemPage);
  EXPECT_EQ(ActiveUnitInfo.Units, UnitType::Eng);
  EXPECT_NE(equations->StatusBar[5]->text().indexOf("Eng"), -1) << equations->StatusBar[5]->text().toStdString();
}

TEST_F(PreferencesTest, MergeAndPrintSetupRecordTheirLines) {
  const std::string part = temp.Write("part.zov", "z = 5\r\n");
  equations->Editor->SetPlainText(std::string(130, ' '));
  // Position 120 must lie inside the text, hence the 130 blanks; it comes back as the /120 at the
  // end of the recorded line.
  equations->Editor->SetSelection(120, 0);
  Record();
  DocumentUnchanged = true;
  dialogs.FileNames.push_back(QString());  // cancelled
  main->Merge1Click();
  // A cancelled merge still clears this flag, though it records no line.
  EXPECT_FALSE(DocumentUnchanged);
  EXPECT_TRUE(macroLines.empty());
  dialogs.FileNames.push_back(QString::fromStdString(part));
  main->Merge1Click();
  ASSERT_EQ(macroLines.size(), 1u);
  EXPECT_EQ(macroLines[0], "Merge " + NameFromNative(part) + "  /120");
  EXPECT_NE(equations->Editor->PlainText().find("z = 5"), std::string::npos);

  dialogs.Expect("PrinterSetupDialog", [](QDialog& d) {
    // Zero copies are asked for on purpose: the recorded line must say 1.
    static_cast<QPrintDialog&>(d).printer()->setCopyCount(0);
    return int(QDialog::Accepted);
  });
  main->RunMenuCommand("PrintSetup1");
  ASSERT_EQ(macroLines.size(), 2u);
  EXPECT_EQ(macroLines[1].rfind("PRINTSETUP  PRINTER='", 0), 0u) << macroLines[1];
  // The expected ending is 10 characters long, its two leading blanks included. The printer's name
  // before it depends on the machine, so only the start and the end are compared.
  EXPECT_EQ(macroLines[1].substr(macroLines[1].size() - 10), "  COPIES=1");
}

TEST_F(PreferencesTest, LoadLibraryStopsAtTheFirstFailure) {
  const Integer heldCount = NSubstances;
  const std::string good = temp.Write("gasone.idg", "// ideal gas\nGASONETEST|a test gas\n");
  const std::string later = temp.Write("gastwo.idg", "GASTWOTEST\n");
  const std::string missing = temp.Path("missing.idg");
  // The names, parted by line breaks, are one answer to the chooser, standing for several files
  // picked at once. The missing file is in the middle so that the good one after it shows whether
  // loading stopped.
  dialogs.FileNames.push_back(QString::fromStdString(good + "\n" + missing + "\n" + later));
  Record();
  main->RunMenuCommand("LoadLibrary1");
  ASSERT_EQ(macroLines.size(), 2u);
  EXPECT_EQ(macroLines[0], "LoadLib " + NameFromNative(good));
  // The failing file has its line too, so a line is no proof of a successful load. The third file
  // has none because it was never reached.
  EXPECT_EQ(macroLines[1], "LoadLib " + NameFromNative(missing));
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].type, AlertDialogType::Error);
  EXPECT_NE(ui.dialogs[0].text.find("missing.idg"), std::string::npos) << ui.dialogs[0].text;
  EXPECT_EQ(NSubstances, heldCount + 1);
  // The count is also the index of the newest entry.
  EXPECT_EQ(SubstanceTable[NSubstances].Name.str(), "GASONETEST");
  EXPECT_FALSE(LibraryLoading);
  EXPECT_FALSE(dialogs.FileDialogs.empty());
  EXPECT_EQ(dialogs.FileDialogs.back().Title, "Load Library");
  // The added entry is cleared while the count still points at it; only then is the count put
  // back.
  SubstanceTable[NSubstances] = SubstanceRec();
  NSubstances = heldCount;
}

}  // namespace
