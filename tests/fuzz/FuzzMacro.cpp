// The macro reader and dispatcher: the bytes are a macro file's lines, run
// as a macro with arguments and once more line by line as the automation
// server runs "[line]". The host answers every dialog, its clock jumps a
// minute per wait and it presses Stop after many statements (a macro may
// loop on purpose). After each run the run state is back: no log open, no
// run marked, the flags as they were; every value a macro set is finite.
#include <cmath>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ServiceState.h"
#include "core/VariableLookup.h"
#include "documents/DocumentReset.h"
#include "fuzz/FuzzCore.h"
#include "fuzz/FuzzMacroHost.h"
#include "macro/MacroHost.h"
#include "macro/MacroInterpreter.h"
#include "macro/MacroPlotHost.h"
#include "platform/FileNames.h"

namespace fuzz {

namespace {

constexpr int MaxStatements = 3000;

// RUN notes its command line; no program starts from fuzzed text.
class NoRunPlotHost : public TMacroPlotHost {
 public:
  Boolean RunProgram(const std::string&) override { return true; }
};

std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines(1);
  for (char c : bytes) {
    if (c == '\n') lines.emplace_back();
    else if (c != '\r') lines.back() += c;
  }
  return lines;
}

// Every file a macro names stays inside the scratch folder: no folder
// separator but a comment's, no parent folder.
bool StaysInScratch(const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\\' || bytes.compare(i, 2, "..") == 0) return false;
    if (bytes[i] == '/') {
      if (i + 1 < bytes.size() && bytes[i + 1] == '/') ++i;
      else return false;
    }
  }
  return true;
}

std::string RunStateFault() {
  if (MacroRun.InRun) return "the run is still marked";
  if (MacroLogOpen) return "the log is still open";
  if (MacroRunning) return "still playing";
  if (!QuietMode) return "quiet mode lost";
  for (const MacroSetVariable& set : MacroRun.Variables) {
    const VariableRec* v = BlockVariableAt(MainBlock, set.VarNo);
    if (v && !std::isfinite(static_cast<long double>(v->Value))) return set.Name + " is not finite";
  }
  return {};
}

}  // namespace

std::vector<std::string> MacroSeeds() {
  return {
      "X = 2\nY = X * 3 + %%1\nLOG Y set\n",
      "LOGFILENAME 'fuzz.log'\nN = 0\nREPEAT\n  N = N + 1\nUNTIL N >= 3\nIF N = 3 THEN LOG done ELSE LOG not\n",
      "ONERROR GOTO 20\nMYCMD 5\nX = 1\n20: Y = 2; Z = Y + 1\nGO TO 30\n30:\nLABEL 40\n",
      "S$ = 'abc'\nIF S$ = 'abc' AND (1 < 2 OR 3 > 4) THEN X = MESSAGEDIALOG([Yes, No], Continue?)\n",
      "UNITS SI\nPAUSE 0.5\nBEEP 3\nCHECK\nSOLVE\nSTOP\n",
      "MESSAGEDIALOG Press OK\nMESSAGEDIALOG([Done], S$)\nLOG OFF\nLOG ON\nQUIT\n",
      "// comment\n; skipped\nX = %%2 //NOLOG\nASSIGN Y = %%1..%%2\nCALL P(1: Q)\n",
      "A = 2\nONERROR GOTO 10\nOPEN missing.txt\n10:\nSOLVE\nUNCERTAINTY y, A=A0.1\n",
      "P = 2\nNEWLOOKUP 'T' ROWS 2 COLS 2\nLOOKUP['T',2,1] = 7.5\nSAVELOOKUP 'T' 'T.csv'\nOPENLOOKUP 'T.csv'\n"
      "UNCERTAINTY P\nMESSAGEDIALOG([Yes, No], More?)\n",
      // Quoted file names: a doubled quote is one, a lone one fails.
      "LOGFILENAME 'it''s.log'\nSAVESOL 'it''s x.txt'\nONERROR GOTO 9\nOPEN 'it''s x.txt'\n9: SAVE 'it's.zov'\n"
      "DELETE 'it''s x.txt'\nF$ = GETNEXTFILE('it''s*')\nMERGE ''''\nLOADLIB 'l''b.lib'\n",
      // A quote inside a name EXPORT writes; a document whose own name has
      // one saved by a plain SAVE; a name no file system holds.
      "X = 2\nEXPORT 'it''s-e.csv' X\nEXPORT '''' X\nEXPORT 'a''' X\nSAVE 'it''s.zov'\nSAVE\n"
      "NEWTABLE 'T' ROW 2 X\nSAVETABLE 'T' '" + std::string(300, 'a') + ".csv'\n",
  };
}

Result MacroTarget(const std::string& bytes) {
  if (!StaysInScratch(bytes)) return Refused("names a file outside the scratch folder");
  ResetForNewDocument();
  ClearErrorState();
  SetCurrentFolder(ScratchWorkingFolder());
  FuzzMacroHost host(MaxStatements);
  SetMacroHost(&host);
  NoRunPlotHost plots;
  SetMacroPlotHost(&plots);
  const std::vector<std::string> lines = SplitLines(bytes);
  RunMacroText(lines, ScratchWorkingFolder() + "/fuzz.zmf", {"3", "%%1", "x y"});
  std::string fault = RunStateFault();
  const Integer runError = ErrorNo;
  const std::string message = runError > 0 ? ErrorText.str() : std::string();
  for (std::size_t i = 0; fault.empty() && i < lines.size() && i < 20; ++i) {
    host.statements = 0;
    MacroRun.StopRequested = false;
    RunMacroLine(lines[i], false);
    fault = RunStateFault();
  }
  MacroRun.StopRequested = false;
  AbortFlag = false;
  SetMacroPlotHost(nullptr);
  SetMacroHost(nullptr);
  SetCurrentFolder(ScratchFolder());
  if (!fault.empty()) return NonFinite(fault);
  return runError > 0 ? Refused(message) : Accepted();
}

}  // namespace fuzz
