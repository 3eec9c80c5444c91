// Plots > Property Plot in the running program: the dialog answered as a
// user would, and the diagram it leaves in the plot window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QProcess>
#include <QToolButton>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "support/PlotWindowProgram.h"
#include "core/ModelLifecycle.h"
#include "core/PropertyObject.h"
#include "core/PropertyTables.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "properties/fluids/FluidCatalogue.h"
#include "uikit/TMarkGroupBox.h"
#include "properties/framework/PropertyFactory.h"
#include "app/TPreferencesDlg.h"
#include "plots/ui/TPropPlotDlg.h"

namespace {

class PropertyPlotDialog : public PlotWindowProgram {
 protected:
  void SetUp() override {
    PlotWindowProgram::SetUp();
    if (HasFatalFailure()) return;
    heldMemory_ = PropPlotMemory;
    heldUnits_ = ActiveUnitInfo;
    PropPlotMemory = PropertyPlotMemory{};
    // SI, K, kPa, kJ, mass: the numbers below are in these units.
    ActiveUnitInfo = UnitInfoRec{};
    ActiveUnitInfo.TUnits = TUnitType::KR;
    MacroMemoAddHook = [this](const std::string& line) { macroLines.push_back(line); };
  }
  void TearDown() override {
    MacroMemoAddHook = nullptr;
    MacroRecording = false;
    PropPlotMemory = heldMemory_;
    ActiveUnitInfo = heldUnits_;
    PlotWindowProgram::TearDown();
  }
  // Plots > Property Plot with act answering the dialog.
  void Run(const std::function<void(TPropPlotDlg&)>& act, const char* command = "PropertyPlot1") {
    dialogs.Expect("PropPlotDlg", [act](QDialog& d) {
      act(static_cast<TPropPlotDlg&>(d));
      return d.result();
    });
    main->RunMenuCommand(command);
    EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
    EXPECT_TRUE(dialogs.Steps.empty());
  }
  static void Pick(TPropPlotDlg& d, const char* name) {
    const auto found = d.ListBox1->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name;
    d.ListBox1->setCurrentItem(found[0]);
  }
  // The rows of a group (1 or 2) as "text" for ticked, "-" for unticked
  // rows (whose text is then expected blank).
  static std::vector<std::string> Rows(TPropPlotDlg& d, Integer group) {
    std::vector<std::string> rows;
    for (Integer i = 1; i <= 6; ++i) {
      const Integer tag = group == 1 ? i : i + 10;
      const std::string text = d.EditBox[static_cast<std::size_t>(tag)]->text().trimmed().toStdString();
      if (d.CheckBox[static_cast<std::size_t>(tag)]->isChecked()) {
        rows.push_back(text);
      } else {
        EXPECT_EQ(text, "") << "row " << tag;
        rows.push_back("-");
      }
    }
    return rows;
  }
  static void SetRows(TPropPlotDlg& d, Integer group, const std::vector<std::string>& rows) {
    for (Integer i = 1; i <= 6; ++i) {
      const Integer tag = group == 1 ? i : i + 10;
      const std::string r = i <= static_cast<Integer>(rows.size()) ? rows[static_cast<std::size_t>(i - 1)] : "-";
      d.CheckBox[static_cast<std::size_t>(tag)]->setChecked(r != "-");
      d.EditBox[static_cast<std::size_t>(tag)]->setText(r == "-" ? QString() : QString::fromStdString(r));
    }
  }
  static std::string Caption(TPropPlotDlg& d, Integer tag) {
    return d.CheckBox[static_cast<std::size_t>(tag)]->text().toStdString();
  }
  static std::vector<std::string> Texts(const MultiplePlotRec& plot) {
    std::vector<std::string> texts;
    for (const auto& t : plot.PlotTextList) texts.push_back(t->theText.str());
    return texts;
  }
  static bool Has(const std::vector<std::string>& texts, const std::string& text) {
    for (const std::string& t : texts)
      if (t == text) return true;
    return false;
  }

  std::vector<std::string> macroLines;

 private:
  PropertyPlotMemory heldMemory_;
  UnitInfoRec heldUnits_;
};

// The first opening shows the first substance with its rounded defaults
// ticked; Air on T-s with two isobars and one isochore records its line, and
// the next opening shows those rows again.
TEST_F(PropertyPlotDialog, OpeningsShowDefaultsThenTheRememberedRows) {
  MacroRecording = true;
  Run([&](TPropPlotDlg& d) {
    EXPECT_EQ(d.ListBox1->currentRow(), 0);
    EXPECT_EQ(d.windowTitle().toStdString(), "Property Plot Information");
    // Every default is shown as a rounded value (two digits while
    // temperatures are absolute): rounding it again keeps it.
    Integer ticked = 0;
    for (const std::string& r : Rows(d, 1)) {
      if (r == "-") continue;
      ++ticked;
      const Extended v = std::strtold(r.c_str(), nullptr);
      EXPECT_NEAR(static_cast<double>(NiceValue(2, v)), static_cast<double>(v), 1e-9 * std::abs(v))
          << r;
    }
    EXPECT_GT(ticked, 0);
    Pick(d, "Air");
    d.TSB->click();
    EXPECT_EQ(Rows(d, 1), (std::vector<std::string>{"100", "200", "500", "1000", "-", "-"}));
    EXPECT_EQ(Caption(d, 1), "P =");
    EXPECT_EQ(d.Labels[1]->text().toStdString(), " [kPa]");
    EXPECT_EQ(Caption(d, 11), "v =");
    // The volume's units are shown formatted, not as their markup.
    EXPECT_EQ(d.Labels[11]->textFormat(), Qt::RichText);
    EXPECT_EQ(d.Labels[11]->text().toStdString(), " [m<sup>3</sup>/kg]");
    SetRows(d, 1, {"100", "-", "-", "1000"});
    SetRows(d, 2, {"-", "0.9"});
    d.OKBtn->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
  });
  ASSERT_EQ(macroLines.size(), 1u);
  EXPECT_EQ(macroLines[0], "PropPlot Air TS 2 100 1000 1 0.9 ");
  ASSERT_EQ(PlotList.size(), 1u);
  EXPECT_EQ(PlotList[0]->UserCaption.str(), "T-s: Air");
  EXPECT_FALSE(DocumentUnchanged);

  Run([&](TPropPlotDlg& d) {
    EXPECT_EQ(d.ListBox1->currentItem()->text().toStdString(), "Air");
    EXPECT_TRUE(d.TSB->isChecked());
    EXPECT_EQ(Rows(d, 1), (std::vector<std::string>{"100", "-", "-", "1000", "-", "-"}));
    EXPECT_EQ(Rows(d, 2), (std::vector<std::string>{"-", "0.9", "-", "-", "-", "-"}));
    d.CancelBtn->click();
  });
  EXPECT_EQ(PlotList.size(), 1u);
  EXPECT_EQ(macroLines.size(), 1u);
}

// A change of units shows the defaults in the new units at the next
// opening, not the remembered rows.
TEST_F(PropertyPlotDialog, NewUnitsForgetTheRememberedRows) {
  Run([&](TPropPlotDlg& d) {
    Pick(d, "Air");
    d.TSB->click();
    SetRows(d, 1, {"150"});
    SetRows(d, 2, {});
    d.OKBtn->click();
  });
  ASSERT_EQ(PlotList.size(), 1u);
  dialogs.Expect("PreferencesDlg", [](QDialog& d) {
    auto& dlg = static_cast<TPreferencesDlg&>(d);
    dlg.barBtn->click();
    dlg.OKBtn->click();
    return dlg.result();
  });
  main->RunMenuCommand("UnitSystem1");
  ASSERT_EQ(ActiveUnitInfo.PUnits, PUnitType::baratm);
  Run([&](TPropPlotDlg& d) {
    EXPECT_EQ(d.ListBox1->currentRow(), 0);
    Pick(d, "Air");
    EXPECT_EQ(Rows(d, 1), (std::vector<std::string>{"1", "2", "5", "10", "-", "-"}));
    EXPECT_EQ(d.Labels[1]->text().toStdString(), " [bar]");
    d.CancelBtn->click();
  });
}

// The substance decides the controls: an ideal gas has no T-h diagram nor
// quality lines, moist air has no type buttons but a pressure and
// temperature range, wet-bulb rows and six volume rows.
TEST_F(PropertyPlotDialog, TheSubstanceSetsUpTheControls) {
  ActiveUnitInfo.TUnits = TUnitType::CF;
  Run([&](TPropPlotDlg& d) {
    Pick(d, "R134a");
    ASSERT_TRUE(d.THB->isEnabled());
    d.THB->click();
    EXPECT_TRUE(d.ReferenceBox->isVisibleTo(&d));
    EXPECT_TRUE(d.doQualityB->isVisibleTo(&d));
    // Fluid Info tells what the program knows of the fluid chosen.
    ui.dialogs.clear();
    d.FluidInfo->click();
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_NE(ui.dialogs[0].text.find("R134a"), std::string::npos) << ui.dialogs[0].text;
    Pick(d, "Air");
    EXPECT_TRUE(d.TSB->isChecked());
    EXPECT_FALSE(d.THB->isEnabled());
    EXPECT_FALSE(d.doQualityB->isVisibleTo(&d));
    EXPECT_FALSE(d.ReferenceBox->isVisibleTo(&d));
    EXPECT_TRUE(d.PlotTypeGB->isVisibleTo(&d));
    EXPECT_FALSE(d.PressureGB->isVisibleTo(&d));

    Pick(d, "AirH2O");
    EXPECT_FALSE(d.PlotTypeGB->isVisibleTo(&d));
    EXPECT_TRUE(d.PressureGB->isVisibleTo(&d));
    EXPECT_TRUE(d.TemperatureGB->isVisibleTo(&d));
    EXPECT_TRUE(d.MollierCB->isVisibleTo(&d));
    EXPECT_TRUE(d.GroupBox2->isVisibleTo(&d));
    EXPECT_EQ(d.PressureV->text().toStdString(), "101.3");
    EXPECT_EQ(d.TLowEB->text().toStdString(), "0.0");
    EXPECT_EQ(d.THighEB->text().toStdString(), "40.0");
    EXPECT_EQ(d.PressureUnits->text().toStdString(), " [kPa]");
    EXPECT_EQ(d.TempUnits1->text().toStdString(), "[°C]");
    EXPECT_EQ(Caption(d, 1), "wb=");
    EXPECT_EQ(Caption(d, 11), "v=");
    EXPECT_EQ(d.doQualityB->text().toStdString(), "Show lines of constant rel. humidity");
    EXPECT_EQ(Rows(d, 2), (std::vector<std::string>{"0.8", "0.825", "0.85", "0.875", "0.9", "0.925"}));
    d.CancelBtn->click();
  });
  EXPECT_TRUE(PlotList.empty());
}

// A typed value that is not a number, or a chart whose highest temperature
// is not above its lowest, keeps the dialog open on that field; nothing is
// drawn or recorded.
TEST_F(PropertyPlotDialog, ABadFieldKeepsTheDialogOpenOnIt) {
  MacroRecording = true;
  struct Case {
    const char* substance;
    std::function<QLineEdit*(TPropPlotDlg&)> spoil;
  };
  const Case cases[] = {
      {"Air",
       [](TPropPlotDlg& d) {
         d.CheckBox[12]->setChecked(true);
         d.EditBox[12]->setText("abc");
         return d.EditBox[12];
       }},
      {"R134a",
       [](TPropPlotDlg& d) {
         d.CheckBox[3]->setChecked(true);
         d.EditBox[3]->setText("3x");
         return d.EditBox[3];
       }},
      {"AirH2O",
       [](TPropPlotDlg& d) {
         d.THighEB->setText(d.TLowEB->text());
         return d.THighEB;
       }},
      {"AirH2O",
       [](TPropPlotDlg& d) {
         d.PressureV->setText("high");
         return d.PressureV;
       }},
  };
  for (const Case& c : cases) {
    Run([&](TPropPlotDlg& d) {
      Pick(d, c.substance);
      QLineEdit* field = c.spoil(d);
      const QString text = field->text();
      ui.dialogs.clear();
      d.OKBtn->click();
      EXPECT_EQ(d.result(), 0) << c.substance;
      // One error message that names what is wrong.
      ASSERT_EQ(ui.dialogs.size(), 1u) << c.substance;
      EXPECT_EQ(ui.dialogs[0].type, AlertDialogType::Error);
      EXPECT_TRUE(ui.dialogs[0].text.find(text.toStdString()) != std::string::npos ||
                  ui.dialogs[0].text.find("highest temperature") != std::string::npos)
          << ui.dialogs[0].text;
      EXPECT_EQ(d.focusWidget(), field) << c.substance;
      EXPECT_EQ(field->selectedText(), text) << c.substance;
      EXPECT_EQ(field->text(), text) << c.substance;
      d.CancelBtn->click();
    });
  }
  EXPECT_TRUE(PlotList.empty());
  EXPECT_TRUE(macroLines.empty());
}

// A press in a row's field ticks its box and leaving it blank unticks it; a
// press on a group's caption line turns its filled rows over.
TEST_F(PropertyPlotDialog, RowsFollowTheMouseAndTheCaptionLine) {
  Run([&](TPropPlotDlg& d) {
    Pick(d, "Air");
    d.TSB->click();
    ASSERT_EQ(Rows(d, 1), (std::vector<std::string>{"100", "200", "500", "1000", "-", "-"}));
    const auto press = [](QWidget* w, QPoint at) {
      QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(w, &e);
    };
    press(d.EditBox[5], {5, 5});
    EXPECT_TRUE(d.CheckBox[5]->isChecked());
    d.EditBox[5]->setText("2000");
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(d.EditBox[5], &out);
    EXPECT_TRUE(d.CheckBox[5]->isChecked());
    d.EditBox[2]->setText("  ");
    QApplication::sendEvent(d.EditBox[2], &out);
    EXPECT_FALSE(d.CheckBox[2]->isChecked());
    EXPECT_EQ(Rows(d, 1), (std::vector<std::string>{"100", "-", "500", "1000", "2000", "-"}));

    press(d.GroupBox1, {30, 5});
    EXPECT_EQ(d.GroupBox1->MarkedTitle().toStdString(), "[ ] Include lines of ");
    EXPECT_FALSE(d.GroupBox1->isChecked());
    EXPECT_TRUE(d.EditBox[4]->isEnabled());  // a clear mark leaves the rows usable
    for (Integer i = 1; i <= 6; ++i) EXPECT_FALSE(d.CheckBox[static_cast<std::size_t>(i)]->isChecked()) << i;
    EXPECT_EQ(d.EditBox[4]->text().toStdString(), "1000");
    press(d.GroupBox1, {30, 5});
    EXPECT_EQ(d.GroupBox1->MarkedTitle().toStdString(), "[X] Include lines of ");
    EXPECT_TRUE(d.GroupBox1->isChecked());
    EXPECT_EQ(Rows(d, 1), (std::vector<std::string>{"100", "-", "500", "1000", "2000", "-"}));
    // Below the caption line nothing turns over.
    press(d.GroupBox1, {30, 60});
    EXPECT_TRUE(d.CheckBox[1]->isChecked());
    d.CancelBtn->click();
  });
}

// A new reference state discards the compiled model and shows the defaults
// of the new state.
TEST_F(PropertyPlotDialog, ANewReferenceStateRecomputesTheDefaults) {
  const Integer n = FindSubstance("R134A");
  ASSERT_GT(n, 0);
  const Byte held = SubstanceTable[static_cast<std::size_t>(n)].ReferenceState;
  Run([&](TPropPlotDlg& d) {
    Pick(d, "R134a");
    d.PHB->click();
    ASSERT_TRUE(d.ReferenceBox->isVisibleTo(&d));
    EXPECT_EQ(d.ReferenceList->currentText().toStdString(), "DFT");
    const std::vector<std::string> before = Rows(d, 2);
    CompiledModelCurrent = true;
    d.ReferenceList->setCurrentIndex(3);
    emit d.ReferenceList->activated(3);
    EXPECT_FALSE(CompiledModelCurrent);
    EXPECT_EQ(SubstanceTable[static_cast<std::size_t>(n)].ReferenceState, 3);
    EXPECT_NE(Rows(d, 2), before);
    d.CancelBtn->click();
  });
  SetFluidReferenceState(n, held);
}

// Plots > Property Plot draws the diagram as a new plot: dome, isolines,
// titles, and cross hairs that read the state inside the dome.
TEST_F(PropertyPlotDialog, OkDrawsTheDiagramWhoseCrossHairsReadTheState) {
  Run([&](TPropPlotDlg& d) {
    Pick(d, "R134a");
    d.TSB->click();
    d.OKBtn->click();
  });
  ASSERT_EQ(PlotList.size(), 1u);
  MultiplePlotRec& plot = *PlotList[0];
  EXPECT_EQ(plot.UserCaption.str(), "T-s: R134a");
  ASSERT_GT(plot.CurveCount(), 2);
  const PlotInfoRec& first = *plot.PlotWInfo.FirstPlotInfo;
  EXPECT_EQ(first.TableNo, -11);
  EXPECT_EQ(first.next->TableNo, -12);
  const std::vector<std::string> texts = Texts(plot);
  EXPECT_TRUE(Has(texts, "R134a"));
  EXPECT_TRUE(Has(texts, "s [kJ/kg-K]"));
  EXPECT_TRUE(Has(texts, "T [K]"));
  EXPECT_EQ(form_->windowTitle().toStdString().find("T-s: R134a") != std::string::npos, true);
  EXPECT_TRUE(form_->isVisible() || form_->isVisibleTo(main.get()));

  // The entropy of the half-evaporated fluid at 280 K.
  const Integer substance = FindSubstance("R134A");
  PropertyObject* fluid = nullptr;
  CreatePropertyObject(substance, fluid);
  ASSERT_NE(fluid, nullptr);
  fluid->NIndVar = 2;
  fluid->VarType[1] = 1;  // T
  fluid->VarType[2] = 7;  // x
  PropInfoItems half;
  half[1] = 280;
  half[2] = 0.5;
  const Extended sMid = fluid->Entropy(half);
  fluid->Done();
  ShowPlots();
  form_->Picture();
  auto* panel = form_->findChild<QLabel*>("StatusPanel");
  ASSERT_NE(panel, nullptr);
  form_->findChild<QToolButton*>("CrossHairsButton")->click();
  const PlotInfoRec& c = *PlotList[0]->PlotWInfo.FirstPlotInfo;
  const QPoint at(
      static_cast<int>(PlotWork.H0 + (sMid - c.MinV[0]) / (c.MaxV[0] - c.MinV[0]) * (PlotWork.HMax - PlotWork.H0)),
      static_cast<int>(PlotWork.V0 + (280 - c.MinV[1]) / (c.MaxV[1] - c.MinV[1]) * (PlotWork.VMax - PlotWork.V0)));
  Mouse(QEvent::MouseMove, at);
  const std::string text = panel->text().toStdString();
  const std::size_t x = text.find("   x=");
  ASSERT_NE(x, std::string::npos) << text;
  const double quality = std::atof(text.c_str() + x + 5);
  EXPECT_GT(quality, 0) << text;
  EXPECT_LT(quality, 1) << text;
}

// Each kind of diagram keeps its curves inside its scaled axes and labels
// its lines. With ZOV_SHOT_DIR set the screen is saved after each one (and
// once with the dialog open), for a person to look at.
TEST_F(PropertyPlotDialog, EveryKindOfDiagramDrawsInsideItsAxes) {
  ActiveUnitInfo.TUnits = TUnitType::CF;
  const char* shots = std::getenv("ZOV_SHOT_DIR");
  const auto shoot = [shots](const std::string& name) {
    if (!shots) return;
    // Time for the window manager to map and the windows to paint.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 500) QApplication::processEvents(QEventLoop::AllEvents, 50);
    // The whole screen as the window manager shows it.
    const QString file = QString(shots) + "/s72-pp-" + QString::fromStdString(name) + ".png";
    EXPECT_EQ(QProcess::execute("import", {"-window", "root", file}), 0) << name;
  };
  if (shots) main->showMaximized();
  struct Case {
    const char* shot;
    const char* substance;
    std::function<void(TPropPlotDlg&)> set;
    const char* caption;
    Integer firstCode;
    const char* xTitle;
    const char* yTitle;
  };
  const Case cases[] = {
      {"r134a-ph", "R134a", [](TPropPlotDlg& d) { d.PHB->click(); }, "P-h: R134a", -41, "h [kJ/kg]", "P [kPa]"},
      {"steam-ts", "Steam", [](TPropPlotDlg& d) { d.TSB->click(); }, "T-s: Steam", -11, "s [kJ/kg-K]", "T [\xB0" "C]"},
      {"water-hs", "Water", [](TPropPlotDlg& d) { d.HSB->click(); }, "h-s: Water", -61, "s [kJ/kg-K]", "h [kJ/kg]"},
      {"air-ts", "Air", [](TPropPlotDlg& d) { d.TSB->click(); }, "T-s: Air", -13, "s [kJ/kg-K]", "T [\xB0" "C]"},
      {"psychro", "AirH2O", [](TPropPlotDlg& d) { d.MollierCB->setChecked(false); }, "Psychrometric Plot", -51,
       "T [\xB0" "C]", "Humidity Ratio"},
      {"psychro-mollier", "AirH2O", [](TPropPlotDlg& d) { d.MollierCB->setChecked(true); }, "Psychrometric Plot",
       -59, "Humidity Ratio", "T [\xB0" "C]"},
  };
  std::size_t plots = 0;
  for (const Case& c : cases) {
    Run([&](TPropPlotDlg& d) {
      Pick(d, c.substance);
      c.set(d);
      if (shots && (plots == 0 || c.firstCode == -51)) {
        d.show();
        shoot(plots == 0 ? "dialog" : "dialog-psychro");
      }
      d.OKBtn->click();
      EXPECT_EQ(d.result(), QDialog::Accepted) << c.shot;
    });
    ASSERT_EQ(PlotList.size(), ++plots) << c.shot;
    const MultiplePlotRec& plot = *PlotList.back();
    EXPECT_EQ(plot.UserCaption.str(), c.caption);
    const PlotInfoRec* first = plot.PlotWInfo.FirstPlotInfo;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->TableNo, c.firstCode) << c.shot;
    EXPECT_GT(plot.CurveCount(), 3) << c.shot;
    // The chart scales on its saturation line only; the fluid diagrams on
    // every curve.
    for (const PlotInfoRec* k = first; k; k = c.firstCode <= -51 && c.firstCode >= -59 ? nullptr : k->next)
      for (int a = 0; a < 2; ++a)
        for (Extended v : k->XYData[a]) {
          // Well below a pixel.
          const Extended slack = 1e-6L * (k->MaxV[a] - k->MinV[a]);
          EXPECT_GE(v, k->MinV[a] - slack) << c.shot << " curve " << k->TableNo << " axis " << a;
          EXPECT_LE(v, k->MaxV[a] + slack) << c.shot << " curve " << k->TableNo << " axis " << a;
        }
    const std::vector<std::string> texts = Texts(plot);
    EXPECT_TRUE(Has(texts, c.xTitle)) << c.shot;
    EXPECT_TRUE(Has(texts, c.yTitle)) << c.shot;
    EXPECT_GT(texts.size(), 6u) << c.shot;
    shoot(c.shot);
  }
}

// While a calculation runs the menu item and the tool button leave error 58
// and open nothing.
TEST_F(PropertyPlotDialog, RefusedWhileCalculating) {
  CalculationInProgress = true;
  for (const char* name : {"PropertyPlot1", "PropertyPlotButton1"}) {
    ClearErrorState();
    main->RunMenuCommand(name);
    EXPECT_EQ(ErrorNo, 58) << name;
  }
  CalculationInProgress = false;
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  EXPECT_TRUE(PlotList.empty());
}

}  // namespace
