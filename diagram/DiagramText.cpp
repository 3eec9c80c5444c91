/*
 * Carries diagram text from variable values and names to drawable runs. OutputDisplayText formats
 * a value, may wrap it in grey codes, and appends units that can already hold markup. Word forms
 * such as _DOT must go through ApplyWordSubstitutions before ParseDiagramMarkup, which would
 * otherwise take the underscore for a subscript. The parser walks the text once, keeping script,
 * grey and symbol state, and opens a new run when that state changes. Nothing is remembered
 * between calls.
 */
#include "diagram/DiagramText.h"

#include <cctype>

#include "core/DisplayNames.h"
#include "core/NumberFormat.h"
#include "core/StringPool.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "diagram/DiagramValues.h"

namespace {

Boolean IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
Boolean IsDigit(char c) { return c >= '0' && c <= '9'; }

// Every occurrence of key (case ignored) replaced.
std::string ReplaceAllNoCase(const std::string& text, const std::string& key,
                             const std::string& by) {
  // The search runs on a capitalised copy, so key must be in capitals, and it must not be empty or
  // the loop would not advance. Replacements go to out and are not searched again.
  const std::string upper = AsciiUpperText(text);
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = upper.find(key); at != std::string::npos; at = upper.find(key, from)) {
    out += text.substr(from, at - from);
    out += by;
    from = at + key.size();
  }
  out += text.substr(from);
  return out;
}

void ReplaceFirstNoCase(std::string& text, const std::string& key, const std::string& by) {
  const std::size_t at = AsciiUpperText(text).find(key);
  if (at != std::string::npos) text.replace(at, key.size(), by);
}

void EraseAll(std::string& text, const std::string& key) {
  // The search resumes at the cut, so characters pulled into that place are tested too.
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at))
    text.erase(at, key.size());
}

}  // namespace

// Puts a caret before a digit or minus sign that directly follows a letter. s-1 becomes s^-1, and
// m23 becomes m^23 with one caret, since the 3 follows a digit. In N-m the minus stands before a
// letter and stays as it is.
std::string MarkUnitExponents(const std::string& units) {
  // Decided on the text as given, so an insertion never hides a later
  // exponent from the scan (m2.K2 raises both).
  std::string out;
  out.reserve(units.size() + 4);
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char c = units[i];
    if (i > 0 && IsLetter(units[i - 1]) && i + 1 <= units.size()) {
      const char next = i + 1 < units.size() ? units[i + 1] : '\0';
      const Boolean atEnd = i + 1 >= units.size();
      if (IsDigit(c) && (atEnd || IsDigit(next) || next == '-' || next == ' ' || next == ']' ||
                         next == '.'))
        out += '^';
      else if (c == '-' && IsDigit(next))
        out += '^';
    }
    out += c;
  }
  return out;
}

std::string FormatUnitsForDisplay(const std::string& units, Boolean showSubscripts) {
  std::string u = units;
  if (u != "-" && u.size() > 1 && u.back() == '$') u = ResolveStringVariable(u, 0, false);
  if (!showSubscripts) return u;
  u = ReplaceAllNoCase(u, "OHM", "\\sW\\");
  u = MarkUnitExponents(u);
  return ReplaceAllNoCase(u, "^", "\\u");
}

std::string ApplyWordSubstitutions(const std::string& text) {
  std::string s = text;
  ReplaceFirstNoCase(s, "_DOT", "\\.");
  ReplaceFirstNoCase(s, "_BAR", "\\_");
  ReplaceFirstNoCase(s, "_HAT", "\\^");
  ReplaceFirstNoCase(s, "_TILDE", "\\~");
  // The bar is dropped here, so the star starts no superscript; |PLUS and |MINUS keep theirs and
  // are raised.
  ReplaceFirstNoCase(s, "|STAR", "*");
  ReplaceFirstNoCase(s, "_DDOT", "\\:");
  ReplaceFirstNoCase(s, "|PLUS", "|+");
  // Character 0x96 is the en dash of code page 1252. A plain hyphen after the bar would make the
  // parser end the superscript.
  ReplaceFirstNoCase(s, "|MINUS", std::string("|") + '\x96');
  ReplacePrimeSuffixes(s, 255);
  return s;
}

std::string StripMarkupForWidth(const std::string& text, Boolean showSubscripts) {
  if (!showSubscripts) return text;
  std::string s = text;
  EraseAll(s, "\\^");
  EraseAll(s, "\\_");
  EraseAll(s, "\\.");
  // The bare underscore goes last. Taken first, it would break up "\_" and leave the backslash to
  // be measured.
  EraseAll(s, "_");
  return s;
}

std::string ArrayElementAsSubscript(const std::string& text) {
  const std::size_t eq = text.find('=');
  const std::size_t open = text.find('[');
  // A bracket after the equals sign belongs to the value or its units, so y = 3 [m] comes back
  // unchanged.
  if (open == std::string::npos || (eq != std::string::npos && open > eq)) return text;
  std::string s = text;
  s[open] = '_';
  const std::size_t close = s.find(']');
  if (close != std::string::npos) s.erase(close, 1);
  return s;
}

Boolean UsesMarkupPath(const std::string& text, Boolean showSubscripts, Boolean hasDropDown,
                       Boolean stringVariable, Boolean greekName) {
  // Tested before the settings: grey text needs the markup path even with subscripts off or with a
  // drop-down.
  if (text.find(GreyCode) != std::string::npos) return true;
  if (!showSubscripts || hasDropDown || stringVariable) return false;
  if (text.find_first_of("_|^\\") != std::string::npos) return true;
  if (AsciiUpperText(text.substr(0, 5)) == "DELTA") return true;
  return greekName;
}

// Size 12 gives 10, 15 gives 13, 16 gives 12 and 21 gives 15, as the division truncates.
Integer ScriptFontSize(Integer sizeNo) { return sizeNo < 16 ? sizeNo - 2 : sizeNo * 3 / 4; }

std::vector<TMarkupRun> ParseDiagramMarkup(const std::string& text, Boolean printing) {
  std::vector<TMarkupRun> runs;
  TScript script = TScript::Base;
  Boolean grey = false, symbolMode = false, symbolNext = false;
  // One-shot flags, handed to the next run that emit opens and then cleared. An accent run does
  // not use them up.
  Boolean stackNext = false, gapNext = false;

  auto emit = [&](char c, Boolean symbol, Boolean isEquals = false) {
    const char shown = grey && printing ? '*' : c;
    // A character joins the last run only if script, font and grey agree. Equals signs, accents
    // and font drops stay alone in their runs, and a pending flag forces a new run.
    const Boolean fresh = runs.empty() || stackNext || gapNext || isEquals ||
                          runs.back().IsEquals || runs.back().Accent != TAccent::None ||
                          runs.back().DropFont || runs.back().Script != script ||
                          runs.back().Symbol != symbol || runs.back().Grey != grey;
    if (fresh) {
      TMarkupRun r;
      r.Script = script;
      r.Symbol = symbol;
      r.Grey = grey;
      r.StartAtSuper = stackNext;
      r.GapAfterSuper = gapNext;
      r.IsEquals = isEquals;
      runs.push_back(r);
      stackNext = gapNext = false;
    }
    runs.back().Text += shown;
  };
  auto accent = [&](TAccent a) {
    TMarkupRun r;
    r.Accent = a;
    r.Script = script;
    r.Grey = grey;
    runs.push_back(r);
  };
  auto endScripts = [&] { script = TScript::Base; };

  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (symbolMode) {
      if (c == '\\') symbolMode = false;
      else emit(c, true);
      continue;
    }
    if (symbolNext) {
      symbolNext = false;
      emit(c, true);
      continue;
    }
    const char prev = i > 0 ? text[i - 1] : '\0';
    switch (c) {
      case GreyCode: grey = !grey; break;
      case ' ':
      case '/':
      case ']':
        endScripts();
        emit(c, false);
        break;
      case '-':
        if (prev != 'u' && prev != '(') endScripts();
        emit(c, false);
        break;
      case '\xB7':
        endScripts();
        emit(c, false);
        break;
      case '=':
        // Only an equals sign directly after raised text gets the gap. In x|2 = 3 the space has
        // already ended the superscript.
        if (script == TScript::Super) gapNext = true;
        endScripts();
        emit(c, false, true);
        break;
      case '^':
      case '|': script = TScript::Super; break;
      case '_':
        if (i + 1 < text.size() && text[i + 1] == '@') {
          TMarkupRun r;
          r.DropFont = true;
          runs.push_back(r);
          endScripts();
          ++i;
        } else if (script == TScript::Sub) {
          // A further underscore inside a subscript separates indices: a_1_2 shows 1,2 as one
          // subscript.
          emit(',', false);
        } else {
          // In x|2_1 the run holding 1 gets StartAtSuper, which places it under the 2.
          if (script == TScript::Super) stackNext = true;
          script = TScript::Sub;
          if (AsciiUpperText(text.substr(i + 1, 8)) == "INFINITY") {
            emit('\xA5', true);
            // Leaves i on the last letter of the word, which the loop's own step then passes.
            i += 8;
          }
        }
        break;
      case '\\': {
        const char n = i + 1 < text.size() ? text[i + 1] : '\0';
        switch (n) {
          case 's': symbolMode = true; ++i; break;
          case '_': accent(TAccent::Bar); ++i; break;
          case '^': accent(TAccent::Hat); ++i; break;
          case '~': accent(TAccent::Tilde); ++i; break;
          case '.': accent(TAccent::Dot); ++i; break;
          case ':': accent(TAccent::DoubleDot); ++i; break;
          case 'u': script = TScript::Super; ++i; break;
          case 'd':
            if (script == TScript::Super) stackNext = true;
            script = TScript::Sub;
            ++i;
            break;
          // An unknown code shows its backslash, and the character after it is read in the normal
          // way.
          default: emit('\\', false); break;
        }
        break;
      }
      case SymbolNextCode: symbolNext = true; break;
      default: emit(c, false); break;
    }
  }
  return runs;
}

std::string OutputDisplayText(Integer varNo, Boolean solutionValid, Boolean withUnits,
                              Boolean showVar, Boolean showSubscripts) {
  if (!VarNoInRange(varNo)) return {};
  const VariableRec& var = *BlockVariableAt(*MainBlock, varNo);
  auto format = [&](Extended v) -> std::string {
    // A string variable's value, once rounded, is an index into the string pool.
    if (var.isStringVar) {
      Integer index = 0;
      return RoundToInteger(v, index) ? PooledString(index) : std::string(UnknownOutputText);
    }
    return FormatNumber(var.DisplayF, v);
  };
  auto known = [](Extended v) { return v != NotSetValue && v != NotComputedValue; };
  std::string s;
  if (VariableOrHoldHasValue(varNo)) {
    if (VariableUsedByModel(varNo) || !solutionValid) {
      if (known(var.Value)) s = format(var.Value);
      else if (known(var.HoldValue)) s = format(var.HoldValue);
      else s = UnknownOutputText;
    } else {
      s = UnknownOutputText;
    }
    // The grey pair closes before units and name are added, so in T = 25 [C] only the 25 turns
    // grey.
    if (!solutionValid) s = s == "??" ? std::string() : GreyCode + s + GreyCode;
  } else {
    s = UnknownOutputText;
  }
  const std::string units = var.Units.str();
  if (withUnits && !units.empty()) s += " [" + FormatUnitsForDisplay(units, showSubscripts) + "]";
  if (showVar) s = var.Name.str() + " = " + s;
  return s;
}

std::string GreyAsStars(const std::string& text) {
  std::string out;
  Boolean grey = false;
  for (char c : text) {
    // The codes themselves are dropped, and an unclosed one turns the rest of the text into stars.
    if (c == GreyCode) grey = !grey;
    else out += grey ? '*' : c;
  }
  return out;
}
