// The readers of the table, settings, print, lookup and copy commands: the
// bytes are macro lines run after a prefix that makes a model's variables,
// a Parametric and a Lookup table. The program's windows are replaced by
// hooks that record and answer. After each run every table's columns hold
// its rows, the run state is back and the values a macro set are finite.
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ServiceState.h"
#include "core/VariableLookup.h"
#include "documents/DocumentReset.h"
#include "fuzz/FuzzCore.h"
#include "fuzz/FuzzMacroHost.h"
#include "macro/MacroHost.h"
#include "macro/MacroInterpreter.h"
#include "macro/MacroTableCommands.h"
#include "platform/FileNames.h"
#include "reports/records/PrintEngine.h"
#include "tables/TableStore.h"

namespace fuzz {

namespace {

constexpr int MaxTableStatements = 400;

// Files stay in the scratch folder: no folder separator but a comment's, no parent.
bool InScratch(const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\\' || bytes.compare(i, 2, "..") == 0) {
      // ".." is also the row range of the commands: allowed between digits and names.
      if (bytes[i] == '.' && i > 0 && i + 2 < bytes.size() && bytes[i - 1] != '/' && bytes[i + 2] != '/') continue;
      return false;
    }
    if (bytes[i] == '/') {
      if (i + 1 < bytes.size() && (bytes[i + 1] == '/' || std::isalpha(static_cast<unsigned char>(bytes[i + 1]))))
        ++i;
      else
        return false;
    }
  }
  return true;
}

std::string TablesFault() {
  for (Integer kind = 1; kind <= NTableKinds; ++kind) {
    const TTableStore* store = TableStores[kind];
    if (store == nullptr) continue;
    for (const MultipleTableRec* t : store->Tables) {
      if (t == nullptr) return "a table is missing";
      const bool current = t->ID == store->MultipleTableID;
      const Integer rows = current ? TableRows[kind] : t->NR;
      if (rows < 0) return "table " + std::string(t->Name.view()) + " has negative rows";
      for (const TDataLink* l = current ? store->FirstDataLink : t->FirstLink; l; l = l->Next)
        if (static_cast<Integer>(l->Data.size()) < rows || static_cast<Integer>(l->TableConst.size()) < rows)
          return "a column of " + std::string(t->Name.view()) + " is shorter than its rows";
    }
  }
  if (MacroRun.InRun) return "the run is still marked";
  if (MacroLogOpen) return "the log is still open";
  for (const MacroSetVariable& set : MacroRun.Variables) {
    const VariableRec* v = BlockVariableAt(MainBlock, set.VarNo);
    if (v && !std::isfinite(static_cast<long double>(v->Value))) return set.Name + " is not finite";
  }
  return {};
}

// Notes a paste the command let through into a cell outside its table (the
// grid would put it into another cell); the clipboard always holds text.
class PasteCheckingHost : public FuzzMacroHost {
 public:
  using FuzzMacroHost::FuzzMacroHost;
  bool TableWindowExists(MacroTableKind kind) override {
    const TTableStore* store = TableStores[Integer(kind)];
    return store != nullptr && !store->Tables.empty();
  }
  bool PasteIntoTable(MacroTableKind kind, Integer row, Integer column) override {
    if (row < 1 || row > TableRows[Integer(kind)] || column < 1 || column > TableCols[Integer(kind)])
      outside = "a PASTE into row " + std::to_string(row) + ", column " + std::to_string(column) +
                " outside its table went ahead";
    return true;
  }
  std::string outside;
};

const char* const Prefix[] = {"X = 2", "Y = 3", "NEWTABLE 'Table 1' ROW 6 X Y Z",
                              "NEWLOOKUP 'Steel' ROWS 5 COLS 3"};

}  // namespace

std::vector<std::string> MacroTableSeeds() {
  return {
      "ALTERVAL 'Table 1' X 2..5 FIRST 10 INC 2\nALTERVAL 'Table 1' Y FIRST 1 LAST 10\nSOLVETABLE 'Table 1' 5..2\n",
      "AlterValues  'Table 1'  X  Rows=1..3  First=1 Last(log)100\nPARAMETRIC['Table 1',3,X]=7.5\n"
      "INSERTPARAMETRICROW 'Table 1' 2 3\n",
      "LOOKUP['Steel',2,'COLUMN2']=\nINSERTLOOKUPCOL 'Steel' 1 'k\\W/m-K' F2\nCLEARLOOKUPCOL 'Steel' 2 3..5\n"
      "LOOKUPCOLINFO 'Steel' 1 'X' A3\nInsertLookupRows 'Steel' 2 4\nDELETELOOKUP 'Steel'\n",
      "NewLookup 'T2'  Rows=10  Cols=3\nCLEAR LOOKUPCOL 'T2' 1\nOPENLOOKUP 'none.lkt'\n",
      "VARINFO  X GUESS=2 LOWER=0 UPPER=10 DISPLAY=F3 UNITS='kJ/kg'\nDEFVARINFO T LOWER=-INF UPPER=INF\n"
      "STOPCRIT It= 100 Time= 60 Res= 1E-8 Var= 1E-10\nUPDATEGUESS\nRESETGUESS\nRESET X Y\n",
      "PRINTSETUP  PRINTER='PDF'  ORIENTATION=LANDSCAPE  COPIES=3\nPRINT EQU SOL PAR1 LOOK1 PLOT12 Int ARR\n"
      "PRINTSETUP FILE='out.pdf'\n",
      "COPY PARAMETRICTABLE 'Table 1' R2 C1 R4 C2\nCOPY /H LOOKUPTABLE 'Steel'\nCOPY EQUATIONS L2 C1:L3 C5\n"
      "Copy ArrayTable 'A' R1 C1\nCOPY SolutionWindow\nCOPY PLOTWINDOW 2\n",
      "MINIMIZE /Method=Golden Y X\nMAXIMIZETABLE /Table='Table 1' /Rows=2..5 Y X\nUNCERTAINTY Y, X=R0.02\n"
      "LOADLIBRARY 'MISSING.LIB'\nLoadLib none.lib\nMerge none.zov  /3\n",
      "NewTable 'Joe''s'  Runs=3 X Y\nAlterValues  'Joe''s'  X  Rows=1..3  First=1 Last=3\n"
      "SolveTable 'Joe''s' Rows=1..3\n"
      "NewLookup 'it''s'  Rows=3  Cols=2\nInsertLookupRows 'it''s' 1 2\nCopy LookupTable 'it''s' R1 C1\n"
      "MAXIMIZETABLE /Table='Joe''s' /Rows=1..2 Y X\nDELETELOOKUP 'it's'\nDELETELOOKUP 'it''s'\n",
      // Comment marks, separators and brackets inside quoted names; units with a quote.
      "NewTable 'a//b, c;] it''s'  Runs=3 X Y // made\nParametric['a//b, c;] it''s',2,1]=4 // cell\n"
      "Parametric['a//b',1,X[2]]=1\nLookup['Steel]',1,1]=2\nParametric['x,1,1]=3\nParametric[Nope,1,1]=3\n"
      "SAVETABLE 'Nope' n.csv\nPaste Parametric 'Nope' R1 C1\nVARINFO X UNITS='it''s' // u\n"
      "DEFVARINFO T UNITS='a''//b\nSolveTable 'Nope' 1..2\n",
      // The runs among the choices, in any order; cells of arrays and of tables alike.
      "SOLVETABLE 'Table 1' reverse=YES Rows=2..3 UpdateGuesses=No\nSOLVETABLE 'Table 1' StopOnError=Yes ROWS 4 5\n"
      "SOLVETABLE 'Table 1' 1..2 Rows=3..4\nSOLVETABLE 'Table 1' Reverse\nN = 2\nX[N] = 7\nX[Nope] = 1\n"
      "PARAMETRIC[X,1,1]=5\nPARAMETRIC[D\xE9" "bit,1,X]=5\n",
      // A paste below the table's last row.
      FileBytes(SourcePath("tests/fuzz/findings/macro-table-commands-d44e77c8.zmf")),
      // Lookup tables with empty first-row cells, quotes in strings, commas
      // in titles and values past 1E3998 saved in every form and opened again.
      FileBytes(SourcePath("tests/fuzz/findings/lookup-text-emptycell-547c9e2d.zmf")),
      FileBytes(SourcePath("tests/fuzz/findings/lookup-text-emptyfirst-9161e00d.zmf")),
      FileBytes(SourcePath("tests/fuzz/findings/lookup-text-quotes-ff26ad31.zmf")),
      FileBytes(SourcePath("tests/fuzz/findings/lookup-text-titles-5155ca96.zmf")),
      FileBytes(SourcePath("tests/fuzz/findings/lookup-text-huge-7433ef45.zmf")),
  };
}

Result MacroTableTarget(const std::string& bytes) {
  if (!InScratch(bytes)) return Refused("names a file outside the scratch folder");
  ResetForNewDocument();
  CloseAllTableStores();
  ClearErrorState();
  SetCurrentFolder(ScratchWorkingFolder());
  PasteCheckingHost host(MaxTableStatements);
  SetMacroHost(&host);
  TMacroCommandHooks& hooks = MacroCommandHooks();
  hooks = TMacroCommandHooks();
  hooks.PrintJob = [](const std::string&, const std::string&, const std::vector<MacroPrintItem>& items) {
    return items.size() > 50 ? std::string("too many items") : std::string();
  };
  hooks.Copy = [](const MacroCopyRequest&) { return true; };
  hooks.EquationsText = [] { return std::string("a = 1\r\nb = 2\r\n"); };
  std::vector<std::string> lines(std::begin(Prefix), std::end(Prefix));
  std::string line;
  for (char c : bytes) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  lines.push_back(line);
  RunMacroText(lines, ScratchWorkingFolder() + "/tables.zmf");
  const Integer runError = ErrorNo;
  const std::string message = runError > 0 ? (runError == ExplainedError ? ErrorText.str() : std::to_string(runError))
                                           : std::string();
  const std::string fault = host.outside.empty() ? TablesFault() : host.outside;
  MacroRun.StopRequested = false;
  AbortFlag = false;
  hooks = TMacroCommandHooks();
  SetPrintFileName("");
  CloseAllTableStores();
  SetMacroHost(nullptr);
  SetCurrentFolder(ScratchFolder());
  if (!fault.empty()) return NonFinite(fault);
  return runError > 0 ? Refused(message) : Accepted();
}

}  // namespace fuzz
