// The program's own help pages: every help context of the menus, windows,
// dialogs and built-in functions reaches its page and anchor; F1 in a dialog
// opens its page; the Help menu's commands.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTextEdit>
#include <QToolButton>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QScreen>
#include <QTabBar>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunningProgramFixture.h"
#include "app/TPreferencesDlg.h"
#include "core/BuiltInFunctions.h"
#include "core/Folders.h"
#include "core/Messages.h"
#include "core/PropertyTables.h"
#include "shell/MenuTable.h"
#include "shell/OnlineSettings.h"
#include "uikit/HelpViewer.h"
#include "windows/ui/TFuncInfoDlg.h"
#include "windows/ui/TVarInfoDlg.h"
#include "uikit/TGForm.h"
#include "windows/HelpTopics.h"
#include "analysis/ui/TLinearRegressionDlg.h"
#include "core/Globals.h"
#include "diagram/ui/ButtonDialogs.h"
#include "diagram/ui/ControlDialogs.h"
#include "macro/ui/TMacroWindow.h"
#include "plots/ui/TContourSetup.h"
#include "plots/ui/TCurveFitDlg.h"
#include "plots/ui/TModAxisDlg.h"
#include "plots/ui/TModPlot.h"
#include "plots/ui/TPlotSetup.h"
#include "plots/ui/TPlotForm.h"
#include "plots/ui/TPropPlotDlg.h"
#include "tables/TableStore.h"
#include "tables/ui/TTableForm.h"
#include "reports/ui/TMakeLatexDlg.h"
#include "uikit/TPrintDlg.h"

namespace {

const std::string HelpFolder = std::string(ZOV_DATA_DIR) + "/help/";

// Reads the file byte for byte. A file that cannot be opened gives an empty string, which the
// callers take to mean that the page is missing.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// contexts.txt: context number -> "page#anchor".
std::map<Integer, std::string> ShippedContexts() {
  std::map<Integer, std::string> map;
  std::istringstream in(ReadText(HelpFolder + "contexts.txt"));
  std::string line;
  while (std::getline(in, line)) {
    // Lines without a tab are skipped.
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    // The text before the tab must begin with a number, or stoi throws. A line for context 38
    // gives map[38] = "preferences.html#stopcrit"; if a number is repeated, the last line wins.
    map[std::stoi(line.substr(0, tab))] = line.substr(tab + 1);
  }
  return map;
}

// The contexts the windows and dialogs open (their forms' help contexts and
// the topics their Help buttons and messages ask for).
const Integer WindowAndDialogContexts[] = {
    2,   3,   4,   5,   6,   8,   11,  12,  84,  262, 35,  36,  37,  38,  39,  41,  45,  51,  54,  56,  57,  60,
    61,  62,  81,  83,  102, 107, 110, 111, 112, 116, 122, 124, 128, 129, 139, 147, 148, 150, 168, 170,
    171, 172, 176, 177, 181, 182, 183, 186, 187, 190, 192, 203, 204, 207, 210, 211, 212, 213, 214, 215,
    220, 231, 233, 259, 306, 318, 323, 324, 326, 360, 361, 362, 365, 367, 378, 388, 389, 397, 399, 409,
    418, 419, 429, 430, 432, 451, 464, 483, 494, 586, 590, 628,
    // The plot, diagram, report, print, LaTeX and macro windows and dialogs.
    7,   9,   10,  18,  65,  66,  67,  69,  70,  71,  72,  73,  75,  76,  151, 153, 154, 155, 156, 157, 175, 222,
    225, 226, 238, 239, 240, 244, 245, 246, 249, 308, 312, 320, 337, 338, 339, 364, 368, 385, 396, 425, 443, 469,
    480, 481, 542, 611, 710, 712, 721};

TEST(HelpPages, EveryContextReachesItsPageAndAnchor) {
  const std::map<Integer, std::string> shipped = ShippedContexts();
  // A nearly empty table points to a wrong folder or a damaged file, and stopping here says so
  // more plainly than a missing context later.
  ASSERT_GT(shipped.size(), 300u);
  // A set, because the sources gathered below may name the same context more than once.
  std::set<Integer> wanted(std::begin(WindowAndDialogContexts), std::end(WindowAndDialogContexts));
  for (const MenuEntry& e : MainMenuTable())
    if (e.HelpContext > 0) wanted.insert(e.HelpContext);
  // The table has to be built before it is read; it counts from 1 and may have null slots.
  BuildBuiltInFunctionTable();
  for (Integer i = 1; i <= NBuiltInFunctions; ++i)
    if (BuiltInFunctions[i] != nullptr && BuiltInFunctions[i]->HelpContext > 0)
      wanted.insert(BuiltInFunctions[i]->HelpContext);
  // The topics Function Info opens for a property function or a substance.
  BuildPropertyTables();
  for (Integer i = 1; i <= NPropertyFunctions; ++i)
    if (PropertyFunctions[i] != nullptr && PropertyFunctions[i]->HelpID > 0) wanted.insert(PropertyFunctions[i]->HelpID);
  for (Integer i = 1; i <= NBuiltInSubstances; ++i)
    if (SubstanceTable[std::size_t(i)].HelpID > 0) wanted.insert(SubstanceTable[std::size_t(i)].HelpID);

  const std::string held = ProgramFolder;
  // ProgramHelpFile takes its path from the program folder, so the folder must point at the
  // shipped data before HtmlHelpPage is asked.
  ProgramFolder = ZOV_DATA_DIR;
  for (Integer context : wanted) {
    auto it = shipped.find(context);
    ASSERT_NE(it, shipped.end()) << "context " << context << " has no page";
    const std::string target = it->second;
    const std::size_t hash = target.find('#');
    ASSERT_NE(hash, std::string::npos) << target;
    // "preferences.html#stopcrit" splits into the page "preferences.html" and the anchor
    // "stopcrit"; the +1 skips the # itself.
    const std::string page = target.substr(0, hash), anchor = target.substr(hash + 1);
    const std::string text = ReadText(HelpFolder + page);
    ASSERT_FALSE(text.empty()) << page;
    EXPECT_NE(text.find("<a name=\"" + anchor + "\">"), std::string::npos) << context << " " << target;
    // The viewer's lookup gives the same page.
    const std::string resolved = HtmlHelpPage(ProgramHelpFile(), context);
    // The resolved name carries the full path, so it is searched for the part from the help folder
    // on.
    EXPECT_NE(resolved.find("/help/" + target), std::string::npos) << context << " -> " << resolved;
  }
  ProgramFolder = held;

  // Every page the pages link to is shipped, and the contents list every page.
  const std::regex link("href=\"([a-z0-9-]+\\.html)(#[a-z0-9-]+)?\"");
  std::set<std::string> pages;
  for (const auto& [context, target] : shipped) pages.insert(target.substr(0, target.find('#')));
  const std::string index = ReadText(HelpFolder + "index.html");
  for (const std::string& page : pages) EXPECT_NE(index.find("href=\"" + page + "\""), std::string::npos) << page;
  // Added only after the contents check, so that the contents page need not list itself, yet its
  // own links are followed below.
  pages.insert("index.html");
  for (const std::string& page : pages) {
    const std::string text = ReadText(HelpFolder + page);
    // The iterator keeps references into text and link, so both must outlive the loop; a temporary
    // string would not do here.
    for (auto m = std::sregex_iterator(text.begin(), text.end(), link); m != std::sregex_iterator(); ++m) {
      const std::string linked = ReadText(HelpFolder + (*m)[1].str());
      ASSERT_FALSE(linked.empty()) << page << " links to " << (*m)[1].str();
      // A link without an anchor leaves group 2 unmatched, and then the page alone is enough. For
      // "#stopcrit" the search drops the # to get the anchor's name.
      if ((*m)[2].matched)
        EXPECT_NE(linked.find("<a name=\"" + (*m)[2].str().substr(1) + "\">"), std::string::npos)
            << page << " links to " << (*m)[0].str();
    }
  }
}

// Adds two things to the running program: a record of the addresses it would hand to the desktop,
// and a program folder that points at the shipped data.
class HelpCommandsTest : public RunningProgramTest {
 protected:
  void SetUp() override {
    RunningProgramTest::SetUp();
    // Returning true reports the address as opened, so the program goes on as usual while no
    // browser or viewer starts.
    SetExternalOpener([this](const QUrl& url) {
      opened.push_back(url);
      return true;
    });
    heldProgramFolder_ = ProgramFolder;
    ProgramFolder = ZOV_DATA_DIR;
  }
  void TearDown() override {
    // The viewer can outlast the test that opened it, so it is closed, and the events that follow
    // are handled, while the main window still exists.
    if (LastHelpViewer()) LastHelpViewer()->close();
    QApplication::processEvents();
    // The opener captured this fixture, so it must be dropped before the fixture goes.
    SetExternalOpener({});
    ProgramFolder = heldProgramFolder_;
    RunningProgramTest::TearDown();
  }
  std::vector<QUrl> opened;

 private:
  std::string heldProgramFolder_;
};

TEST_F(HelpCommandsTest, F1OnTheStopCriteriaPageOpensItsTopic) {
  TPreferencesDlg dialog(main.get(), TPreferencesDlg::StopCritPage);
  // Choosing the page in the constructor must already set the dialog's topic; otherwise F1 would
  // be tested with the wrong context.
  ASSERT_EQ(dialog.HelpContext, 38);
  QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  // sendEvent delivers at once and does not take ownership, so an event on the stack is right
  // here.
  QApplication::sendEvent(&dialog, &f1);
  QApplication::processEvents();
  THelpViewer* viewer = LastHelpViewer();
  ASSERT_NE(viewer, nullptr);
  // The local file name leaves out the fragment, so page and anchor are compared separately.
  EXPECT_EQ(viewer->source().toLocalFile().toStdString(), HelpFolder + "preferences.html");
  EXPECT_EQ(viewer->source().fragment(), "stopcrit");
  EXPECT_TRUE(viewer->toPlainText().contains("The solver stops when any criterion is met"));
  EXPECT_EQ(viewer->windowTitle(), "Preferences");
  viewer->resize(640, 480);
  EXPECT_TRUE(viewer->grab().toImage().save("/tmp/zov-help-viewer.png"));
}

TEST_F(HelpCommandsTest, HelpFromAModalDialogCanBeReadWhileTheDialogIsOpen) {
  TPreferencesDlg dialog(main.get(), TPreferencesDlg::StopCritPage);
  // Modality takes effect when the window is shown, so it is set first. show is used and not exec,
  // which would block the test until the dialog closed.
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.show();
  QApplication::processEvents();
  // Unless the dialog really is modal, the parent check below proves nothing.
  ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
  QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  QApplication::sendEvent(&dialog, &f1);
  QApplication::processEvents();
  THelpViewer* viewer = LastHelpViewer();
  ASSERT_NE(viewer, nullptr);
  // A window of the modal dialog is the only kind the dialog does not block.
  EXPECT_EQ(viewer->parentWidget(), &dialog);
  // A widget with a parent may be embedded in it; this makes sure the viewer is a separate window
  // that only belongs to the dialog.
  EXPECT_TRUE(viewer->isWindow());
  const QRect area = viewer->screen()->availableGeometry();
  // The whole viewer must lie within the usable part of its screen, clear of task bars.
  EXPECT_TRUE(area.contains(viewer->geometry())) << viewer->geometry().y() << " " << area.bottom();
  dialog.hide();
}

TEST_F(HelpCommandsTest, F1InAMenuOpensTheHighlightedItemsTopic) {
  QMenu* options = main->findChild<QMenu*>("Options1");
  ASSERT_NE(options, nullptr);
  options->popup(QPoint(10, 10));
  // Highlights the item without triggering it; F1 must then explain the command and not run it.
  options->setActiveAction(main->Action("StopCriteria1"));
  QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  QApplication::sendEvent(options, &f1);
  ASSERT_NE(LastHelpViewer(), nullptr);
  EXPECT_EQ(LastHelpViewer()->source().toLocalFile().toStdString(), HelpFolder + "preferences.html");
  EXPECT_EQ(LastHelpViewer()->source().fragment(), "stopcrit");
  // The menu has to close, since an open popup would keep the mouse and keyboard from the help
  // window.
  EXPECT_FALSE(options->isVisible());
  // An item without a topic of its own gives its menu's.
  options->popup(QPoint(10, 10));
  options->setActiveAction(main->Action("Constants1"));
  QApplication::sendEvent(options, &f1);
  EXPECT_EQ(LastHelpViewer()->source().toLocalFile().toStdString(), HelpFolder + "menu-options.html");
}

TEST_F(HelpCommandsTest, HelpMenuCommands) {
  // Help Index: the contents page in the viewer.
  main->RunMenuCommand("HelpIndex1");
  ASSERT_NE(LastHelpViewer(), nullptr);
  EXPECT_EQ(LastHelpViewer()->source().toLocalFile().toStdString(), HelpFolder + "index.html");
  EXPECT_EQ(LastHelpViewer()->windowTitle(), "ZOV Help");
  LastHelpViewer()->resize(640, 520);
  EXPECT_TRUE(LastHelpViewer()->grab().toImage().save("/tmp/zov-help-index.png"));

  // New Features: the shipped page goes to the browser.
  main->RunMenuCommand("NewFeatures1");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].toLocalFile().toStdString(), std::string(ZOV_DATA_DIR) + "/NewFeatures.htm");

  // The manual is not shipped: message 256 names it and the item is greyed
  // for good.
  main->Help1Click();
  // Help1Click sets the state of the menu's items afresh. The manual's item starts enabled because
  // its absence is found out only when it is asked for.
  EXPECT_TRUE(main->Action("ZOVManualAcrobat1")->isEnabled());
  main->RunMenuCommand("ZOVManualAcrobat1");
  ASSERT_FALSE(ui.dialogs.empty());
  EXPECT_EQ(ui.dialogs.back().text, ProgramFolder + "\\ZOV_MANUAL.PDF was not found.");
  EXPECT_EQ(ui.dialogs.back().type, AlertDialogType::Warning);
  main->Help1Click();
  EXPECT_FALSE(main->Action("ZOVManualAcrobat1")->isEnabled());
  // Still the single address from New Features: the failed attempt must not have handed anything
  // to the desktop.
  EXPECT_EQ(opened.size(), 1u);

  // With a manual beside the program it goes to the desktop's viewer.
  ProgramFolder = temp.Root();
  temp.Write("ZOV_MANUAL.PDF", "%PDF-1.4");
  // The failed attempt is remembered, and the item would stay greyed even with the file now in
  // place, so the flag is cleared by hand.
  main->ManualUnavailable = false;
  main->Help1Click();
  main->RunMenuCommand("ZOVManualAcrobat1");
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1].toLocalFile().toStdString(), temp.Path("ZOV_MANUAL.PDF"));

  // The shipped settings have no addresses: web site and version check are
  // greyed; an address turns its item on.
  ProgramFolder = ZOV_DATA_DIR;
  main->Help1Click();
  EXPECT_FALSE(main->Action("ZOVwebsite1")->isEnabled());
  EXPECT_FALSE(main->Action("ZOVInstantUpdate1")->isEnabled());
  // Only the web site gets an address, so the next refresh must enable that item and leave the
  // update item greyed.
  WriteFileText(ProgramFileForWrite(OnlineSettingsFileName), "WebSite=https://example.org/zov\n");
  main->Help1Click();
  EXPECT_TRUE(main->Action("ZOVwebsite1")->isEnabled());
  EXPECT_FALSE(main->Action("ZOVInstantUpdate1")->isEnabled());
  main->RunMenuCommand("ZOVwebsite1");
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[2].toString().toStdString(), "https://example.org/zov");

  // A library's help file: a text file in the help window, a page in the browser.
  dialogs.Expect("AddHelpDlg", [](QDialog& d) {
    // The file name contains an ampersand, which must appear in the title as it is and not be
    // taken as a shortcut mark.
    EXPECT_EQ(d.windowTitle(), "Help for Pumps & Fans.txt");
    EXPECT_TRUE(d.findChild<QTextEdit*>()->toPlainText().contains("Curves of pumps."));
    return int(QDialog::Accepted);
  });
  main->doHelpforLibraryRoutines(temp.Write("lib/Pumps & Fans.txt", "Curves of pumps.\n"));
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  main->doHelpforLibraryRoutines(temp.Write("lib/Fans.htm", "<html><body>Fans</body></html>\n"));
  // The count goes from 3 to 4 for the page alone, which shows that the text file before it stayed
  // inside the program.
  ASSERT_EQ(opened.size(), 4u);
  EXPECT_EQ(opened[3].toLocalFile().toStdString(), temp.Path("lib/Fans.htm"));
}

}  // namespace

// F1 opens the window's topic in every dialog, also those made straight from
// QDialog; a dialog without a topic gives the contents page.
TEST_F(HelpCommandsTest, F1OpensTheTopicInEveryDialog) {
  struct Case {
    std::unique_ptr<QDialog> dialog;
    Integer topic;
  };
  // The dialogs have the main window as parent, but the vector deletes them when the test body
  // ends, before the fixture takes that window down; a deleted child removes itself from its
  // parent.
  std::vector<Case> cases;
  cases.push_back({std::make_unique<TFuncInfoDlg>(main.get()), 36});
  cases.push_back({std::make_unique<TVarInfoDlg>(main.get()), 35});
  // A plain QDialog has no topic of its own; 0 stands for the contents page.
  cases.push_back({std::make_unique<QDialog>(main.get()), 0});
  for (Case& c : cases) {
    c.dialog->show();
    QApplication::processEvents();
    // Without this the viewer of the previous case could be taken for the answer to this key
    // press.
    if (LastHelpViewer()) LastHelpViewer()->close();
    QApplication::processEvents();
    // A real key press goes to the control with the focus, and so does this one; a dialog with no
    // focused control gets the key itself.
    QWidget* target = c.dialog->focusWidget() != nullptr ? c.dialog->focusWidget() : c.dialog.get();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(target, &f1);
    THelpViewer* viewer = LastHelpViewer();
    ASSERT_NE(viewer, nullptr) << c.dialog->objectName().toStdString();
    const std::string page = HtmlHelpPage(ProgramHelpFile(), c.topic);
    // The viewer's file name has no fragment, so the # and what follows are cut from the expected
    // page; without a # the whole name is compared.
    EXPECT_EQ(viewer->source().toLocalFile().toStdString(), page.substr(0, page.find('#')))
        << c.dialog->objectName().toStdString();
    c.dialog->hide();
  }
}

// The viewer walks its history with Back and Forward, and its title is the
// page's also after a step back.
TEST_F(HelpCommandsTest, ViewerHasBackAndForwardAndKeepsThePageTitle) {
  ShowHelpContext(38);
  THelpViewer* viewer = LastHelpViewer();
  ASSERT_NE(viewer, nullptr);
  const QString firstTitle = viewer->windowTitle();
  const QUrl first = viewer->source();
  // With one page shown there is nowhere to go back or forward to. If history were left from
  // elsewhere, the steps below would lead to other pages.
  ASSERT_FALSE(viewer->BackButton()->isEnabled());
  ASSERT_FALSE(viewer->ForwardButton()->isEnabled());
  const std::string other = HtmlHelpPage(ProgramHelpFile(), 0);
  viewer->setSource(QUrl::fromLocalFile(QString::fromStdString(other.substr(0, other.find('#')))));
  const QString secondTitle = viewer->windowTitle();
  // If both pages had the same title, the title checks after each step would pass whatever the
  // viewer did.
  ASSERT_NE(secondTitle, firstTitle);
  EXPECT_TRUE(viewer->BackButton()->isEnabled());
  EXPECT_TRUE(viewer->BackButton()->isVisible());
  QKeyEvent altLeft(QEvent::KeyPress, Qt::Key_Left, Qt::AltModifier);
  // Goes back by the keyboard; the buttons are tried afterwards on the same history, so both ways
  // have to agree.
  QApplication::sendEvent(viewer, &altLeft);
  EXPECT_EQ(viewer->source().toLocalFile(), first.toLocalFile());
  EXPECT_EQ(viewer->windowTitle(), firstTitle);
  EXPECT_TRUE(viewer->ForwardButton()->isEnabled());
  viewer->ForwardButton()->click();
  EXPECT_EQ(viewer->windowTitle(), secondTitle);
  viewer->BackButton()->click();
  EXPECT_EQ(viewer->windowTitle(), firstTitle);
}

namespace {

// The page and title of the help the key or button opened.
struct OpenedHelp {
  // All three stay empty if no viewer opened, so a comparison with an expected page then fails.
  std::string Page, Anchor, Title;
};

// Closes the old viewer, runs the action and describes the viewer found afterwards. Closing first
// is what ties the result to this action and not to an earlier one.
OpenedHelp HelpOpenedBy(const std::function<void()>& press) {
  if (LastHelpViewer()) LastHelpViewer()->close();
  QApplication::processEvents();
  press();
  THelpViewer* viewer = LastHelpViewer();
  if (viewer == nullptr) return {};
  const std::string file = viewer->source().toLocalFile().toStdString();
  // Keeps the part after the last slash, so ".../help/print.html" becomes "print.html" and can be
  // compared without the folder.
  return {file.substr(file.rfind('/') + 1), viewer->source().fragment().toStdString(), viewer->windowTitle().toStdString()};
}

}  // namespace

// F1 inside each plot, diagram, report and macro window and each of their
// dialogs, and their Help buttons, open a page of that window's own: not the
// contents, not the main window's page, not another window's.
TEST_F(HelpCommandsTest, EveryPlotDiagramReportAndMacroWindowOpensItsOwnPage) {
  // The table below copies the MacroWindow pointer when it is initialised, so the window must
  // exist before that.
  main->CreateMacroWindow();
  std::vector<std::unique_ptr<QWidget>> owned;
  // Hands the widget to the vector and returns the plain pointer for the table. The vector is
  // declared before the table and frees the dialogs at the end of the test; the program's own
  // windows are entered without it.
  auto own = [&owned](QWidget* w) {
    owned.emplace_back(w);
    return w;
  };
  struct Case {
    const char* Name;
    QWidget* Window;
    const char* Page;
    const char* Title;
  } cases[] = {
      {"Plot window", WindowTable[PlotWindowNo], "plot-window.html", "The Plot window"},
      {"Diagram window", WindowTable[DiagramWindowNo], "diagram-window.html", "The Diagram window"},
      {"Formatted Equations window", WindowTable[5], "formatted-equations.html", "The Formatted Equations window"},
      {"Report window", WindowTable[ReportWindowNo], "report-window.html", "The Report window"},
      {"Macro window", MacroWindow, "macro-window.html", "The Macro window"},
      {"Modify Plot", own(new TModPlot(main.get())), "modify-plot.html", "Modify Plot"},
      {"Modify Axes", own(new TModAxisDlg(main.get())), "modify-axes.html", "Modify Axes"},
      {"New Plot Setup", own(new TPlotSetup(main.get(), false, false, false)), "plot-setup.html", "Plot Setup"},
      {"X-Y-Z Plot Setup", own(new TContourSetup(main.get(), TContourSetup::NewPlot)), "xyz-plot.html",
       "X-Y-Z Plot Setup"},
      {"Property Plot", own(new TPropPlotDlg(main.get())), "property-plot.html", "Property Plot"},
      {"Curve Fit", own(new TCurveFitDlg(main.get())), "curve-fit.html", "Curve Fit"},
      {"Linear Regression", own(new TLinearRegressionDlg(main.get())), "linear-regression.html", "Linear Regression"},
      {"Print", own(new TPrintDlg({}, main.get())), "print.html", "Printing"},
      {"LaTeX report", own(new TMakeLatexDlg("", "", main.get())), "latex.html", "Create LaTeX/PDF Report"},
      {"Calculate button", own(new TCalcButtonDlg(main.get())), "diagram-dialogs.html", "Diagram dialogs"},
      {"Check box", own(new TCheckBoxDlg(main.get())), "diagram-dialogs.html", "Diagram dialogs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_NE(c.Window, nullptr);
    // A key pressed in a control of the window, as a person presses it.
    QWidget* inside = c.Window;
    // Takes the first child widget that is not a menu, since a key in a menu concerns the
    // highlighted item. A window without such a child receives the key itself.
    for (QWidget* child : c.Window->findChildren<QWidget*>())
      if (child->isWidgetType() && qobject_cast<QMenu*>(child) == nullptr) {
        inside = child;
        break;
      }
    const OpenedHelp f1 = HelpOpenedBy([inside] {
      QKeyEvent key(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
      // A key that the control does not use is passed on to its parents, which is how F1 reaches
      // the window's own topic.
      QApplication::sendEvent(inside, &key);
    });
    EXPECT_EQ(f1.Page, c.Page);
    // The page name alone is not enough: the request must also land on a place within the page.
    EXPECT_FALSE(f1.Anchor.empty());
    EXPECT_EQ(f1.Title, c.Title);
    // The Help button goes by either name. Windows that have neither are tested with F1 alone.
    for (const char* name : {"HelpBtn", "HelpB"})
      if (auto* button = c.Window->findChild<QAbstractButton*>(name)) {
        const OpenedHelp clicked = HelpOpenedBy([button] { button->click(); });
        EXPECT_EQ(clicked.Page, c.Page) << name;
      }
  }
}

// F1 inside a table window opens that kind's part of the tables page, not the
// main window's page.
TEST_F(HelpCommandsTest, F1InATableWindowOpensItsKindsPart) {
  // The four kinds share one page, so the anchor is what tells their topics apart.
  const struct Case {
    Integer kind;
    const char* anchor;
  } cases[] = {{TableKindParametric, "parametric"},
               {TableKindLookup, "lookup"},
               {TableKindArrays, "arrays"},
               {TableKindIntegral, "integral"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.anchor);
    // The table has to be created first, so that there is a form of this kind with a grid to send
    // the key to.
    ASSERT_NE(MultipleTableSetup(c.kind, "Table 1", 3, 2), nullptr);
    TTableForm* form = TableFormOf(main.get(), c.kind);
    ASSERT_NE(form, nullptr);
    const OpenedHelp f1 = HelpOpenedBy([form] {
      QKeyEvent key(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
      // The key goes to the grid, where the focus is while a table is being edited, and has to
      // find the topic of the form around it.
      QApplication::sendEvent(form->Grid(), &key);
    });
    EXPECT_EQ(f1.Page, "tables-window.html");
    EXPECT_EQ(f1.Anchor, c.anchor);
  }
}

// The Plot window's page says where its tabs are and how a tab's
// information opens, as the window has them.
TEST_F(HelpCommandsTest, ThePlotWindowPageTellsWhereItsTabsAreAndHowTheyOpen) {
  TPlotForm* plots = PlotForm();
  ASSERT_NE(plots, nullptr);
  auto* tabs = plots->findChild<QTabBar*>("PlotTabControl");
  ASSERT_NE(tabs, nullptr);
  // A fixed height gives the next check a known limit: 400 / 4 = 100, so the tabs must end above
  // pixel 100.
  plots->resize(500, 400);
  EXPECT_LT(tabs->geometry().bottom(), plots->height() / 4) << "tabs on top";
  std::ifstream in(std::string(ZOV_DATA_DIR) + "/help/plot-window.html", std::ios::binary);
  std::stringstream page;
  page << in.rdbuf();
  // The wording is compared literally, so a change to these sentences in the page needs the same
  // change here.
  EXPECT_NE(page.str().find("a tab at the top of the window"), std::string::npos);
  EXPECT_NE(page.str().find("Right-click a tab for the plot's information"), std::string::npos);
  // The page must not name a double click as well, since a right click is what it gives for
  // opening the information.
  EXPECT_EQ(page.str().find("Double-click a tab"), std::string::npos);
}
