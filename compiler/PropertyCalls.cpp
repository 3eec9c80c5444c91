/*
 * Compiles a call of a built-in property function by rewriting it in place in the working text and
 * hanging a PropertyObject on the current equation. The function name shrinks to one code
 * character, the substance argument is cut out and resolved to a table number, and the indicator
 * letters move from the text into the object. The substance then returns as the last argument:
 * Enthalpy(Water,T=20,P=100) ends as the code character and (20,100,'Water'). The steps share
 * LastPropertyObject, ErrorNo and TextShift, and each relies on the text left by the one before. A
 * trial call with dummy inputs closes the work.
 */
#include "compiler/PropertyCalls.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "compiler/BlockVariables.h"
#include "compiler/EquationRecords.h"
#include "compiler/Names.h"
#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/PropertyObject.h"
#include "core/PropertyTables.h"
#include "core/Separators.h"
#include "core/StringPool.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "platform/CodePage1252.h"
#include "platform/FileNames.h"
#include "properties/framework/PropertyFactory.h"

namespace {

constexpr Integer PropertySyntaxHelp = 129;
constexpr Integer SubstanceNameHelp = 360;
constexpr Integer MoistAirSubstanceNo = 2;
// The longest substance argument kept (a name of the language).
constexpr std::size_t SubstanceArgumentLimit = 30;
// How far the substance argument is looked for.
constexpr Integer SubstanceScanLimit = 255;

Integer TextLength(const std::string& t) { return static_cast<Integer>(t.size()); }

Integer SubstanceKind(Integer substanceNo) {
  // Numbers outside the table read as kind 0, so callers need not check them first.
  if (substanceNo < 0 || substanceNo >= MaxSubstances ||
      substanceNo >= static_cast<Integer>(SubstanceTable.size()))
    return 0;
  return SubstanceTable[substanceNo].Kind;
}

// The key a table entry is found by; entry 0 ("DEFER") has no UCName of its own.
std::string SubstanceKey(Integer i) {
  const SubstanceRec& r = SubstanceTable[i];
  return r.UCName.empty() ? Cp1252UpperCase(r.Name.view()) : r.UCName.str();
}

void SyntaxError() {
  SetError(27);
  ErrorHelpContext = PropertySyntaxHelp;
}

// First position at or after from (1-based, within limit) holding c; 0 when none.
Integer FindCharFrom(const std::string& t, Integer from, Integer last, char c) {
  for (Integer p = from; p <= last; ++p)
    if (t[p - 1] == c) return p;
  return 0;
}

// The validating call: the operation behind the function's code and sub-code,
// once, with every input 1.0.
void ValidatePropertyCall(PropertyObject* obj, Integer code, Integer subCode) {
  // The results are dropped: what counts is the ErrorNo that the operation leaves behind. Codes
  // and sub-codes without a case pass unchecked.
  PropInfoItems v;
  v[1] = 1.0L;
  v[2] = 1.0L;
  v[3] = 1.0L;
  switch (code) {
    case 209: obj->Temperature(v); break;
    case 210: obj->Pressure(v); break;
    case 211: obj->Enthalpy(v); break;
    case 212: obj->IntEnergy(v); break;
    case 213: obj->Entropy(v); break;
    case 214: obj->Volume(v); break;
    case 215: obj->Quality(v); break;
    case 216:
      switch (subCode) {
        case 1: obj->SpecHeat(v); break;
        case 2: obj->Viscosity(v); break;
        case 3: obj->Conductivity(v); break;
        case 4: obj->Prandtl(v); break;
        case 11: obj->Phase(v); break;
        default: break;
      }
      break;
    case 217:
      switch (subCode) {
        case 1: obj->MolarMass(); break;
        case 2: obj->Tcrit(); break;
        case 3: obj->Pcrit(); break;
        case 4: obj->vcrit(); break;
        case 5: obj->isIdealGas(); break;
        case 6: obj->aCentricFactor(); break;
        case 7: obj->Ttriple(); break;
        case 8: obj->diPoleF(); break;
        case 12: obj->isIdealGas(); break;
        default: break;
      }
      break;
    case 218:
      if (subCode == 1) obj->T_sat(v);
      break;
    case 223:
      // Substance 0, the entry for a name that is not known yet, is let through without a check.
      if (obj->SubstanceNo < 1) break;
      switch (subCode) {
        case 1: obj->FreezingPt(v); break;
        case 2: obj->ElectricalResistivity(v); break;
        case 3: obj->LinearExpCoef(v); break;
        case 4: obj->TotalThermalExp(v); break;
        case 5: obj->YoungsModulus(v); break;
        case 6: obj->PoissonsRatio(v); break;
        case 7: obj->UltimateStress(v); break;
        case 8: obj->YieldStress(v); break;
        case 9: obj->Emissivity(v); break;
        default: break;
      }
      break;
    default:
      break;
  }
}

// TextShift counts characters removed less characters inserted, so a change of the working text
// has to go through InsertText and EraseText or correct it by hand, as the replacement of the
// function name does.
void InsertText(std::string& t, Integer pos, const std::string& piece) {
  t.insert(static_cast<std::size_t>(pos - 1), piece);
  TextShift -= TextLength(piece);
}

void EraseText(std::string& t, Integer pos, Integer count) {
  t.erase(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(count));
  TextShift += count;
}

}  // namespace

// False leaves the text and namePos untouched, because the name is no property function or no "("
// follows. True means that the call was handled, even if it failed, which shows in ErrorNo;
// namePos then stands one before the code character.
Boolean CompilePropertyCall(Integer& namePos, TNameContext& ctx) {
  if (ctx.Text == nullptr || ctx.NextChar != '(') return false;
  Integer f = 0;
  for (Integer i = 1; i <= NPropertyFunctions; ++i) {
    if (PropertyFunctions[i] != nullptr && PropertyFunctions[i]->UCName.view() == ctx.UCName) {
      f = i;
      break;
    }
  }
  if (f == 0) return false;
  const PropertyFunctionRec& fn = *PropertyFunctions[f];
  std::string& t = *ctx.Text;

  NormalizeNameCase(ctx.Name, fn.Name.view(), EditorPositionOf(namePos), NameKindFunction);

  const Integer entry = namePos;
  t.replace(static_cast<std::size_t>(entry - 1), static_cast<std::size_t>(ctx.NameLen), 1,
            static_cast<char>(fn.Code));
  TextShift += ctx.NameLen - 1;
  namePos = entry + 1;  // on the "("
  ctx.OpenParenPos = namePos;

  Integer externalStrNo = 0;
  std::string substanceArgText;
  Boolean withoutInputs = false;
  const Integer substanceNo =
      ResolveSubstanceArgument(namePos + 1, f, externalStrNo, substanceArgText, ctx, &withoutInputs);
  if (ErrorNo != 0 || substanceNo < 0) {
    namePos = entry - 1;
    return true;
  }

  PropertyObject* previous = LastPropertyObject;
  PropertyObject* created = nullptr;
  CreatePropertyObject(substanceNo, created);
  if (CurrentEqnHndl != nullptr) PrefixEquationTilde(CurrentEqnHndl);
  // A negative ErrorNo is a warning: it is shown if the equation asks for it and then cleared, so
  // that compilation goes on. A positive one ends the call below.
  if (ErrorNo < 0) {
    if (CurrentEqnHndl != nullptr && CurrentEqnHndl->DoWarning) ShowAlert(ErrorText.str(), 4, true);
    ErrorNo = 0;
    ErrorHelpContext = 0;
  }
  // Without an equation to own it, an object would be lost.
  if (created != nullptr && (ErrorNo > 0 || CurrentEqnHndl == nullptr)) {
    created->Done();
    created = nullptr;
  }
  if (created == nullptr) {
    if (ErrorNo == 0) SetError(353);
    namePos = entry - 1;
    return true;
  }

  created->ExternalStrNo = externalStrNo;
  created->CodeCharNo = fn.Code;
  if (previous != nullptr) {
    previous->NextObject = created;
  } else if (CurrentEqnHndl->FirstPropFunc == nullptr) {
    CurrentEqnHndl->FirstPropFunc = created;
  } else {
    // Objects of an earlier translation of this equation stay first.
    PropertyObject* last = CurrentEqnHndl->FirstPropFunc;
    while (last->NextObject != nullptr) last = last->NextObject;
    last->NextObject = created;
  }
  // Has to be set before ParseIndicators runs, which fills the object found in LastPropertyObject.
  LastPropertyObject = created;

  if (!withoutInputs) {
    ParseIndicators(namePos + 1, substanceNo, substanceArgText, ctx);
  } else {
    // ResolveSubstanceArgument has taken out the parentheses too: MolarMass(Water)+1 is by now the
    // code character and +1, and gets ('Water') back between them.
    InsertText(t, entry + 1, "(" + substanceArgText + ")");
  }
  if (ErrorNo != 0) {
    namePos = entry - 1;
    return true;
  }

  created->Checking = true;
  ValidatePropertyCall(created, fn.Code, fn.SubCode);
  // Switched off before the error test, so that a failed check does not leave the object in
  // checking mode.
  created->Checking = false;
  if (ErrorNo > 0) {
    namePos = entry - 1;
    return true;
  }

  // Left until now because ParseIndicators demands the "(" directly before the first letter. With
  // sub-code 2, (20,'Water') becomes (2,20,'Water').
  if (fn.SubCode > 0) InsertText(t, entry + 2, std::to_string(fn.SubCode) + ListSeparator);

  namePos = entry - 1;
  return true;
}

// Tries the substance table, then the incompressible fluids, then the NASA records, and gives the
// substance number, 0 for one not known yet, or -1 with an error set. On success the argument has
// left the text, and substanceArgText holds what the caller must put back at the end of the call.
Integer ResolveSubstanceArgument(Integer start, Integer functionNo, Integer& externalStrNo,
                                 std::string& substanceArgText, TNameContext& ctx, Boolean* withoutInputs) {
  std::string& t = *ctx.Text;
  const Integer inputCode = PropertyFunctions[functionNo]->InputCode;
  // InputCode 0 means no inputs, a positive one requires them and a negative one lets them be left
  // out. This decides whether a separator or a ")" may follow the substance.
  const Integer a = std::abs(inputCode);
  const Integer last = std::min(TextLength(t), start + SubstanceScanLimit - 1);
  substanceArgText.clear();
  externalStrNo = 0;

  // The argument as written, from start to argEnd; the character after it is
  // the separator, or the ")" of a call without inputs.
  Integer argEnd = 0;
  if (start <= last && t[start - 1] == '\'') {
    const Integer close = FindCharFrom(t, start + 1, last, '\'');
    argEnd = close > 0 ? close : last;
    const char after = argEnd < TextLength(t) ? t[argEnd] : '\0';
    const bool fits = a == 0 ? after == ')'
                             : (after == ListSeparator || (inputCode < 0 && after == ')'));
    if (close == 0 || !fits) {
      SyntaxError();
      return -1;
    }
  } else {
    Integer stop = a > 0 ? FindCharFrom(t, start, last, ListSeparator) : FindCharFrom(t, start, last, ')');
    if (stop == 0 && inputCode < 0) stop = FindCharFrom(t, start, last, ')');
    if (stop == 0) {
      SyntaxError();
      return -1;
    }
    argEnd = stop - 1;
  }
  const Integer argLength = argEnd - start + 1;
  const std::string written = t.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(std::max(argLength, 0)));
  if (written.empty()) {
    SyntaxError();
    return -1;
  }
  const std::string writtenShort = written.substr(0, SubstanceArgumentLimit);

  std::string name = StripOuterQuotes(written);
  Integer firstEntry = 1;
  bool fromStringValue = false;
  if (IsStringVariableReference(name)) {
    const Integer v = FindVariable(name);
    if (v > 0 && v < static_cast<Integer>(CurrentBlock->Variable.size()) &&
        CurrentBlock->Variable[v] != nullptr && CurrentBlock->Variable[v]->InUse < 0) {
      const Extended value = CurrentBlock->Variable[v]->Value;
      // The value of a string variable is an index into the string pool, so its range is tested
      // before it is rounded. Index 0 does not count as a name and leads to the deferral below.
      if (value >= 0 && value <= StringPoolCount()) {
        externalStrNo = static_cast<Integer>(std::lround(static_cast<double>(value)));
        name = TrimText(PooledString(externalStrNo));
        substanceArgText = "0";
        fromStringValue = externalStrNo >= 1;
      }
    }
    if (externalStrNo < 1) {
      externalStrNo = 0;
      // No name can be had from the variable now. Searching from entry 0 lets DEFER match there,
      // while a name written in the call is searched from entry 1 and cannot reach it.
      name = "DEFER";
      substanceArgText = writtenShort;
      firstEntry = 0;
    }
  }

  const std::string uc = Cp1252UpperCase(name);
  // K2CO3 is looked up in the table only if C= occurs somewhere in the working text, which need
  // not be in this call; otherwise the later lookups decide.
  const bool skipTable = uc == "K2CO3" && Cp1252UpperCase(t).find("C=") == std::string::npos;

  Integer result = -1;
  if (!skipTable) {
    for (Integer i = firstEntry; i <= NSubstances && i < static_cast<Integer>(SubstanceTable.size()); ++i) {
      if (SubstanceKey(i) != uc) continue;
      SubstanceTable[i].InUse = true;
      // A name that came from a variable's value does not stand in the text, so there is nothing
      // to respell, and its argument stays 0.
      if (i > 0 && !fromStringValue) {
        const Integer namePosition = t[start - 1] == '\'' ? start + 1 : start;
        NormalizeNameCase(name, SubstanceTable[i].Name.view(), EditorPositionOf(namePosition), NameKindKeyword);
        substanceArgText = "'" + SubstanceTable[i].Name.str() + "'";
        externalStrNo = InternString(SubstanceTable[i].Name.view());
      }
      result = i;
      break;
    }
  }

  if (result < 0) {
    const std::string incompressible = JoinFileName(ProgramFolder, "USERLIB/ZOV_SYSTEM/INCOMPRESSIBLE");
    if (FolderExistsNoCase(incompressible)) {
      for (std::size_t k = 0; k < IncompressibleFluidNames.size(); ++k) {
        if (SameTextNoCase(IncompressibleFluidNames[k], name)) {
          // Here externalStrNo is not a string pool index but the fluid's place in
          // IncompressibleFluidNames, counted from 1. The argument 0 carries no name, so this
          // number is what identifies the fluid.
          externalStrNo = static_cast<Integer>(k) + 1;
          substanceArgText = "0";
          result = TableSubstanceNo;
          break;
        }
      }
    }
  }

  if (result < 0) {
    const Integer record = FindNASASubstance(uc);
    if (ErrorNo > 0) {  // NASA.DAT could not be read
      ErrorHelpContext = SubstanceNameHelp;
      return -1;
    }
    if (record == 0) {
      SetError(29, {writtenShort});
      ErrorHelpContext = SubstanceNameHelp;
      return -1;
    }
    const Integer added = AddNASASubstance(uc, record);
    if (added == 0) {  // 375: the table is full
      ErrorHelpContext = SubstanceNameHelp;
      return -1;
    }
    if (!fromStringValue) {
      substanceArgText = "'" + SubstanceTable[added].Name.str() + "'";
      externalStrNo = InternString(SubstanceTable[added].Name.view());
    }
    result = added;
  }

  // The argument and the character after it leave the text; a call without
  // inputs also loses its "(" (the caller puts the argument back in
  // parentheses).
  const Integer after = argEnd < TextLength(t) ? 1 : 0;
  // A solid or liquid of a table file answers FreezingPt(Aluminum) and
  // Phase$(Aluminum) from its constants: a function whose inputs may be left
  // out is then rewritten as one that takes none. (Other substances need
  // their inputs: for them the call stays an error.)
  const Boolean noInputs =
      a == 0 || (inputCode < 0 && result == TableSubstanceNo && after == 1 && t[argEnd] == ')');
  if (withoutInputs) *withoutInputs = noInputs;
  // With inputs, just the argument and its separator go: (Water,T=20) becomes (T=20). Without
  // them, (Water) disappears whole.
  if (noInputs && start > 1 && t[start - 2] == '(')
    EraseText(t, start - 1, argLength + after + 1);
  else
    EraseText(t, start, argLength + after);
  return result;
}

void ParseIndicators(Integer start, Integer substanceNo, const std::string& substanceArgText,
                     TNameContext& ctx) {
  PropertyObject* obj = LastPropertyObject;
  std::string& t = *ctx.Text;
  if (obj == nullptr) {
    SetError(353);
    return;
  }
  obj->NIndVar = 0;
  Integer depth = 1;
  Integer separators = 0;  // ListSeparators at the call's own depth
  bool inQuotes = false;
  Integer pos = start - 1;
  while (depth > 0 && pos < TextLength(t)) {
    ++pos;
    const char c = t[pos - 1];
    if (c == '\'') {
      inQuotes = !inQuotes;
      continue;
    }
    if (inQuotes) continue;
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
    } else if (c == ListSeparator && depth == 1) {
      ++separators;
    } else if (c == '=' && depth == 1) {
      // An "=" inside a nested call lies at depth 2 or more and stays in the text; only this
      // call's own indicators are taken out.
      const Integer letterPos = pos - 1;
      const char letter = letterPos >= 1 ? Cp1252UpperCase(t[letterPos - 1]) : '\0';
      // strchr also matches the terminating zero, so a missing letter must not reach it.
      const char* found = letter != '\0' ? std::strchr(PropertyIndicatorLetters, letter) : nullptr;
      const Integer code = found != nullptr ? static_cast<Integer>(found - PropertyIndicatorLetters) + 1 : 0;
      const char before = letterPos >= 2 ? t[letterPos - 2] : '\0';
      // An indicator is a single letter: the character before it must be the call's "(" for the
      // first input and a separator for later ones, so AT=20 is refused.
      const char required = obj->NIndVar == 0 ? '(' : ListSeparator;
      const Integer kind = SubstanceKind(substanceNo);
      if (before != required) {
        SetError(28);
        return;
      }
      if (code == 0) {
        SetError(28);
        ErrorHelpContext = PropertySyntaxHelp;
        return;
      }
      // From 1 to TableSubstanceNo, code 9 is refused for every substance and code 8 for those
      // that are not brines.
      if (substanceNo >= 1 && substanceNo <= TableSubstanceNo &&
          ((code == 8 && kind != SubstanceBrine) || code == 9)) {
        SetError(28);
        return;
      }
      // Codes above 10 are accepted for moist air, and for substance 0 because the real substance
      // is still open.
      if (code > 10 && substanceNo != MoistAirSubstanceNo && substanceNo != 0) {
        SetError(28);
        return;
      }
      if (obj->NIndVar == 3) {
        SetError(28);
        return;
      }
      obj->NIndVar += 1;
      obj->VarType[obj->NIndVar] = code;
      if (code == 8 && substanceNo <= TableSubstanceNo && kind == SubstanceBrine)
        obj->VarType[obj->NIndVar] = BrineConcentrationCode;
      EraseText(t, letterPos, 2);
      // Two characters are gone, so pos steps back onto the one before the letter and the next
      // round reads the value: in (T=20) it goes from the "=" at 3 to the "(" at 1.
      pos -= 2;
      const char next = pos < TextLength(t) ? t[pos] : '\0';
      if (next == ListSeparator || next == ')' || next == '\0') {
        SyntaxError();
        return;
      }
    }
  }

  if (depth != 0 || obj->NIndVar == 0) {
    SyntaxError();
    return;
  }
  // Every input needs its letter: an input without one would be taken for
  // the wrong quantity.
  if (obj->NIndVar != separators + 1) {
    SetError(28);
    return;
  }
  // pos rests on the closing ")", so the substance goes in before it: (20,100) becomes
  // (20,100,'Water').
  InsertText(t, pos, std::string(1, ListSeparator) + substanceArgText);
}
