// Calls of user functions and procedures (code 208) and of subprogram and
// module blocks written like functions (code 253), rewritten in the working
// text before the translator reads them.
#include <string>

#include "compiler/BlockVariables.h"
#include "compiler/BuiltInCalls.h"
#include "compiler/CompilerState.h"
#include "compiler/EquationRecords.h"
#include "compiler/ExpressionTranslator.h"
#include "compiler/Names.h"
#include "core/ErrorState.h"
#include "core/PostfixCode.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"

namespace {

// Every entry ends in "_", so AdaptMaterialCall can dismiss other names by their last character
// before comparing.
const char* const MaterialFunctionNames[] = {"ALPHA_", "BETA_", "C_",  "DELTAL\\L_293_", "E_",
                                             "K_",     "MU_",   "NU_", "PV_",           "RHO_"};

// K_(Copper,T=300) is compiled as K_('Copper',300).
void AdaptMaterialCall(const FunctionRec& f, Integer open, TNameContext& ctx) {
  const std::string uc = f.UCName.str();
  if (uc.empty() || uc.back() != '_') return;
  bool material = false;
  for (const char* n : MaterialFunctionNames) material = material || uc == n;
  if (!material) return;
  std::string& text = *ctx.Text;
  Integer depth = 0, separator = 0;
  // Positions are 1-based and open is that of "(". Separators inside nested parentheses are
  // skipped; a call with a single argument ends at its own ")" with separator still 0 and stays as
  // written.
  for (Integer i = open + 1; i <= static_cast<Integer>(text.size()); ++i) {
    const char c = text[i - 1];
    if (c == '(') ++depth;
    if (c == ')' && --depth < 0) break;
    if (c == ListSeparator && depth == 0) {
      separator = i;
      break;
    }
  }
  if (separator == 0) return;
  if (AsciiUpperText(text.substr(separator, 2)) == "T=") text.erase(separator, 2);
  const std::string first = text.substr(open, separator - open - 1);
  // An argument already quoted or holding "$" is left alone. The closing quote goes in first, so
  // that open still points at the right place for the other.
  if (!first.empty() && first[0] != '\'' && first.find('$') == std::string::npos) {
    text.insert(static_cast<std::size_t>(separator - 1), "'");
    text.insert(static_cast<std::size_t>(open), "'");
  }
}

}  // namespace

// Replaces the name by the single character CodeBlockCall and leaves the parenthesis and arguments
// in place. A five-letter name at position 10 adds 4 to TextShift and leaves namePos at 9, just
// before the code.
Boolean CompileBlockCall(Integer& namePos, TNameContext& ctx) {
  if (ctx.Text == nullptr || ctx.NextChar != '(') return false;
  for (std::size_t k = 1; k < BlockList.size(); ++k) {
    BlockRec* block = BlockList[k];
    if (block == nullptr || !block->inUse || block->UCName.view() != ctx.UCName) continue;
    std::string& text = *ctx.Text;
    text.erase(static_cast<std::size_t>(namePos - 1), static_cast<std::size_t>(ctx.NameLen));
    text.insert(static_cast<std::size_t>(namePos - 1), 1, static_cast<char>(CodeBlockCall));
    TextShift += ctx.NameLen - 1;
    namePos -= 1;
    if (CurrentEqnHndl != nullptr) CurrentEqnHndl->CallBlockNo = static_cast<Integer>(k);
    return true;
  }
  return false;
}

// Takes the name out and puts the table slot and a code at the end of the call: F(x,y) with slot 3
// and a comma as separator becomes (x,y,3) followed by CodeUserFunction. False means the text is
// unchanged, though error 38 or 313 may be set; once the name is erased, failures return true as
// well.
Boolean CompileUserFunctionCall(Integer& namePos, TNameContext& ctx) {
  if (ctx.Text == nullptr) return false;
  FunctionRec* own = CompiledFunction();
  if (own != nullptr && own->UCName.view() == ctx.UCName) own->NameAssigned = true;
  if (ctx.NextChar != '(') return false;

  Integer slot = 1;
  FunctionRec* f = nullptr;
  for (; slot <= NFunctions && slot <= MaxFunctions; ++slot) {
    FunctionRec* entry = FunctionTable[slot];
    if (entry == nullptr || entry->UCName.view() != ctx.UCName) continue;
    if (slot == CurrentFunctionNo) {
      // At the start of the text the function's own name is a result being assigned, not a call;
      // anywhere else it would be recursion, error 38.
      if (namePos == 1) {
        entry->NameAssigned = true;
        continue;
      }
      SetError(38);
      return false;
    }
    f = entry;
    break;
  }
  if (f == nullptr) return false;
  if (f->NOuts == 0 && CurrentBlock != nullptr && CurrentBlock->doComplex) {
    SetError(313);
    return false;
  }
  if (!f->Called || ActiveFormatInfo.doComplex) {
    f->Called = true;
    PrefixEquationTilde(CurrentEqnHndl);
  }

  std::string& text = *ctx.Text;
  // Taken before the erase and the change of TextShift, while namePos still matches the unedited
  // name.
  const Integer editorPos = EditorPositionOf(namePos);
  // Edits only behind the "(", so namePos and NameLen stay valid for the erase that follows.
  AdaptMaterialCall(*f, namePos + ctx.NameLen, ctx);
  text.erase(static_cast<std::size_t>(namePos - 1), static_cast<std::size_t>(ctx.NameLen));
  TextShift += ctx.NameLen;

  FunctionRefHndl ref = NewFunctionRef(slot, f->Name.view(), PendingFuncRefs);
  if (ref == nullptr) return true;
  // With the name gone, "(" now stands at namePos and the arguments begin one further.
  ctx.OpenParenPos = namePos;
  const Integer count = ScanCallArguments(namePos + 1, false, ref, ctx);
  if (ErrorNo != 0) {
    if (ErrorNo == 1) SetError(7);
    return true;
  }
  ref->NIns = ref->NArgs;
  // For a function without outputs, a differing count still passes when the number of actual
  // arguments equals that of the reference in CallRefHndl.
  if (f->NOuts == 0 && f->NIns != count &&
      (f->CallRefHndl == nullptr || ref->NActualArgs != f->CallRefHndl->NActualArgs)) {
    SetError(7);
    return true;
  }
  const Integer close = ctx.CloseParenPos;
  // The code after ")" is inserted before the slot in front of it, since the other order would
  // move close.
  text.insert(static_cast<std::size_t>(close), 1, static_cast<char>(CodeUserFunction));
  text.insert(static_cast<std::size_t>(close - 1), std::string(1, ListSeparator) + std::to_string(slot));
  namePos -= 1;
  RefRangeFlag = true;
  NormalizeNameCase(ctx.Name, f->Name.view(), editorPos, NameKindVariable);
  return true;
}
