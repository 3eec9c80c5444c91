// Plots shown in the Diagram window: the plot tool's "Show plot in Diagram
// window", the picture drawn and renewed when the window is activated, its
// double-click dialog with Delete, sizing that holds its aspect, a plot that
// goes, and a document that keeps the picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSvgRenderer>
#include <QToolButton>
#include <cstdlib>

#include "support/DiagramWindowFixture.h"
#include "core/ModelLifecycle.h"
#include "support/PlotWindowProgram.h"
#include "diagram/DiagramPlotPictures.h"
#include "diagram/ui/ButtonPropertyDialogs.h"
#include "diagram/ui/DiagramButtonActions.h"
#include "core/BinaryStream.h"
#include "documents/ModelDocument.h"
#include "documents/ObjectSection.h"
#include "plots/PlotUndo.h"
#include "plots/ui/TPlotForm.h"

namespace {

class PlotPictureInDiagram : public OpenDiagramTest {
 protected:
  void SetUp() override {
    OpenDiagramTest::SetUp();
    if (HasFatalFailure()) return;
    plots = PlotForm();
    ASSERT_NE(plots, nullptr);
    canvas = diagramForm->Canvas();
    AddLinePlot(*plots, 10);
    MultiplePlotRec& wide = AddLinePlot(*plots, 20);
    wide.HMax = static_cast<SmallInt>(wide.H0 + 300);
    wide.V0 = static_cast<SmallInt>(wide.VMax + 150);
    plots->RebuildTabs(1);
  }
  void TearDown() override {
    EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
    ClosePlotWindow();
    DisposeAllPlotRecords();
    OpenDiagramTest::TearDown();
  }
  void Send(QEvent::Type type, QPoint p, ulong ms, Qt::MouseButton button = Qt::LeftButton) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonPress || type == QEvent::MouseMove ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent e(type, QPointF(p), canvas->mapToGlobal(QPointF(p)), type == QEvent::MouseMove ? Qt::NoButton : button,
                  held, Qt::NoModifier);
    e.setTimestamp(ms);
    QApplication::sendEvent(canvas, &e);
  }
  void DoubleClick(QPoint p) {
    Send(QEvent::MouseButtonPress, p, 3000);
    Send(QEvent::MouseButtonRelease, p, 3005);
    Send(QEvent::MouseButtonDblClick, p, 3010);
    Send(QEvent::MouseButtonRelease, p, 3015);
  }
  void Drag(QPoint from, QPoint to) {
    Send(QEvent::MouseButtonPress, from, 5000);
    Send(QEvent::MouseMove, (from + to) / 2, 5300);
    Send(QEvent::MouseMove, to, 5320);
    Send(QEvent::MouseButtonRelease, to, 5340);
  }
  void Script(std::function<int(TDiagPlotButtonDlg&)> act) {
    dialogs.Expect("DiagPlotButtonDlg", [act](QDialog& d) { return act(static_cast<TDiagPlotButtonDlg&>(d)); });
  }
  // The diagram becomes the active window again after the Plot window.
  void ActivateDiagramAfterPlots() {
    QMdiArea* area = diagramForm->SubWindow()->mdiArea();
    plots->Show();
    area->setActiveSubWindow(plots->SubWindow());
    area->setActiveSubWindow(diagramForm->SubWindow());
  }
  PlotObjectRec& OnlyObject() {
    EXPECT_EQ(DiagramLists.ObjectList.size(), 1u);
    return *DiagramLists.ObjectList.front();
  }
  static bool IsSvg(const std::vector<Byte>& bytes) {
    return QSvgRenderer(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()))).isValid();
  }

  TPlotForm* plots = nullptr;
  QWidget* canvas = nullptr;
};

TEST_F(PlotPictureInDiagram, ThePlotToolShowsTheChosenPlotInTheDiagram) {
  // Cancel leaves nothing.
  Script([](TDiagPlotButtonDlg&) { return int(QDialog::Rejected); });
  diagramForm->ToolButton("PlotButton")->click();
  EXPECT_TRUE(DiagramLists.ObjectList.empty());
  EXPECT_TRUE(DiagramLists.ButtonList.empty());

  Script([](TDiagPlotButtonDlg& d) {
    EXPECT_EQ(d.windowTitle(), "Show Plot Window Button");
    EXPECT_TRUE(d.ButtonRB->isChecked());
    EXPECT_TRUE(d.ShowPlotRB->isEnabled());
    EXPECT_TRUE(d.DeleteBtn->isHidden());
    EXPECT_EQ(d.Edit1->text(), "Show plot");
    EXPECT_EQ(d.PlotNameList->count(), 2);
    EXPECT_EQ(d.PlotNameList->item(1)->text(), "2. Plot 2");
    EXPECT_TRUE(d.MaintainAspectCB->isHidden());
    // The picture's size is its plot's; the caption and icon go with a button.
    d.ShowPlotRB->click();
    EXPECT_TRUE(d.Edit1->isHidden());
    EXPECT_TRUE(d.GlyphIndB->isHidden());
    EXPECT_FALSE(d.MaintainAspectCB->isHidden());
    const MultiplePlotRec& first = *PlotList[0];
    EXPECT_EQ(d.WidthE->text().toInt(), first.HMax - first.H0);
    EXPECT_EQ(d.HeightE->text().toInt(), first.V0 - first.VMax);
    d.PlotNameList->setCurrentRow(1);
    EXPECT_EQ(d.WidthE->text(), "300");
    EXPECT_EQ(d.HeightE->text(), "150");
    // With the aspect held, leaving the width sets the height.
    d.MaintainAspectCB->setChecked(true);
    d.WidthE->setText("200");
    emit d.WidthE->editingFinished();
    EXPECT_EQ(d.HeightE->text(), "100");
    d.LeftE->setText("30");
    d.TopE->setText("40");
    d.OKBtnClick();
    return d.result();
  });
  diagramForm->ToolButton("PlotButton")->click();
  EXPECT_TRUE(DiagramLists.ButtonList.empty());
  const PlotObjectRec& picture = OnlyObject();
  EXPECT_EQ(picture.ObjectType, PMeta);
  EXPECT_EQ(picture.DiagPlotWindowNo, 2);
  EXPECT_EQ(picture.theRect, (SmallRect{30, 40, 230, 140}));
  EXPECT_EQ(picture.myCopyRect, picture.theRect);
  EXPECT_TRUE(picture.SingleArrow);
  EXPECT_FLOAT_EQ(picture.AspectRatio, 0.5f);
  EXPECT_TRUE(IsSvg(picture.Picture));
  EXPECT_FALSE(diagramForm->CanUndo());
  EXPECT_FALSE(DocumentUnchanged);
  // The plot shown in the Plot window stays the first.
  EXPECT_EQ(CurrentPlotNo, 1);

  // Drawn in its place: the plot's axes and curve leave ink there, and
  // nowhere beside it.
  const QImage shown = canvas->grab().toImage();
  const auto ink = [&shown](int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) n += qGray(shown.pixel(x, y)) < 224;
    return n;
  };
  EXPECT_GT(ink(30, 40, 230, 140), 300);
  EXPECT_EQ(ink(240, 40, 440, 140), 0);
  if (const char* dir = std::getenv("ZOV_SHOT_DIR")) shown.save(QString(dir) + "/s74-plotpic-diagram.png");
}

TEST_F(PlotPictureInDiagram, DoubleClickEditsThePictureAndDeleteRemovesIt) {
  PlotObjectRec& picture = AddPlotPicture(DiagramLists, 0, 2, 50, 50, 200, 100, false, DiagramPlotPicture);
  const std::vector<Byte> secondPlot = picture.Picture;
  ASSERT_TRUE(IsSvg(secondPlot));
  Script([](TDiagPlotButtonDlg& d) {
    // A picture cannot become a button.
    EXPECT_TRUE(d.ShowPlotRB->isChecked());
    EXPECT_FALSE(d.ShowPlotRB->isEnabled());
    EXPECT_FALSE(d.ButtonRB->isEnabled());
    EXPECT_FALSE(d.DeleteBtn->isHidden());
    EXPECT_TRUE(d.Edit1->isHidden());
    EXPECT_EQ(d.PlotNameList->currentRow(), 1);
    EXPECT_EQ(d.WidthE->text(), "200");
    EXPECT_FALSE(d.MaintainAspectCB->isChecked());
    d.PlotNameList->setCurrentRow(0);
    d.MaintainAspectCB->setChecked(true);
    d.LeftE->setText("60");
    d.TopE->setText("70");
    d.WidthE->setText("120");
    d.HeightE->setText("90");
    d.NameEdit->setText("Chart");
    d.HideB->setChecked(true);
    d.OKBtnClick();
    return d.result();
  });
  DoubleClick({150, 100});
  ASSERT_EQ(DiagramLists.ObjectList.size(), 1u);
  EXPECT_EQ(picture.DiagPlotWindowNo, 1);
  EXPECT_EQ(picture.theRect, (SmallRect{60, 70, 180, 160}));
  EXPECT_EQ(picture.myCopyRect, picture.theRect);
  EXPECT_FLOAT_EQ(picture.AspectRatio, 0.75f);
  EXPECT_TRUE(picture.SingleArrow);
  EXPECT_TRUE(picture.Hide);
  EXPECT_GT(picture.VarNo[0], 0);
  EXPECT_GT(picture.HideVarNo, 0);
  // Now the first plot's picture.
  EXPECT_TRUE(IsSvg(picture.Picture));
  EXPECT_NE(picture.Picture, secondPlot);
  EXPECT_FALSE(picture.Selected);

  // Sizing by the bottom-right handle holds the aspect without Shift.
  Drag({180, 160}, {220, 170});
  EXPECT_EQ(picture.theRect, (SmallRect{60, 70, 220, 190}));

  Script([](TDiagPlotButtonDlg& d) {
    EXPECT_EQ(d.NameEdit->text(), "CHART");
    d.DeleteBtn->click();
    return d.result();
  });
  DoubleClick({100, 100});
  EXPECT_TRUE(DiagramLists.ObjectList.empty());
  EXPECT_TRUE(diagramForm->CanUndo());
}

TEST_F(PlotPictureInDiagram, ActivationRenewsPicturesAndAPlotThatGoesLeavesItsLastOne) {
  PlotObjectRec& picture = AddPlotPicture(DiagramLists, 0, 1, 20, 20, 300, 200, false, DiagramPlotPicture);
  const std::vector<Byte> before = picture.Picture;
  // The first plot's curve changes; the diagram shows it when it is activated.
  PlotInfoRec* curve = PlotList[0]->PlotWInfo.FirstPlotInfo;
  ASSERT_NE(curve, nullptr);
  curve->XYData[1][1] = 2;
  ActivateDiagramAfterPlots();
  EXPECT_NE(picture.Picture, before);
  const std::vector<Byte> changed = picture.Picture;

  // The plot is deleted: the picture stays as it was, as an ordinary picture.
  plots->DisposePlot(1);
  RemovePlotButtons(1);
  ActivateDiagramAfterPlots();
  ASSERT_EQ(DiagramLists.ObjectList.size(), 1u);
  EXPECT_EQ(picture.DiagPlotWindowNo, 0);
  EXPECT_EQ(picture.Picture, changed);
  // Without any plot, nothing to renew and nothing breaks.
  plots->DisposeAll();
  DisposeAllPlotRecords();
  picture.DiagPlotWindowNo = 1;
  ActivateDiagramAfterPlots();
  EXPECT_EQ(picture.Picture, changed);
}

TEST_F(PlotPictureInDiagram, ADocumentKeepsThePictureByteForByte) {
  AddPlotPicture(DiagramLists, 0, 2, 40, 30, 300, 150, true, DiagramPlotPicture);
  // Saved and read back three times (each read activates the diagram, which
  // renders the picture again): the stored objects stay byte for byte.
  const auto objects = [] {
    BinaryWriter w;
    WriteObjectSection(w);
    return w.Bytes();
  };
  const std::vector<Byte> built = objects();
  for (const char* name : {"first.zov", "second.zov", "third.zov"}) {
    ASSERT_TRUE(SaveModelDocument(temp.Path(name), false));
    DiagramLists.Clear();
    ASSERT_TRUE(main->ReadaFile(temp.Path(name)));
    ASSERT_EQ(DiagramLists.ObjectList.size(), 1u) << name;
    const PlotObjectRec& read = *DiagramLists.ObjectList.front();
    EXPECT_EQ(read.DiagPlotWindowNo, 2);
    EXPECT_EQ(read.theRect, (SmallRect{40, 30, 340, 180}));
    EXPECT_TRUE(read.SingleArrow);
    EXPECT_TRUE(IsSvg(read.Picture));
    EXPECT_EQ(objects(), built) << name;
  }
}

// The diagram reaches the plot window's picture only through what the plot
// windows register; unregistered, every plot picture stays blank.
TEST(PlotPictureRegistration, ThePlotWindowsRegisterTheirPicture) {
  using Renderer = std::vector<Byte> (*)(Integer);
  const Renderer* registered = RegisteredPlotPictureRenderer().target<Renderer>();
  ASSERT_NE(registered, nullptr);
  EXPECT_EQ(*registered, &DiagramPlotPicture);
}

}  // namespace
