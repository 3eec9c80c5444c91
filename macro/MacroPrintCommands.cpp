// LOADLIBRARY, MERGE, PRINTSETUP and PRINT.

#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ServiceState.h"
#include "core/SystemFiles.h"
#include "core/TextUtils.h"
#include "frontend/CompileDriver.h"
#include "frontend/libraries/LibraryFiles.h"
#include "macro/MacroArguments.h"
#include "macro/MacroCommandWords.h"
#include "macro/MacroHost.h"
#include "macro/MacroTableCommands.h"
#include "platform/FileNames.h"
#include "plots/records/PlotRecords.h"
#include "reports/records/PrintEngine.h"
#include "tables/TableStore.h"

using namespace macro_words;

namespace {

// A name relative to the current folder made whole.
std::string InCurrentFolder(const std::string& name) {
  // An empty name would yield the folder itself, so callers rule that out before they come here.
  if (!name.empty() && name[0] == '/') return name;
  return JoinFileName(MacroHost().CurrentFolder(), name);
}

// The digits after a PRINT item's word: all of them (a recorded " PLOT12"
// is plot 12). False for anything else after the word, or nothing.
bool ItemNumber(const std::string& token, std::size_t wordLength, Integer& number) {
  // The min keeps substr from throwing on a token shorter than its word. "PLOT12" with length 4
  // gives 12; "PLOT1A" is refused.
  const std::string digits = token.substr(std::min(wordLength, token.size()));
  return WholeNumber(digits, number) && digits.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

// ---- LOADLIBRARY and MERGE ------------------------------------------------------------------

void MergeMacroCommand(MacroStatement& s) {
  // Reached from LoadLibraryMacroCommand once the first token is known to be MERGE; the cut of
  // five characters below counts on that word opening the text.
  s.Handled = true;
  // "Merge name  /caret": the name runs to the last " /".
  std::string rest = TrimText(std::string_view(s.Text).substr(5));
  // -1 tells the Merge hook that the statement gave no caret.
  Integer caret = -1;
  const std::size_t slash = rest.rfind(" /");
  if (slash != std::string::npos) {
    Integer n = 0;
    // Only a whole number from 0 up is split off. "Merge a.txt /12" gives a.txt and caret 12,
    // while "Merge my /dir" keeps its slash as part of the name.
    if (WholeNumber(rest.substr(slash + 2), n) && n >= 0) {
      caret = n;
      rest = TrimRightText(rest.substr(0, slash));
    }
  }
  std::string name;
  if (!ResolveFileNameArgument(rest, name)) return;
  std::string native;
  // The search only proves that the file exists; the hook receives the name as resolved, not the
  // spelling found.
  if (name.empty() || !FileExistsOnPath(name, &native)) {
    SetError(FileNotFoundMessage, {name});
    return;
  }
  MacroLog("Merging " + name, s);
  if (!MacroCommandHooks().Merge) {
    RaiseMacroError("MERGE needs the Equations window.");
    return;
  }
  MacroCommandHooks().Merge(name, caret);
}

void LoadLibraryMacroCommand(MacroStatement& s) {
  // MERGE is dispatched here as well, so this handler must see the statement before it can be
  // taken for an unknown command. Statements with any other first word leave Handled untouched.
  const std::string first = FirstTokenUpper(s.Text);
  // "MERGE = 5" stays an assignment to a variable of that name.
  if (first == "MERGE" && !TrimLeftText(std::string_view(s.Text).substr(5)).starts_with("=")) {
    MergeMacroCommand(s);
    return;
  }
  // "LoadLib" is the word File > Load Library records.
  if (first != "LOADLIBRARY" && first != "LOADLIB") return;
  s.Handled = true;
  TokenReader r(s.Text);
  r.Next();
  std::string name;
  if (!ResolveFileNameArgument(TrimText(r.Rest()), name)) return;
  std::string native;
  if (name.empty() || !FileExistsOnPath(name, &native)) {
    SetError(LibraryLoadError, {name});
    return;
  }
  // From here on the log and the loader both use the name of the file actually found.
  name = NameOfFoundFile(name, native);
  MacroLog("Loading library file " + name, s);
  // Without a hook the library is still loaded, straight into the model; MERGE, by contrast,
  // raises an error when it has no hook.
  if (MacroCommandHooks().LoadLibrary)
    MacroCommandHooks().LoadLibrary(name);
  else
    LoadLibraryForModel(name, true);
}

// ---- PRINTSETUP ------------------------------------------------------------------------------

void PrintSetupMacroCommand(MacroStatement& s) {
  // Options are gathered first and applied after the loop, so a bad COPIES or FILE value returns
  // with neither the file name nor the printer settings changed. Words that are no option are
  // passed over, and a repeated option overrides the earlier one.
  if (FirstTokenUpper(s.Text) != "PRINTSETUP") return;
  s.Handled = true;
  TokenReader r(s.Text);
  r.Next();
  MacroLog(TrimText(r.Rest()), s);
  MacroPrintSetup setup;
  std::string file;
  bool hasFile = false;
  while (!r.Done() && ErrorNo <= 0) {
    const std::string word = AsciiUpperText(r.Next());
    if (word == "PRINTER") {
      std::string token = r.Next();
      setup.HasPrinter = true;
      // Without its closing quote the name is empty: the default printer.
      if (token.size() < 2 || token.front() != '\'' || token.back() != '\'') token.clear();
      if (!UnquoteFileArgument(token)) return;
      setup.Printer = token;
      // Drops the port from a recorded printer name: "Office on LPT1" becomes "Office". The search
      // is done on upper-cased text, but the name kept has its own letter case.
      const std::size_t on = AsciiUpperText(setup.Printer).find(" ON ");
      if (on != std::string::npos) setup.Printer.resize(on);
    } else if (word == "ORIENTATION") {
      setup.HasOrientation = true;
      // Anything but PORTRAIT, even a missing word, selects landscape.
      setup.Landscape = AsciiUpperText(r.Next()) != "PORTRAIT";
    } else if (word == "COPIES") {
      Integer copies = 0;
      if (!WholeNumber(r.Next(), copies)) {
        Unrecognized(s);
        return;
      }
      setup.HasCopies = true;
      // Zero and negative counts become one copy.
      setup.Copies = std::max<Integer>(copies, 1);
    } else if (word == "FILE") {
      if (!ResolveFileNameArgument(r.Next(), file)) return;
      hasFile = true;
    }
  }
  if (hasFile) {
    std::string native;
    // FindNewFile fails when the folder does not exist, so the problem is reported here and not at
    // the next PRINT.
    if (file.empty() || !FindNewFile(InCurrentFolder(file), native)) {
      RaiseMacroError("PRINTSETUP FILE='" + file + "': there is no such folder to write the PDF file in.");
      return;
    }
    // This name outlives the statement: PRINT reads it back through PrintFileName and falls back
    // on the document's name when it is empty.
    SetPrintFileName(native);
  }
  if (MacroCommandHooks().PrintSetup) MacroCommandHooks().PrintSetup(setup);
}

// ---- PRINT -----------------------------------------------------------------------------------

void PrintMacroCommand(MacroStatement& s) {
  // Collects the items first and sends them as one job. Items are known by the start of their
  // word, so "EQU" and "EQUATIONS" mean the same.
  if (FirstTokenUpper(s.Text) != "PRINT") return;
  s.Handled = true;
  TokenReader r(AsciiUpperText(s.Text));
  r.Next();
  std::vector<MacroPrintItem> items;
  std::string logText = "Printing ";
  // The error that ends the item list; raised once the job has ended, so
  // that the items before it are printed.
  Integer pending = 0;
  std::string pendingArg;
  bool integralsDone = false;
  // A kind whose store was never created counts as having no tables.
  auto tableCount = [](Integer kind) {
    return TableStores[kind] != nullptr ? static_cast<Integer>(TableStores[kind]->Tables.size()) : 0;
  };
  while (!r.Done() && pending == 0) {
    const std::string token = r.Next();
    MacroPrintItem item;
    if (token.starts_with("DIAG")) {
      item.Kind = MacroPrintKind::Diagram;
      logText += " DIAG";
    } else if (token.starts_with("EQU")) {
      item.Kind = MacroPrintKind::Equations;
      logText += " EQU";
    } else if (token.starts_with("FOR")) {
      // The formatted equations need a compiled model, so an unsolved one is compiled first if it
      // changed. An error there leaves pending at 0, and the whole job is dropped below.
      if (!ModelSolved) {
        CompileIfChanged(false);
        if (ErrorNo > 0) break;
      }
      item.Kind = MacroPrintKind::Formatted;
      logText += " FOR";
    } else if (token.starts_with("SOL") || token.starts_with("RES")) {
      const bool solution = token.starts_with("SOL");
      // Solution and Residuals are not solved for on demand; an unsolved model ends the list with
      // an error.
      if (!ModelSolved) {
        pending = PrintItemError;
        pendingArg = solution ? "Solution" : "Residuals";
        break;
      }
      item.Kind = solution ? MacroPrintKind::Solution : MacroPrintKind::Residuals;
      logText += solution ? " SOL" : " RES";
    } else if (token.starts_with("PAR") || token.starts_with("LOOK") || token.starts_with("ARR") ||
               token.starts_with("INT")) {
      const bool look = token.starts_with("LOOK");
      const Integer kind = token.starts_with("PAR")   ? TableKindParametric
                           : look                      ? TableKindLookup
                           : token.starts_with("ARR") ? TableKindArrays
                                                      : TableKindIntegral;
      const std::size_t wordLength = look ? 4 : 3;
      if (tableCount(kind) == 0) {
        pending = PrintItemError;
        pendingArg = KindWord(kind) + " Table Window";
        break;
      }
      Integer number = 0;
      const bool written = ItemNumber(token, wordLength, number);
      // Only the bare word means all Integral tables; "INT2" goes on and prints table 2 alone.
      if (kind == TableKindIntegral && token.size() == 3) {
        // " Int" (the Print dialog's word) prints the Integral tables, once.
        if (integralsDone) continue;
        integralsDone = true;
        for (Integer i = 1; i <= tableCount(kind); ++i) items.push_back({MacroPrintKind::Table, kind, i});
        logText += " INT";
        // The tables are already in the list, so the common push_back at the end of the loop must
        // be skipped.
        continue;
      }
      if (!written) {
        // ARR without a usable number means table 1. The other kinds must name their table.
        if (kind != TableKindArrays) {
          pending = UnrecognizedMacroCommandError;
          pendingArg = s.Text;
          break;
        }
        number = 1;
      }
      // A table that is not there ends the list.
      if (number < 1 || number > tableCount(kind)) break;
      item.Kind = MacroPrintKind::Table;
      item.TableKind = kind;
      item.Number = number;
      logText += " " + token.substr(0, wordLength) + std::to_string(number);
    } else if (token.starts_with("PLOT")) {
      Integer number = 0;
      if (!ItemNumber(token, 4, number)) {
        pending = UnrecognizedMacroCommandError;
        pendingArg = s.Text;
        break;
      }
      // Unlike a missing table, a missing plot is skipped and the list goes on: with two plots,
      // "PLOT5 PLOT1" still prints plot 1.
      if (number < 1 || number > static_cast<Integer>(PlotList.size())) continue;
      item.Kind = MacroPrintKind::Plot;
      item.Number = number;
      logText += " PLOT" + std::to_string(number);
    } else {
      // Words that name no item are ignored.
      continue;
    }
    items.push_back(item);
  }
  // Tells the two ways out of the loop apart. With pending set, the earlier items are still
  // printed; an ErrorNo without it comes from the compile and ends the statement with nothing
  // printed or logged.
  const Integer compileError = pending == 0 ? ErrorNo : 0;
  if (compileError > 0) return;
  // With no items no job is started, but the log line and a pending error still follow.
  if (!items.empty()) {
    const std::string document = MacroHost().DocumentFileName();
    const std::string title = (document.empty() ? std::string("Untitled") : ExtractFileName(document)) + " from " +
                              ExtractFileName(MacroRun.FileName);
    std::string pdf = PrintFileName();
    if (pdf.empty()) {
      const std::string name =
          document.empty() ? InCurrentFolder("Untitled.pdf") : ChangeFileExt(InCurrentFolder(document), ".pdf");
      // If no place for the file is found, the job is still tried with the plain native spelling.
      if (!FindNewFile(name, pdf)) pdf = NativeSpelling(name);
    }
    std::string failure;
    if (MacroCommandHooks().PrintJob)
      failure = MacroCommandHooks().PrintJob(title, pdf, items);
    else
      failure = "PRINT needs the program's windows.";
    // PrintJob returns an empty string on success. A failure text takes the place of any pending
    // item error.
    if (!failure.empty()) {
      MacroLog(logText, s);
      RaiseMacroError(failure);
      return;
    }
  }
  MacroLog(logText, s);
  if (pending == UnrecognizedMacroCommandError)
    SetError(pending, {pendingArg});
  else if (pending != 0)
    SetError(pending, {pendingArg});
}
