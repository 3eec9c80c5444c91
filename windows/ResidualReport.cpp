/*
 * Turns the solved equations into the tab-separated rows of the residual listing and prints such
 * rows. A builder first resets the marks on variables and equations, then writes a section for
 * each called subprogram or module and the main program last. The Extra field of a variable is the
 * state the rows share: it holds the number of the block that first showed it, so later blocks
 * leave it plain. Printing builds the same report without the closing notes, splits each row at
 * its tabs and turns the marker characters into fonts.
 */
#include "windows/ResidualReport.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "analysis/AnalysisResults.h"
#include "compiler/Names.h"
#include "core/AnalysisSettings.h"
#include "core/ErrorState.h"
#include "core/IntegralRecords.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "frontend/CompilePass.h"
#include "frontend/DiagramInputs.h"
#include "reports/records/PrintEngine.h"
#include "tables/TableStore.h"
#include "units/UnitCheck.h"
#include "windows/EquationTextRewrite.h"

namespace {

// Magnitudes above this count as having no residual; ResidualText shows asterisks for them instead
// of a number.
constexpr Extended NotSetLimit = 4.995E+3998L;
constexpr SmallInt InUseSetOutside = -1;
constexpr SmallInt InUseIntegration = -3;
constexpr SmallInt InUseImported = -5;
// Build writes this into UnitsOK and EquationRow replaces it with the result of the check, so one
// build checks an equation no more than once.
constexpr Integer UnitsNotChecked = -9;
constexpr Integer MaxCalls = 999999;
// When the selected span of an equation is longer than this, EquationText takes the text from
// EquationSourceText instead of PEqn.
constexpr Integer LongTextLength = 250;

const DecForm ResidualFormat{0, 3};

// Composes one report. Build moves the finished report out of the builder, so a builder serves for
// a single call.
class ReportBuilder {
 public:
  ReportBuilder(Boolean printing, const std::function<bool()>& cancelled) : cancelled_(cancelled), printing_(printing) {
    // Decided once for the whole report, because the header, the input rows and the equation rows
    // must agree on whether the units field is there.
    r_.ShowsUnits = ActiveFormatInfo.AutoCheckUnits && UnitCheckAvailable();
  }

  ResidualReport Build() {
    // Stays alive until Build returns, so it spans the CheckUnits calls made from the rows.
    const UnitCheckPass pass;
    for (BlockRec* block : BlockList) {
      if (block == nullptr) continue;
      // Marks left by an earlier report would keep variables from being shown bold in this one.
      // Block variables are numbered from 1.
      for (Integer v = 1; v <= block->NVars; ++v)
        if (VariableRec* var = BlockVariableAt(block, v)) var->Extra = NotShownYet;
      if (r_.ShowsUnits)
        for (EquationRecHndl e = block->FirstEqnHndl; e; e = e->NextEqn) e->UnitsOK = UnitsNotChecked;
    }
    // Starts at index 1 and leaves out blocks that are external, not in use, appended to the main
    // program or not allowed to show residuals. The main program follows in its own call, so it
    // comes last.
    for (std::size_t i = 1; i < BlockList.size(); ++i) {
      BlockRec* b = BlockList[i];
      if (b && !b->isExternal && b->inUse && !b->AppendtoMain && b->CanShowResiduals) Section(*b);
    }
    if (MainBlock) Section(*MainBlock);
    return std::move(r_);
  }

 private:
  void Add(std::string text, ResidualLineColor color, EquationRecHndl eqn = nullptr, BlockRec* block = nullptr) {
    r_.Lines.push_back(ResidualLine{std::move(text), color, eqn, block});
  }
  // An empty function counts as never cancelled.
  bool Cancelled() const { return cancelled_ && cancelled_(); }

  std::string UnitsTab(const char* mark) const { return r_.ShowsUnits ? std::string("\t") + mark : std::string(); }

  // Writes the count line, the column titles, the input rows of the main program, the equations in
  // solving order and the closing notes.
  void Section(BlockRec& block) {
    const bool isMain = &block == MainBlock;
    if (!isMain && block.CallNo <= 0) return;
    Integer n = 0;
    bool unnumbered = false;
    for (EquationRecHndl e = block.FirstEqnHndl; e; e = e->NextEqn) {
      ++n;
      // Equations without a positive block number count together as one more block: 4 numbered
      // blocks and two equations with Block 0 are reported as 5 blocks.
      if (e->Block <= 0) unnumbered = true;
    }
    const Integer m = block.Blocks + (unnumbered ? 1 : 0);
    std::string line = n == 1 ? "There is a total of 1 equation in " : "There are a total of " + std::to_string(n) + " equations in ";
    line += std::to_string(m) + (m == 1 ? " block" : " blocks");
    if (isMain) line += BlockList.size() <= 1 ? "." : " in the Main program.";
    else line += std::string(" in ") + (block.isSubProgram ? "Subprogram " : "Module ") + block.Name.str() + ".";
    Add(line, ResidualLineColor::Blue);
    Add(std::string("Block\tRel. Res. \tAbs. Res.") + (r_.ShowsUnits ? "\tUnits" : "") + "\tCalls\tEquations",
        ResidualLineColor::Red);
    // The input rows come before the integration marks, because they recognise imported variables
    // by InUse, which the marking may overwrite. Both must come before the equation rows, which
    // read Extra and InUse.
    if (isMain) InputRows();
    MarkIntegrationVariables(block);
    if (isMain) DiagramInputRows();

    std::vector<EquationRecHndl> order;
    auto addWhere = [&](auto pred) {
      for (EquationRecHndl e = block.FirstEqnHndl; e; e = e->NextEqn)
        if (pred(e)) order.push_back(e);
    };
    // The order is -32766 first, then -1, -2 and so on, then 0, then the numbered blocks upward.
    addWhere([](EquationRecHndl e) { return e->Block == -32766; });
    // One equation is taken for each negative number, and the walk ends at the first number that
    // no equation has.
    for (Integer k = -1;; --k) {
      EquationRecHndl first = nullptr;
      for (EquationRecHndl e = block.FirstEqnHndl; e && !first; e = e->NextEqn)
        if (e->Block == k) first = e;
      if (!first) break;
      order.push_back(first);
    }
    addWhere([](EquationRecHndl e) { return e->Block == 0; });
    for (Integer j = 1; j <= block.Blocks; ++j) addWhere([j](EquationRecHndl e) { return e->Block == j; });

    // Belongs to one section: the note about bold block numbers appears only when the main program
    // itself has such a row.
    boldBlockShown_ = false;
    for (EquationRecHndl e : order) {
      // A cancelled report keeps the rows written so far and still gets its closing lines.
      if (Cancelled()) break;
      EquationRow(block, *e);
    }
    Add("", ResidualLineColor::Black);
    if (isMain && !printing_) {
      if (boldBlockShown_) {
        Add(GetMessageText(BoldBlockMessage), ResidualLineColor::Blue);
        Add("", ResidualLineColor::Black);
      }
      Add(GetMessageText(BoldVariablesMessage), ResidualLineColor::Blue);
      if (r_.HasIntegral) Add(GetMessageText(IntegrationMessage), ResidualLineColor::Red);
      Add("", ResidualLineColor::Black);
    }
  }

  void InputRow(const char* tag, VariableRec& v, const std::string& calls) { InputRow(tag, v, calls, v.Value); }
  void InputRow(const char* tag, VariableRec& v, const std::string& calls, Extended value) {
    std::string row = std::string(tag) + "\t" + FormatValue(ResidualFormat, 0) + "\t " + FormatValue(ResidualFormat, 0) +
                      UnitsTab(" OK") + "\t" + calls + "\t" + ResBoldOn + v.Name.str() + ResBoldOff + "=" +
                      FormatNumber(v.DisplayF, value);
    // Claims the variable for block 0, so that equations of the numbered blocks no longer show it
    // bold.
    v.Extra = 0;
    Add(row, ResidualLineColor::Black);
  }

  // Lists values that come from outside the equations: macro settings, imports, the independent
  // variables of a finished min/max search and the table columns entered for the run.
  void InputRows() {
    BlockRec& main = *MainBlock;
    for (const MacroSetVariable& m : MacroSetVariables)
      if (VariableRec* v = BlockVariableAt(&main, m.VarNo)) InputRow("Macro", *v, "1");
    for (Integer k = 1; k <= main.NAlphaVar; ++k)
      if (VariableRec* v = BlockVariableAt(&main, main.AlphaVar[static_cast<std::size_t>(k)]); v && v->InUse == InUseImported)
        InputRow("Import", *v, "1");
    if (MinMaxDone)
      for (Integer k = 0; k < std::min<Integer>(MinMaxSettings.IndepCount, 10); ++k)
        if (VariableRec* v = BlockVariableAt(&main, MinMaxSettings.IndepVarsOld[k]))
          InputRow("M", *v, std::to_string(MinMaxSettings.CallCount));
    // The absolute difference also handles a range run backwards: first 7 and last 3 give 5 runs.
    const std::string runs = std::to_string(std::abs(RunRangeLast - RunRangeFirst) + 1);
    for (const auto& [column, link] : ColumnsEnteredInRun())
      if (VariableRec* v = BlockVariableAt(&main, link->VarNo))
        InputRow("T", *v, runs, link->Data[static_cast<std::size_t>(TableRunNo - 1)]);
  }

  // The Diagram window's string inputs: no equation carries them.
  void DiagramInputRows() {
    for (const DiagramStringInput& input : DiagramStringInputs)
      Add(std::string("D \t 0.000E+00\t 0.000E+00\t") + (r_.ShowsUnits ? " OK\t" : "") + "1\t" + input.Line,
          ResidualLineColor::Black);
  }

  // Gives the integration variable of each integral group the InUse code that MarkVariables turns
  // into red text.
  static void MarkIntegrationVariables(BlockRec& block) {
    CurrentBlockScope scope(&block);
    Integer groups = 0;
    const Integer holdError = ErrorNo;
    GroupIntegrals(groups);
    // An error raised by the grouping must not outlast the report, so it is cleared and the
    // earlier error number put back.
    if (ErrorNo != holdError) {
      ClearErrorState();
      ErrorNo = holdError;
    }
    for (Integer g = 1; g <= std::min<Integer>(groups, MaxIntegralGroups); ++g)
      if (VariableRec* v = BlockVariableAt(&block, block.IntegralInfo[g].VarNo)) v->InUse = InUseIntegration;
  }

  std::string EquationText(BlockRec& block, EquationRec& e) {
    std::string text = e.PEqn;
    if (e.SelEnd - e.SelBeg > LongTextLength) text = EquationSourceText(e);
    if (block.doComplex) text = (e.EType == imagPart ? "(i)  " : "(r)  ") + text;
    // The digit after "@" selects the word: "@2 T=300" becomes "Lower T=300".
    if (e.isVarInfoEqn && text.size() > 1 && text[0] == '@' && text[1] >= '1' && text[1] <= '3') {
      static const char* const kinds[] = {"Guess", "Lower", "Upper"};
      text = kinds[text[1] - '1'] + text.substr(std::min<std::size_t>(2, text.size()));
    }
    return text;
  }

  // Wraps the variables of one equation in markers. Integration variables of the equation turn
  // red; the others turn bold only in the block that shows them first. With x first shown in block
  // 3, the other rows of block 3 mark it too, while block 5 leaves it plain.
  void MarkVariables(BlockRec& block, EquationRec& e, Integer rowBlock, std::string& text) {
    const bool isMain = &block == MainBlock;
    std::set<Integer> integration;
    for (Integer varNo : IntegrationVariables(e)) {
      integration.insert(varNo);
      if (VariableRec* v = BlockVariableAt(&block, varNo)) Wrap(block, e, *v, text, ResRedOn, ResRedOff);
    }
    std::set<Integer> done;
    for (Integer varNo : VariableOperands(e, true)) {
      if (!done.insert(varNo).second) continue;
      VariableRec* v = BlockVariableAt(&block, varNo);
      if (!v) continue;
      if (v->Extra != rowBlock && v->Extra != NotShownYet) continue;
      // A variable set outside is marked only in the main program's rows numbered 0.
      if (v->InUse == InUseSetOutside && (!isMain || rowBlock > 0)) continue;
      if (v->InUse == InUseIntegration) {
        r_.HasIntegral = true;
        Wrap(block, e, *v, text, ResRedOn, ResRedOff);
      } else {
        Wrap(block, e, *v, text, ResBoldOn, ResBoldOff);
      }
      // Integration variables of this equation are not claimed, so another block can still be the
      // first to show them.
      if (!integration.count(varNo)) v->Extra = static_cast<SmallInt>(rowBlock);
    }
  }

  static std::string AfterFirstDot(const std::string& name) {
    const std::size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
  }

  // Puts the markers around each whole-word occurrence of the variable, ignoring case. The name
  // must first be brought to the form it has in the row text. The wrapped copy takes the spelling
  // of the variable record.
  static void Wrap(BlockRec& block, EquationRec& e, const VariableRec& v, std::string& text, char on, char off) {
    std::string name = v.Name.str();
    const std::size_t colon = text.find(':');
    if (e.PEqn.size() > 1 && e.PEqn[1] == '@') {
      name = FixAtSigns(name);
      const std::size_t eq = text.find('=');
      // Only a colon before the first equals sign shortens the name to the part after its first
      // dot.
      if (colon != std::string::npos && (eq == std::string::npos || colon < eq)) name = AfterFirstDot(name);
    } else if (colon != std::string::npos) {
      name = AfterFirstDot(name);
    }
    if (block.doComplex && name.size() > 2) {
      const std::string tail = AsciiUpperText(name.substr(name.size() - 2));
      // The text of a complex equation holds the plain name, so "Z_R" and "Z_I" are both searched
      // as "Z".
      if (tail == "_R" || tail == "_I") name.erase(name.size() - 2);
    }
    // An empty name would match at every position.
    if (name.empty()) return;
    const std::string upperName = AsciiUpperText(name);
    std::string upper = AsciiUpperText(text);
    std::size_t pos = upper.find(upperName);
    while (pos != std::string::npos) {
      // The word test counts positions from 1, find from 0. Without it, "T" would be marked inside
      // "Tout".
      if (IsWholeWordAt(upperName, upper, static_cast<Integer>(pos) + 1, DelimiterChars)) {
        const std::string wrapped = std::string(1, on) + name + off;
        text.replace(pos, name.size(), wrapped);
        // The text has grown by two markers, so the upper-case copy is made again to keep
        // positions equal. The search resumes behind the wrapped name, or it would find the same
        // name again.
        upper = AsciiUpperText(text);
        pos = upper.find(upperName, pos + wrapped.size());
      } else {
        pos = upper.find(upperName, pos + 1);
      }
    }
  }

  void EquationRow(BlockRec& block, EquationRec& e) {
    // All negative block numbers are shown as 0.
    const Integer rowBlock = std::max<Integer>(e.Block, 0);
    std::string number = e.isDiagramEqn ? "D" : e.isVarInfoEqn ? "V" : std::to_string(rowBlock);
    const Extended tol = ActiveStopCriteria.ResidTol;
    std::string row;
    // Both residuals must be too large before the number turns bold. With a tolerance of 1E-6, the
    // relative one must exceed 1E-6 and the absolute one 1E-9, so a tiny absolute error stays
    // plain.
    if (std::fabs(e.RelRes) > tol && std::fabs(e.Res) > tol / 1000) {
      row = ResBoldOn + number + ResBoldOff;
      boldBlockShown_ = true;
    } else {
      row = " " + number;
    }
    row += "\t" + ResidualText(e.RelRes, false) + "\t" + ResidualText(e.Res, true);
    if (r_.ShowsUnits) {
      if (e.UnitsOK == UnitsNotChecked) {
        // The check reports through ErrorNo. It starts from 0 so that only its own error is
        // stored, and the number from before is restored afterwards.
        const Integer holdError = ErrorNo;
        ErrorNo = 0;
        CheckUnits(e, 0, 0, false);
        e.UnitsOK = static_cast<SmallInt>(ErrorNo);
        ClearErrorState();
        ErrorNo = holdError;
      }
      row += !e.DoCheckUnits ? "\t X " : e.UnitsOK != 0 ? "\t ? " : "\t OK ";
    }
    // A count of 0 is shown as 1, and counts from 999999 up as ">>", which keeps the column
    // narrow.
    const Integer calls = std::clamp<Integer>(e.CountUse, 1, MaxCalls);
    row += "\t" + (calls >= MaxCalls ? std::string(">>") : std::to_string(calls));

    std::string text = EquationText(block, e);
    // An equation without text gets no row, and its ResPVPos is left as it was.
    if (text.empty()) return;
    if (text[0] == '~') text.erase(0, 1);
    // Drops the tilde after a label: "a: ~b" becomes "a: b".
    if (std::size_t t = text.find(": ~"); t != std::string::npos) text.erase(t + 2, 1);
    text = FixCall(text, e);
    text = FixAtSigns(text);
    text = FixSubscripts(text);
    // The markers go in after the text conversions, since the names are searched in the text as it
    // will be shown. The character 5 is removed only after that search.
    MarkVariables(block, e, rowBlock, text);
    text.erase(std::remove(text.begin(), text.end(), '\x05'), text.end());
    while (!text.empty() && text[0] == '~') text.erase(0, 1);
    row += "\t" + text;
    // The index the row is about to get, so it must be taken before Add.
    e.ResPVPos = static_cast<Integer>(r_.Lines.size());
    Add(row, ResidualLineColor::Black, &e, &block);
  }

  std::function<bool()> cancelled_;
  ResidualReport r_;
  bool boldBlockShown_ = false;
  bool printing_ = false;
};

}  // namespace

// Only the absolute form carries a sign or a blank in front. Magnitudes below 1E-999 are written
// as a fixed zero text.
std::string ResidualText(Extended value, Boolean absolute) {
  if (std::fabs(value) > NotSetLimit) return "    ******    ";
  if (std::fabs(value) < 1E-999L) return " 0.000E+00";
  std::string text = FormatValue(ResidualFormat, std::fabs(value));
  if (!absolute) return text;
  return (value < 0 ? "-" : " ") + text;
}

ResidualReport BuildResidualReport(Boolean printing, const std::function<bool()>& cancelled) {
  return ReportBuilder(printing, cancelled).Build();
}

void PrintResidualReport() {
  TPrintTarget* t = PrintTarget();
  if (!t) return;
  constexpr Integer SolnTopMargin = 5;
  constexpr Cardinal Red = 0xFF0000;
  // The same cancel test stops both the building of the rows and the printing loop below.
  const ResidualReport report = BuildResidualReport(true, [] { return PreviewCommand > 1; });
  for (const ResidualLine& line : report.Lines) {
    if (PreviewCommand > 1) break;
    AdvancePrintLines(1);
    // Font and colour start afresh on each row, but carry over from field to field within it.
    const PrintFontSpec* font = &PrintFonts[0];
    Cardinal rgb = 0;
    for (const auto& [column, field] : ResidualPrintFields(line.Text)) {
      Integer x = column * PrintCharWidth + PrintLeftMargin;
      for (char c : field) {
        switch (c) {
          case ResBoldOn: font = &PrintFonts[1]; break;
          case ResBoldOff: font = &PrintFonts[0]; break;
          case ResRedOn: font = &PrintFonts[0]; rgb = Red; break;
          case ResRedOff: font = &PrintFonts[0]; rgb = 0; break;
          // Drawn one character at a time, because a marker can change the font anywhere; x
          // advances by the width measured in the current font.
          default: {
            const std::string s(1, c);
            t->DrawText(x, CurrentLine * PrintLineHeight + SolnTopMargin, s, *font, rgb);
            x += t->TextWidth(*font, s);
          }
        }
      }
    }
  }
}

std::vector<std::pair<Integer, std::string>> ResidualPrintFields(const std::string& row) {
  // With units a row has six fields and its equation starts at column 48; without them it has five
  // and the equation starts at 39.
  static const Integer columns[] = {0, 7, 20, 33, 39, 48};
  std::vector<std::pair<Integer, std::string>> fields;
  std::size_t start = 0;
  for (std::size_t k = 0;; ++k) {
    const std::size_t tab = row.find('\t', start);
    // Fields after the sixth stay at the last column. A row without tabs gives one field, so an
    // empty line still takes up its line on paper.
    fields.emplace_back(columns[std::min<std::size_t>(k, 5)], row.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return fields;
}
