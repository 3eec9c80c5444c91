// The child-window and dialog base forms, the start box, the second-copy
// warning and the scripted modal dialogs.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QApplication>
#include <QScreen>
#include <QMainWindow>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include "app/TAboutBox.h"
#include "app/TAlert2.h"
#include "app/TPreferencesDlg.h"
#include "app/TWarnMultCopy.h"
#include "app/TZOV_D.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/Startup.h"
#include "documents/DefaultsFile.h"
#include "platform/InstanceLock.h"
#include "shell/ShellState.h"
#include "solver/ui/TProgressDlg.h"
#include "support/RecordingUi.h"
#include "support/TempFolder.h"
#include "uikit/HelpViewer.h"
#include "uikit/ModalDialogs.h"
#include "uikit/TMarkGroupBox.h"
#include "uikit/TGForm.h"
#include "windows/ui/FindDialogs.h"
#include "windows/ui/TAddHelpDlg.h"
#include "windows/ui/TFormatSolnDlg.h"
#include "windows/ui/TPassWordDlg.h"
#include "uikit/TSelUnitsDlg.h"

namespace {

// Fixture for the tests that need a real main window. Every message goes to ui_ through host_
// instead of the screen. The members are built in the order they are declared and destroyed in
// reverse, so main_ must stay last: it is made once the host is in place and goes before the host
// does.
class BaseForms : public testing::Test {
 protected:
  // The main window is shown, sized and its events run before a test begins, because the tests
  // compare positions with the MDI viewport, whose size is settled only after layout.
  void SetUp() override {
    main_.show();
    main_.resize(1000, 700);
    QApplication::processEvents();
  }
  // WindowTable is a global that outlives the fixture. The slots count from 1 to MaxWindowNo
  // inclusive and are cleared here, before main_ is destroyed, so that no later test finds a
  // pointer to a form of this one.
  void TearDown() override {
    for (Integer i = 1; i <= MaxWindowNo; ++i) WindowTable[i] = nullptr;
  }
  // Returns a form docked in the MDI area but not yet shown. It is not entered in WindowTable; a
  // test that needs it there does so itself. The 300 by 200 size is relied on by the cascade test.
  TGForm* NewForm(Integer tag) {
    auto* form = new TGForm(&main_, tag);
    form->setWindowTitle(QString("Window %1").arg(tag));
    form->AttachTo(main_.MdiArea());
    form->SubWindow()->resize(300, 200);
    return form;
  }
  RecordingUi ui_;
  ScopedUiHost host_{ui_};
  TZOV_D main_;
};

TEST_F(BaseForms, ShowKeepsTheCornerInsideAndRestoresAMinimisedWindow) {
  TGForm* form = NewForm(5);
  EXPECT_FALSE(form->IsVisible);
  EXPECT_FALSE(form->SubWindow()->isVisible());
  // Far beyond the lower right limits, so Show has to pull both coordinates back. It leaves 96
  // pixels of width and 72 of height: in a client of 980 by 600 the corner would land on (884,
  // 528).
  form->SubWindow()->move(5000, 4000);
  form->Show();
  EXPECT_TRUE(form->IsVisible);
  EXPECT_TRUE(form->SubWindow()->isVisible());
  const QSize client = main_.MdiArea()->viewport()->size();
  EXPECT_EQ(form->SubWindow()->x(), client.width() - 96);
  EXPECT_EQ(form->SubWindow()->y(), client.height() - 72);

  form->SubWindow()->move(-30, -20);  // only the lower and right limits hold
  form->Show();
  EXPECT_EQ(form->SubWindow()->pos(), QPoint(-30, -20));

  form->SubWindow()->showMinimized();
  form->Show();
  EXPECT_FALSE(form->SubWindow()->isMinimized());
}

TEST_F(BaseForms, WindowsShownTheFirstTimeCascadeInsideTheClient) {
  // The viewport is measured rather than taken as 1000 by 700, since the main window's own frame
  // parts and bars take some of that.
  const QSize client = main_.MdiArea()->viewport()->size();
  std::vector<TGForm*> forms = {NewForm(2), NewForm(3), NewForm(5)};
  // At this size the containment check below can pass only if Show also shrinks the window; moving
  // it would not be enough.
  forms[2]->SubWindow()->resize(5000, 4000);  // larger than the client
  std::vector<QRect> placed;
  for (TGForm* form : forms) {
    form->Show();
    // The geometry is noted straight after each Show, so each entry is the place that very call
    // chose.
    placed.push_back(form->SubWindow()->geometry());
  }
  for (std::size_t i = 0; i < placed.size(); ++i) {
    EXPECT_TRUE(QRect(QPoint(0, 0), client).contains(placed[i])) << i;
    // Each one lower and further right than the one before: no caption hidden.
    if (i > 0) {
      EXPECT_GT(placed[i].top(), placed[i - 1].top()) << i;
      EXPECT_GT(placed[i].left(), placed[i - 1].left()) << i;
    }
  }
  EXPECT_EQ(placed[0].size(), QSize(300, 200));
  // Shown again after the user moved it: it stays where it is.
  forms[0]->Hide();
  // Moved while hidden, so the next Show is what could disturb it. Only the first showing
  // cascades; (40, 30) is well inside the limits and must come back unchanged.
  forms[0]->SubWindow()->move(40, 30);
  forms[0]->Show();
  EXPECT_EQ(forms[0]->SubWindow()->pos(), QPoint(40, 30));
}

TEST_F(BaseForms, HideAndCloseKeepTheWindowAlive) {
  // A QPointer turns null when its object is deleted. That is how the test can tell a close that
  // merely hides the form from one that destroys it.
  QPointer<TGForm> form = NewForm(2);
  form->Show();
  form->Hide();
  EXPECT_FALSE(form->IsVisible);
  EXPECT_FALSE(form->SubWindow()->isVisible());
  form->FormShow();
  EXPECT_TRUE(form->IsVisible);
  form->SubWindow()->close();
  // Lets whatever the close has queued run first, so the checks see the final state.
  QApplication::processEvents();
  ASSERT_FALSE(form.isNull());
  EXPECT_FALSE(form->IsVisible);
  EXPECT_FALSE(form->SubWindow()->isVisible());
  form->FormHide();  // agrees already: nothing
  EXPECT_FALSE(form->IsVisible);
}

TEST_F(BaseForms, OneWindowFloatsAtATimeAndDocksBack) {
  TGForm* first = NewForm(5);
  TGForm* second = NewForm(7);
  // NewForm leaves the table alone, so both forms are entered under their own tags before either
  // one floats.
  WindowTable[5] = first;
  WindowTable[7] = second;
  first->Show();
  second->Show();

  first->FloatWindow();
  EXPECT_TRUE(first->Floating());
  EXPECT_TRUE(first->isWindow());
  EXPECT_TRUE(first->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(first->isVisible());
  EXPECT_FALSE(first->SubWindow()->isVisible());

  // Floating the second form must first dock the other. Docking is checked in full: the form is
  // the widget of its subwindow again, at (10, 10), and on view.
  second->FloatWindow();
  EXPECT_TRUE(second->Floating());
  EXPECT_FALSE(first->Floating());
  EXPECT_EQ(first->SubWindow()->widget(), first);
  EXPECT_EQ(first->SubWindow()->pos(), QPoint(10, 10));
  EXPECT_TRUE(first->SubWindow()->isVisible());

  // Closing means something else here than for a docked window: the form goes back to its
  // subwindow and IsVisible stays true, where closing the subwindow itself would have cleared it.
  second->close();  // the floating window's close box docks it
  EXPECT_FALSE(second->Floating());
  EXPECT_TRUE(second->IsVisible);
}

TEST_F(BaseForms, OneScreenHasNoFloatCommand) {
  TGForm* form = NewForm(1);
  // The form asks for the title button, so the missing command is not simply down to the form's
  // own setting. The test relies on the platform it runs on having a single screen.
  form->HasTitleButton = true;
  form->UpdateTitleButton();
  for (QAction* a : form->SubWindow()->systemMenu()->actions()) {
    EXPECT_NE(a->text(), "Float window");
  }
}

TEST_F(BaseForms, DialogHelpKeyOpensTheTopicAtOnce) {
  // A program folder without help pages.
  TempFolder empty;
  const std::string held = ProgramFolder;
  ProgramFolder = empty.Root();
  TDlgForm dialog;
  dialog.HelpContext = 12;
  QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  // sendEvent delivers the key before it returns, so the message is already in ui_.texts on the
  // next line without running an event loop.
  QApplication::sendEvent(&dialog, &f1);
  ASSERT_EQ(ui_.texts.size(), 1u);
  // ProgramHelpFile() is called while ProgramFolder still names the empty folder; the held value
  // is put back only afterwards.
  EXPECT_EQ(ui_.texts[0], "Help information is not available for topic 12 in file " + ProgramHelpFile() + ".");
  ProgramFolder = held;
}

// Every dialog's title bar offers closing only: no minimise, no maximise.
TEST_F(BaseForms, DialogsHaveOnlyACloseButton) {
  std::vector<std::unique_ptr<QDialog>> dialogs;
  dialogs.emplace_back(new TDlgForm);
  dialogs.emplace_back(new TWarnMultCopy);
  dialogs.emplace_back(new TAlert2);
  dialogs.emplace_back(new TProgressDlg);
  dialogs.emplace_back(new TPassWordDlg(nullptr, false));
  dialogs.emplace_back(new TSelUnitsDlg);
  dialogs.emplace_back(new TFormatSolnDlg);
  dialogs.emplace_back(new TAddHelpDlg);
  dialogs.emplace_back(new TFindDialog(nullptr));
  dialogs.emplace_back(new TReplaceDialog(nullptr));
  // A message box and a bare QDialog are held to the same rule, so the title bar cannot depend on
  // a dialog deriving from one of the program's own forms.
  dialogs.emplace_back(new QMessageBox(QMessageBox::Information, "Box", "Text"));
  dialogs.emplace_back(new QDialog);
  // Without the customise hint an X11 window manager offers every button,
  // whatever the other hints say: the window system must get it too.
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d->metaObject()->className());
    // Showing creates the native window; until then windowHandle() may be null and there would be
    // no second set of flags to compare.
    d->show();
    ASSERT_NE(d->windowHandle(), nullptr);
    for (const Qt::WindowFlags f : {d->windowFlags(), d->windowHandle()->flags()}) {
      // The type bits are compared as a whole. Qt::Dialog is 3 and includes the bit of Qt::Window,
      // which is 1, so a plain "and" would also accept an ordinary window.
      EXPECT_EQ(f & Qt::WindowType_Mask, Qt::Dialog);
      EXPECT_TRUE(f & Qt::CustomizeWindowHint);
      EXPECT_TRUE(f & Qt::WindowCloseButtonHint);
      EXPECT_FALSE(f & Qt::WindowMinimizeButtonHint);
      EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint);
    }
    EXPECT_TRUE(d->isVisible());
    d->hide();
  }
}

// The program's dialogs have their title bar from the start: a native window
// made before the dialog is shown (and so before any show-time fix-up)
// already asks for the close button only.
TEST_F(BaseForms, ProgramDialogsAreMadeWithTheDialogTitleBar) {
  std::vector<std::unique_ptr<QDialog>> dialogs;
  dialogs.emplace_back(new TDlgForm);
  dialogs.emplace_back(new TSelUnitsDlg);
  dialogs.emplace_back(new TFormatSolnDlg);
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d->metaObject()->className());
    // winId() forces the native window into being without showing the dialog, so the flags read
    // next are those set at construction.
    d->winId();
    ASSERT_NE(d->windowHandle(), nullptr);
    const Qt::WindowFlags f = d->windowHandle()->flags();
    // The help and stay-on-top hints are masked out before the exact comparison. Help is then
    // required on its own line, while stay-on-top may be set or not.
    EXPECT_EQ(f & ~Qt::WindowContextHelpButtonHint & ~Qt::WindowStaysOnTopHint, DialogTitleBarFlags);
    EXPECT_TRUE(f & Qt::WindowContextHelpButtonHint);
  }
}

// Fixture for the start box. The configuration folder is redirected into temp_, so temp_ has to be
// declared before config_, just as ui_ precedes host_.
class AboutBoxTest : public testing::Test {
 protected:
  void SetUp() override { ProgramVersion = "9.341"; }
  // Runs the wait with an action a little after it began; the milliseconds it took.
  qint64 Wait(TAboutBox& box, std::function<void()> during) {
    box.show();
    // The timer is armed before WaitEvent blocks and fires from inside it. An empty function, as
    // from nullptr, arms nothing. With the box as context, the action is dropped if the box is
    // destroyed first.
    if (during) QTimer::singleShot(20, &box, during);
    QElapsedTimer clock;
    clock.start();
    box.WaitEvent();
    return clock.elapsed();
  }
  // Sends the press alone, without a release, and handles it before returning.
  static void Key(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(target, &press);
  }
  TempFolder temp_;
  ScopedConfigHome config_{temp_};
  RecordingUi ui_;
  ScopedUiHost host_{ui_};
};

// A caption mark is a real check box: its text loses the bracketed mark, a
// click reaches the program without turning the box over, and a clear box
// keeps its rows usable.
TEST(MarkGroupBox, CaptionMarkIsACheckBoxThatOnlyTheProgramSets) {
  // A numeric mark keeps its number in the title and counts as checked unless it is 0: "[2] Plots"
  // shows as a checked "2 Plots". Text without a mark still gets a check box, a clear one.
  // MarkedTitle must give back the exact text put in, trailing space included.
  struct Case {
    const char* marked;
    const char* title;
    bool checked;
  } cases[] = {{"[X] Diagram", "Diagram", true},
               {"[ ] Solution ", "Solution ", false},
               {"[2] Plots", "2 Plots", true},
               {"[0] Plots", "0 Plots", false},
               {"Plain", "Plain", false}};
  for (const Case& c : cases) {
    TMarkGroupBox box(c.marked);
    EXPECT_TRUE(box.isCheckable()) << c.marked;
    EXPECT_EQ(box.title().toStdString(), c.title) << c.marked;
    EXPECT_EQ(box.isChecked(), c.checked) << c.marked;
    EXPECT_EQ(box.MarkedTitle().toStdString(), c.marked);
  }
  TMarkGroupBox box("[X] Lines");
  box.resize(200, 80);
  auto* row = new QCheckBox("row", &box);
  row->move(10, 30);
  int clicks = 0;
  box.Clicked = [&] { ++clicks; };
  for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    // The point (12, 6) lies in the caption, above the row placed at y = 30. Press and release are
    // both needed for one click, and the release reports no button still held.
    QMouseEvent e(t, QPointF(12, 6), box.mapToGlobal(QPointF(12, 6)), Qt::LeftButton,
                  t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &e);
  }
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(box.isChecked());
  box.SetMarkedTitle("[ ] Lines");
  EXPECT_FALSE(box.isChecked());
  EXPECT_TRUE(row->isEnabled());
  // QGroupBox by itself disables its children when unchecked, including those added later, so a
  // child made after the mark was cleared is tested as well.
  auto* later = new QCheckBox("later", &box);
  EXPECT_TRUE(later->isEnabled());
}

TEST_F(AboutBoxTest, ShowsTheTextsAndClosesByItself) {
  TAboutBox box;
  EXPECT_EQ(box.objectName(), "AboutBox");
  EXPECT_EQ(box.VersionStr->text(), "9.341-3D");
  EXPECT_EQ(box.Loading->text(), "Loading files ... ");
  EXPECT_EQ(box.OKButton->text(), "&Continue");
  EXPECT_EQ(box.SETUPPRFButton->text(), "  &Preferences");
  EXPECT_FALSE(box.OKButton->isVisibleTo(&box));
  // Short enough to run out by itself. The lower bound below is 50 rather than 60 to allow for
  // coarse timers.
  box.WaitMilliseconds = 60;
  const qint64 took = Wait(box, nullptr);
  EXPECT_GE(took, 50);
  EXPECT_TRUE(box.OKButton->isVisibleTo(&box));
  EXPECT_FALSE(box.Loading->isVisibleTo(&box));
}

TEST_F(AboutBoxTest, LinksTheWebSiteOfTheSettingsFile) {
  const std::string heldFolder = ProgramFolder;
  const Boolean heldWritable = ProgramFolderWritable;
  ProgramFolder = temp_.MakeFolder("program");
  {
    // With no settings file in the folder the label still exists but stays hidden. A fresh box is
    // made after the file is written, and that one shows the link.
    TAboutBox box;
    ASSERT_NE(box.findChild<QLabel*>("SiteLink"), nullptr);
    EXPECT_FALSE(box.findChild<QLabel*>("SiteLink")->isVisibleTo(&box));
  }
  temp_.Write("program/ZOV_Online.txt", "WebSite=https://example.org/zov\n");
  std::vector<QUrl> opened;
  // Takes the place of the real opener, so no browser starts; returning true reports the address
  // as opened.
  SetExternalOpener([&opened](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  {
    TAboutBox box;
    QLabel* link = box.findChild<QLabel*>("SiteLink");
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->isVisibleTo(&box));
    EXPECT_TRUE(link->text().contains("https://example.org/zov"));
    emit link->linkActivated(link->text());
  }
  // The opener refers to the local vector, so it is removed before the test ends. The size check,
  // which can leave the test early, comes after the globals are restored.
  SetExternalOpener({});
  ProgramFolder = heldFolder;
  ProgramFolderWritable = heldWritable;
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].toString(), "https://example.org/zov");
}

TEST_F(AboutBoxTest, KeysEndTheWaitUnlessCtrlIsHeld) {
  TAboutBox box;
  // The key arrives after about 20 ms, so finishing under 2000 of the 5000 ms shows that the key
  // ended the wait and not the time limit.
  box.WaitMilliseconds = 5000;
  EXPECT_LT(Wait(box, [&] { Key(&box, Qt::Key_C); }), 2000);
  EXPECT_LT(Wait(box, [&] { Key(&box, Qt::Key_Escape); }), 2000);

  // With Ctrl held the wait must run its course: at least 250 of the 300 ms, again with some room
  // for the timer.
  box.WaitMilliseconds = 300;
  EXPECT_GE(Wait(box, [&] { Key(&box, Qt::Key_C, Qt::ControlModifier); }), 250);

  int preferences = 0;
  box.OnPreferences = [&] { ++preferences; };
  box.WaitMilliseconds = 5000;
  EXPECT_LT(Wait(box, [&] { Key(&box, Qt::Key_P); }), 2000);
  EXPECT_EQ(preferences, 1);
  EXPECT_LT(Wait(box, [&] { box.SETUPPRFButton->click(); }), 2000);
  EXPECT_EQ(preferences, 2);

  // Otherwise the box opens the Preferences dialog on its first page.
  box.OnPreferences = nullptr;
  TScriptedDialogs dialogs;
  SetModalDialogs(&dialogs);
  int page = -1;
  // The page starts at -1, so the final 0 proves both that this handler ran and that the first tab
  // was current. Rejecting closes the dialog without accepting any preferences.
  dialogs.Expect("PreferencesDlg", [&](QDialog& d) {
    page = static_cast<TPreferencesDlg&>(d).Tabs->currentIndex();
    return int(QDialog::Rejected);
  });
  EXPECT_LT(Wait(box, [&] { Key(&box, Qt::Key_P); }), 2000);
  SetModalDialogs(nullptr);
  EXPECT_EQ(page, 0);
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  EXPECT_TRUE(ui_.texts.empty());
}

// On a first start the window manager places the main window only after the
// box is up: the box follows it and ends up centred on it.
TEST_F(AboutBoxTest, StartBoxIsCentredOnTheMainWindowWhereverItIsPlaced) {
  QMainWindow main;
  main.resize(600, 400);
  main.show();
  TAboutBox box(&main);
  box.show();
  EXPECT_EQ(box.frameGeometry().center(), main.frameGeometry().center());
  main.move(150, 120);
  // The box learns of the move through events, so they must run before the centres are compared
  // again.
  QApplication::processEvents();
  EXPECT_EQ(box.frameGeometry().center(), main.frameGeometry().center());
  box.close();
  // Without a main window on view: the screen's centre.
  TAboutBox alone;
  alone.show();
  EXPECT_EQ(alone.frameGeometry().center(), alone.screen()->availableGeometry().center());
}

TEST(WarnMultCopy, SecondCopyAsksAndIsNumbered) {
  TempFolder temp;
  ScopedConfigHome config(temp);
  // The runtime and configuration folders both lie in the temporary folder, so a copy of the
  // program really running on this machine cannot change the outcome.
  ScopedEnvVar runtime("XDG_RUNTIME_DIR", temp.Root());
  RecordingUi ui;
  ScopedUiHost host(ui);
  const std::string heldFolder = ProgramFolder;
  ProgramFolder = temp.MakeFolder("program");
  ProgramFolderWritable = true;

  TWarnMultCopy shown;
  EXPECT_EQ(shown.windowTitle(), "Warning");
  EXPECT_EQ(shown.Label1->text(), "ZOV is currently running.  Start up another copy?");
  EXPECT_EQ(shown.nomoreWarnCB->text(), "Do not show this dialog next time");

  // Holds the lock for the rest of the test and so plays the running copy. Each call to
  // CheckOtherInstances below finds the name taken.
  TInstanceLock otherCopy;  // the first copy
  ASSERT_TRUE(otherCopy.TryAcquire("ZOVApp"));
  TScriptedDialogs dialogs;
  SetModalDialogs(&dialogs);
  // Declining the question makes CheckOtherInstances return false, which tells the caller not to
  // start.
  dialogs.Expect("WarnMultCopy", [](QDialog& d) { return QDialog::Rejected; });
  EXPECT_FALSE(CheckOtherInstances(QStringList{"zov"}));
  // Accepting with the box ticked lets the copy start as number 2 and also writes the file that is
  // read back below.
  dialogs.Expect("WarnMultCopy", [](QDialog& d) {
    static_cast<TWarnMultCopy&>(d).nomoreWarnCB->setChecked(true);
    return QDialog::Accepted;
  });
  EXPECT_TRUE(CheckOtherInstances(QStringList{"zov"}));
  EXPECT_EQ(ApplicationTitle.str(), "ZOV(2)");
  EXPECT_EQ(temp.Read("config/zov/ZOV.NWM"), "N\r\n");
  // "/MULT": no question, yet a number of its own, never the running copy's.
  EXPECT_TRUE(CheckOtherInstances(QStringList{"zov", "/Mult"}));
  EXPECT_EQ(ApplicationTitle.str(), "ZOV(2)");
  // No steps left means both scripted questions were asked; no failures means no further dialog
  // appeared, the "/Mult" call included.
  EXPECT_TRUE(dialogs.Steps.empty());
  EXPECT_TRUE(dialogs.Failures.isEmpty());
  SetModalDialogs(nullptr);
  ProgramFolder = heldFolder;
  ResetShellState();
}

TEST(ModalDialogs, ScriptedDialogsAnswerInOrderAndReportSurprises) {
  TScriptedDialogs dialogs;
  QDialog a;
  a.setObjectName("FindDialog");
  dialogs.Expect("FindDialog", [](QDialog&) { return 7; });
  EXPECT_EQ(dialogs.Execute(a), 7);
  EXPECT_EQ(dialogs.Execute(a), int(QDialog::Rejected));  // nothing left
  dialogs.Expect("PassWordDlg", nullptr);
  // A dialog with the wrong name is refused and reported, but the expected step stays queued.
  // Hence two failures, one for the empty queue and one for the mismatch, and one step left. The
  // null handler is never called.
  EXPECT_EQ(dialogs.Execute(a), int(QDialog::Rejected));  // not the one expected
  EXPECT_EQ(dialogs.Failures.size(), 2);
  EXPECT_EQ(dialogs.Steps.size(), 1u);

  // Open and save take their answers from the same list in order; an empty name stands for a
  // cancelled dialog.
  dialogs.FileNames = {"/tmp/a.unt", ""};
  EXPECT_EQ(dialogs.OpenFileName(nullptr, "", "", "", ""), "/tmp/a.unt");
  EXPECT_EQ(dialogs.SaveFileName(nullptr, "", "", "", "", ""), "");
  QColor colour(Qt::red);
  // An invalid colour stands for cancelling: the call returns false and leaves the caller's colour
  // as it was.
  dialogs.Colors = {QColor(), QColor(Qt::blue)};
  EXPECT_FALSE(dialogs.ChooseColor(nullptr, colour, QPoint()));
  EXPECT_EQ(colour, QColor(Qt::red));
  EXPECT_TRUE(dialogs.ChooseColor(nullptr, colour, QPoint()));
  EXPECT_EQ(colour, QColor(Qt::blue));
}

TEST(ModalDialogs, ProgramFiltersBecomeQtFilters) {
  // Descriptions and patterns alternate between the bars. Each pattern is given in both cases,
  // because file names may be case-sensitive, and "*.*" becomes "*" so that names without a dot
  // match too.
  EXPECT_EQ(QtFileFilter("ZOV units files (*.unt)|*.unt|Text files (*.txt)|*.txt|All files (*.*)|*.*"),
            "ZOV units files (*.unt *.UNT);;Text files (*.txt *.TXT);;All files (*)");
  EXPECT_EQ(QtFileFilter("ZOV Preference files (*.prf)|*.prf"), "ZOV Preference files (*.prf *.PRF)");
  // The spelling given comes first and the other case follows, so "*.ZOV" yields "*.ZOV *.zov".
  EXPECT_EQ(QtFileFilter("Models|*.ZOV;*.zmf"), "Models (*.ZOV *.zov *.zmf *.ZMF)");
  // A lone description with its patterns (the print-to-file dialogs' "PDF
  // files") offered every file instead.
  EXPECT_EQ(QtFileFilter("PDF files (*.pdf)"), "PDF files (*.pdf *.PDF)");
}

// A save dialog gives a name typed without an extension the chosen type's.
TEST(ModalDialogs, AFilterStandsForItsOneExtension) {
  // Spellings that differ only in case count as one extension, so the PNG filter gives "png". Two
  // different extensions, a wildcard within the extension or no pattern at all give an empty
  // suffix, as no single answer exists.
  const struct {
    const char* filter;
    const char* suffix;
  } cases[] = {
      {"PNG (*.png *.PNG)", "png"},       {"Bitmap (*.bmp)", "bmp"},
      {"Models (*.ZOV *.zov *.zmf *.ZMF)", ""}, {"All files (*)", ""},
      {"Odd (*.a?c)", ""},               {"No patterns", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FilterSuffix(c.filter), c.suffix) << c.filter;

  // The dialog itself, before a person: PNG chosen after it opened, "x" typed.
  RecordingUi person;
  ScopedUiHost screen(person);
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // Queued before SaveFileName blocks, this runs inside the dialog's own event loop. The object
  // names looked up belong to Qt's own file dialog, so a native one would not do here.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(types, nullptr);
    // As a person picks it: the dialog follows the combo's activation.
    types->setCurrentIndex(1);
    // Setting the index from code does not send the activation signals, so they are emitted by
    // hand. Index 1 is the second entry, PNG.
    emit types->activated(1);
    emit types->textActivated(types->currentText());
    dialog->selectFile("x");
    // selectFile leaves the name alone while its field has the focus.
    if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) name->setText("x");
    // accept is protected in QFileDialog, so it is invoked by name.
    QMetaObject::invokeMethod(dialog, "accept");
  });
  TModalDialogs dialogs;
  // The call offers "bmp" as the default extension, so "x.png" can only result if the suffix
  // follows the type chosen while the dialog is open.
  const QString chosen =
      dialogs.SaveFileName(nullptr, "Save Plot", folder.path(), QString(), "Bitmap|*.bmp|PNG|*.png", "bmp", 1);
  EXPECT_EQ(QFileInfo(chosen).fileName(), "x.png");
}

}  // namespace
