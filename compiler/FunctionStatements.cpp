/*
 * Compiles or rewrites the statement forms that are no plain equation: CALL, REPEAT and UNTIL,
 * numeric labels, PRINT and IF. REPEAT, UNTIL and PRINT are turned in place into simpler text, so
 * an UNTIL line has to be rewritten before CompileIfStatement sees it. An IF condition is wrapped,
 * rewritten into nested test calls and compiled as an equation record that owns a TestInfoRec with
 * the THEN and ELSE targets. The record after an IF does not exist yet at that point, so
 * PendingTest and PendingTestHasElse carry the open test to the next statement, where
 * LinkPendingTest closes it. Statements must therefore be compiled in source order.
 */
#include "compiler/FunctionStatements.h"

#include <string>

#include "compiler/BlockVariables.h"
#include "compiler/CompilerState.h"
#include "compiler/EquationRecords.h"
#include "compiler/LineCompiler.h"
#include "compiler/Names.h"
#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/PostfixCode.h"
#include "core/Separators.h"
#include "core/TextUtils.h"

// The IF whose continuation is still open, null when there is none. Once its condition is
// compiled, the test belongs to the extras of the condition's record, and this is a plain
// reference to it.
TestInfoRecHndl PendingTest = nullptr;
// Describes PendingTest: with an ELSE, the next statement must not overwrite ElseEqnHndl.
Boolean PendingTestHasElse = false;
// Record of the condition compiled last, not owned here.
EquationRecHndl LastTestEquation = nullptr;

namespace {
// Clears the reference when its record is freed, so that it cannot dangle.
void ForgetTestEquation(const EquationRec* eqn) {
  if (LastTestEquation == eqn) LastTestEquation = nullptr;
}
// The comma expression registers the hook during static initialization; the variable exists just
// to carry that call.
[[maybe_unused]] const bool TestEquationRegistered = (RegisterFreedEquationHook(ForgetTestEquation), true);
}  // namespace

namespace {

// Generated loop labels are this base plus the loop's number, so loop 1 gets 32001.
constexpr Integer RepeatLabelBase = 32000;
constexpr char TestByte = static_cast<char>(CodeRelation);  // 0xC7
// Stands in for an "=" that belongs to a property argument while relations are searched, and is
// turned back at the end of RewriteCondition.
constexpr char HiddenEquals = '\x02';

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Position (1-based) of the first occurrence of what in text, 0 when none.
Integer Find(const std::string& text, const std::string& what, Integer from = 1) {
  if (from < 1) from = 1;
  std::size_t p = text.find(what, static_cast<std::size_t>(from - 1));
  return p == std::string::npos ? 0 : static_cast<Integer>(p) + 1;
}

// The statement's keyword followed by one of the characters of after (or the
// end of the text when endAllowed).
bool StartsWithKeyword(const std::string& upper, const std::string& keyword, const std::string& after,
                       bool endAllowed) {
  if (upper.compare(0, keyword.size(), keyword) != 0) return false;
  if (upper.size() == keyword.size()) return endAllowed;
  return after.find(upper[keyword.size()]) != std::string::npos;
}

}  // namespace

// ---- the statement steps ------------------------------------------------------------

void CompileStatement(std::string& text) {
  // The text is taken to start with "CALL" and one separating character; five characters are
  // dropped without a check.
  const std::string keyword = text.substr(0, 4);
  text = text.size() > 5 ? text.substr(5) : std::string();
  PrepareEquationText(text);
  if (ErrorNo != 0) return;
  const std::size_t open = text.find('(');
  if (open == std::string::npos || open == 0) {
    SetError(15, {text.substr(0, 30)});
    ErrorHelpContext = 148;
    return;
  }
  const std::string name = AsciiUpperText(text.substr(0, open));
  // The callee is offered to one resolver after another until one accepts or sets an error. Inside
  // a function or a block with a nonzero Tag the second choice is a subprogram, otherwise a
  // module; external procedures come last.
  Boolean accepted = CompileProcedureCall(text, name);
  if (!accepted && ErrorNo == 0) {
    if ((CurrentBlock != nullptr && CurrentBlock->Tag != 0) || CurrentFunctionNo > 0)
      accepted = CompileSubprogramCall(text, name);
    else
      accepted = CompileModuleCall(text, name);
  }
  if (!accepted && ErrorNo == 0) accepted = CompileExternalProcedureCall(text, name);
  // The keyword's case is also normalized when a resolver recognised the call but failed on it.
  if (accepted || ErrorNo != 0) {
    NormalizeNameCase(keyword, "CALL", LineTextPos, NameKindKeyword);
    return;
  }
  SetError(15, {name});
  ErrorHelpContext = 148;
}

void CompileRepeatUntil(std::string& text) {
  const std::string upper = AsciiUpperText(text);
  // REPEAT must stand alone (a comment may follow), UNTIL before its
  // condition: "REPEATS := 3" and "UNTILX := 1" are statements.
  if (StartsWithKeyword(upper, "REPEAT", " \t{\"/", true)) {
    // The count goes up for each loop and is not lowered by UNTIL, so two loops in a row get
    // different labels, while the stack pairs an UNTIL with the innermost open REPEAT.
    RepeatCount += 1;
    RepeatStack.push_back(RepeatCount);
    text = std::to_string(RepeatLabelBase + RepeatCount) + ":";
    GeneratedLabelFlag = true;
    return;
  }
  if (StartsWithKeyword(upper, "UNTIL", " \t(", false)) {
    if (RepeatStack.empty()) {
      SetError(80);
      ErrorHelpContext = 177;
      return;
    }
    const Integer n = RepeatStack.back();
    RepeatStack.pop_back();
    // The loop goes back while the condition is false: for loop 1, "UNTIL (x>3)" becomes "IFNOT
    // (x>3) THEN GOTO 32001".
    text = "IFNOT " + TrimLeftText(std::string_view(text).substr(5)) + " THEN GOTO " + std::to_string(RepeatLabelBase + n);
  }
}

// Compiles a leading numeric label on its own and leaves the statement behind it in text: "10:
// x:=1" leaves "x:=1". Before the colon just digits and blanks may stand, with at least one digit,
// so the ":=" of an assignment is not mistaken for a label.
void SplitLabelPrefix(std::string& text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0) return;
  bool digit = false;
  for (std::size_t i = 0; i < colon; ++i) {
    if (text[i] >= '0' && text[i] <= '9')
      digit = true;
    else if (!IsBlank(text[i]))
      return;
  }
  if (!digit) return;
  std::string label = text.substr(0, colon + 1);
  std::string rest = TrimLeftText(std::string_view(text).substr(colon + 1));
  // Going through CompileIfStatement lets the label's record close a pending IF, which then
  // continues at the label.
  CompileIfStatement(label);
  text = ErrorNo == 0 ? rest : std::string();
}

// Turns PRINT into an assignment from a call whose first argument is the append flag: with "," as
// separator, "PRINT/A 'f.txt', x" becomes "print@=print(1,'f.txt', x)".
void CompilePrintStatement(std::string& text) {
  std::string upper = AsciiUpperText(text);
  if (!StartsWithKeyword(upper, "PRINT", " \t/", false)) return;
  Integer append = 0;
  const std::size_t flag = upper.find("/A");
  if (flag != std::string::npos) {
    append = 1;
    text.erase(flag, 2);
  }
  const std::string rest = TrimLeftText(std::string_view(text).substr(std::min<std::size_t>(5, text.size())));
  // The file name ends at the first blank or separator outside quotes, so a quoted name may
  // contain blanks. If no such end is found, the error is 162 for an open quote and 9 otherwise.
  std::size_t cut = std::string::npos;
  bool quoted = false;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '\'') quoted = !quoted;
    if (!quoted && (IsBlank(rest[i]) || rest[i] == ListSeparator)) {
      cut = i;
      break;
    }
  }
  if (rest.empty() || cut == std::string::npos) {
    SetError(quoted ? 162 : 9);
    return;
  }
  const std::string file = rest.substr(0, cut);
  std::string items = TrimLeftText(std::string_view(rest).substr(cut));
  if (!items.empty() && items[0] == ListSeparator) items.erase(0, 1);
  text = "print@=print(" + std::to_string(append) + ListSeparator + file + ListSeparator + items + ")";
}

void CompileIfStatement(std::string& text) {
  const std::string upper = AsciiUpperText(text);
  Boolean negate = false;
  Integer conditionStart = 0;
  if (StartsWithKeyword(upper, "IFNOT", " (", false)) {
    negate = true;
    conditionStart = 6;
  } else if (StartsWithKeyword(upper, "IF", " (", false)) {
    conditionStart = 3;
  }
  if (conditionStart == 0) {
    // Remembered to tell whether CompileEquation made a new record before it failed.
    const EquationRecHndl before = CurrentEqnHndl;
    CompileEquation(text, LineTextPos, LineSpare, false, LineNumber);
    // A statement that failed after making its record is still the pending
    // test's next one: a pass that goes on past the failure (a function
    // called before its definition) would otherwise leave that record in no
    // chain, and nothing would ever free it.
    if (ErrorNo != 0 && PendingTest != nullptr && CurrentEqnHndl != nullptr && CurrentEqnHndl != before) {
      // LinkPendingTest does nothing while ErrorNo is set, so the error is put aside for the link
      // and restored afterwards.
      const Integer error = ErrorNo;
      ErrorNo = 0;
      LinkPendingTest(PendingTest);
      ErrorNo = error;
      return;
    }
    LinkPendingTest(PendingTest);
    return;
  }

  // Position is 1-based. The character before THEN must be a blank or ")", so "IF (a>b)THEN x:=1"
  // is accepted, but a name that ends in "then" is not taken as the keyword when it comes first;
  // that gives error 91.
  const Integer t = Find(upper, "THEN ");
  if (t == 0 || t < 2 || (!IsBlank(upper[t - 2]) && upper[t - 2] != ')')) {
    SetError(91);
    return;
  }
  // For "IF a>b THEN x:=1", t is 8 and conditionStart 3, which gives the condition " a>b " and
  // "x:=1" after it.
  std::string condition = text.substr(conditionStart - 1, t - conditionStart);
  std::string after = text.substr(t + 4);

  TestInfoRecHndl kept = PendingTest;
  // Until it is stored in the record's extras this function owns the test and must delete it on
  // each failing exit, clearing PendingTest as well.
  TestInfoRecHndl test = new TestInfoRec;
  PendingTest = test;
  WrapCondition(condition);
  RewriteCondition(condition, negate);
  if (ErrorNo != 0) {
    PendingTest = nullptr;
    delete test;
    return;
  }
  EquationRecHndl before = CurrentEqnHndl;
  CompileEquation(condition, LineTextPos, LineSpare, true, LineNumber);
  // A condition that compiled without making a new record leaves nothing to hang the test on.
  if (ErrorNo == 0 && (CurrentEqnHndl == nullptr || CurrentEqnHndl == before)) SetError(314);
  if (ErrorNo != 0) {
    PendingTest = nullptr;
    delete test;
    return;
  }
  LastTestEquation = CurrentEqnHndl;
  // The previous IF now continues with this test.
  {
    // LinkPendingTest clears the pointer it is given; the local copy protects PendingTest, which
    // already names the new test. PendingTestHasElse still describes the earlier IF here, so the
    // link has to come before it is set for the new one.
    TestInfoRecHndl previous = kept;
    const Boolean hadElse = PendingTestHasElse;
    LinkPendingTest(previous);
    PendingTestHasElse = hadElse;
  }
  EquationRecHndl testEqn = CurrentEqnHndl;
  EquationExtrasRec& extras = testEqn->EditExtras();
  // From here the condition's record owns the test, and a later error no longer deletes it.
  delete extras.TestHndl;
  extras.TestHndl = test;

  const std::string afterUpper = AsciiUpperText(after);
  const std::size_t elsePos = afterUpper.find(" ELSE ");
  PendingTestHasElse = elsePos != std::string::npos;
  std::string thenText = PendingTestHasElse ? after.substr(0, elsePos) : after;
  std::string elseText = PendingTestHasElse ? after.substr(elsePos + 6) : std::string();

  CompileEquation(thenText, LineTextPos, LineSpare, false, LineNumber);
  // Null when the THEN part made no record of its own; the test then gets no THEN target.
  EquationRecHndl thenEqn = CurrentEqnHndl != testEqn ? CurrentEqnHndl : nullptr;
  if (ErrorNo == 0) test->ThenEqnHndl = thenEqn;
  if (PendingTestHasElse && ErrorNo == 0) {
    EquationRecHndl held = CurrentEqnHndl;
    CompileEquation(elseText, LineTextPos, LineSpare, false, LineNumber);
    if (ErrorNo == 0 && CurrentEqnHndl != held) test->ElseEqnHndl = CurrentEqnHndl;
  }
  if (ErrorNo != 0) return;
  NormalizeNameCase(text.substr(0, negate ? 5 : 2), negate ? "IFNOT" : "IF", LineTextPos, NameKindKeyword);
  NormalizeNameCase(text.substr(t - 1, 4), "THEN", LineTextPos + t - 1, NameKindKeyword);
  if (PendingTestHasElse)
    NormalizeNameCase(after.substr(elsePos + 1, 4), "ELSE", LineTextPos + t + 4 + static_cast<Integer>(elsePos),
                      NameKindKeyword);
  // The THEN statement goes on after the ELSE statement: LinkPendingTest
  // sets it when the next statement is compiled.
  if (thenEqn != nullptr) thenEqn->NextEqn = nullptr;
  text.clear();
}

// ---- links and conditions -----------------------------------------------------------

void LinkPendingTest(TestInfoRecHndl& pendingTest) {
  if (pendingTest == nullptr || ErrorNo != 0) return;
  if (!PendingTestHasElse) pendingTest->ElseEqnHndl = CurrentEqnHndl;
  if (pendingTest->ThenEqnHndl != nullptr && pendingTest->ThenEqnHndl != CurrentEqnHndl)
    pendingTest->ThenEqnHndl->NextEqn = CurrentEqnHndl;
  pendingTest = nullptr;
  PendingTestHasElse = false;
}

// The outer parentheses give InsertRelationTest an enclosing group to find. A condition without a
// relation is compared with 1: "flag" becomes "(flag=1)".
void WrapCondition(std::string& text) {
  text = "(" + text + ")";
  if (text.find_first_of("=<>") == std::string::npos) text.insert(text.size() - 1, "=1");
}

// Tells an "=" that names a property argument from a comparison: blanks aside, it must follow a
// separator and a single listed letter. In "(enthalpy(R,T=20)>5)" the "=" at position 14 follows
// ",T" and is no relation.
Boolean IsPropertyArgumentEquals(const std::string& text, Integer position) {
  if (position < 8) return false;
  std::string before;
  for (Integer i = 1; i < position; ++i)
    if (!IsBlank(text[i - 1])) before += text[i - 1];
  if (before.size() < 2) return false;
  const char letter = AsciiUpperChar(before.back());
  return before[before.size() - 2] == ListSeparator &&
         std::string("BDHPRSTUVWX").find(letter) != std::string::npos;
}

// Adds the ")" for the extra "(" that InsertRelationTest puts before a logical test. It goes right
// after the first balanced group behind position, which is the right operand, or at the end of the
// text when no such group closes.
void CloseLogicalGroup(std::string& text, Integer position) {
  Integer depth = 0;
  bool opened = false;
  for (Integer i = position; i <= static_cast<Integer>(text.size()); ++i) {
    const char c = text[i - 1];
    if (c == '(') {
      ++depth;
      opened = true;
    } else if (c == ')') {
      --depth;
      if (opened && depth == 0) {
        text.insert(static_cast<std::size_t>(i), ")");
        return;
      }
    }
  }
  text += ")";
}

// Turns the group around the operator at position into a test call. With T for TestByte, k for the
// code and "," as separator, "(a=b)" becomes "T(k,a,b)". AND and OR get one more pair of
// parentheses, "(T(k,left,right))", so that a further AND or OR still finds a group around it.
void InsertRelationTest(std::string& text, Integer position, const std::string& codeText) {
  const Integer n = static_cast<Integer>(text.size());
  // A second "<" or ">" before the group closes, as in "(a<b<c)", is error 100. TestByte is shown
  // as "?" in the quoted condition.
  for (Integer i = position + 1; i <= n && text[i - 1] != ')'; ++i) {
    const char c = text[i - 1];
    if (c == '<' || c == '>') {
      std::string condition = text;
      for (char& ch : condition)
        if (ch == TestByte) ch = '?';
      SetError(100, {std::string(1, c), condition.substr(0, 120)});
      ErrorText = GetMessageText(314) + "  " + GetMessageText(376);
      return;
    }
  }
  text[position - 1] = ListSeparator;
  // The conversion stops at the separator that ends codeText.
  const Integer code = std::stoi(codeText);
  const bool logical = code == RelAnd || code == RelOr;
  // This inserts to the right of position, so the backward search below still works with valid
  // positions.
  if (logical) CloseLogicalGroup(text, position);

  Integer depth = 0;
  Integer open = 0;
  // Walks back over balanced groups to the "(" that encloses the operator. Unbalanced input such
  // as "a)>(b", wrapped to "(a)>(b)", has none and gives error 89.
  for (Integer i = position - 1; i >= 1; --i) {
    const char c = text[i - 1];
    if (c == ')') {
      ++depth;
    } else if (c == '(') {
      if (depth == 0) {
        open = i;
        break;
      }
      --depth;
    }
  }
  if (open == 0) {
    SetError(89);
    ErrorHelpContext = 176;
    return;
  }
  // A group that is already a test: the new one goes in front of it.
  if (open >= 3 && text[open - 2] == TestByte && text[open - 3] == '(') open -= 2;
  // The code goes in before the prefix because the prefix lies further left and would shift this
  // position.
  text.insert(static_cast<std::size_t>(open), codeText);
  text.insert(static_cast<std::size_t>(open - 1), logical ? std::string("(") + TestByte : std::string(1, TestByte));
}

// Replaces one operator per round until none is left. Relations go before AND and OR: otherwise
// the "<" in the right operand of "(a<b) AND (c<d)" would raise error 100. With T for TestByte and
// "," as separator, "((a=1) AND (b=2))" ends as "(T(m,T(k,a,1) ,T(k,b,2)))=0", where m is RelAnd
// and k is RelEqual.
void RewriteCondition(std::string& text, Boolean negate) {
  ReplaceAllAnsi("=<", "<=", text);
  ReplaceAllAnsi("=>", ">=", text);
  struct Relation {
    const char* Text;
    Integer Code, Negated;
  };
  // Two-character relations stand first, since "<" would otherwise match the start of "<=".
  static const Relation relations[] = {{"<=", RelLessEqual, RelGreater},  {">=", RelGreaterEqual, RelLess},
                                       {"<>", RelNotEqual, RelEqual},     {"<", RelLess, RelGreaterEqual},
                                       {">", RelGreater, RelLessEqual},   {"=", RelEqual, RelNotEqual}};
  Integer rounds = 0;
  while (ErrorNo == 0 && ++rounds < 10000) {
    bool found = false;
    for (const Relation& r : relations) {
      Integer p = Find(text, r.Text);
      // Property arguments are hidden one by one until a real comparison turns up, so later rounds
      // do not meet them again.
      while (p > 0 && r.Text[0] == '=' && IsPropertyArgumentEquals(text, p)) {
        text[p - 1] = HiddenEquals;
        p = Find(text, r.Text, p + 1);
      }
      if (p == 0) continue;
      // Blanks the second character of the relation; the first one becomes the separator.
      if (r.Text[1] != '\0') text[p] = ' ';
      InsertRelationTest(text, p, std::to_string(negate ? r.Negated : r.Code) + ListSeparator);
      found = true;
      break;
    }
    if (found) continue;
    const std::string upper = AsciiUpperText(text);
    Integer p = Find(upper, " AND ");
    // IFNOT negates by De Morgan's rule: each relation gets its opposite and AND and OR change
    // places, so "IFNOT (a<b) AND (c=d)" tests a>=b or c<>d.
    Integer code = negate ? RelOr : RelAnd;
    Integer length = 3;
    if (p == 0) {
      p = Find(upper, " OR ");
      code = negate ? RelAnd : RelOr;
      length = 2;
    }
    if (p == 0) break;
    // Removing the word leaves its two blanks, and the second one, at p + 1, becomes the
    // separator: "x AND y" turns into "x ,y".
    text.erase(static_cast<std::size_t>(p), static_cast<std::size_t>(length));
    InsertRelationTest(text, p + 1, std::to_string(code) + ListSeparator);
  }
  if (ErrorNo != 0) return;
  for (char& c : text)
    if (c == HiddenEquals) c = '=';
  // Gives the finished test the form of an equation, which CompileEquation is then handed.
  text += "=0";
}
