// Macro runs of the table, settings, print and lookup commands: the hooks of
// the program's windows replaced by recording ones, every table and plot
// gone afterwards.
#pragma once

#include <string>
#include <vector>

#include "MacroFixture.h"
#include "core/Globals.h"
#include "core/TextUtils.h"
#include "macro/MacroTableCommands.h"
#include "plots/records/PlotRecords.h"
#include "reports/records/PrintEngine.h"
#include "tables/TableStore.h"

class MacroCommandsTest : public MacroTest {
 protected:
  void SetUp() override {
    MacroTest::SetUp();
    CloseAllTableStores();
    PlotList.clear();
    SetPrintFileName("");
    TMacroCommandHooks& h = MacroCommandHooks();
    h = TMacroCommandHooks();
    h.TablesChanged = [this](Integer kind, bool show) { changed.push_back(kind); };
    h.PrintJob = [this](const std::string& title, const std::string& pdf, const std::vector<MacroPrintItem>& items) {
      jobs.push_back({title, pdf, items});
      return printFailure;
    };
    h.PrintSetup = [this](const MacroPrintSetup& s) { setups.push_back(s); };
  }
  void TearDown() override {
    MacroCommandHooks() = TMacroCommandHooks();
    CloseAllTableStores();
    PlotList.clear();
    SetPrintFileName("");
    MacroTest::TearDown();
  }

  // Runs one statement outside a run, the error state cleared first.
  void Line(const std::string& statement) {
    ClearErrorState();
    RunMacroLine(statement, true);
  }

  TTableStore* Store(Integer kind) { return TableStores[kind]; }
  // The cell of the current table of the kind (the not-set value printed as "-").
  std::string Cell(Integer kind, Integer row, Integer col) {
    TTableStore* s = Store(kind);
    TDataLink* l = s ? s->theDataLink(col) : nullptr;
    if (!l || row < 1 || row > static_cast<Integer>(l->Data.size())) return "?";
    const Extended v = l->Data[row - 1];
    if (v == NotSetValue) return "-";
    std::string text = std::to_string(static_cast<double>(v));
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
  }
  // The cells of a column of the current table, rows 1..n.
  std::string Column(Integer kind, Integer col) {
    std::string out;
    for (Integer r = 1; r <= TableRows[kind]; ++r) out += (r > 1 ? " " : "") + Cell(kind, r, col);
    return out;
  }

  struct Job {
    std::string Title, Pdf;
    std::vector<MacroPrintItem> Items;
  };
  std::vector<Integer> changed;
  std::vector<Job> jobs;
  std::vector<MacroPrintSetup> setups;
  std::string printFailure;
};
