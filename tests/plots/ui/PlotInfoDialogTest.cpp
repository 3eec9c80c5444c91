// The information dialog of a plot tab: time sequence, Save as a picture,
// plot templates; and File > Print of the Plot window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QImageReader>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <fstream>
#include <string>
#include <vector>

#include "support/PlotWindowProgram.h"
#include "support/PrintDialogScript.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "platform/FileIO.h"
#include "plots/PlotPrinting.h"
#include "plots/PlotSaveNames.h"
#include "plots/PlotTemplates.h"
#include "plots/ui/PlotPrintQt.h"
#include "plots/ui/TPlotSaveDialog.h"
#include "reports/records/PrintEngine.h"
#include "uikit/PrintEngine.h"
#include "uikit/TTabInfoDlg.h"
#include "uikit/TMarkGroupBox.h"

namespace {

class PlotInfoDialog : public PlotWindowProgram {
 protected:
  void SetUp() override {
    // The save dialog keeps its last choices for the run: start from the first.
    LastPlotSaveFilter = 4;
    LastPlotSaveResolution = 0;
    PlotWindowProgram::SetUp();
    if (HasFatalFailure()) return;
    MultiplePlotRec& plot = AddLinePlot(10);
    plot.UserCaption = "Run 3: T/P \"final\".BMP";
    for (PlotInfoRec* c = plot.PlotWInfo.FirstPlotInfo; c; c = c->next) c->SymbolSize = 8;
    ShowPlots();
  }
  void TearDown() override {
    PlotWindowProgram::TearDown();
    LastPlotSaveFilter = heldFilter_;
    LastPlotSaveResolution = heldResolution_;
  }
  static QPushButton* Button(QDialog& d, const char* name) { return d.findChild<QPushButton*>(name); }
  static void Click(QWidget* w) {
    const QPoint p(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
  }
  static std::string Head(const std::string& path, int n) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.read(n).toStdString();
  }
  // The plot's own template with lines changed (1-based line, values).
  std::string TemplateWith(const std::string& name, std::vector<std::pair<int, std::string>> changes) {
    std::vector<std::string> lines =
        SplitTextLines(PlotTemplateText(PlotWork.PlotWInfo, &PlotWork.Lists->PlotTextList));
    for (const auto& [n, value] : changes) lines[static_cast<std::size_t>(n - 1)] = value + "  \\\\changed";
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    const std::string path = temp.Path(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  Integer SymbolSize() const { return PlotWork.PlotWInfo.FirstPlotInfo->SymbolSize; }
  // The plot's information: Apply Template with file zpt, then OK.
  void ApplyTemplateAndOK(const std::string& zpt) {
    dialogs.Expect("TabInfoDlg", [this, zpt](QDialog& d) {
      dialogs.FileNames.push_back(QString::fromStdString(zpt));
      Button(d, "LoadTemplateBtn")->click();
      Button(d, "OKBtn")->click();
      return d.result();
    });
    form_->ShowTabInfo(0);
  }

 private:
  const Integer heldFilter_ = LastPlotSaveFilter;
  const Integer heldResolution_ = LastPlotSaveResolution;
};

TEST_F(PlotInfoDialog, SaveProposesACleanNameAsksOnceAndTheExtensionDecidesTheFormat) {
  const FormatInfoRec prefs = ActiveFormatInfo;
  const std::string jpg = temp.Path("picture.jpg");
  // The TIFF filter is chosen, but the name's extension writes a JPEG file.
  dialogs.Expect("TabInfoDlg", [](QDialog& d) {
    Button(d, "SaveBtn")->click();
    return d.result();
  });
  dialogs.FileNames.push_back(QString::fromStdString(jpg));
  dialogs.Expect("PlotSaveDialog", [](QDialog& d) {
    d.findChild<QComboBox*>("Resolution")->setCurrentIndex(1);
    d.findChild<QCheckBox*>("SaveInColor")->setChecked(!ActiveFormatInfo.CopyPlotInColor);
    return int(QDialog::Accepted);
  });
  form_->ShowTabInfo(0);
  ASSERT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  ASSERT_EQ(dialogs.FileDialogs.size(), 1u);  // the first Save asks once
  EXPECT_EQ(dialogs.FileDialogs[0].Title.toStdString(), "Save Plot as");
  EXPECT_EQ(dialogs.FileDialogs[0].FileName.toStdString(), "Run 3  TP final");
  EXPECT_EQ(dialogs.FileDialogs[0].FilterIndex, 4);
  EXPECT_EQ(Head(jpg, 3), "\xFF\xD8\xFF");
  EXPECT_EQ(ActiveFormatInfo.PlotCopyRes, prefs.PlotCopyRes);
  EXPECT_EQ(ActiveFormatInfo.CopyPlotInColor, prefs.CopyPlotInColor);
  EXPECT_EQ(LastPlotSaveFilter, 2);
  EXPECT_EQ(LastPlotSaveResolution, 1);

  // The next Save offers the last choices; the colour box starts from the
  // preferences again. A Windows metafile name is refused: no such picture
  // is written here, and no other picture under another name either.
  // So is a name whose kind is not written, beside the user's own vector.svg.
  temp.Write("vector.svg", "mine");
  const char* const refused[] = {"vector.wmf", "vector.pdf"};
  for (std::size_t k = 0; k < std::size(refused); ++k) {
    const char* name = refused[k];
    const std::string wmf = temp.Path(name);
    dialogs.Expect("TabInfoDlg", [](QDialog& d) {
      Button(d, "SaveBtn")->click();
      return d.result();
    });
    dialogs.FileNames.push_back(QString::fromStdString(wmf));
    dialogs.Expect("PlotSaveDialog", [](QDialog& d) {
      EXPECT_EQ(d.findChild<QComboBox*>("Resolution")->currentIndex(), 1);
      EXPECT_EQ(d.findChild<QCheckBox*>("SaveInColor")->isChecked(), ActiveFormatInfo.CopyPlotInColor);
      return int(QDialog::Accepted);
    });
    std::vector<std::string> alerts;
    SetAlertObserver([&](const std::string& text, AlertDialogType) { alerts.push_back(text); });
    form_->ShowTabInfo(0);
    SetAlertObserver({});
    ASSERT_EQ(dialogs.FileDialogs.size(), 2u + k);
    EXPECT_EQ(dialogs.FileDialogs[1 + k].FilterIndex, 2);
    EXPECT_EQ(temp.Read("vector.svg"), "mine") << name;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(wmf))) << name;
    ASSERT_EQ(alerts.size(), 1u) << name;
    EXPECT_EQ(alerts[0], wmf + " was not saved: " + UnwrittenPictureText(wmf) + ".");
  }
  EXPECT_EQ(UnwrittenPictureText("vector.wmf"), GetMessageText(MetafileReason));

  // Cancelling the file choice writes nothing and still closes the dialog.
  dialogs.Expect("TabInfoDlg", [](QDialog& d) {
    Button(d, "SaveBtn")->click();
    EXPECT_EQ(d.result(), int(TTabInfoDlg::SaveResult));
    return d.result();
  });
  dialogs.FileNames.push_back(QString());
  form_->ShowTabInfo(0);
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
}

// PNG and SVG are offered by name; the typed name is the file written and its
// extension decides the picture, whichever type is chosen in the list.
TEST_F(PlotInfoDialog, PngAndSvgAreOfferedAndTheTypedNameIsKept) {
  struct Case {
    const char* Typed;
    Integer Filter;  // chosen in the list when the dialog opens
    const char* Format;
    Integer FilterAfter;
  } cases[] = {
      {"typed.png", 1, "png", 4},
      {"vector.svg", 4, "svg", 5},  // the PNG type chosen, an SVG name typed
      {"other.bmp", 5, "bmp", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    LastPlotSaveFilter = c.Filter;
    dialogs.FileDialogs.clear();
    dialogs.Expect("TabInfoDlg", [](QDialog& d) {
      Button(d, "SaveBtn")->click();
      return d.result();
    });
    const std::string path = temp.Path(c.Typed);
    dialogs.FileNames.push_back(QString::fromStdString(path));
    dialogs.Expect("PlotSaveDialog", [](QDialog&) { return int(QDialog::Accepted); });
    form_->ShowTabInfo(0);
    ASSERT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
    ASSERT_FALSE(dialogs.FileDialogs.empty());
    const QString filter = dialogs.FileDialogs.back().Filter;
    EXPECT_TRUE(filter.contains("PNG (*.png)|*.png")) << filter.toStdString();
    EXPECT_TRUE(filter.contains("SVG (*.svg)|*.svg")) << filter.toStdString();
    // Only the pictures written are offered.
    EXPECT_FALSE(filter.contains("emf", Qt::CaseInsensitive) || filter.contains("wmf", Qt::CaseInsensitive))
        << filter.toStdString();
    EXPECT_EQ(dialogs.FileDialogs.back().FilterIndex, c.Filter);
    QImageReader reader(QString::fromStdString(path));
    EXPECT_EQ(reader.format().toStdString(), c.Format);
    EXPECT_FALSE(reader.read().isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(LastPlotSaveFilter, c.FilterAfter);
  }
  for (const char* doubled : {"typed.png.svg", "vector.svg.png", "vector.svg.bmp", "typed.svg"})
    EXPECT_FALSE(QFile::exists(QString::fromStdString(temp.Path(doubled)))) << doubled;
}

TEST_F(PlotInfoDialog, ThePlotsOwnTimeSequenceDecidesBetweenOnePictureAndItsFrames) {
  std::vector<std::string> movies;
  SavePlotMovie = [&](const std::string& name, const PlotExportOptions&) { movies.push_back(name); };
  // Switched on in the dialog only: the title speaks of frames, but the
  // plot's own setting is off, so one picture is written.
  const std::string one = temp.Path("one.bmp");
  dialogs.Expect("TabInfoDlg", [](QDialog& d) {
    d.findChild<QSlider*>("AnimationInterval")->setValue(50);
    Button(d, "SaveBtn")->click();
    return d.result();
  });
  dialogs.FileNames.push_back(QString::fromStdString(one));
  dialogs.Expect("PlotSaveDialog", [](QDialog&) { return int(QDialog::Accepted); });
  form_->ShowTabInfo(0);
  ASSERT_EQ(dialogs.FileDialogs.size(), 1u);
  EXPECT_EQ(dialogs.FileDialogs[0].Title.toStdString(), "Save Each Frame in a Separate File for a Movie");
  EXPECT_EQ(Head(one, 2), "BM");
  EXPECT_TRUE(movies.empty());

  // The plot's own time sequence on: the frames, no picture under the name.
  PlotWork.PlotWInfo.Animate = 1;
  const std::string frames = temp.Path("frames.jpg");
  dialogs.Expect("TabInfoDlg", [](QDialog& d) {
    Button(d, "SaveBtn")->click();
    return d.result();
  });
  dialogs.FileNames.push_back(QString::fromStdString(frames));
  dialogs.Expect("PlotSaveDialog", [](QDialog&) { return int(QDialog::Accepted); });
  form_->ShowTabInfo(0);
  EXPECT_EQ(movies, std::vector<std::string>{frames});
  EXPECT_FALSE(QFile::exists(QString::fromStdString(frames)));
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  SavePlotMovie = nullptr;
}

TEST_F(PlotInfoDialog, TimeSequenceSwitchSpeedAndLoopReachThePlotOnOkOnly) {
  PlotWork.PlotWInfo.AnimateInterval = 150;
  dialogs.Expect("TabInfoDlg", [](QDialog& d) {
    auto& dlg = static_cast<TTabInfoDlg&>(d);
    auto* box = static_cast<TMarkGroupBox*>(d.findChild<QGroupBox*>("Animation"));
    EXPECT_TRUE(dlg.PlotBoxesShown());
    EXPECT_EQ(box->MarkedTitle().toStdString(), "[ ] Time Sequence Display");
    EXPECT_EQ(dlg.AInterval, 100);  // the bar bounds the speed
    EXPECT_EQ(dlg.Animate, 0);      // setting it switched nothing on
    // Moving the bar switches on without renaming Save.
    d.findChild<QSlider*>("AnimationInterval")->setValue(40);
    EXPECT_EQ(box->MarkedTitle().toStdString(), "[X] Time Sequence Display");
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(Button(d, "SaveBtn")->text().toStdString(), "&Save");
    EXPECT_EQ(dlg.Animate, 1);
    // A click on the box switches off and on; Save becomes Movie.
    Click(box);
    EXPECT_EQ(dlg.Animate, 0);
    Click(box);
    EXPECT_EQ(dlg.Animate, 1);
    EXPECT_EQ(Button(d, "SaveBtn")->text().toStdString(), "Movie");
    d.findChild<QCheckBox*>("LoopCB")->setChecked(true);
    Button(d, "OKBtn")->click();
    return d.result();
  });
  form_->ShowTabInfo(0);
  EXPECT_EQ(PlotWork.PlotWInfo.Animate, 2);
  EXPECT_EQ(PlotWork.PlotWInfo.AnimateInterval, 40);

  // Cancel keeps the plot's own; a 3-D plot has no boxes and OK turns the
  // time sequence off.
  dialogs.Expect("TabInfoDlg", [](QDialog& d) {
    d.findChild<QSlider*>("AnimationInterval")->setValue(90);
    Button(d, "CancelBtn")->click();
    return d.result();
  });
  form_->ShowTabInfo(0);
  EXPECT_EQ(PlotWork.PlotWInfo.AnimateInterval, 40);
  PlotList[0]->PlotWInfo.FirstPlotInfo->PlotType = Plot3D;
  dialogs.Expect("TabInfoDlg", [](QDialog& d) {
    EXPECT_FALSE(static_cast<TTabInfoDlg&>(d).PlotBoxesShown());
    Button(d, "OKBtn")->click();
    return d.result();
  });
  form_->ShowTabInfo(0);
  EXPECT_EQ(PlotWork.PlotWInfo.Animate, 0);
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  PlotList[0]->PlotWInfo.FirstPlotInfo->PlotType = Both;
}

TEST_F(PlotInfoDialog, ApplyTemplateLimitsSymbolSizesAndCancelRestoresThePlotFromBeforeTheFirstApply) {
  const std::string small = TemplateWith("small.ZPT", {{19, "2"}});
  const std::string large = TemplateWith("large.ZPT", {{19, "30"}});
  const std::string keep = TemplateWith("keep.ZPT", {{19, "-99"}});
  const std::string font = TemplateWith("font.ZPT", {{13, "3"}, {19, "0"}});
  dialogs.Expect("TabInfoDlg", [&](QDialog& d) {
    const struct {
      const std::string& file;
      Integer size;
    } cases[] = {{small, 4}, {large, 18}, {keep, 18}, {font, 18}};
    for (const auto& c : cases) {
      dialogs.FileNames.push_back(QString::fromStdString(c.file));
      Button(d, "LoadTemplateBtn")->click();
      EXPECT_EQ(SymbolSize(), c.size) << c.file;
    }
    for (int a = 0; a < 4; ++a) EXPECT_EQ(PlotWork.PlotWInfo.AxisFontNo[a], 3);
    // A cancelled file choice applies nothing.
    dialogs.FileNames.push_back(QString());
    Button(d, "LoadTemplateBtn")->click();
    EXPECT_EQ(SymbolSize(), 18);
    Button(d, "CancelBtn")->click();
    return d.result();
  });
  const SmallInt fontBefore = PlotWork.PlotWInfo.AxisFontNo[0];
  ASSERT_NE(fontBefore, 3);
  form_->ShowTabInfo(0);
  EXPECT_EQ(SymbolSize(), 8);
  EXPECT_EQ(PlotWork.PlotWInfo.AxisFontNo[0], fontBefore);

  // Applied and closed otherwise than by Cancel, the template stays.
  dialogs.Expect("TabInfoDlg", [&](QDialog& d) {
    dialogs.FileNames.push_back(QString::fromStdString(small));
    Button(d, "LoadTemplateBtn")->click();
    return int(QDialog::Rejected);  // the close box
  });
  form_->ShowTabInfo(0);
  EXPECT_EQ(SymbolSize(), 4);
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
}

// A template's window size reaches the window, and its plot rectangle is
// applied as a drag of the resize grip: the symbols grow with the area.
TEST_F(PlotInfoDialog, ATemplateSizesTheWindowAndResizesThePlotAsTheGripWould) {
  const SmallRect before = PlotWork.PlotWInfo.PlotClipRect;
  const int width = 2 * (before.Right - before.Left), height = 2 * (before.Bottom - before.Top);
  const std::string zpt = TemplateWith(
      "size.ZPT", {{2, "700 520"}, {4, std::to_string(width) + " " + std::to_string(height)}, {19, "-99"}});
  dialogs.Expect("TabInfoDlg", [&](QDialog& d) {
    dialogs.FileNames.push_back(QString::fromStdString(zpt));
    Button(d, "LoadTemplateBtn")->click();
    EXPECT_EQ(form_->size(), QSize(700, 520));
    Button(d, "OKBtn")->click();
    return d.result();
  });
  form_->ShowTabInfo(0);
  const SmallRect r = PlotWork.PlotWInfo.PlotClipRect;
  EXPECT_EQ(r.Left, before.Left);
  EXPECT_EQ(r.Top, before.Top);
  EXPECT_EQ(r.Right - r.Left, width);
  EXPECT_EQ(r.Bottom - r.Top, height);
  EXPECT_EQ(SymbolSize(), 16);  // 8 times the square root of 4
  EXPECT_EQ(form_->size(), QSize(700, 520));
  // The plot keeps the size of its drawing, which the window scrolls: the
  // template's window size, or more where the grown plot needs it.
  EXPECT_GE(PlotList[0]->PlotWInfo.PlotWindowWidth, 700);
  EXPECT_GE(PlotList[0]->PlotWInfo.PlotWindowHeight, 520);
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
}

// A window moved towards the workspace's corner stays inside it when a
// template sizes it: moved back, and no larger than the workspace.
TEST_F(PlotInfoDialog, ATemplateKeepsAMovedWindowInsideTheWorkspace) {
  QMdiSubWindow* sub = form_->SubWindow();
  ASSERT_NE(sub, nullptr);
  QMdiArea* area = sub->mdiArea();
  ASSERT_NE(area, nullptr);
  const QSize room = area->viewport()->size();
  ASSERT_GT(room.width(), 300);
  ASSERT_GT(room.height(), 250);
  const struct Case {
    const char* label;
    int width, height;
  } cases[] = {{"fits the workspace", room.width() / 2, room.height() / 2},
               {"larger than the workspace", room.width() + 200, room.height() + 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    sub->resize(200, 150);
    sub->move(room.width() - 220, room.height() - 170);
    const std::string zpt =
        TemplateWith("moved.ZPT", {{2, std::to_string(c.width) + " " + std::to_string(c.height)}, {19, "-99"}});
    ApplyTemplateAndOK(zpt);
    EXPECT_TRUE(QRect(QPoint(0, 0), room).contains(sub->geometry()))
        << sub->geometry().x() << "," << sub->geometry().y() << " " << sub->width() << "x" << sub->height();
    EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
    dialogs.Failures.clear();
  }
}

TEST_F(PlotInfoDialog, ATemplateSavedFromThePlotAndAppliedToItGivesEveryAxisTheLowerXFont) {
  PlotWInfoRec& w = PlotList[0]->PlotWInfo;
  for (int a = 0; a < 4; ++a) w.AxisFontNo[a] = static_cast<SmallInt>(a + 1);
  for (int a = 0; a < 4; ++a) PlotWork.PlotWInfo.AxisFontNo[a] = static_cast<SmallInt>(a + 1);
  const std::string zpt = temp.Path("own.ZPT");
  dialogs.Expect("TabInfoDlg", [&](QDialog& d) {
    dialogs.FileNames.push_back(QString::fromStdString(zpt));
    Button(d, "SaveTemplateBtn")->click();
    EXPECT_EQ(d.result(), int(QDialog::Accepted));  // closes as OK
    return d.result();
  });
  form_->ShowTabInfo(0);
  ASSERT_EQ(Head(zpt, 2), "V1");
  ApplyTemplateAndOK(zpt);
  const SmallInt lowerX = 2;  // plot axis 1
  for (int a = 0; a < 4; ++a) EXPECT_EQ(PlotWork.PlotWInfo.AxisFontNo[a], lowerX) << a;
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
}

TEST_F(PlotInfoDialog, FilePrintWritesThePlotToAPdfAndLeavesTheScreenPlotAsItWas) {
  auto* t = new PlotTextRec;
  t->theText = "a note";
  t->theRect = {400, 120, 460, 140};
  PlotWork.Lists->PlotTextList.emplace_back(t);
  PlotWork.PlotWInfo.Description = "A description of the plot that is printed above it";
  PlotWork.PlotWInfo.PrintDescription = true;
  form_->Picture();
  const SmallRect clip = PlotWork.PlotWInfo.PlotClipRect, text = t->theRect;
  ActiveChildWindow = form_;
  const std::string pdf = temp.Path("plot.pdf");
  dialogs.FileNames.push_back(QString::fromStdString(pdf));
  ExpectPrintDialog(dialogs);
  main->RunMenuCommand("Print1");
  EXPECT_EQ(Head(pdf, 5), "%PDF-");
  EXPECT_GT(QFile(QString::fromStdString(pdf)).size(), 1000);
  EXPECT_EQ(PlotWork.PlotWInfo.PlotClipRect, clip);
  EXPECT_EQ(t->theRect, text);

  // A file that cannot be written ends in a message naming it.
  ui.texts.clear();
  dialogs.FileNames.push_back(QString::fromStdString(temp.Path("missing/folder/plot.pdf")));
  ExpectPrintDialog(dialogs);
  main->RunMenuCommand("Print1");
  ASSERT_EQ(ui.texts.size(), 1u);
  EXPECT_NE(ui.texts[0].find("missing/folder/plot.pdf"), std::string::npos) << ui.texts[0];
  EXPECT_NE(ui.texts[0].find("folder does not exist"), std::string::npos) << ui.texts[0];
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  ActiveChildWindow = equations;
}

// The printed plot, drawn into a job: never beyond 0.8683 of its screen size.
TEST_F(PlotInfoDialog, APrintedPlotIsNoLargerThanItsScaledScreenSize) {
  const std::string pdf = temp.Path("size.pdf");
  PlotWork.PlotWInfo.PlotClipRect = {100, 60, 180, 120};  // small
  Extended scale = 0;
  ASSERT_TRUE(PrintJobToPdf(pdf, "t", [&](TQtPrintTarget& target) {
    PrintCurrentPlot(target);
    PlotPrintPage page;
    page.Dpi = PrintDPI;
    page.Width = PageWidth;
    page.Margin = PrintLeftMargin;
    page.Gutter = PrintRightMargin;
    page.LineHeight = PrintLineHeight;
    scale = ComputePlotPrintLayout(PlotWork, 1600, 1200, page, form_->XDotsInInch).DeviceScale;
  }));
  EXPECT_GT(scale, 0);
  EXPECT_LE(scale, PrintDPI * PlotPrintFudge / form_->XDotsInInch + 1e-12);
  EXPECT_EQ(PlotWork.PlotWInfo.PlotClipRect, (SmallRect{100, 60, 180, 120}));
}

}  // namespace
