#include "compiler/ExpressionTranslator.h"

#include <cstdint>
#include <vector>

#include "compiler/BlockVariables.h"
#include "compiler/CompileEnvironment.h"
#include "compiler/EquationRecords.h"
#include "compiler/EquationText.h"
#include "compiler/LineCompiler.h"
#include "compiler/Names.h"
#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/PostfixCode.h"
#include "core/Separators.h"
#include "core/StringPool.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"

namespace {

constexpr unsigned char OpenParenChar = '(';
constexpr unsigned char SumProdEndByte = 0xC5;

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Position (1-based) of c in OperatorString, 0 when absent.
inline Integer OperatorPosition(unsigned char c) { return OperatorCodeOfChar(static_cast<char>(c)); }

// The translator's code of a character: bytes from 194 on are their own code.
[[gnu::always_inline]] inline Integer CharCode(unsigned char c) { return c >= 194 ? c : OperatorPosition(c); }

bool IsDelimiter(char c) { return InDelimiterSet(c); }

// Where a name at position pos of the working text stands in the Equations
// text: the working text starts with "(" and was shortened by call rewriting.
Integer EditorPosition(Integer pos) { return EquationTextPos + pos - 2 + TextShift; }

bool ComplexMode() {
  return CurrentBlock != nullptr && (CurrentBlock->doComplex || CurrentBlock->holdDoComplex);
}

// A function byte read where an operand may start must open its argument
// list; a stray byte of the text (a character of the upper code page) is no
// call the compiler wrote.
bool FunctionByteInPlace(const std::string& text, Integer pos, Integer code) {
  if (code == CodeSumProdEnd) {
    if (pos < 2) return false;
    unsigned char before = static_cast<unsigned char>(text[pos - 2]);
    return before == static_cast<unsigned char>(ListSeparator) || before == SumProdEndByte;
  }
  return pos < static_cast<Integer>(text.size()) &&
         static_cast<unsigned char>(text[pos]) == OpenParenChar;
}

// The operators waiting while an expression is translated lie in place
// while they are few, as in nearly every equation; beyond, in heap, which
// this gives twice the room, the operators so far kept.
struct OperatorRoom {
  unsigned char* data;
  std::size_t capacity;
};
[[gnu::noinline]] OperatorRoom GrowOperatorRoom(std::vector<unsigned char>& heap, const unsigned char* data,
                                                std::size_t size, std::size_t capacity) {
  if (heap.empty()) heap.assign(data, data + size);
  heap.resize(capacity * 2);
  return {heap.data(), capacity * 2};
}

void EmitSystemString(const std::string& s) {
  EmitStringConstant(InternString(s));
  if (CurrentEqnHndl != nullptr) PrefixEquationTilde(CurrentEqnHndl);
}

// A folder text with its trailing separator: "\" when the folder is written
// with backslashes, "/" otherwise.
std::string WithTrailingSeparator(std::string folder) {
  if (folder.empty()) return folder;
  char last = folder.back();
  if (last == '/' || last == '\\') return folder;
  bool backslashes = folder.find('\\') != std::string::npos && folder.find('/') == std::string::npos;
  folder += backslashes ? '\\' : '/';
  return folder;
}

std::string FolderPart(const std::string& fileName) {
  size_t p = fileName.find_last_of("/\\");
  return p == std::string::npos ? std::string() : fileName.substr(0, p + 1);
}

}  // namespace

Integer TranslateToPostfix(std::string& text) {
  std::string t;
  t.swap(text);
  ErrorNo = 0;
  Integer pos = 0;
  // Operators wait here as their codes (each fits a byte); the 0 at the
  // bottom is never popped. The stack's state stays in locals that no call
  // can reach, so the operand readers' calls leave it in registers.
  unsigned char local[64];
  std::vector<unsigned char> heap;
  unsigned char* ops = local;
  std::size_t size = 0;
  std::size_t capacity = sizeof local;
  const auto push = [&](unsigned char op) {
    if (size == capacity) {
      const OperatorRoom room = GrowOperatorRoom(heap, ops, size, capacity);
      ops = room.data;
      capacity = room.capacity;
    }
    ops[size++] = op;
  };
  const auto topCode = [&]() -> Integer { return ops[size - 1]; };
  // A "(" waits above the bottom.
  const auto openWaits = [&] {
    for (std::size_t i = 1; i < size; ++i)
      if (ops[i] == OpOpen) return true;
    return false;
  };
  push(0);

  while (topCode() != OpEnd && ErrorNo == 0 &&
         pos < static_cast<Integer>(t.size())) {
    ++pos;
    unsigned char c = static_cast<unsigned char>(t[pos - 1]);
    Integer code = CharCode(c);

    if (code == 0) {
      if ((c >= '0' && c <= '9') || c == static_cast<unsigned char>(DecimalSeparator)) {
        Integer endCode = 0;
        ReadNumberOperand(t, pos, endCode);
      } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '@') {
        ReadNameOperand(t, pos);
      } else if (c == '\'') {
        ReadStringOperand(t, pos);
      } else {
        SetError(16, {std::string(1, static_cast<char>(c))});
      }
    } else if (code == OpEnd || (code >= OpSeparator && code <= OpPower) ||
               (code >= CodeErrorWarning && code != CodeUserFunction)) {
      Integer p = pos > 1 ? OperatorPosition(static_cast<unsigned char>(t[pos - 2])) : 0;
      if (p >= OpAdd && (code <= OpPower || p == OpColon)) {
        SetError(3);
        break;
      }
      if (code >= CodeErrorWarning && !FunctionByteInPlace(t, pos, code)) {
        SetError(16, {std::string(1, static_cast<char>(c))});
        break;
      }
      if (code == OpEnd && openWaits()) {  // the end inside parentheses
        SetError(1);
        break;
      }
      for (Integer top = topCode(); code <= top || top > OpColon; top = topCode()) {
        EmitCode(top);
        --size;
      }
      push(static_cast<unsigned char>(code));
    } else if (code == OpOpen) {
      push(OpOpen);
    } else if (code == OpClose) {
      if (!openWaits()) {  // a ")" without its "(": the code would lose operators
        SetError(1);
        break;
      }
      while (size > 2 && topCode() != OpOpen) {
        EmitCode(topCode());
        --size;
      }
      if (size > 1) --size;
    } else if (code == OpColon) {
      SetError(85);
    } else if (code == CodeNextChunk) {
      if (FirstSavedChunk == nullptr) {
        SetError(16, {std::string(1, static_cast<char>(c))});
        break;
      }
      TextChunkRec* chunk = FirstSavedChunk;
      FirstSavedChunk = chunk->next;
      t = chunk->Text;
      delete chunk;
      pos = 0;
    } else if (code >= CodeSumMark && code <= CodeSumProdEnd) {
      if (!FunctionByteInPlace(t, pos, code)) {
        SetError(16, {std::string(1, static_cast<char>(c))});
        break;
      }
      EmitCode(code);
    } else if (code == CodeUserFunction) {
      ClaimFunctionRef();
    }
  }

  // Text that ran out while operators still wait would leave a code without
  // them: the end mark is missing.
  if (ErrorNo == 0 && topCode() != OpEnd && size > 1)
    SetError(3);
  KeepSpareLineBuffer(t);
  return ErrorNo;
}

namespace {

// After a subscript's closing "]" at p: only a part suffix of complex
// notation may follow, which p passes. False after an error.
[[gnu::noinline]] bool PassPartSuffix(const std::string& text, Integer& p, Integer n) {
  std::string suffix = AsciiUpperText(text.substr(p - 1, 2));
  if (ComplexMode() && (suffix == "_R" || suffix == "_I")) {
    p += 2;
    if (p <= n && !IsDelimiter(text[p - 1])) {
      SetError(14);
      return false;
    }
    return true;
  }
  SetError(14);
  return false;
}

// The subscript opening at p through the subscript reader, p left past its
// "]" (and a part suffix); false when the operand ends there (an error, or
// the reader's stop).
[[gnu::noinline]] bool ReadSubscriptGenerally(std::string& text, Integer& p, Integer& n) {
  Boolean subscriptHasName = false;
  ParseSubscripts(text, p, subscriptHasName);
  n = static_cast<Integer>(text.size());
  if (ErrorNo == 900 || ErrorNo == -900) return false;
  if (subscriptHasName && !DetachedExpression &&
      (ErrorNo == 481 || (ErrorNo == 14 && CurrentFunctionNo > 0))) {
    ClearErrorState();
    UnresolvedSubscript = true;
    if (CurrentFunctionNo > 0 && p <= n && text[p - 1] == ListSeparator) {
      Integer depth = 1;
      while (p < n && depth > 0) {
        ++p;
        if (text[p - 1] == '[') ++depth;
        if (text[p - 1] == ']') --depth;
      }
      if (depth > 0) SetError(14);
    }
  }
  if (subscriptHasName && CurrentEqnHndl != nullptr) PrefixEquationTilde(CurrentEqnHndl);
  if (ErrorNo != 0) return false;
  // p is on the closing "]".
  ++p;
  return p > n || IsDelimiter(text[p - 1]) || PassPartSuffix(text, p, n);
}

// Every name that is no plain variable: calls, constants, system names,
// names in functions.
[[gnu::noinline]] void ReadNameOperandGenerally(std::string& text, Integer& position, Integer start, Integer p,
                                                std::string_view written, const VariableString& key, char next,
                                                char last);

}  // namespace

void ReadNameOperand(std::string& text, Integer& position) {
  const Integer start = position;
  Integer p = start;
  Integer n = static_cast<Integer>(text.size());

  while (p <= n) {
    char c = text[p - 1];
    if (c == '[') {
      // A literal integer, "[12]", is taken here as ParseSubscripts takes it.
      const std::size_t first = static_cast<std::size_t>(p);  // the first digit
      // The text's closing '\0' ends a run of digits as well as its length.
      const char* const s = text.c_str();
      std::size_t k = first;
      while (k - first < 9 && static_cast<unsigned char>(s[k] - '0') < 10) ++k;
      if (ErrorNo == 0 && k > first && k < text.size() && s[k] == ']') {
        p = static_cast<Integer>(k) + 2;  // past the "]"
        if (p <= n && !IsDelimiter(text[p - 1]) && !PassPartSuffix(text, p, n)) return;
      } else if (!ReadSubscriptGenerally(text, p, n)) {
        return;
      }
      break;
    }
    if (IsDelimiter(c)) break;
    ++p;
  }

  const std::string_view written(text.data() + (start - 1), static_cast<std::size_t>(p - start));
  const VariableString key = UpperCaseName(written);
  const char next = p <= n ? text[p - 1] : '\0';
  const char last = key.empty() ? '\0' : key.view().back();
  // Nearly every operand is a plain variable of the main program or a
  // subprogram: no call, no constant, no system name. It is read without
  // the resolvers' context.
  if (next != '(' && key.view() != "PI" && CurrentFunctionNo <= 0 && ErrorNo == 0 && last != '#' &&
      last != '$') {
    const Integer length = static_cast<Integer>(written.size());
    NamePos = start;
    if ((CurrentBlock == nullptr || !CurrentBlock->doComplex) && length <= 30 && !CallRangeFlag && !RefRangeFlag) {
      // ReadMainVariableOperand for a plain name, in place.
      EmitVariableOperand(written, EditorPosition(start), &key);
      NamePos = start + length - 1;
    } else {
      ReadMainVariableOperand(written, &key);
    }
    position = NamePos;
    return;
  }
  ReadNameOperandGenerally(text, position, start, p, written, key, next, last);
}

namespace {

void ReadNameOperandGenerally(std::string& text, Integer& position, Integer start, Integer p,
                              std::string_view written, const VariableString& key, char next, char last) {
  TNameContext ctx;
  ctx.Text = &text;
  // Appended to the empty strings: cheaper than a general assignment.
  ctx.Name.append(written);
  ctx.UCName.append(key.data(), key.size());
  ctx.NameLen = p - start;
  ctx.NextChar = next;
  if (ctx.NextChar != '\0') {
    size_t d = DelimiterChars.find(ctx.NextChar);
    ctx.DelimiterIndex = d == std::string::npos ? 0 : static_cast<Integer>(d) + 1;
  }
  const Integer lastChar = start + ctx.NameLen - 1;

  NamePos = start;
  Boolean taken = false;
  // A call is a name before "(" (or PI); inside a function the user function
  // compiler also marks the function's own name assigned.
  if (ctx.NextChar == '(' || ctx.UCName == "PI" || (CurrentFunctionNo >= 1 && CompiledFunction() != nullptr)) {
    taken = CompileBuiltInCall(NamePos, ctx);
    if (!taken && ErrorNo == 0) taken = CompileExternalFunctionCall(NamePos, ctx);
    if (!taken && ErrorNo == 0) taken = CompilePropertyCall(NamePos, ctx);
    if (!taken && ErrorNo == 0) taken = CompileBlockCall(NamePos, ctx);
    if (!taken && ErrorNo == 0) taken = CompileUserFunctionCall(NamePos, ctx);
  }
  if (taken || ErrorNo != 0) {
    position = NamePos;
    return;
  }
  // Named constants and system names end in "#" or "$".
  if ((last == '#' || last == '$') &&
      (ReadNamedConstant(ctx) || ErrorNo != 0 || ReadSystemName(ctx) || ErrorNo != 0)) {
    position = lastChar;
    return;
  }

  if (ctx.NextChar == '(') {
    if (CompilePassNo == 1) {
      SetError(15, {ctx.Name});
      if (CurrentEqnHndl != nullptr) PrefixEquationTilde(CurrentEqnHndl);
    } else {
      SetError(378, {"Function " + ctx.Name});
      ErrorHelpContext = 84;
    }
    position = lastChar;
    return;
  }

  NamePos = start;
  if (CurrentFunctionNo > 0)
    CompileLocalOperand(NamePos, ctx);
  else
    ReadMainVariableOperand(ctx.Name, &key);
  position = NamePos;
}

}  // namespace

void ReadMainVariableOperand(std::string_view name, const VariableString* key) {
  const Integer length = static_cast<Integer>(name.size());
  const Integer editorPos = EditorPosition(NamePos);

  if (CurrentBlock != nullptr && CurrentBlock->doComplex) {
    std::string uc = AsciiUpperText(name);
    if (length == 1 && uc[0] == AsciiUpperText(std::string(1, ImaginaryUnitChar))[0]) {
      EmitCode(CodeImaginaryUnit);
    } else if ((length > 2 && (EndsWith(uc, "_R") || EndsWith(uc, "_I"))) || EndsWith(name, "$")) {
      Integer v = EmitVariableOperand(name, editorPos);
      if (VariableRec* var = ErrorNo == 0 ? CurrentBlockVariable(v) : nullptr) {
        var->isStringVar = EndsWith(name, "$");
        if (CurrentEqnHndl != nullptr && CurrentEqnHndl->NPols == 2) {
          if (var->EType == realPart)
            CurrentEqnHndl->RealonLeft = true;
          else
            CurrentEqnHndl->ImagonLeft = true;
        }
      }
    } else {
      Integer v = EmitVariableOperand(std::string(name) + "_r", editorPos);
      if (VariableRec* var = ErrorNo == 0 ? CurrentBlockVariable(v) : nullptr) var->isStringVar = false;
      if (ErrorNo == 0 && !CallRangeFlag) EmitVariableOperand(std::string(name) + "_i", editorPos);
    }
  } else {
    if (length > 30) {
      SetError(18, {name.substr(0, 30)});
      return;
    }
    const size_t dots = CallRangeFlag || RefRangeFlag ? name.find("..") : std::string::npos;
    if (dots != std::string::npos)
      ExpandRangeOperand(name, static_cast<Integer>(dots) + 1);
    else
      EmitVariableOperand(name, editorPos, key);
  }
  NamePos = NamePos + length - 1;
}

void ExpandRangeOperand(std::string_view name, Integer dotsPos) {
  std::string text(name);
  const Integer n = static_cast<Integer>(text.size());
  Integer rangeStart = FindRangeStart(text, dotsPos);
  if (ErrorNo != 0) return;
  Integer rangeEnd = dotsPos + 2;  // first character after the second bound
  while (rangeEnd <= n && text[rangeEnd - 1] != ']' && text[rangeEnd - 1] != ListSeparator)
    ++rangeEnd;
  if (rangeEnd > n || rangeStart < 1 || rangeStart >= dotsPos) {
    SetError(14);
    return;
  }
  Integer low = EvaluateSubscript(text, rangeStart + 1, dotsPos - 1);
  if (ErrorNo != 0) return;
  Integer high = EvaluateSubscript(text, dotsPos + 2, rangeEnd - 1);
  if (ErrorNo != 0) return;

  const std::string head = text.substr(0, rangeStart);
  const std::string tail = text.substr(rangeEnd - 1);
  const Integer editorPos = EditorPosition(NamePos);
  for (int64_t k = low; k <= high && ErrorNo == 0; ++k) {
    std::string element = head + std::to_string(k) + tail;
    size_t more = element.find("..");
    if (more != std::string::npos)
      ExpandRangeOperand(element, static_cast<Integer>(more) + 1);
    else
      EmitVariableOperand(element, editorPos);
  }
}

Boolean ReadNamedConstant(TNameContext& ctx) {
  const std::string& uc = ctx.UCName;
  // A constant's name ends in "#" or "#$".
  const bool named = !uc.empty() && (uc.back() == '#' || (uc.back() == '$' && uc.size() >= 2 && uc[uc.size() - 2] == '#'));
  if (!named) return false;
  Integer k = CompileEnv().FindUserConstant(uc);
  if (k < 0) return false;
  EmitCode(CodeNamedConstant);
  EmitCode(k);
  return true;
}

Boolean ReadSystemName(TNameContext& ctx) {
  const std::string& uc = ctx.UCName;
  if (uc.empty() || (uc.back() != '#' && uc.back() != '$')) return false;  // every one ends so
  if (uc == "TABLERUN#") {
    EmitCode(CodeTableRun);
    if (FunctionRec* f = CompiledFunction()) f->UsesTableRun = true;
  } else if (uc == "TABLENAME$") {
    if (ctx.Text != nullptr && AsciiUpperText(*ctx.Text).find("(TABLENAME$)=") != std::string::npos)
      SetError(387, {"TABLENAME$", "string function"});
    else
      EmitCode(CodeTableName);
  } else if (uc == "ZOVFILEDIR$") {
    TCompileEnvironment& env = CompileEnv();
    std::string folder = env.DistributableProgram() ? ProgramFolder : FolderPart(env.DocumentFileName());
    EmitSystemString(WithTrailingSeparator(folder));
  } else if (uc == "ZOVFILENAME$") {
    TCompileEnvironment& env = CompileEnv();
    EmitSystemString(env.DistributableProgram() ? std::string() : env.DocumentFileName());
  } else if (uc == "ZOVPROGRAMDIR$") {
    EmitSystemString(WithTrailingSeparator(ProgramFolder));
  } else if (uc == "DATE$") {
    EmitSystemString(CompileEnv().DateText());
  } else if (uc == "TIME$") {
    EmitSystemString(CompileEnv().TimeText());
  } else if (uc == "LOOP#") {
    EmitCode(CodeLoopCount);
  } else if (uc == "PIXELSPERINCH#") {
    EmitCode(CodePixelsPerInch);
  } else {
    return false;
  }
  return true;
}

void ClaimFunctionRef() {
  FunctionRefHndl ref = PendingFuncRefs;
  if (ref == nullptr) {
    SetError(229);
    return;
  }
  PendingFuncRefs = ref->next;
  ref->next = nullptr;
  AppendFunctionRef(ref);
  EmitCode(CodeUserFunction);
  if (CurrentEqnHndl != nullptr) CurrentEqnHndl->CallsFunction = true;
}
