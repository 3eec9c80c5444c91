// Editing the Diagram window by mouse in the running program: grab points,
// the quarter-second rule, the rubber band, new hot areas, the object
// pop-up's point commands, Find and Find Next, saving the window as a picture.
#include <gtest/gtest.h>

#include <QAction>
#include <QElapsedTimer>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTextEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <fstream>

#include "support/DiagramWindowFixture.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "core/VariableLookup.h"
#include "diagram/DiagramArrange.h"
#include "diagram/records/DiagramFind.h"
#include "diagram/DiagramQueries.h"
#include "support/MainVariables.h"
#include "support/TempFolder.h"
#include "diagram/ui/ControlDialogs.h"
#include "diagram/ui/PaletteDialogs.h"
#include "diagram/ui/TextItemDialog.h"
#include "core/BinaryStream.h"
#include "documents/DiagramSection.h"
#include "documents/ModelDocument.h"

namespace {

class DiagramEditingWindow : public OpenDiagramTest {
 protected:
  void SetUp() override {
    OpenDiagramTest::SetUp();
    if (HasFatalFailure()) return;
    canvas_ = diagramForm->Canvas();
    ui.texts.clear();
  }
  void Send(QEvent::Type type, QPoint p, ulong ms, Qt::KeyboardModifiers mods = Qt::NoModifier,
            Qt::MouseButton button = Qt::LeftButton) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonPress || type == QEvent::MouseMove ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent e(type, QPointF(p), canvas_->mapToGlobal(QPointF(p)), type == QEvent::MouseMove ? Qt::NoButton : button,
                  held, mods);
    e.setTimestamp(ms);
    QApplication::sendEvent(canvas_, &e);
  }
  // A press, moves at the given times after it, a release.
  void Drag(QPoint from, QPoint to, ulong moveAfter = 300, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Send(QEvent::MouseButtonPress, from, 1000, mods);
    Send(QEvent::MouseMove, (from + to) / 2, 1000 + moveAfter, mods);
    Send(QEvent::MouseMove, to, 1000 + moveAfter + 20, mods);
    Send(QEvent::MouseButtonRelease, to, 1000 + moveAfter + 40, mods);
  }
  QWidget* canvas_ = nullptr;
};

TEST_F(DiagramEditingWindow, APressMovesNothingForAQuarterSecondAndHandlesSize) {
  PlotObjectRec& box = AddObject(PBox, {100, 100, 200, 150});
  Drag({150, 125}, {180, 160}, 200);  // all within 250 ms
  EXPECT_EQ(box.theRect, (SmallRect{100, 100, 200, 150}));
  EXPECT_TRUE(box.Selected);
  EXPECT_FALSE(diagramForm->CanUndo());
  Drag({150, 125}, {180, 160}, 260);
  EXPECT_EQ(box.theRect, (SmallRect{130, 135, 230, 185}));
  EXPECT_TRUE(diagramForm->CanUndo());

  // The top-left handle dragged past the right edge leaves one pixel.
  Drag({130, 135}, {400, 140});
  EXPECT_EQ(box.theRect, (SmallRect{229, 140, 230, 185}));
  main->Edit1Click();  // the menu opens
  main->RunMenuCommand("Undo1");
  EXPECT_EQ(DiagramLists.ObjectList[0]->theRect, (SmallRect{130, 135, 230, 185}));
}

TEST_F(DiagramEditingWindow, AClickOnAGroupedObjectSelectsTheGroupAndTheBandSelectsWhatItHolds) {
  PlotObjectRec& a = AddObject(PBox, {20, 20, 60, 60});
  PlotObjectRec& b = AddObject(PCircle, {80, 20, 120, 60});
  PlotObjectRec& loose = AddObject(PBox, {200, 200, 260, 260});
  b.Selected = a.Selected = true;
  diagramForm->State().FirstSelectedType = PObject;
  GroupSelection(DiagramLists, diagramForm->State());
  ASSERT_NE(a.InGroup, nullptr);
  UnselectAll(DiagramLists, diagramForm->State());
  Send(QEvent::MouseButtonPress, {40, 40}, 5000);
  Send(QEvent::MouseButtonRelease, {40, 40}, 5010);
  EXPECT_TRUE(a.Selected && b.Selected && a.InGroup->Selected);
  EXPECT_FALSE(loose.Selected);

  // A band from empty space round the loose box selects it alone.
  Drag({190, 190}, {270, 270});
  EXPECT_TRUE(loose.Selected);
  EXPECT_FALSE(a.Selected);
  EXPECT_EQ(loose.theRect, (SmallRect{200, 200, 260, 260}));
  EXPECT_TRUE(diagramForm->BandRect().isNull());
}

TEST_F(DiagramEditingWindow, CtrlShiftDrawsHotAreasTinyOnesAreIgnoredAndANameReusesItsWindow) {
  const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
  Drag({10, 10}, {15, 19}, 300, ctrlShift);  // 45 square pixels
  EXPECT_TRUE(DiagramLists.HotAreaList.empty());
  EXPECT_TRUE(dialogs.Inputs.empty());

  dialogs.Inputs.push_back("  TANK");
  Drag({50, 50}, {150, 120}, 300, ctrlShift);
  ASSERT_EQ(DiagramLists.HotAreaList.size(), 1u);
  const HotAreaRec& tank = *DiagramLists.HotAreaList[0];
  EXPECT_EQ(tank.Name.str(), "TANK");
  EXPECT_EQ(tank.theRect, (SmallRect{50, 50, 150, 120}));
  EXPECT_EQ(tank.WindowNo, 1);
  TDiagramForm* child = DiagramChildForm(1, false);
  ASSERT_NE(child, nullptr);

  // Overlapping asks first (message 401); "tank" shares TANK's window.
  ui.answers.push_back(mrYes);
  dialogs.Inputs.push_back("tank");
  Drag({140, 110}, {250, 200}, 300, ctrlShift);
  ASSERT_EQ(DiagramLists.HotAreaList.size(), 2u);
  EXPECT_EQ(DiagramLists.HotAreaList[1]->WindowNo, 1);
  EXPECT_EQ(DiagramChildForm(1, false), child);
  ASSERT_FALSE(ui.texts.empty());
  EXPECT_NE(ui.texts.back().find("overlaps the area created for TANK"), std::string::npos);

  // No to the overlap: nothing made, no name asked.
  ui.answers.push_back(mrNo);
  Drag({60, 60}, {100, 100}, 300, ctrlShift);
  EXPECT_EQ(DiagramLists.HotAreaList.size(), 2u);
}

TEST_F(DiagramEditingWindow, ThePolylinePointsOfThePopUpAndTheLimitOf500) {
  PlotObjectRec& poly = AddObject(PPolyLine, {0, 0, 0, 0});
  poly.SingleArrow = true;
  poly.Pts.assign(PolyLinePointCount, TPoint{});
  poly.Pts[0] = {20, 20};
  poly.Pts[1] = {120, 20};
  poly.Pts[2] = {120, 120};
  poly.NPts = 3;
  // A right click on point 3 offers Add Point and Delete Point.
  QStringList offered;
  QTimer::singleShot(0, [&] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      for (QAction* a : menu->actions())
        if (a->isEnabled()) offered << a->objectName();
      menu->close();
    }
  });
  Send(QEvent::MouseButtonPress, {120, 120}, 2000, Qt::NoModifier, Qt::RightButton);
  EXPECT_TRUE(offered.contains("AddPoint1"));
  EXPECT_TRUE(offered.contains("Deletepoint1"));
  EXPECT_EQ(poly.SelectedPt, 3);
  diagramForm->AddPoint1Click();
  EXPECT_EQ(poly.NPts, 4);
  EXPECT_EQ(poly.Pts[2], (TPoint{130, 80}));
  EXPECT_EQ(poly.SelectedPt, 3);
  diagramForm->Deletepoint1Click();
  EXPECT_EQ(poly.NPts, 3);

  for (int i = 3; i < PolyLinePointCount; ++i) poly.Pts[i] = {120 + i, 120};
  poly.NPts = PolyLinePointCount;
  diagramForm->AddPoint1Click();
  EXPECT_EQ(poly.NPts, PolyLinePointCount);
  ASSERT_FALSE(ui.texts.empty());
  EXPECT_EQ(ui.texts.back(), "A polyline or polygon object has a maximum of 500 points.");
}

TEST_F(DiagramEditingWindow, FindSelectsEachItemInTurnAcrossWindowsAndWraps) {
  const Integer x = AddMainVariable("X");
  InsertVariableName(*MainBlock, x);
  auto text = std::make_unique<DiagramTextRec>();
  text->TextType = inputvar;
  text->VarNo = SmallInt(x);
  text->theRect = {10, 10, 60, 26};
  DiagramTextRec* input = text.get();
  DiagramLists.TextList.push_back(std::move(text));
  auto h = std::make_unique<HotAreaRec>();
  h->Name = "TANK";
  h->theRect = {300, 300, 350, 350};
  h->WindowNo = 1;
  DiagramLists.HotAreaList.push_back(std::move(h));
  auto button = std::make_unique<TPlotButton>();
  button->ButtonType = CalcBButton;
  button->WindowNo = 1;
  button->HideVarNo = x;  // found by its hide variable alone
  TPlotButton* hidden = button.get();
  DiagramLists.ButtonList.push_back(std::move(button));
  DiagramChildForm(1)->SetRunMode(true);

  dialogs.Inputs.push_back("x");
  main->Search1Click();
  main->RunMenuCommand("Find1");
  EXPECT_TRUE(input->Selected);
  ASSERT_EQ(DiagramFindList.List.size(), 2u);
  main->Search1Click();
  main->RunMenuCommand("Next1");
  EXPECT_TRUE(hidden->Selected);
  EXPECT_FALSE(input->Selected);
  // The child window is shown for development.
  EXPECT_FALSE(DiagramChildForm(1)->RunMode());
  ActiveChildWindow = diagramForm;
  main->Search1Click();
  main->RunMenuCommand("Next1");
  EXPECT_TRUE(input->Selected);

  // Deleting a found item empties the list; an unknown name finds nothing.
  UnselectAll(DiagramLists, diagramForm->State());
  RemoveButton(DiagramLists, hidden);
  EXPECT_TRUE(DiagramFindList.List.empty());
  dialogs.Inputs.push_back("NOSUCH");
  main->Search1Click();
  main->RunMenuCommand("Find1");
  EXPECT_TRUE(DiagramFindList.List.empty());
  EXPECT_FALSE(input->Selected);
}

TEST_F(DiagramEditingWindow, SavingTheWindowWritesJpegBitmapAndSvgOnlyAlsoFromTheEditMenu) {
  AddObject(PBox, {10, 10, 110, 60});
  TempFolder folder;
  struct Case {
    const char* name;
    bool written;
  };
  for (const Case& c : {Case{"x.png", false}, Case{"x.jpg", true}, Case{"x.BMP", true}, Case{"x.svg", true}}) {
    const std::string path = folder.Path(c.name);
    EXPECT_EQ(diagramForm->SaveWindowPicture(path), c.written) << c.name;
    EXPECT_EQ(QFile::exists(QString::fromStdString(path)), c.written) << c.name;
  }
  QFile svg(QString::fromStdString(folder.Path("x.svg")));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  EXPECT_TRUE(svg.readAll().contains("<svg"));

  // Through the save dialog.
  dialogs.FileNames.push_back(QString::fromStdString(folder.Path("y.png")));
  diagramForm->SaveasJPG();
  EXPECT_FALSE(QFile::exists(QString::fromStdString(folder.Path("y.png"))));

  // From the Edit menu: with the tool bar shown the headers item stays off; in
  // run mode it reads "Save Diagram" and saves the window.
  QAction* item = main->Action("CopyWHeaders");
  main->Edit1Click();
  EXPECT_FALSE(item->isEnabled());
  diagramForm->SetRunMode(true);
  main->Edit1Click();
  EXPECT_TRUE(item->isEnabled());
  EXPECT_EQ(item->text(), "Save Diagram");
  for (const Case& c : {Case{"z.png", false}, Case{"z.jpg", true}}) {
    dialogs.FileNames.push_back(QString::fromStdString(folder.Path(c.name)));
    main->RunMenuCommand("CopyWHeaders");
    EXPECT_EQ(QFile::exists(QString::fromStdString(folder.Path(c.name))), c.written) << c.name;
  }
  EXPECT_TRUE(dialogs.FileNames.empty());
  QFile jpg(QString::fromStdString(folder.Path("z.jpg")));
  ASSERT_TRUE(jpg.open(QIODevice::ReadOnly));
  EXPECT_TRUE(jpg.read(2) == QByteArray("\xFF\xD8", 2));
}

TEST_F(DiagramEditingWindow, DoubleClicksOpenTheObjectsDialogOrOnEmptySpaceTheZoom) {
  PlotObjectRec& box = AddObject(PBox, {20, 20, 120, 70});
  auto dbl = [&](QPoint p) {
    Send(QEvent::MouseButtonPress, p, 3000);
    Send(QEvent::MouseButtonRelease, p, 3005);
    Send(QEvent::MouseButtonDblClick, p, 3010);
    Send(QEvent::MouseButtonRelease, p, 3015);
  };
  bool boxDialog = false;
  dialogs.Expect("PlotBoxDlg", [&](QDialog&) {
    boxDialog = true;
    return int(QDialog::Rejected);
  });
  dbl({70, 45});
  EXPECT_TRUE(boxDialog);
  EXPECT_EQ(DiagramLists.ObjectList[0]->theRect, (SmallRect{20, 20, 120, 70}));
  // Empty space of the main window: the zoom, here 200%.
  dialogs.Expect("DiagZoomDlg", [](QDialog& d) {
    auto& z = static_cast<TDiagZoomDlg&>(d);
    z.Choices[4]->setChecked(true);
    z.OKBtnClick();
    return z.result();
  });
  dbl({400, 300});
  EXPECT_EQ(DiagramLists.ObjectList[0]->theRect, (SmallRect{0, 0, 200, 100}));
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  (void)box;
}

// With nothing selected, a right click on empty space of the main window
// counts as a double click there: the Change Window Size dialog, no menu.
TEST_F(DiagramEditingWindow, ARightClickOnEmptySpaceOpensTheZoomAsADoubleClickDoes) {
  AddObject(PBox, {20, 20, 120, 70});
  QStringList menus;
  QTimer::singleShot(0, [&] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      menus << menu->objectName();
      menu->close();
    }
  });
  bool zoom = false;
  dialogs.Expect("DiagZoomDlg", [&](QDialog&) {
    zoom = true;
    return int(QDialog::Rejected);
  });
  Send(QEvent::MouseButtonPress, {400, 300}, 2000, Qt::NoModifier, Qt::RightButton);
  Send(QEvent::MouseButtonRelease, {400, 300}, 2005, Qt::NoModifier, Qt::RightButton);
  QApplication::processEvents();
  EXPECT_TRUE(zoom);
  EXPECT_TRUE(menus.isEmpty()) << menus.join(", ").toStdString();
  EXPECT_EQ(DiagramLists.TextList.size(), 0u);
  EXPECT_EQ(DiagramLists.ObjectList[0]->theRect, (SmallRect{20, 20, 120, 70}));
}

TEST_F(DiagramEditingWindow, TheCheckBoxAndRadioGroupToolsMakeOneThroughTheDialogOrEditTheSelectedOne) {
  struct Tool {
    const char* button;
    const char* dialog;
    std::function<std::size_t()> count;
    std::function<Boolean&(std::size_t)> selected;
    std::function<Integer(std::size_t)> windowNo;
    std::function<int(QDialog&)> ok;  // with what a new one needs
    std::function<Boolean(QDialog&)> isNew;
  };
  const Tool tools[] = {
      {"AddCheckBox", "CheckBoxDlg", [] { return DiagramLists.CheckButtonList.size(); },
       [](std::size_t i) -> Boolean& { return DiagramLists.CheckButtonList[i]->Selected; },
       [](std::size_t i) { return DiagramLists.CheckButtonList[i]->WindowNo; },
       [](QDialog& d) {
         auto& c = static_cast<TCheckBoxDlg&>(d);
         if (c.myCaption->text().isEmpty()) c.myCaption->setText("Heated");
         c.OKBtnClick();
         return c.result();
       },
       [](QDialog& d) { return static_cast<TCheckBoxDlg&>(d).isNew; }},
      {"AddRadioGroup", "RadioDlg", [] { return DiagramLists.RadioGroupList.size(); },
       [](std::size_t i) -> Boolean& { return DiagramLists.RadioGroupList[i]->Selected; },
       [](std::size_t i) { return DiagramLists.RadioGroupList[i]->WindowNo; },
       [](QDialog& d) {
         static_cast<TRadioDlg&>(d).OKBtnClick();
         return d.result();
       },
       [](QDialog& d) { return static_cast<TRadioDlg&>(d).isNew; }},
  };
  for (const Tool& t : tools) {
    SCOPED_TRACE(t.button);
    DocumentUnchanged = true;
    // Cancel leaves nothing.
    dialogs.Expect(t.dialog, [&t](QDialog& d) {
      EXPECT_TRUE(t.isNew(d));
      return int(QDialog::Rejected);
    });
    diagramForm->ToolButton(t.button)->click();
    EXPECT_EQ(t.count(), 0u);
    EXPECT_TRUE(DocumentUnchanged);
    // OK makes one on this window.
    dialogs.Expect(t.dialog, [&t](QDialog& d) {
      EXPECT_TRUE(t.isNew(d));
      return t.ok(d);
    });
    diagramForm->ToolButton(t.button)->click();
    ASSERT_EQ(t.count(), 1u);
    EXPECT_EQ(t.windowNo(0), diagramForm->DiagramWindowNo);
    EXPECT_FALSE(DocumentUnchanged);
    // Selected, the tool opens its properties and makes no other.
    t.selected(0) = true;
    dialogs.Expect(t.dialog, [&t](QDialog& d) {
      EXPECT_FALSE(t.isNew(d));
      return t.ok(d);
    });
    diagramForm->ToolButton(t.button)->click();
    EXPECT_EQ(t.count(), 1u);
  }
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
}

TEST_F(DiagramEditingWindow, ADiagramBuiltByGesturesPastesIntoAChildWindowAndReopensTheSame) {
  const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
  // A rectangle drawn with its tool.
  diagramForm->ToolButton("BoxButton")->click();
  Send(QEvent::MouseButtonPress, {40, 40}, 1000);
  Send(QEvent::MouseMove, {100, 80}, 1010);
  Send(QEvent::MouseButtonRelease, {100, 80}, 1020);
  ASSERT_EQ(DiagramLists.ObjectList.size(), 1u);
  EXPECT_EQ(DiagramLists.ObjectList[0]->theRect, (SmallRect{40, 40, 100, 80}));
  // A static text through the text tool and its dialog.
  dialogs.Expect("DiagTextDlg", [](QDialog& d) {
    auto& t = static_cast<TDiagTextDlg&>(d);
    t.TextEdit->setText("Storage tank");
    t.LeftEdit->setText("40");
    t.TopEdit->setText("100");
    t.OKBtnClick();
    return t.result();
  });
  diagramForm->ToolButton("TextButton")->click();
  ASSERT_EQ(DiagramLists.TextList.size(), 1u);
  EXPECT_EQ(DiagramLists.TextList[0]->theRect.Top, 100);
  // A hot area drawn with Ctrl+Shift opens child window TANK.
  dialogs.Inputs.push_back("TANK");
  Drag({200, 40}, {300, 120}, 300, ctrlShift);
  TDiagramForm* child = DiagramChildForm(1, false);
  ASSERT_NE(child, nullptr);
  // The box is moved by a drag, then copied and pasted into the child window.
  Drag({70, 60}, {90, 70});
  EXPECT_EQ(DiagramLists.ObjectList[0]->theRect, (SmallRect{60, 50, 120, 90}));
  ASSERT_TRUE(DiagramLists.ObjectList[0]->Selected);
  ActiveChildWindow = diagramForm;
  main->Edit1Click();
  main->RunMenuCommand("Copy1");
  ActiveChildWindow = child;
  main->Edit1Click();
  main->RunMenuCommand("Paste1");
  ASSERT_EQ(DiagramLists.ObjectList.size(), 2u);
  EXPECT_EQ(DiagramLists.ObjectList[1]->WindowNo, 1);
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();

  // Saved and read back, three times: the diagram's stored bytes stay the
  // same, and once read back the whole file does. (The first file's window
  // stacking differs: reading brings the Equations window to the front and
  // leaves the hot-area windows closed.)
  // The child window moved by the user opens there again once read back.
  child->Show();
  QWidget* frame = child->SubWindow() ? static_cast<QWidget*>(child->SubWindow()) : child;
  frame->move(130, 70);
  BinaryWriter built;
  // As a save does: the child window's place and size go into its hot area.
  StoreDiagramChildSizes();
  WriteDiagramSection(built);
  TempFolder folder;
  for (const char* name : {"built.zov", "again.zov", "third.zov"}) {
    const std::string file = folder.Path(name);
    ASSERT_TRUE(SaveModelDocument(file, false));
    DiagramLists.Clear();
    ASSERT_TRUE(main->ReadaFile(file));
    ASSERT_EQ(DiagramLists.ObjectList.size(), 2u);
    ASSERT_EQ(DiagramLists.HotAreaList.size(), 1u);
    BinaryWriter reread;
    WriteDiagramSection(reread);
    EXPECT_EQ(built.Bytes(), reread.Bytes()) << name;
  }
  const auto bytesOf = [&folder](const char* name) {
    std::ifstream in(folder.Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  TDiagramForm* reopened = DiagramChildForm(1);
  ASSERT_NE(reopened, nullptr);
  reopened->Show();
  const QWidget* reopenedFrame =
      reopened->SubWindow() ? static_cast<QWidget*>(reopened->SubWindow()) : reopened;
  EXPECT_EQ(reopenedFrame->pos(), QPoint(130, 70));
  EXPECT_EQ(reopened->size(), child->size());
  const std::string again = bytesOf("again.zov");
  EXPECT_FALSE(again.empty());
  EXPECT_TRUE(again == bytesOf("third.zov"));
}

// The window while editing shown on a real display (ZOV_EDIT_SHOT_DIR names
// the folder of the handshake files: the test writes "phase-n" and waits up
// to 20 s for "shot-n"); skipped otherwise.
TEST_F(DiagramEditingWindow, ShownOnADisplay) {
  const char* dir = getenv("ZOV_EDIT_SHOT_DIR");
  if (dir == nullptr) GTEST_SKIP() << "no display asked for";
  main->resize(1000, 700);
  main->move(20, 20);
  main->show();
  diagramForm->SubWindow()->move(0, 0);
  diagramForm->SubWindow()->resize(760, 520);
  diagramForm->ToolBar()->move(680, 15);
  PlotObjectRec& box = AddObject(PBox, {40, 40, 200, 130});
  box.FillColor = 0xF0D0A0;
  box.FillStyleNo = 1;
  box.Selected = true;
  PlotObjectRec& circle = AddObject(PCircle, {260, 50, 360, 150});
  circle.FillColor = 0xA0E0A0;
  circle.FillStyleNo = 1;
  PlotObjectRec& poly = AddObject(PPolyLine, {0, 0, 0, 0});
  poly.SingleArrow = true;
  poly.Pts.assign(PolyLinePointCount, TPoint{});
  poly.Pts[0] = {60, 200}, poly.Pts[1] = {140, 260}, poly.Pts[2] = {220, 210}, poly.Pts[3] = {300, 280};
  poly.NPts = 4;
  poly.theRect = {60, 200, 300, 280};
  poly.Selected = true;
  poly.SelectedPt = 3;
  auto t = std::make_unique<DiagramTextRec>();
  t->theText = std::string("Storage tank");
  t->theRect = {45, 140, 9999, 9999};
  t->SizeNo = 12;
  t->Selected = true;
  DiagramLists.TextList.push_back(std::move(t));
  diagramForm->Canvas()->update();
  auto hold = [dir](const char* phase) {
    { std::ofstream(std::string(dir) + "/phase-" + phase); }
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 20000 && !std::filesystem::exists(std::string(dir) + "/shot-" + phase))
      QApplication::processEvents(QEventLoop::AllEvents, 20);
  };
  // The selection's handles and frames.
  hold("1");
  // A rubber band being drawn from empty space.
  Send(QEvent::MouseButtonPress, {380, 190}, 1000);
  Send(QEvent::MouseMove, {560, 330}, 1100);
  ASSERT_FALSE(diagramForm->BandRect().isNull());
  hold("2");
  Send(QEvent::MouseButtonRelease, {560, 330}, 1200);
}

}  // namespace
