/*
 * Recognizes a statement that begins with "$" and carries it out, by changing the current block or
 * function, changing global settings, or queuing the text in a list. ProcessDirective compares the
 * upper-cased text with the keywords in a fixed order, calls the handler of the first match, and
 * tells the caller through handled whether the statement was taken. Handlers stop the compile with
 * SetError, or call ShowDirectiveSyntaxAlert where it is to go on; some set SecondPassRequested
 * because their effect reaches statements already read. Conditionals nest on ConditionalStack, and
 * ConditionalActive follows its top entry. The table of forms is used for messages, not for the
 * dispatch.
 */
#include "frontend/Directives.h"

#include <algorithm>
#include <new>

#include "compiler/BlockVariables.h"
#include "compiler/CompilerState.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/RunOutcome.h"
#include "core/NumberFormat.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/TextUtils.h"
#include "core/UiHost.h"
#include "core/VariableLookup.h"
#include "documents/ModelDocument.h"
#include "frontend/CompileDriver.h"
#include "frontend/CompilePass.h"
#include "frontend/TableDirectives.h"
#include "tables/TableStore.h"

// Raised by $MaxCalls before its checks, so it is true even when the directive stood outside a
// function and ended in error 774.
Boolean MaxCallsUsed = false;

namespace {

// The form of each directive, by the keyword test of ProcessDirective: the
// first row whose keyword begins the directive's word applies.
struct DirectiveFormRow {
  // Upper case and without "$", because it is compared with the upper-cased word.
  const char* keyword;
  const char* form;
};
// A keyword that begins another one has to come after it: INTEGRALAUTOSTEP before INTEGRAL, IFNOT
// before IF, ENDDOLAST before END. With the rows the other way round, the shorter one would hide
// the longer. A new directive needs a row here as well as a branch in ProcessDirective.
constexpr DirectiveFormRow DirectiveForms[] = {
    {"BOOKMARK", "$Bookmark caption"},
    {"WARN", "$Warnings ON / OFF"},
    {"REFERENCE", "$Reference fluid state"},
    {"LOCAL", "$Local ON / OFF"},
    {"UPDATE", "$Update"},
    {"CHECKUNITS", "$CheckUnits ON / OFF / AUTOON / AUTOOFF"},
    {"AUTOSETUNITS", "$AutoSetUnits ON / OFF"},
    {"STOPCRIT", "$StopCriteria ITER=n RES=x VAR=x TIME=n"},
    {"UNITS", "$UnitSystem SI / ENG, MASS / MOLAR, DEG / RAD, KPA / PA / MPA / BAR / ATM / PSIA, C / K / F / R, J / KJ"},
    {"PRIVATE", "$Private"},
    {"MAXCALLS", "$MaxCalls n"},
    {"TRACE", "$Trace [/n] name name ..."},
    {"KEYBOARD", "$Keyboard US / EU"},
    {"TABWIDTH", "$TabStops p1 p2 ... [IN / CM]"},
    {"TABSTOPS", "$TabStops p1 p2 ... [IN / CM]"},
    {"SAVELOOK", "$SaveLookup table 'file' [/N /A /Q /F /T]"},
    {"SAVETABLE", "$SaveTable kind[:tab] 'file' [/E /N /A /Q /F /T]"},
    {"INTEGRALAUTOSTEP", "$IntegralAutoStep VARY=n MIN=n MAX=n REDUCE=x INCREASE=x (or FIXED=n), RICHARDSON=ON / OFF"},
    {"INTEGRAL", "$IntegralTable t:step, vars"},
    {"COPYTOLOOKUP", "$CopyToLookup [/R /C /T] 'table' 'column' row vars"},
    {"EXPORT", "$Export [/A /C /F /L /Q] 'file' / CLIPBOARD vars"},
    {"IMPORT", "$Import 'file' / CLIPBOARD [/SKIPLINE=n] vars"},
    {"CONSTANT", "$Constant name = value [units [value2 [units2]]]"},
    {"SHOWWINDOW", "$ShowWindow window [tab]"},
    {"HIDEWINDOW", "$HideWindow window"},
    {"OPENLOOK", "$OpenLookup 'file' [S$] [/FORMAT=...] [/RENAME=...]"},
    {"ARRAY", "$Arrays ON / OFF"},
    {"COMPLEX", "$Complex ON [I / J] / OFF"},
    {"REAL", "$Real name name ..."},
    {"SUMROW", "$SumRow ON / OFF"},
    {"DOLAST", "$DoLast"},
    {"ENDDOLAST", "$EndDoLast"},
    {"REQUIREDOUT", "$RequiredOut n"},
    {"IFNOT", "$IfNot condition [OR condition]"},
    {"IF", "$If condition [OR condition]"},
    {"ELSE", "$Else"},
    {"END", "$EndIf"},
};

// The form of an $IF or $IFNOT by the condition its text names.
std::string ConditionForm(const std::string& upper, std::string form) {
  // The head is the keyword with its blank, so one set of endings serves both rows: a text with
  // UNITSYSTEM gives "$If UnitSystem(word)" or "$IfNot UnitSystem(word)".
  const std::size_t space = form.find(' ');
  const std::string head = form.substr(0, space + 1);
  if (upper.find("TABLERUN") != std::string::npos) return head + "TableRun#=n (or <n, >n)";
  if (upper.find("UNITSYSTEM") != std::string::npos) return head + "UnitSystem(word)";
  if (upper.find("STRINGVARIABLE") != std::string::npos || upper.find("$=") != std::string::npos ||
      upper.find("$", 1) != std::string::npos)
    return head + "S$='text'";
  return form;
}

std::string DirectiveFormLine(Integer id) {
  // These three errors are the ones that get a form line. The code that raises them must have put
  // the directive's text into ErrorArgs[1], since the form is looked up from there.
  if (id != DirectiveSyntaxError && id != DirectiveFormatError && id != UnrecognizedIfDirectiveError) return {};
  const std::string form = DirectiveForm(ErrorArgs[1].view());
  return form.empty() ? std::string() : "Form: " + form;
}

// Installs the function while the program's static objects are initialized, with no call from
// elsewhere. The comma expression yields true just to give the constant a value.
[[maybe_unused]] const bool DirectiveFormLineInstalled = (MessageFollowUpLine = DirectiveFormLine, true);

}  // namespace

std::string DirectiveForm(std::string_view text) {
  // The text may have something in front of the "$", such as the start of a message; without a "$"
  // the whole text is taken as the directive.
  const std::size_t dollar = text.find('$');
  std::string upper = AsciiUpperText(std::string(dollar == std::string_view::npos ? text : text.substr(dollar)));
  std::size_t at = upper.starts_with("$") ? 1 : 0;
  std::size_t end = at;
  while (end < upper.size() && upper[end] >= 'A' && upper[end] <= 'Z') ++end;
  // The word stops at the first character that is no letter, so "$Trace/50 x" is looked up as
  // TRACE.
  const std::string word = upper.substr(at, end - at);
  if (word.empty()) return {};
  for (const DirectiveFormRow& row : DirectiveForms) {
    // The typed word may be longer than the keyword but not shorter: UNITSYSTEM finds the row
    // UNITS, UNIT finds none.
    if (!word.starts_with(row.keyword)) continue;
    if (std::string_view(row.keyword).starts_with("IF")) return ConditionForm(upper.substr(at), row.form);
    return row.form;
  }
  return {};
}

// Removes the blanks on both sides of each "=". Every round takes out one blank, so the loop ends:
// "N  = 5" becomes "N  =5", then "N =5", then "N=5".
std::string JoinAssignments(std::string text) {
  for (;;) {
    std::size_t at = text.find("= ");
    if (at == std::string::npos) at = text.find(" =");
    if (at == std::string::npos) return text;
    text.replace(at, 2, "=");
  }
}

// Says that a directive cannot be read without setting ErrorNo itself, so callers can go on with
// their next word.
void ShowDirectiveSyntaxAlert(std::string_view directive) {
  ErrorArgs[1] = directive;
  const std::string text = GetMessageText(607);
  ShowAlert(text, 0, true);
  // The compile goes on; a run nobody attends ends failed, saying where.
  const Integer line = FromPendingQueue || LibraryLoading ? 0 : CurrentLineNo;
  // The line is given as 0 when the statement comes from the pending queue or from a library being
  // loaded.
  RunOutcome().FailGoingOn(DocumentFileName, line, text);
}

std::vector<std::string> SplitAtBlanks(const std::string& text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < text.size()) {
    // Without a further blank, find gives npos and the minimum turns it into the text's end; at
    // then lies past the end and the loop stops.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    // Blanks in a row give an empty piece, which is left out, so callers never see an empty word.
    if (end > at) words.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

namespace {

constexpr Integer LargestTraceLimit = 1000000;

// The function or procedure being defined, nil outside a definition.
FunctionRec* DefinedFunction() {
  if (CurrentFunctionNo < 1 || CurrentFunctionNo > MaxFunctions) return nullptr;
  return FunctionTable[CurrentFunctionNo];
}

// Gives an empty text when there is no blank, so a directive without arguments hands nothing on.
std::string AfterFirstBlank(const std::string& text) {
  const std::size_t blank = text.find(' ');
  return blank == std::string::npos ? std::string() : text.substr(blank + 1);
}

// The one word of a switch directive: the text after the first blank with
// every blank removed; empty without a blank.
std::string SwitchWord(const std::string& upper) {
  // Since the blanks inside go too, "$CheckUnits AUTO ON" gives the same word as "$CheckUnits
  // AUTOON".
  std::string word = AfterFirstBlank(upper);
  RemoveSpacesAnsi(word);
  return word;
}

// The prefix of a $COPYTOLOOKUP or $EXPORT item: where its names are found.
std::string ListItemPrefix() {
  // Functions give a negative number and blocks their Tag: function 3 is written "-3", and a block
  // with Tag 2 is written "2". The caller puts the character 1 between this prefix and the item's
  // text.
  if (CurrentFunctionNo > 0) return std::to_string(-CurrentFunctionNo);
  return std::to_string(CurrentBlock ? CurrentBlock->Tag : 0);
}

void StopCriteriaDirective(const std::string& upper) {
  std::string text = TrimText(AfterFirstBlank(upper));
  // Once the commas are gone and the assignments joined, "ITER = 250, RES=1E-6" splits into
  // "ITER=250" and "RES=1E-6".
  std::replace(text.begin(), text.end(), ',', ' ');
  text = JoinAssignments(text);
  const char* const directive = "$StopCriteria";
  ErrorArgs[1] = directive;
  // Word by word: a word that cannot be read leaves its field as it was.
  StopCriteriaRec& s = ActiveStopCriteria;
  for (const std::string& word : SplitAtBlanks(text)) {
    const bool iter = word.starts_with("ITER"), res = word.starts_with("RES"),
               var = word.starts_with("VAR"), time = word.starts_with("TIME");
    if (!iter && !res && !var && !time) continue;
    const std::size_t eq = word.find('=');
    const std::string value = eq == std::string::npos ? std::string() : word.substr(eq + 1);
    // A known word without "=" counts as unreadable and raises the alert at the end of the loop,
    // while an unknown word was already passed over.
    bool ok = eq != std::string::npos;
    if (ok && (iter || time)) {
      Integer n = 0;
      ok = TryShortStrToInt(value, n);
      // The iteration count is 16-bit: a count it cannot hold is refused, not cut.
      if (ok && iter) ok = n >= 1 && n <= 32767;
      if (ok && iter) s.Iterations = static_cast<SmallInt>(n);
      if (ok && time) s.Time = n;
    } else if (ok) {
      Extended x = 0;
      ok = TryParseNumber(value, x);
      // Each field is written only after its own value was read, so one bad word does not undo the
      // good ones beside it.
      if (ok && res) s.ResidTol = x;
      if (ok && var) s.VarChangeTol = x;
    }
    if (!ok) ShowDirectiveSyntaxAlert(directive);
  }
}

void MaxCallsDirective(const std::string& upper) {
  MaxCallsUsed = true;
  FunctionRec* f = DefinedFunction();
  if (f == nullptr) {
    SetError(774);
    return;
  }
  std::string text = TrimLeftText(upper.substr(std::string_view("MAXCALLS").size()));
  // The "=" is optional: "MAXCALLS 50", "MAXCALLS=50" and "MAXCALLS = 50" all give 50.
  if (!text.empty() && text[0] == '=') text.erase(0, 1);
  text = TrimText(text);
  Integer n = 0;
  if (!TryShortStrToInt(text, n)) {
    // The field gets a defined value even though the error follows, so the function is not left
    // with an earlier limit.
    f->MaxCalls = 32766;
    SetError(326, {text});
    return;
  }
  // The smallest limit is 3; a lower number raises error 773 and 3 is stored in its place.
  if (n < 3) {
    SetError(773);
    n = 3;
  }
  f->MaxCalls = n;
}

// Allocates a fresh history for every traced variable: the next free
// position, the guess, then room for TraceHistoryLimit values.
void AllocateTraceHistories() {
  try {
    // Entry 0 stays unused, so that a history has the same index as its variable number in
    // TracedVarNos.
    TraceHistory.assign(static_cast<std::size_t>(TracedCount) + 1, Extendedarray());
    for (Integer i = 1; i <= TracedCount; ++i) {
      Extendedarray& history = TraceHistory[static_cast<std::size_t>(i)];
      // With a limit of 100 the vector has 101 entries: the position in entry 0, the guess in
      // entry 1 and 99 more values after it.
      history.assign(static_cast<std::size_t>(TraceHistoryLimit) + 1, 0);
      // The next free entry is 2 because the guess takes entry 1.
      history[0] = 2;
      VariableHndl v = MainBlock ? BlockVariableAt(MainBlock, TracedVarNos[static_cast<std::size_t>(i)]) : nullptr;
      if (v && history.size() > 1) history[1] = v->Guess;
    }
  } catch (const std::bad_alloc&) {
    // When memory runs out, tracing is dropped as a whole. The count has to return to 0 together
    // with the histories, or later code would index into an empty vector.
    TraceHistory.clear();
    TracedCount = 0;
    TracedVarNos.assign(1, 0);
    SetError(75);
  }
}

void TraceDirective(const std::string& text) {
  // Names are looked up in the second pass only, so the first one does no more than ask for it. A
  // run that just compiles traces nothing.
  SecondPassRequested = true;
  if (CompilePassNo != 2 || CompileOnly) return;
  std::string rest = TrimLeftText(text.substr(std::string_view("TRACE").size()));
  if (TracedVarNos.empty()) TracedVarNos.push_back(0);
  // Cuts or fills the list to TracedCount entries after the unused entry 0, so that the next
  // push_back gets number TracedCount + 1. Variables from earlier $TRACE lines stay.
  TracedVarNos.resize(static_cast<std::size_t>(std::max<Integer>(TracedCount, 0)) + 1);
  while (!rest.empty() && ErrorNo == 0) {
    std::string word;
    SplitNextToken(rest, word);
    if (word.empty()) break;
    if (word[0] == '/') {
      Integer n = 0;
      // A limit that is no number is passed over silently; one outside 1 to LargestTraceLimit
      // raises the alert and leaves the old limit.
      if (!TryShortStrToInt(word.substr(1), n)) continue;
      if (n < 1 || n > LargestTraceLimit)
        ShowDirectiveSyntaxAlert("$TRACE");
      else
        TraceHistoryLimit = n;
      continue;
    }
    const Integer varNo = FindVariable(word);
    // Unknown names and variables already traced are skipped, so a variable has at most one
    // history.
    if (varNo <= 0 || TracedVariableIndex(varNo) > 0) continue;
    TracedVarNos.push_back(varNo);
    TracedCount = static_cast<Integer>(TracedVarNos.size()) - 1;
  }
  // All histories are built again, also those of earlier $TRACE lines, so the limit read last
  // holds for each of them.
  if (ErrorNo == 0) AllocateTraceHistories();
}

void KeyboardDirective(const std::string& upper) {
  // Two letters decide, so a longer word that begins with US or EU works as well.
  const std::string word = TrimLeftText(upper.substr(std::string_view("KEYBOARD").size())).substr(0, 2);
  char mark = 0;
  if (word == "US" && DecimalSeparator != '.') mark = '.';
  if (word == "EU" && DecimalSeparator != ',') mark = ',';
  // The mark stays 0 when the separator is already the one asked for. Meeting the directive again
  // therefore changes nothing and asks for no further pass.
  if (mark == 0) return;
  SetDecimalSeparator(mark);
  SecondPassRequested = true;
}

// Deletes every Arrays table of the program unit of that name.
void DeleteArraysTables(std::string_view unitName) {
  TTableStore* store = TableStores[TableKindArrays];
  while (store != nullptr) {
    // Deleting moves the tables behind it, so the name is searched from anew after each deletion
    // until it is no longer found.
    Integer position = 0;
    if (!store->ExistingName(unitName, position) || position < 1) return;
    store->DeleteSingleTable(position);
    // The store is closed with its last table, and the function returns at once so that the old
    // pointer is not used again.
    if (store->Tables.empty()) {
      CloseTableStore(TableKindArrays);
      return;
    }
  }
}

void ArraysDirective(const std::string& upper) {
  const std::string word = SwitchWord(upper);
  if (word != "ON" && word != "OFF") return;
  const bool on = word == "ON";
  // Inside a definition the switch belongs to the function or procedure alone; the block around it
  // is left as it is.
  if (FunctionRec* f = DefinedFunction()) {
    f->UseArrayTable = on;
    if (!on) DeleteArraysTables(f->Name.view());
    return;
  }
  if (!CurrentBlock) return;
  CurrentBlock->UseArrayTable = on;
  // The main program's tables are filed under the fixed name "Main" and not under the block's own
  // name.
  if (!on) DeleteArraysTables(CurrentBlock == MainBlock ? std::string_view("Main") : CurrentBlock->Name.view());
  if (CurrentBlock == MainBlock) ActiveFormatInfo.UseArrayWindow = on;
}

void ComplexDirective(const std::string& upper) {
  std::string word = AfterFirstBlank(upper);
  RemoveSpacesAnsi(word);
  if (!CurrentBlock || !MainBlock) return;
  // A subprogram has its own complex switch; for any other block the one of the main program is
  // meant.
  BlockRec* block = CurrentBlock->isSubProgram ? CurrentBlock : MainBlock;
  const Boolean before = block->doComplex;
  if (word.starts_with("ON")) {
    if (CurrentBlock->isSubProgram || CurrentBlock == MainBlock)
      block->doComplex = true;
    else
      SetError(313);
    ActiveFormatInfo.doComplex = true;
    // With the blanks removed, "ON J" has become "ONJ", so the optional letter of the imaginary
    // unit is the third character.
    if (word.size() > 2 && (word[2] == 'I' || word[2] == 'J')) {
      ActiveFormatInfo.Usingj = word[2] == 'J';
      ImaginaryUnitChar = ActiveFormatInfo.Usingj ? 'j' : 'i';
    }
  } else if (word.starts_with("OFF")) {
    ActiveFormatInfo.doComplex = false;
    block->doComplex = false;
  }
  // Only a real change asks for another pass, so the same directive met again with the switch
  // already set does not.
  if (block->doComplex != before) SecondPassRequested = true;
}

void RealDirective(const std::string& text) {
  // Each $REAL line starts the list afresh; names from an earlier one do not stay in it.
  RealVariableList.clear();
  SecondPassRequested = true;
  // The added separator closes the last name, which the loop would otherwise collect but not
  // store.
  std::string names = text.substr(std::string_view("REAL").size()) + ListSeparator;
  std::string name;
  Integer depth = 0;
  for (char c : names) {
    if (c == '[') ++depth;
    if (c == ']' && depth > 0) --depth;
    // Inside brackets a blank or separator belongs to the name, so "X[1,2]" stays one item.
    if ((c == ' ' || c == ListSeparator) && depth == 0) {
      if (!name.empty() && std::find(RealVariableList.begin(), RealVariableList.end(), name) ==
                               RealVariableList.end()) {
        RealVariableList.push_back(name);
        // A real variable is one whose imaginary part is zero: for X the variable X_i is looked
        // up, created when missing, and set to 0.
        const std::string imaginary = name + "_i";
        Integer varNo = FindVariable(imaginary);
        if (varNo <= 0) {
          AddVariable(imaginary);
          if (ErrorNo != 0) return;
          // A variable just added is the last one of the block, so its number is NVars.
          varNo = CurrentBlock->NVars;
        }
        if (VariableHndl v = BlockVariableAt(CurrentBlock, varNo)) v->Value = v->HoldValue = 0;
      }
      name.clear();
    } else {
      name += c;
    }
  }
}

void RequiredOutDirective(const std::string& upper) {
  std::string text = AfterFirstBlank(upper);
  RemoveSpacesAnsi(text);
  Integer n = 0;
  // An unreadable number gives a sound and no error; the compile goes on and RequiredOuts keeps
  // its value.
  if (!TryShortStrToInt(text, n)) {
    PlaySoundNo(ActiveFormatInfo.Sounds[0]);
    return;
  }
  // Zero and negative counts are raised to 1. Outside a function or procedure the number is then
  // dropped.
  if (n < 1) n = 1;
  if (FunctionRec* f = DefinedFunction()) f->RequiredOuts = n;
}

// $IF and $IFNOT: each condition joined by " OR " is evaluated; $IF takes
// either, $IFNOT needs both of its negated results.
void OpenConditional(const std::string& upper, bool negate) {
  Boolean result = true;
  const std::size_t orAt = upper.find(" OR ");
  if (orAt == std::string::npos) {
    EvaluateIfCondition(upper, negate, result);
  } else {
    Boolean first = true, second = true;
    EvaluateIfCondition(upper.substr(0, orAt), negate, first);
    // The second part gets the keyword put back, because the evaluator expects it at the front.
    // "IF A=1 OR B=2" is evaluated as "IF A=1" and "IF B=2"; the 4 skips " OR ".
    if (ErrorNo == 0)
      EvaluateIfCondition((negate ? "IFNOT " : "IF ") + upper.substr(orAt + 4), negate, second);
    // For $IFNOT both results come back already negated, so joining them with "and" gives the
    // negation of the whole OR.
    result = negate ? (first && second) : (first || second);
  }
  ConditionalActive = result;
  // The result goes both to ConditionalActive and to the new top entry; $ELSE and $ENDIF keep the
  // two equal in the same way.
  ConditionalStack.push_back({upper, result});
}

void ElseDirective() {
  if (ConditionalStack.empty()) {
    ErrorArgs[1] = "$ELSE";
    ErrorHelpContext = 432;
    // A pass whose second pass is already asked for may have skipped the $IF.
    if (!(CompilePassNo == 1 && SecondPassRequested)) SetError(682, {"$ELSE"});
    return;
  }
  // The change is made in the stack entry itself, so that the $ENDIF of an inner $IF finds the
  // right state to return to.
  ConditionalStack.back().Active = !ConditionalStack.back().Active;
  ConditionalActive = ConditionalStack.back().Active;
}

void EndIfDirective() {
  if (ConditionalStack.empty()) {
    SetError(682, {"$ENDIF"});
    ErrorHelpContext = 432;
    return;
  }
  ConditionalStack.pop_back();
  // Goes back to the state of the enclosing conditional, or to active when this was the outermost
  // one.
  ConditionalActive = ConditionalStack.empty() ? true : ConditionalStack.back().Active;
}

void SwitchDirective(const std::string& upper, Boolean& setting) {
  // Any other word, or none, leaves the setting as it is and raises no error.
  const std::string word = SwitchWord(upper);
  if (word == "ON") setting = true;
  if (word == "OFF") setting = false;
}

}  // namespace

void ProcessDirective(std::string& line, Boolean& handled) {
  handled = false;
  // Only a statement whose first character is "$" is copied.
  std::size_t first = 0;
  while (first < line.size() && static_cast<unsigned char>(line[first]) <= ' ') ++first;
  // Runs for each statement, so ordinary ones leave here before any text is copied.
  if (first == line.size() || line[first] != '$') return;
  const std::string trimmed = TrimText(line);
  if (trimmed.empty() || trimmed[0] != '$') return;
  const std::string text = trimmed.substr(1);
  // Keywords are tested on the upper-case copy, while text keeps the typed letters for handlers
  // that need file names or names as written. A keyword's length can be cut from either.
  const std::string upper = AsciiUpperText(text);
  auto is = [&upper](std::string_view keyword) { return upper.starts_with(keyword); };
  // Taken as handled from here on; a branch that refuses the statement has to set this back to
  // false.
  handled = true;

  // Keywords are prefixes, so the order of the tests matters: INTEGRALAUTOSTEP has to come before
  // INTEGRAL, and ENDDOLAST before END.
  if (is("BOOKMARK")) {
    BookMarkRec mark;
    mark.Caption = TrimLeftText(upper.substr(std::string_view("BOOKMARK").size()));
    mark.LineNo = CurrentLineNo;
    mark.VPos = -1;
    BookMarkList.push_back(mark);
  } else if (is("WARN")) {
    SwitchDirective(upper, ActiveFormatInfo.ShowWarnings);
  } else if (is("REFERENCE")) {
    ReferenceDirective(upper);
  } else if (is("LOCAL")) {
    SwitchDirective(upper, ActiveFormatInfo.ShowLocal);
  } else if (is("UPDATE")) {
    if (CurrentBlock) CurrentBlock->AutoUpdateGuesses = true;
  } else if (is("CHECKUNITS")) {
    const std::string word = SwitchWord(upper);
    // ON and OFF set one switch, AUTOON and AUTOOFF another; a word that fits neither pair changes
    // nothing.
    if (word == "ON" || word == "OFF") CheckNewEquationUnits = word == "ON";
    if (word == "AUTOON" || word == "AUTOOFF") ActiveFormatInfo.AutoCheckUnits = word == "AUTOON";
  } else if (is("AUTOSETUNITS")) {
    const std::string word = SwitchWord(upper);
    if (word == "ON") ActiveFormatInfo.DoAutoSetUnits = true;
    if (word == "OFF") {
      ActiveFormatInfo.DoAutoSetUnits = false;
      ClearAutoSetUnits();
    }
  } else if (is("STOPCRIT")) {
    StopCriteriaDirective(upper);
  } else if (is("UNITS")) {
    UnitSystemDirective(upper, handled);
  } else if (is("PRIVATE")) {
    // The innermost unit is marked: the function being defined, otherwise the module or
    // subprogram. In the main program the directive has no effect.
    if (FunctionRec* f = DefinedFunction())
      f->isPrivate = true;
    else if (CurrentBlock && CurrentBlock != MainBlock)
      CurrentBlock->isPrivate = true;
  } else if (is("MAXCALLS")) {
    MaxCallsDirective(upper);
  } else if (is("TRACE")) {
    TraceDirective(text);
  } else if (is("KEYBOARD")) {
    KeyboardDirective(upper);
  } else if (is("TABWIDTH") || is("TABSTOPS")) {
    // A library's own tab stops are ignored while it is loaded, so they do not replace those of
    // the open model.
    if (!LibraryLoading) TabStopsDirective(upper);
  } else if (is("SAVE") && upper.find(' ') != std::string::npos &&
             (upper.compare(4, 4, "LOOK") == 0 || upper.compare(4, 5, "TABLE") == 0)) {
    // Text without a blank after the keyword does not get here; it matches no later keyword either
    // and ends as not handled.
    const bool lookup = upper.compare(4, 4, "LOOK") == 0;
    if (CurrentFunctionNo > 0) {
      SetError(650, {lookup ? "$SAVELOOKUP" : "$SAVETABLE"});
    } else {
      // As typed: the file part names a file on a case-sensitive file system.
      SaveLookupList.push_back(TrimText(AfterFirstBlank(text)));
      // The three lists run in parallel, one entry per directive, and must be extended together.
      // The number tells the kinds apart: 1 for $SaveLookup, 2 for $SaveTable.
      SaveLookupObjects.push_back(lookup ? 1 : 2);
      SaveLookupLines.push_back(CurrentLineNo);
    }
  } else if (is("INTEGRALAUTOSTEP")) {
    IntegralAutoStepDirective(upper);
  } else if (is("INTEGRAL")) {
    // Without a blank there is no table text; the statement still counts as handled but leaves the
    // block's table as it is.
    if (upper.find(' ') != std::string::npos) IntegralTableDirective(AfterFirstBlank(upper));
  } else if (is("COPYTOLOOKUP")) {
    // The line number goes into a second list at the same index, so both must be extended
    // together; $EXPORT below works in the same way.
    CopyToLookupList.push_back(ListItemPrefix() + '\x01' +
                               TrimLeftText(upper.substr(std::string_view("COPYTOLOOKUP").size())));
    CopyToLookupLines.push_back(CurrentLineNo);
  } else if (is("EXPORT")) {
    // As typed, for the file name; the runner upper-cases the rest.
    ExportList.push_back(ListItemPrefix() + '\x01' +
                         TrimLeftText(text.substr(std::string_view("EXPORT").size())));
    ExportLines.push_back(CurrentLineNo);
  } else if (is("IMPORT")) {
    // Importing is allowed in the main program and in subprograms, and refused in functions,
    // procedures and modules.
    if (CurrentFunctionNo > 0 ||
        (CurrentBlock && CurrentBlock != MainBlock && !CurrentBlock->isSubProgram))
      SetError(656, {"$IMPORT"});
    else
      DoImportDirective(TrimLeftText(text.substr(std::string_view("IMPORT").size())), false);
  } else if (is("CONSTANT")) {
    // The blanks around "=" are removed first, so "g = 9.8" and "g=9.8" reach the handler alike.
    ConstantDirective(JoinAssignments(TrimLeftText(text.substr(std::string_view("CONSTANT").size()))));
  } else if (is("SHOWWINDOW")) {
    // Drops SHOW, or HIDE in the next branch; both are four letters long. The remaining WINDOW is
    // removed by WindowWords.
    ShowWindowDirective(upper.substr(4));
  } else if (is("HIDEWINDOW")) {
    HideWindowDirective(upper.substr(4));
  } else if (is("OPENLOOK")) {
    OpenLookupDirective(text, handled);
  } else if (is("ARRAY")) {
    ArraysDirective(upper);
  } else if (is("COMPLEX")) {
    ComplexDirective(upper);
  } else if (is("REAL")) {
    // Outside a main program in complex mode, $REAL counts as not handled. A $COMPLEX ON therefore
    // has to come before it.
    if (CurrentBlock && CurrentBlock == MainBlock && MainBlock->doComplex)
      RealDirective(text);
    else
      handled = false;
  } else if (is("SUMROW")) {
    SwitchDirective(upper, ActiveFormatInfo.ShowSum);
  } else if (is("DOLAST")) {
    DoLastPresent = true;
    InDoLastSection = true;
    DoLastStatements.emplace();
  } else if (is("ENDDOLAST")) {
    // Closes the section before looking for its start, so the flag is off even when error 702
    // follows.
    InDoLastSection = false;
    if (!DoLastPresent) {
      SetError(702);
      ErrorHelpContext = 464;
    }
  } else if (is("REQUIREDOUT")) {
    RequiredOutDirective(upper);
  } else if (is("IF ")) {
    // The blank belongs to the keyword: it keeps IFNOT out of this branch.
    OpenConditional(upper, false);
  } else if (is("IFNOT ")) {
    OpenConditional(upper, true);
  } else if (is("ELSE")) {
    ElseDirective();
  } else if (TrimLeftText(upper).starts_with("END")) {
    // Blanks between "$" and END are allowed here, unlike with the other keywords. Any word that
    // begins with END closes a conditional, as ENDDOLAST was already taken above.
    EndIfDirective();
  } else {
    handled = false;
  }
}
