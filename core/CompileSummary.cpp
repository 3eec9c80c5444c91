/*
 * Brings starting guesses and bounds in step with solved values or defaults, and words the summary
 * of a compile. Guess and bound changes walk BlockList and reach variables through
 * BlockVariableAt, whose result is tested for null. The summary counts a block's equations and
 * variables, subtracts what is set from outside, stores the remainder in CompileDegreesOfFreedom
 * and picks its closing sentence mainly by the remainder's sign. The Diagram count, the compile
 * ticks and UnderspecifiedNotReported are globals that must be current before CompileSummaryText
 * runs.
 */
#include "core/CompileSummary.h"

#include <cmath>

#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/SystemFiles.h"
#include "core/Ticks.h"
#include "core/VariableLookup.h"

Integer CompileDegreesOfFreedom = 0;
std::string UserLanguageAbbrev;
Cardinal CompileStartTick = 0;
Cardinal CompileEndTick = 0;
Integer DiagramInputCount = 0;
Boolean UnderspecifiedNotReported = false;
// May be empty; CompileSummaryText then takes 0 items.
std::function<Integer()> DiagramVisibleInputItems;

namespace {


// A value that may become a guess: not a marker of a missing value.
bool UsableGuess(Extended g) {
  // A value less than 1 away from NotSetValue counts as that marker; the other two markers must
  // match exactly.
  return !std::isnan(g) && std::fabs(g - NotSetValue) >= 1 && g != NotComputedValue &&
         g != ParNotSetValue;
}

void UpdateBlockGuesses(BlockRec& block) {
  if (!block.inUse) return;
  // The main program (Tag 0) and subprograms use their own solved values; in other blocks, or
  // where the own value is missing, the main-program copy numbered by Extra may serve instead.
  const bool ownValues = block.Tag == 0 || block.isSubProgram;
  for (Integer i = 1; i <= block.NVars; ++i) {
    VariableRec* v = BlockVariableAt(block, i);
    if (!v) continue;
    if (ownValues && v->InUse != 0 && v->Value != ParNotSetValue && v->Value != NotComputedValue) {
      if (UsableGuess(v->Value)) v->Guess = v->Value;
    } else if (v->Extra > 0 && MainBlock && v->Extra < MainBlock->NVars && block.CallNo == 1 &&
               block.CalledBy == 0) {
      // A block called once starts from the value of its main-program copy.
      VariableRec* seed = BlockVariableAt(*MainBlock, v->Extra);
      if (seed && UsableGuess(seed->Value)) v->Guess = seed->Value;
    }
  }
}

// reset returns whether it changed the record.
template <typename Reset>
Boolean ResetVariables(Integer varNo, Reset reset) {
  Boolean changed = false;
  for (BlockRec* block : BlockList) {
    // External blocks and those without inEqnWindow keep their settings.
    if (!block || block->isExternal || !block->inEqnWindow) continue;
    if (varNo >= 1 && varNo <= block->NVars) {
      if (VariableRec* v = BlockVariableAt(*block, varNo)) changed = reset(*v) || changed;
    } else {
      // reset stands first in the expression: the other way round, the first change would stop the
      // remaining variables from being reset.
      for (Integer i = 1; i <= block->NVars; ++i)
        if (VariableRec* v = BlockVariableAt(*block, i)) changed = reset(*v) || changed;
    }
  }
  return changed;
}

// Two NaNs are the same setting.
bool SameNumber(Extended a, Extended b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// The first letter of the name picks the defaults; a nameless variable takes those of A.
const DefaultVarInfoRec& DefaultsOf(const VariableRec& v) {
  return ActiveDefaultVarInfo[DefaultVarInfoIndex(v.Name.empty() ? 'A' : v.Name[0])];
}

std::string Num(Integer n) { return std::to_string(n); }

// The phrases that differ between the two languages.
struct Phrases {
  // The pieces are joined without separators, so they carry their own spaces.
  const char* ThereAre;
  const char* EquationsAnd;
  const char* OneVariable;
  const char* Variables;
  const char* ComplexMode;
  const char* With;
  const char* And;
  const char* Used;  // after " variable" (+ "s")
  const char* Used2; // after the plural "s", if any
  const char* SetInDiagram;
  const char* SetInTable;
  const char* TheProblem;
  const char* CompilationTime;
};

// Both tables are filled by position, so a new field needs its text at the same place in each. In
// the French one a literal ends after a hex escape, because an e right after \xE9 would be read as
// a further hex digit.
const Phrases EnglishPhrases = {
    "There are ", " equations and ", "one variable", " variables", " in complex number mode",
    " with ", " and ", " used for integration", "", " set in the Diagram",
    " set in the Parametric table", "The problem", "  Compilation time: "};

// cp1252: \xE9 e acute, \xE8 e grave.
const Phrases FrenchPhrases = {
    "Il y a ", " \xE9" "quations et ", "une variable", " variables", " dans le mode complexe",
    " avec ", " et ", " utilis\xE9" "e", " pour cette integration", " fix\xE9" "e(s) dans le diagramme",
    " fix\xE9" "e(s) dans la table param\xE9" "trique", "Le probl\xE8" "me ", "  Temps de compilation: "};

}  // namespace

// ---- guesses and bounds ------------------------------------------------------------

void UpdateGuesses(Integer blockNo) {
  // -1 means all blocks; otherwise blockNo counts from 1, and a number outside the list or a null
  // entry does nothing.
  if (blockNo == -1) {
    for (BlockRec* block : BlockList)
      if (block) UpdateBlockGuesses(*block);
    return;
  }
  if (blockNo >= 1 && blockNo <= static_cast<Integer>(BlockList.size()) && BlockList[blockNo - 1])
    UpdateBlockGuesses(*BlockList[blockNo - 1]);
}

void AutoUpdateGuesses() {
  for (BlockRec* block : BlockList)
    if (block && block->AutoUpdateGuesses) UpdateBlockGuesses(*block);
}

Boolean ResetGuesses(Integer varNo) {
  return ResetVariables(varNo, [](VariableRec& v) {
    const Extended guess = DefaultsOf(v).Guess;
    const bool changed = !SameNumber(v.Guess, guess);
    v.Guess = guess;
    return changed;
  });
}

Boolean ResetLimits(Integer varNo) {
  return ResetVariables(varNo, [](VariableRec& v) {
    const DefaultVarInfoRec& d = DefaultsOf(v);
    const bool changed = !SameNumber(v.Lower, d.Lower) || !SameNumber(v.Upper, d.Upper) || v.LowerVarNo != 0 ||
                         v.UpperVarNo != 0;
    v.Lower = d.Lower;
    v.Upper = d.Upper;
    v.LowerVarNo = 0;
    v.UpperVarNo = 0;
    return changed;
  });
}

// ---- compile summary -----------------------------------------------------------------

Integer CountModelEquations(const BlockRec& block) {
  Integer n = 0;
  // Equations from the Diagram count only when '@' stands at index 1 of their text; the size test
  // keeps that index valid.
  for (EquationRecHndl e = block.FirstEqnHndl; e; e = e->NextEqn)
    if (!e->isDiagramEqn || (e->PEqn.size() >= 2 && e->PEqn[1] == '@')) ++n;
  return n;
}

std::string CompileTimeText(Cardinal startTick, Cardinal endTick) {
  // Whole tenths of a second: 1234 ms gives 12, then 1.2 with a point as separator; 450 ms gives
  // .4, without a leading zero.
  std::string digits = std::to_string(TicksBetween(startTick, endTick) / 100);
  digits.insert(digits.size() - 1, 1, DecimalSeparator);
  return digits;
}

// The abbreviation must start with FR, in either case, and ZOV.FRA must be found; otherwise the
// summary is in English.
Boolean SummaryInFrench() {
  if (UserLanguageAbbrev.size() < 2) return false;
  char a = UserLanguageAbbrev[0], b = UserLanguageAbbrev[1];
  if (!((a == 'F' || a == 'f') && (b == 'R' || b == 'r'))) return false;
  return FileExistsWithSearch(ProgramFolder + "\\ZOV.FRA");
}

void CompileSummaryText(const BlockRec& block, Integer parametricCount, std::string& text) {
  const bool french = SummaryInFrench();
  const Phrases& ph = french ? FrenchPhrases : EnglishPhrases;
  const bool isMain = block.Tag == 0;

  const Integer E = CountModelEquations(block);
  const Integer I = isMain ? 0 : block.NIns;
  Integer M = 0;
  if (isMain && MainBlock)
    for (Integer i = 1; i <= MainBlock->NVars; ++i)
      if (VariableRec* v = BlockVariableAt(*MainBlock, i); v && v->InUse == InUseImported) ++M;
  const Integer D = DiagramInputCount;
  const Integer P = parametricCount;
  const Integer V = block.NAlphaVar - I;
  const Integer diagramItems = DiagramVisibleInputItems ? DiagramVisibleInputItems() : 0;
  const bool diagramInUse = isMain && diagramItems > 0 && DiagramInputsInUse();

  // A module with NAlphaVar 5, 2 inputs and 3 equations, the other counts being 0, reports V = 3
  // variables and has F0 = 0. One integration variable would make F -1, which gives the sentence
  // for F < 0.
  const Integer F0 = block.NAlphaVar - P - E - I - D - M;
  const Integer F = F0 - block.NEqnIntegralVars;
  CompileDegreesOfFreedom = F;

  std::string s;
  if (E < 2)
    s = GetMessageText(64);
  else
    s = ph.ThereAre + Num(E) + ph.EquationsAnd;
  s += V < 2 ? std::string(ph.OneVariable) : Num(V) + ph.Variables;
  if (block.doComplex) s += ph.ComplexMode;

  // The first added count is joined by "with", later ones in English by "and".
  std::string joiner = ph.With;
  if (block.NEqnIntegralVars > 0) {
    const Integer n = block.NEqnIntegralVars;
    const char* plural = n > 1 ? "s" : "";
    s += ph.With + Num(n) + " variable" + plural + ph.Used;
    if (french) s += plural + std::string(ph.Used2);
    joiner = ph.And;
  }
  if (french) {
    if (diagramItems > 0) s += joiner + Num(diagramItems) + ph.SetInDiagram;
    if (P > 0) s += joiner + Num(P) + ph.SetInTable;
  } else {
    if (M > 0) {
      s += joiner + Num(M) + " set with $IMPORT";
      joiner = ph.And;
    }
    if (diagramInUse) {
      s += joiner + Num(D) + ph.SetInDiagram;
      joiner = ph.And;
    }
    if (P > 0) s += joiner + Num(P) + ph.SetInTable;
  }
  s += ".  ";

  auto blockTitle = [&](bool subprogramByName) {
    if (french) return std::string("Le module ") + block.Name.str();
    return std::string(subprogramByName && block.isSubProgram ? "Subprogram " : "Module ") +
           block.Name.str();
  };

  // With UnderspecifiedNotReported set, a positive F ends in the same sentence as F = 0.
  if (F > 0 && !UnderspecifiedNotReported) {
    if (MinMaxMode) {
      // Up to 10 the counts stand without a closing sentence; above 10 message 59 replaces them
      // entirely.
      if (F0 > 10) s = GetMessageText(59);
    } else {
      s += isMain ? std::string(ph.TheProblem) : blockTitle(true);
      s += GetMessageText(61);
    }
  } else if (F < 0) {
    s += isMain ? std::string(ph.TheProblem) : blockTitle(false);
    s += GetMessageText(62);
  } else if (!isMain && !french) {
    // The title reaches the message through the shared ErrorArgs[1], so the old value is put back
    // afterwards for whoever set it.
    MessageString saved = ErrorArgs[1];
    ErrorArgs[1] = blockTitle(true);
    s += GetMessageText(185);
    ErrorArgs[1] = saved;
  } else {
    s += GetMessageText(63);
    s += ph.CompilationTime + CompileTimeText(CompileStartTick, CompileEndTick) + " sec";
  }

  // The cut comes before the Diagram sentence is added, so the returned text can still pass 255
  // characters.
  if (s.size() > 255) s.resize(255);
  // A table run without the Diagram's inputs leaves them off: say so, and where,
  // short enough that the common summaries keep it within an error's 255 characters.
  if (F > 0 && !UnderspecifiedNotReported && !MinMaxMode && isMain && !french && diagramItems > 0 &&
      !DiagramInputsInUse())
    s += "  The Diagram's inputs are not in use: see \"Use input from Diagram\" in the Solve Table dialog.";
  text = s;
}
