// What the menu commands record into the Macro window (Open, Solve, the table
// commands, Min/Max, Uncertainty, the plots), played back on a new document,
// gives the same document: the tables' cells, the plots' curves and the
// solution.
#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <filesystem>
#include <functional>
#include <sstream>

#include "support/ListPicks.h"
#include "support/RunningProgramFixture.h"
#include "analysis/TableSolve.h"
#include "analysis/ui/TMinMaxDlg.h"
#include "analysis/ui/TSolveTableDlg.h"
#include "analysis/ui/TUncert.h"
#include "app/QtMacroHost.h"
#include "core/AnalysisSettings.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "core/MessageTable.h"
#include "macro/MacroInterpreter.h"
#include "macro/RecordingGaps.h"
#include "macro/ui/TMacroWindow.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"
#include "plots/records/PlotRecords.h"
#include "plots/PlotWindowState.h"
#include "plots/ui/TPlotForm.h"
#include "plots/ui/TPlotSetup.h"
#include "tables/ParametricTables.h"
#include "tables/ui/TAlterValuesDlg.h"
#include "tables/ui/TInsertRunsDlg.h"
#include "tables/ui/TNewTableDlg.h"
#include "uikit/QtConversions.h"
#include "windows/ui/TVarInfoDlg.h"

namespace {

using Lines = std::vector<std::string>;

// Drives the program through its menu commands while the Macro window records, then plays the
// recorded lines back and compares the two documents. The helpers queue an answer for the dialog
// or file prompt that a menu command will raise and then call that command, so the answer has to
// be in place first. Snapshot turns the document into text, which makes "the same document" a
// plain string comparison. The macro hosts, the recording flag and the current folder are
// program-wide state, so SetUp installs them and TearDown puts them back.
class MacroRecordReplayTest : public RunningProgramTest {
 protected:
  void SetUp() override {
    RunningProgramTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it is tested here
    // before anything uses the program it should have built.
    if (HasFatalFailure()) return;
    // The old folder is kept before the test folder becomes the current one, so TearDown can go
    // back to it.
    heldFolder_ = GetCurrentFolder();
    SetCurrentFolder(temp.Root());
    SetMacroHost(&host);
    SetProgramMacroHost(&host);
    // Min/Max settings outlive a dialog. They are reset here and again after the base teardown, so
    // no test starts from another's choices.
    ResetMinMaxSettings();
  }
  void TearDown() override {
    // Plots go before the main window, and the main window before the hosts are unregistered. The
    // host is a member of this fixture, so both pointers to it must be cleared before the fixture
    // is destroyed.
    ClosePlotWindow();
    DisposeAllPlotRecords();
    CurrentPlotNo = 0;
    main.reset();
    SetProgramMacroHost(nullptr);
    SetMacroHost(nullptr);
    MacroRecording = false;
    MacroRun.FileName.clear();
    MacroRun.WindowFileName.clear();
    SetCurrentFolder(heldFolder_);
    RunningProgramTest::TearDown();
    ResetMinMaxSettings();
  }

  static VariableHndl Var(const char* name) { return MainVariableNamed(name); }
  static void Pick(QListWidget* list, const std::vector<std::string>& names) { PickListItems(list, names); }

  // File > Open of a model file written into the test folder.
  void Open(const std::string& name, const std::string& text) {
    // The path is queued before the click because the file prompt is answered while Open1Click
    // runs.
    temp.Write(name, text);
    dialogs.FileNames.push_back(QString::fromStdString(temp.Path(name)));
    main->Open1Click();
  }
  void NewTable(const std::vector<std::string>& vars, int runs) {
    // The handler runs inside the menu command below, with the dialog as its argument, and its
    // return value serves as the dialog's result.
    dialogs.Expect("NewTableDlg", [=](QDialog& d) {
      auto& dlg = static_cast<TNewTableDlg&>(d);
      dlg.Runs()->setValue(runs);
      for (const std::string& v : vars) {
        // An exact match keeps a short name such as x from picking a longer one that contains it.
        // A name not in the list rejects the dialog.
        QList<QListWidgetItem*> found = dlg.VarList()->findItems(QString::fromStdString(v), Qt::MatchExactly);
        if (found.isEmpty()) return int(QDialog::Rejected);
        found[0]->setSelected(true);
        // Each variable is included before the next is looked up, so they go in one by one in the
        // order of vars.
        dlg.Include();
      }
      return dlg.Ok() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    main->NewParametricTable1Click();
  }
  // Tables > Alter Values on one column, linear or cleared.
  void AlterValues(const std::string& column, int first, int last, const std::string& from, int kind,
                   const std::string& to) {
    // An empty from clears the cells. Otherwise from and to are typed as text, and kind is the row
    // picked in LastIncBox.
    dialogs.Expect("AlterValuesDlg", [=](QDialog& d) {
      auto& dlg = static_cast<TAlterValuesDlg&>(d);
      QList<QListWidgetItem*> found = dlg.ListBox()->findItems(QString::fromStdString(column), Qt::MatchExactly);
      if (found.isEmpty()) return int(QDialog::Rejected);
      dlg.ListBox()->setCurrentItem(found[0]);
      dlg.SpinFirst()->setValue(first);
      dlg.SpinLast()->setValue(last);
      if (from.empty()) {
        dlg.ClearValues()->setChecked(true);
      } else {
        dlg.FirstValue()->setText(QString::fromStdString(from));
        dlg.LastIncBox()->setCurrentIndex(kind);
        dlg.IncorLast()->setText(QString::fromStdString(to));
      }
      // The fill happens before the dialog is accepted; a nonzero result rejects the dialog
      // instead of keeping a fill that failed.
      if (dlg.FillTable() != 0) return int(QDialog::Rejected);
      dlg.accept();
      return dlg.result();
    });
    main->AlterValues1Click();
  }
  // Tables > Insert/Delete Runs: count runs inserted after a run.
  void InsertRuns(int after, int count) {
    // The insert and after-row choices are clicked first, then the run and the count are set.
    // InsertRuns(2, 2) therefore makes the new runs 3 and 4.
    dialogs.Expect("InsertRunsDlg", [=](QDialog& d) {
      auto& dlg = static_cast<TInsertRunsDlg&>(d);
      dlg.InsertButton()->click();
      dlg.AfterRow()->click();
      dlg.AfterRowEdit()->setValue(after);
      dlg.RowsEdit()->setValue(count);
      dlg.Ok();
      dlg.accept();
      return dlg.result();
    });
    main->InsertDeleteRuns1Click();
  }
  void SolveTable() {
    // Changes none of the dialog's options, so the table is solved with whatever the dialog opens
    // with.
    dialogs.Expect("SolveTableDlg", [](QDialog& d) {
      auto& dlg = static_cast<TSolveTableDlg&>(d);
      dlg.OKBtnClick();
      return dlg.result();
    });
    main->SolveTable1Click();
  }
  void Plot(bool overlay, int y) {
    dialogs.Expect("PlotSetup", [=](QDialog& d) {
      auto& dlg = static_cast<TPlotSetup&>(d);
      // y is a zero-based row of the Y list, so 1 picks the second entry. The X choice stays as
      // the dialog set it.
      dlg.ListBoxY->item(y)->setSelected(true);
      dlg.OKBtnClick();
      return dlg.result();
    });
    if (overlay) main->OverlayPlot1Click();
    else main->XYPlot1Click();
  }

  // Options > Variable Information: the bounds of one variable.
  void Bounds(const QString& name, const QString& lower, const QString& upper) {
    dialogs.Expect("VarInfoDlg", [=](QDialog& d) {
      auto& info = static_cast<TVarInfoDlg&>(d);
      // Rows are searched by the trimmed name shown in the table, and the bounds go in through the
      // edit role, as typed text would. If no row matches, OK is still clicked and nothing has
      // changed.
      for (int row = 0; row < info.Table->rowCount(); ++row)
        if (info.Table->data(info.Table->index(row, vcName), Qt::DisplayRole).toString().trimmed() == name) {
          info.Table->setData(info.Table->index(row, vcLower), lower, Qt::EditRole);
          info.Table->setData(info.Table->index(row, vcUpper), upper, Qt::EditRole);
        }
      info.OKBtn->click();
      return info.result();
    });
    main->VariableInformation1Click();
  }
  // Calculate > Min/Max (or Min/Max Table over runs first..last): cost
  // minimised over x by golden section.
  void MinMax(bool table, int first, int last) {
    dialogs.Expect("MinMaxDlg", [=](QDialog& d) {
      auto& dlg = static_cast<TMinMaxDlg&>(d);
      // The run range is used for the table form only; the plain form ignores first and last, so
      // its caller passes zeros.
      if (table) {
        dlg.SpinFirst->setValue(first);
        dlg.SpinLast->setValue(last);
      }
      Pick(dlg.ListBox1, {"cost"});
      Pick(dlg.ListBox2, {"x"});
      // The click handlers are called directly, each after the choice it belongs to has been set
      // and before OK reads the dialog.
      dlg.ListBox2Click(0);
      dlg.Algorithm1->setChecked(true);
      dlg.Algorithm1Click();
      dlg.OKBtnClick();
      return dlg.result();
    });
    if (table) main->MinMaxTable1Click();
    else main->MinMax1Click();
  }

  // The document as the user sees it: the variables' values, every Parametric
  // table's cells and entered marks, every plot's curves.
  std::string Snapshot() {
    std::ostringstream out;
    // Fifteen significant digits are compared, after the values are narrowed to double. A
    // difference beyond that does not count as another document.
    out.precision(15);
    if (MainBlock)
      for (Integer k = 1; k <= MainBlock->NVars; ++k)
        if (const VariableRec* v = MainBlock->Variable[k])
          out << v->Name.str() << "=" << static_cast<double>(v->Value) << " +- "
              << static_cast<double>(v->Extras().Uncertainty) << (v->Extras().RelativeUC ? " relative" : "") << " bounds "
              << static_cast<double>(v->Lower) << ".." << static_cast<double>(v->Upper) << "\n";
    // Every kind of table is walked, not just the Parametric one, so Lookup and integral tables
    // are compared as well. Kinds without a store are passed over.
    for (Integer kind = 1; kind <= NTableKinds; ++kind) {
      TTableStore* s = TableStores[kind];
      if (s == nullptr) continue;
      s->MultipleTableRefresh();
      // NEWTABLE takes the name in capitals.
      for (MultipleTableRec* t : s->Tables)
        out << "table " << kind << " " << AsciiUpperText(t->Name.str()) << " rows " << t->NR << "\n";
      for (TDataLink* l = s->FirstDataLink; l; l = l->Next) {
        // A Parametric column gets its name through its variable number; columns of the other
        // kinds carry their own title.
        out << "column " << (kind == TableKindParametric ? ParametricColumnName(l->VarNo) : l->Title.str()) << ":";
        // An entered cell gets an "e" after its value: 4 typed in gives "4e", 4 found by solving
        // gives "4". A replay that gets the number right but the mark wrong therefore still
        // differs.
        for (std::size_t r = 0; r < l->Data.size(); ++r)
          out << " " << static_cast<double>(l->Data[r]) << (l->TableConst[r] ? "e" : "");
        out << "\n";
      }
    }
    for (const auto& p : PlotList) {
      out << "plot " << p->UserCaption.str() << "\n";
      for (const PlotInfoRec* c = p->PlotWInfo.FirstPlotInfo; c; c = c->next) {
        out << " curve " << c->AxisName[0].str() << "/" << c->AxisName[1].str() << " scale " << c->YScale
            << " line " << c->LineNo << " symbol " << c->SymbolNo << " colour " << c->ColorNo << ":";
        // Only the first NPts points are written, with the curve's scale, line, symbol and colour
        // before them, so a replay must bring back the look as well as the data.
        for (int i = 0; i < c->NPts; ++i)
          out << " (" << static_cast<double>(c->XYData[0][i]) << "," << static_cast<double>(c->XYData[1][i]) << ")";
        out << "\n";
      }
    }
    return out.str();
  }

  TQtMacroHost host;

 private:
  std::string heldFolder_;
};

// Each road is recorded from a new document, photographed with Snapshot, thrown away and played
// back. A road needs only a name and its steps; the loop below does the rest with one Macro window
// shared by all of them.
TEST_F(MacroRecordReplayTest, EachMenuRoadReplaysToTheSameDocument) {
  struct Road {
    const char* name;
    std::function<void()> steps;
  };
  const Road roads[] = {
      {"open and solve", [&] {
         // With P = 10 the root is x = 2, since 8 + 2 = 10, and y is 10*exp(-0.2), about 8.187.
         Open("solve.txt", "x^3 + x = P\nP = 10\ny = P*exp(-x/10)\n");
         main->Solve1Click();
       }},
      {"table, values, solve table, plots", [&] {
         Open("table.txt", "x^3 + x = P\ny = P*exp(-x/10)\n");
         NewTable({"P", "x", "y"}, 6);
         AlterValues("P", 1, 6, "2", 0, "12");
         // The table was made with 6 runs, and this fill asks for runs 5 to 9, past its end.
         AlterValues("P", 5, 9, "20", 1, "5");
         // The two runs inserted after run 2 become runs 3 and 4, the very ones the next fill
         // writes. A replay that inserted them elsewhere would end with other cells.
         InsertRuns(2, 2);
         AlterValues("P", 3, 4, "-2.5", 2, "1.5");
         SolveTable();
         Plot(false, 1);
         Plot(true, 2);
       }},
      {"min/max with bounds", [&] {
         // With y = 2 the least cost is 2 at x = 3, well inside the bounds of 0 and 10 set next.
         Open("cost.txt", "cost = (x - 3)^2 + y\ny = 2\n");
         Bounds("x", "0", "10");
         MinMax(false, 0, 0);
       }},
      {"min/max table", [&] {
         Open("costs.txt", "cost = (x - a)^2 + 1\n");
         NewTable({"a", "x", "cost"}, 3);
         AlterValues("a", 1, 3, "1", 1, "2");
         Bounds("x", "-10", "10");
         // Only runs 2 and 3 of the three are minimised, so the recorded line must carry the
         // range; a replay over all the runs would fill run 1 too.
         MinMax(true, 2, 3);
       }},
      {"arrays and integral tables", [&] {
         // The integral makes y fall as exp(-t), to about 0.135 at t = 2, and v[1] to v[3] are
         // one, two and three times that value.
         Open("arrays.txt",
              "$Arrays On\n$IntegralTable t:0.5, y\ndydt = -y\ny = 1 + INTEGRAL(dydt, t, 0, 2)\n"
              "DUPLICATE i=1,3\nv[i] = i*y\nEND\n");
         main->Solve1Click();
       }},
      {"uncertainty", [&] {
         Open("area.txt", "A = L*W\nL = 2\nW = 3\n");
         dialogs.Expect("Uncert", [&](QDialog& d) {
           auto& dlg = static_cast<TUncert&>(d);
           // The uncertainties are set while the dialog is open and before OK. L gets an absolute
           // one and W a relative one, and Snapshot prints the difference, so both kinds must come
           // back.
           Var("L")->SetExtra(&VariableExtrasRec::Uncertainty, 0.01L);
           Var("W")->SetExtra(&VariableExtrasRec::Uncertainty, 0.02L);
           Var("W")->SetExtra(&VariableExtrasRec::RelativeUC, true);
           for (QListWidget* list : {dlg.ListBox1(), dlg.ListBox2()}) list->selectAll();
           dlg.OKClick();
           return dlg.result();
         });
         main->UncertaintyPropagation1Click();
       }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    // Marked unchanged so that New does not treat the previous road's work as unsaved.
    DocumentUnchanged = true;
    main->New1Click();
    // Only the first road creates the Macro window and needs a file name for it; later roads find
    // it open.
    if (MacroWindow == nullptr) {
      dialogs.FileNames.push_back(QString::fromStdString(temp.Path("road.zmf")));
      main->MakeMacro1Click();
    }
    TMacroWindow* window = MacroWindow;
    ASSERT_NE(window, nullptr);
    // Drops the lines left from the road before and anything New has just recorded, so the window
    // holds this road's steps alone.
    window->SetLines({});
    road.steps();
    EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
    // Cleared after the check so that one road's dialog failures are not reported again under the
    // next road's name.
    dialogs.Failures.clear();
    // The snapshot and a copy of the lines are taken before New discards the document they
    // describe.
    const std::string recorded = Snapshot();
    const Lines lines = window->Lines();
    ASSERT_FALSE(lines.empty());
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    // Recording is off while the document is replaced, so this New does not become a line of the
    // macro.
    MacroRecording = false;
    DocumentUnchanged = true;
    main->New1Click();
    // This is the only line in the loop that switches recording back on, and later roads do not go
    // through MakeMacro1Click again.
    MacroRecording = true;
    window->SetLines(lines);
    // Old errors and messages are cleared so that the checks after the playback see only what the
    // replay caused.
    ClearErrorState();
    ui.dialogs.clear();
    window->PlayBClick();
    EXPECT_EQ(ErrorNo, 0) << text;
    // Any message the replay put up counts as a failure, even when the error number is 0 and the
    // documents match.
    for (const auto& d : ui.dialogs) ADD_FAILURE() << d.text << "\n" << text;
    EXPECT_EQ(Snapshot(), recorded) << text;
  }
}

// Solve Table records the dialog's choices with its runs, and a replay in a
// session whose options are the program's defaults solves as the person did:
// stopped at the failing run, the runs after it left empty.
TEST_F(MacroRecordReplayTest, ARecordedSolveTableReplaysWithTheDialogsChoices) {
  Open("roots.txt", "y = sqrt(P)\n");
  NewTable({"P", "y"}, 4);
  TTableStore* store = TableStores[TableKindParametric];
  ASSERT_NE(store, nullptr);
  // Run 1 gives y = 2. Run 2 asks for the root of -1 and fails. Runs 3 and 4 would give 3 and 4,
  // so their staying empty shows that the solving stopped.
  const double p[] = {4, -1, 9, 16};
  for (Integer r = 1; r <= 4; ++r) store->SetmyCell(1, 0, p[r - 1], r, 1, 1);
  dialogs.FileNames.push_back(QString::fromStdString(temp.Path("table.zmf")));
  main->MakeMacro1Click();
  TMacroWindow* window = MacroWindow;
  ASSERT_NE(window, nullptr);
  window->SetLines({});
  dialogs.Expect("SolveTableDlg", [](QDialog& d) {
    auto& dlg = static_cast<TSolveTableDlg&>(d);
    dlg.StoponErrorBox()->setChecked(true);
    dlg.UpdateGuessBox()->setChecked(false);
    dlg.OKBtnClick();
    return dlg.result();
  });
  main->SolveTable1Click();
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  const std::string solved = Snapshot();
  // A cell that is not set prints as inf, so this reads as one solved run followed by three empty
  // ones.
  EXPECT_NE(solved.find("column y: 2 inf inf inf"), std::string::npos) << solved;
  const Lines lines = window->Lines();
  // Begun on the model opened before it, the recording says so first.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], RecordingGapNote(StartingModelGap));
  // The options the test never touched are expected in the line too, so a replay does not depend
  // on the session's own settings.
  EXPECT_EQ(lines[1], "SolveTable 'Table 1' Rows=1..4 UpdateGuesses=No StopOnError=Yes DiagramInput=Yes Reverse=No");

  // A fresh start's options, the results gone.
  MacroRecording = false;
  // The options are put to values other than the recorded ones, so the checks at the end pass only
  // if the played line sets them itself.
  ResetTableSolveState();
  TableStopOnError = false;
  // Column 2, y, is emptied so that the matching snapshot must come from the replay and not from
  // results left in the table.
  for (Integer r = 1; r <= 4; ++r) store->SetmyCell(1, 0, NotSetValue, r, 2, 0);
  ClearErrorState();
  ui.dialogs.clear();
  window->SetLines(lines);
  window->PlayBClick();
  // The error number is not checked here, because the replay is meant to fail at run 2 just as the
  // recorded solve did.
  EXPECT_EQ(Snapshot(), solved);
  EXPECT_FALSE(UpdateRunGuesses);
  EXPECT_TRUE(TableStopOnError);
  // These options are global, so they are put back by hand for the tests that follow.
  TableStopOnError = false;
  UpdateRunGuesses = true;
}

// Work begun with a new model: the recording names at its top the equations
// it holds no line for, and played in a fresh start its table run of the
// empty model is an error that stops it before its SAVE replaces the
// person's document.
TEST_F(MacroRecordReplayTest, TypedWorkIsNamedAtTheTopAndItsReplayStopsBeforeTheSave) {
  DocumentUnchanged = true;
  dialogs.FileNames.push_back(QString::fromStdString(temp.Path("work.zmf")));
  // The recording starts before New, which is why NEW is expected as the first command under the
  // note.
  main->MakeMacro1Click();
  TMacroWindow* window = MacroWindow;
  ASSERT_NE(window, nullptr);
  window->SetLines({});
  main->New1Click();
  equations->Editor->SetPlainText("x^3 + x = P\ny = P*exp(-x/10)\n");
  // The typed equations are checked first so that P, x and y are known by the time NewTable looks
  // for them in its list; a missing name would reject that dialog.
  main->RunMenuCommand("ChecKFormat1");
  NewTable({"P", "x", "y"}, 3);
  AlterValues("P", 1, 3, "1", 0, "3");
  SolveTable();
  Plot(false, 1);
  const std::string saved = temp.Path("work.zov");
  dialogs.FileNames.push_back(QString::fromStdString(saved));
  main->SaveAs1Click();
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  // The saved bytes are kept before the replay, to prove afterwards that its SAVE never reached
  // the file.
  const std::string bytes = temp.Read("work.zov");
  ASSERT_FALSE(bytes.empty());
  const Lines lines = window->Lines();
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  ASSERT_GE(lines.size(), 2u) << text;
  // The note stands above NEW although the equations were typed after it, so a reader meets it
  // before any command.
  EXPECT_TRUE(IsRecordingGapNote(lines[0])) << text;
  EXPECT_NE(lines[0].find("the equations typed"), std::string::npos) << text;
  EXPECT_EQ(lines[1], "NEW") << text;

  MacroRecording = false;
  DocumentUnchanged = true;
  main->New1Click();
  ClearErrorState();
  ui.texts.clear();
  window->SetLines(lines);
  window->PlayBClick();
  EXPECT_EQ(ErrorNo, ExplainedError) << text;
  EXPECT_TRUE(Shown("The model has no equations")) << text;
  EXPECT_TRUE(temp.Read("work.zov") == bytes) << text;
}

// A Solve of a model without equations is an error, not a solution of nothing.
TEST_F(MacroRecordReplayTest, ASolveOfAModelWithoutEquationsIsAnError) {
  DocumentUnchanged = true;
  main->New1Click();
  // The editor is not empty but holds only a comment in braces, so the test covers text without
  // equations and not just a blank window.
  equations->Editor->SetPlainText("{ nothing yet }\n");
  ui.texts.clear();
  main->Solve1Click();
  EXPECT_EQ(ErrorNo, ExplainedError);
  EXPECT_FALSE(ModelSolved);
  EXPECT_TRUE(Shown("The model has no equations"));
}

// A played NEWPLOT whose columns hold no point is an error naming it, which
// stops the macro: no bare plot, and the SAVE after it does not run.
TEST_F(MacroRecordReplayTest, APlayedPlotWithoutDataStopsTheMacroNamingIt) {
  Open("model.txt", "x^3 + x = P\n");
  dialogs.FileNames.push_back(QString::fromStdString(temp.Path("plot.zmf")));
  main->MakeMacro1Click();
  TMacroWindow* window = MacroWindow;
  ASSERT_NE(window, nullptr);
  // The lines here are written by the test, so recording is turned off before they are set and
  // played.
  MacroRecording = false;
  const std::string saved = temp.Path("plotted.zov");
  // The table gets three rows, but nothing fills or solves them, so P and x exist as columns
  // without a single point to plot.
  window->SetLines({"NEWTABLE 'T' ROW 3 P x", "NEWPLOT Name='Empty' TABLE='T' X=P Y=x", "SAVE '" + saved + "'"});
  ClearErrorState();
  ui.texts.clear();
  window->PlayBClick();
  EXPECT_GT(ErrorNo, 0);
  EXPECT_NE(Cp1252FromQString(window->StatusLine->text()).find("NEWPLOT 'Empty': No data."), std::string::npos)
      << Cp1252FromQString(window->StatusLine->text());
  EXPECT_TRUE(PlotList.empty());
  EXPECT_FALSE(std::filesystem::exists(saved));
}

// File names with quotes and blanks, as the File and Tables menus record
// them, play back to the same files: the document opened and saved under its
// own name, the library and the lookup file; no file of another name.
TEST_F(MacroRecordReplayTest, RecordedFileNamesPlayBackToTheSameFiles) {
  temp.Write("it's lib.lib", "FUNCTION twice(x)\r\n  twice := 2*x\r\nEND\r\n");
  temp.Write("it's data.csv", "1,2\r\n3,4\r\n");
  const std::string saved = temp.Path("it's3.ZOV");
  // Recording starts before the model is opened, so all four file commands are recorded: the open,
  // the library, the lookup table and the save.
  dialogs.FileNames.push_back(QString::fromStdString(temp.Path("names.zmf")));
  main->MakeMacro1Click();
  TMacroWindow* window = MacroWindow;
  ASSERT_NE(window, nullptr);
  window->SetLines({});
  Open("it's a model.txt", "y = 3\n");
  dialogs.FileNames.push_back(QString::fromStdString(temp.Path("it's lib.lib")));
  main->LoadLibrary1Click();
  dialogs.FileNames.push_back(QString::fromStdString(temp.Path("it's data.csv")));
  main->OpenLookupTable1Click();
  dialogs.FileNames.push_back(QString::fromStdString(saved));
  main->SaveAs1Click();
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  const Lines lines = window->Lines();
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  ASSERT_EQ(lines.size(), 4u) << text;

  MacroRecording = false;
  DocumentUnchanged = true;
  main->New1Click();
  // The file from the recorded session is removed, so finding it after the playback proves that
  // the played SAVE wrote it.
  ASSERT_TRUE(std::filesystem::remove(saved));
  ClearErrorState();
  ui.dialogs.clear();
  window->SetLines(lines);
  window->PlayBClick();
  EXPECT_EQ(ErrorNo, 0) << text;
  for (const auto& d : ui.dialogs) ADD_FAILURE() << d.text << "\n" << text;
  EXPECT_TRUE(std::filesystem::exists(saved)) << text;
  // The played SAVE writes its file but leaves the document under the name it was opened with.
  EXPECT_EQ(main->FileName, temp.Path("it's a model.txt"));
  ASSERT_NE(TableStores[TableKindLookup], nullptr);
  // The lookup table takes its name from the file without the extension, apostrophe included.
  EXPECT_EQ(TableStores[TableKindLookup]->TableName.str(), "it's data");
  // A name cut short at its apostrophe would have left a file called "it".
  EXPECT_FALSE(std::filesystem::exists(temp.Path("it")));
}

// Alter Values records the fills that OK keeps: Apply and then Cancel puts
// the table back and records nothing; Apply and then OK records both fills.
TEST_F(MacroRecordReplayTest, AlterValuesRecordsTheFillsThatOkKeeps) {
  Open("table.txt", "x^3 + x = P\ny = P*exp(-x/10)\n");
  NewTable({"P", "x"}, 4);
  ASSERT_NE(TableStores[TableKindParametric], nullptr);
  std::vector<std::string> recorded;
  MacroRecording = true;
  // The hook collects the recorded lines directly, so this test needs no Macro window. It refers
  // to a local list and is therefore cleared right after the loop.
  MacroMemoAddHook = [&](const std::string& line) { recorded.push_back(line); };
  // The cancelled pass comes first. Had it recorded anything, its lines would stand ahead of the
  // two expected from the OK pass.
  for (const bool ok : {false, true}) {
    dialogs.Expect("AlterValuesDlg", [ok](QDialog& d) {
      auto& dlg = static_cast<TAlterValuesDlg&>(d);
      dlg.FirstValue()->setText("1");
      dlg.IncorLast()->setText("4");
      // The column and range are left as the dialog opens, which the recorded line shows to be P
      // and runs 1 to 4. The second fill moves only the start to 3 and clears runs 3 and 4.
      EXPECT_EQ(dlg.FillTable(), 0);
      dlg.SpinFirst()->setValue(3);
      dlg.ClearValues()->setChecked(true);
      EXPECT_EQ(dlg.FillTable(), 0);
      if (ok) dlg.accept();
      else dlg.reject();
      return dlg.result();
    });
    main->AlterValues1Click();
  }
  MacroMemoAddHook = nullptr;
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  EXPECT_EQ(recorded, (Lines{"AlterValues  'Table 1'  P  Rows=1..4  First=1 Last=4",
                             "AlterValues  'Table 1'  P  Rows=3..4  Clear "}));
  // After both fills, runs 1 and 2 keep 1 and 2 from the first, while run 3, which had been given
  // 3, is empty again.
  const TDataLink* p = TableStores[TableKindParametric]->FirstDataLink;
  EXPECT_EQ(p->Data[0], 1);
  EXPECT_EQ(p->Data[1], 2);
  EXPECT_EQ(p->Data[2], NotSetValue);
}

}  // namespace
