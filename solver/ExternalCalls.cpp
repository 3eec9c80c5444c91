/*
 * Carries calls of external library routines from the evaluation stack to the loaded entry and
 * puts the answer back in one stack slot. The evaluators read counts, values and a string number
 * off the stack, find the routine's record in a list and pass the values on as doubles. Functions
 * call their entry directly; procedures go through a list-style or an array-style call, and both
 * styles can keep the last inputs and outputs in the record, so that another output of the same
 * call needs no second run. Library entries run under a guard that turns an exception into an
 * outcome to be reported.
 */
#include "solver/ExternalCalls.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "core/AnalysisSettings.h"
#include "core/ErrorState.h"
#include "core/ExternalRoutines.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ServiceState.h"
#include "core/StringPool.h"
#include "core/SystemFiles.h"
#include "core/TextUtils.h"
#include "include/ZovLibrary.h"
#include "platform/DynamicLibrary.h"
#include "platform/FileNames.h"
#include "plots/records/CurveFit.h"
#include "properties/framework/Janaf.h"
#include "properties/refprop/RefpropInterface.h"

namespace {

using FunctionEntry = long double (*)(char*, int32_t, ParamNode*);
using ListEntry = void (*)(char*, int32_t, ParamNode*, ParamNode*);
using ArrayEntry = void (*)(char*, int32_t, int32_t*, int32_t*, double*, int32_t*, double*);

constexpr std::size_t TextBufferSize = 256;
// Array routines get input and output arrays of at least this many elements, however few values
// the call has.
constexpr std::size_t MinArrayValues = 20;

// A min/max run told not to stop at errors takes failed calls quietly.
bool ErrorsMuted() { return MinMaxRunning && !MinMaxSettings.StopIfError; }

// The call's text argument in a buffer the routine may overwrite.
struct TextBuffer {
  char data[TextBufferSize] = {};
  // Kept for comparison after the call, since a routine reports a message by overwriting the text
  // it was given.
  std::string passed;
  explicit TextBuffer(Integer stringNo) {
    // Cut to 255 characters, so that a terminating zero always follows the text in the buffer.
    if (stringNo > 0) passed = PooledString(stringNo).substr(0, TextBufferSize - 1);
    std::memcpy(data, passed.data(), passed.size());
  }
  // The routine's message: empty when it left the text it was given.
  std::string Returned() {
    // The routine may have filled all 256 bytes, and reading the buffer as a C string needs an
    // end.
    data[TextBufferSize - 1] = '\0';
    std::string text(data);
    return text == passed ? std::string() : text;
  }
};

// A linked list of values in the routine's node layout.
struct NodeList {
  // The next pointers point into this vector, so it must not be resized, nor the list copied, once
  // it is built.
  std::vector<ParamNode> nodes;
  explicit NodeList(const std::vector<double>& values) : nodes(values.size()) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      nodes[i].value = values[i];
      nodes[i].next = i + 1 < values.size() ? &nodes[i + 1] : nullptr;
    }
  }
  ParamNode* Head() { return nodes.empty() ? nullptr : nodes.data(); }
};

// Extended reaches far beyond double. A magnitude above the largest double is passed as 1E+99,
// where a plain cast could hand the routine an infinity.
double ToDouble(Extended v) {
  if (std::fabs(v) > 1.7976931348623157e308L) return 1E+99;
  return static_cast<double>(v);
}

// Reads a stack value as a count or string number; a negative value, or one that does not fit an
// Integer, becomes 0.
Integer ToCount(Extended v) {
  Integer n = 0;
  if (!TruncToInt32(v, n) || n < 0) n = 0;
  return n;
}

// Runs a call in the library's folder (kept as the library folder list
// learns it), restoring the folder whatever happens inside.
template <class F>
GuardedCallOutcome CallInFolder(const String255& folder, F&& call) {
  // The current folder has to be read before the next line changes it.
  AddLibraryFolder(CurrentFolderNative());
  ScopedProcessFolder inFolder{std::string(folder.view())};
  return CallGuardedFn(call);
}

// Sets no error while errors are muted; the callers return -999 either way.
void ReportException(const std::string& name, bool twoBlanks) {
  if (ErrorsMuted()) return;
  ErrorText = MessageTextWith(662, {name}) + (twoBlanks ? "  " : "") + MessageTextWith(663, {});
  SetError(100);
}

// Unlike an exception, a text handed back by the routine is reported in a muted min/max run too.
void ReportRoutineText(const std::string& text) {
  ErrorText = text;
  SetError(100);
}

}  // namespace

// The top of the stack is n, which counts the string and the values together. Below it lie n - 1
// values, the last one uppermost, then the string number and the routine number, hence the n + 2
// slots required. For n = 3 the values are At(2) and At(1), the string is At(3) and the routine
// At(4); popping 4 leaves the routine's slot to take the result.
void EvalExternalFunction(EvalFrame& f) {
  const Integer n = ToCount(f.At(0));
  if (f.Depth() < n + 2) {
    SetError(3);
    return;
  }
  std::vector<double> args;
  for (Integer k = n - 1; k >= 1; --k) args.push_back(ToDouble(f.At(k)));
  const Integer stringNo = ToCount(f.At(n));
  Integer routineNo = 0;
  TruncToInt32(f.At(n + 1), routineNo);
  // The cursor moves on before the routine is looked up, so a call that fails below has still used
  // up its reference.
  if (f.FuncRefCursor != nullptr) f.FuncRefCursor = f.FuncRefCursor->next;
  f.Pop(n + 1);

  ExternalFunctionRec* rec = ExternalFunctionList;
  while (rec != nullptr && rec->RoutineNo != routineNo) rec = rec->Next;
  if (rec == nullptr || rec->Entry == nullptr) {
    SetError(382, {""});
    f.ReturnAtOnce(ExternalFailureValue);
    return;
  }
  TextBuffer text(stringNo);
  NodeList nodes(args);
  const auto entry = reinterpret_cast<FunctionEntry>(rec->Entry);
  long double value = 0;
  const GuardedCallOutcome outcome =
      CallInFolder(rec->LoadFolder, [&] { value = entry(text.data, 1, nodes.Head()); });
  // An exception ends the evaluation at once with -999. A message from the routine, further down,
  // sets error 100, gives the result 0 and returns normally.
  if (outcome != GuardedCallOutcome::Returned) {
    ReportException(std::string(rec->Name.view()), true);
    f.ReturnAtOnce(ExternalFailureValue);
    return;
  }
  f.S[f.sp] = value;
  const std::string message = text.Returned();
  if (!message.empty()) {
    ReportRoutineText(message);
    f.S[f.sp] = 0;
  }
}

namespace {

// One call of a list-style procedure; sets out to output k.
void CallListProcedure(ExternalProcedureRec& rec, const std::vector<double>& inputs, Integer stringNo, Integer m,
                       Integer k, Extended& out) {
  // A call asks for one output. With three outputs, k = 1 runs the routine, and k = 2 and k = 3
  // with the same inputs, string and m are then read from LastOutputs. A NaN among the inputs
  // never compares equal, so such a call runs again.
  Boolean reuse = rec.HasListCache && rec.LastInputs == inputs && rec.LastStringNo == stringNo &&
                  static_cast<Integer>(rec.LastOutputs.size()) == m;
  if (!reuse) {
    // An output that the routine leaves untouched reads as -999.
    std::vector<double> outputs(static_cast<std::size_t>(m), -999.0);
    TextBuffer text(stringNo);
    GuardedCallOutcome outcome = GuardedCallOutcome::Returned;
    const std::string name(rec.Name.view());
    // JANAF without a loaded entry is computed by the program itself and needs neither node lists
    // nor the guard.
    if (rec.ListEntry == nullptr && AsciiUpperText(name) == "JANAF") {
      JanafProcedure(std::string(rec.LoadFolder.view()), text.data, 1, inputs.data(),
                     static_cast<int>(inputs.size()), outputs.data(), static_cast<int>(m));
    } else if (rec.ListEntry == nullptr) {
      SetError(382, {name});
      out = ExternalFailureValue;
      return;
    } else {
      NodeList in(inputs), outNodes(outputs);
      const auto entry = reinterpret_cast<ListEntry>(rec.ListEntry);
      outcome = CallInFolder(rec.LoadFolder, [&] { entry(text.data, 1, in.Head(), outNodes.Head()); });
      for (std::size_t i = 0; i < outputs.size(); ++i) outputs[i] = outNodes.nodes[i].value;
    }
    // Dropped before the outcome is looked at and set again at the very end, so that after an
    // exception or a message the next request runs the routine again.
    rec.HasListCache = false;
    if (outcome != GuardedCallOutcome::Returned) {
      ReportException(name, false);
      out = ExternalFailureValue;
      return;
    }
    rec.LastStringNo = stringNo;
    const std::string message = text.Returned();
    if (!message.empty()) {
      ReportRoutineText(message);
      // A message gives the result 1 here, where an external function gives 0.
      out = 1;
      return;
    }
    rec.LastInputs = inputs;
    rec.LastOutputs = outputs;
    rec.HasListCache = true;
  }
  // LastOutputs holds m values at this point, just stored or reused, so a k within 1..m is in
  // range.
  out = k >= 1 && k <= m ? rec.LastOutputs[static_cast<std::size_t>(k - 1)] : ExternalFailureValue;
}

// Overwrites the remembered inputs with -991, -992, -993 and so on, so that ordinary inputs no
// longer match them and the next request runs the routine again.
void MarkInputsStale(ExternalProcedureRec& rec, Integer nIns) {
  for (Integer i = 0; i < nIns && i < static_cast<Integer>(rec.LastInputArray.size()); ++i)
    rec.LastInputArray[static_cast<std::size_t>(i)] = -991.0 - i;
}

// Does for array-style routines what CallListProcedure does for lists. Reuse starts out true and
// is cleared by a difference in array size, in one input, in the string number or in either count.
void CallArrayProcedure(ExternalProcedureRec& rec, const std::vector<double>& inputs, Integer stringNo, Integer m,
                        Integer k, Extended& out) {
  const Integer nIns = static_cast<Integer>(inputs.size());
  // The input array is at least one element longer than the inputs: 3 inputs give 20 elements, 25
  // give 26.
  const std::size_t inSize = std::max<std::size_t>(MinArrayValues, inputs.size() + 1);
  const std::size_t outSize = std::max<std::size_t>(MinArrayValues, static_cast<std::size_t>(m));
  const std::string name(rec.Name.view());
  const std::string ucName = AsciiUpperText(name);
  Boolean reuse = true;
  if (rec.LastInputArray.size() != inSize) {
    rec.LastInputArray.assign(inSize, 0.0);
    reuse = false;
  }
  if (rec.LastOutputArray.size() != outSize) {
    rec.LastOutputArray.assign(outSize, 0.0);
    reuse = false;
  }
  std::vector<double> x(inSize, 0.0), y(outSize, -999.0);
  for (Integer i = 0; i < nIns; ++i) {
    x[static_cast<std::size_t>(i)] = inputs[static_cast<std::size_t>(i)];
    if (rec.LastInputArray[static_cast<std::size_t>(i)] != x[static_cast<std::size_t>(i)]) reuse = false;
    // Stored while comparing, before the routine has run. An exception or a nonzero mode must
    // therefore mark the inputs stale, or the next request would match inputs whose outputs were
    // never stored.
    rec.LastInputArray[static_cast<std::size_t>(i)] = x[static_cast<std::size_t>(i)];
  }
  // CURVEFIT1D returns below without storing its outputs in the record, so there is nothing to
  // reuse for it.
  if (stringNo != rec.LastStringNo || ucName == "CURVEFIT1D" || nIns != rec.LastNIns || m != rec.LastNOuts)
    reuse = false;
  if (reuse) {
    for (Integer i = 0; i < m; ++i) {
      const double v = rec.LastOutputArray[static_cast<std::size_t>(i)];
      // One infinite or NaN value among the remembered outputs discards them all. The inputs are
      // then marked stale and stay so after the run below, so the following request runs the
      // routine as well.
      if (!std::isfinite(v)) reuse = false;
      y[static_cast<std::size_t>(i)] = v;
    }
    if (reuse) {
      out = k >= 1 && k <= m ? y[static_cast<std::size_t>(k - 1)] : ExternalFailureValue;
      return;
    }
    MarkInputsStale(rec, nIns);
  }
  rec.LastNIns = nIns;
  rec.LastNOuts = m;
  TextBuffer text(stringNo);
  // The routine gets the addresses of these copies and may change them, while nIns and m keep the
  // values that the loops below rely on. Mode goes in as 0.
  int32_t mode = 0, nIn = nIns, nOut = m;
  if (ucName == "ZOV_REFPROP") {
    SetError(901);
    out = ExternalFailureValue;
    return;
  }
  // Fitted by the program itself; the sound is played when the fit fails as singular, not for
  // other errors.
  if (ucName == "CURVEFIT1D") {
    std::vector<double> outputs(static_cast<std::size_t>(std::max<Integer>(m, 0)), -999.0);
    if (!FitCurveData(text.data, outputs, m, inputs) && ErrorNo == SingularityError)
      PlaySoundNo(ActiveFormatInfo.Sounds[4]);
    out = k >= 1 && k <= m ? outputs[static_cast<std::size_t>(k - 1)] : ExternalFailureValue;
    return;
  }
  const int32_t length = static_cast<int32_t>(text.passed.size());
  // ZOVREFP6 is served by the program's own interface, so a missing entry is no error for it.
  const bool refprop = ucName == "ZOVREFP6";
  if (refprop) CallRefpropProcedure(text.data, length, &mode, &nIn, x.data(), &nOut, y.data());
  if (rec.ArrayEntry == nullptr && !refprop) {
    SetError(382, {name});
    out = ExternalFailureValue;
    return;
  }
  GuardedCallOutcome outcome = GuardedCallOutcome::Returned;
  if (rec.ArrayEntry != nullptr) {
    const auto entry = reinterpret_cast<ArrayEntry>(rec.ArrayEntry);
    // In the current folder, which the routine must not move.
    ScopedProcessFolder inFolder;
    outcome = CallGuardedFn([&] { entry(text.data, length, &mode, &nIn, x.data(), &nOut, y.data()); });
  }
  if (outcome != GuardedCallOutcome::Returned) {
    MarkInputsStale(rec, nIns);
    out = ExternalFailureValue;
    // Reported as an alert and error 58, not through ErrorText and error 100 as for list-style
    // calls. When errors are muted, -999 is all that shows the failure.
    if (!ErrorsMuted()) {
      ShowAlert(MessageTextWith(662, {name}), 0, true);
      SetError(58);
    }
    return;
  }
  rec.LastStringNo = stringNo;
  // Mode 0 means success, and the outputs are kept for requests of another k. With any other mode
  // the routine's own text is reported, or error 324 with the mode number when it left none.
  if (mode == 0) {
    for (Integer i = 0; i < m; ++i) rec.LastOutputArray[static_cast<std::size_t>(i)] = y[static_cast<std::size_t>(i)];
  } else {
    const std::string message = text.Returned();
    if (!message.empty())
      ReportRoutineText(message);
    else
      SetError(324, {std::to_string(mode), name});
    std::fill(rec.LastOutputArray.begin(), rec.LastOutputArray.end(), -999.0);
    MarkInputsStale(rec, nIns);
  }
  out = k >= 1 && k <= m ? y[static_cast<std::size_t>(k - 1)] : ExternalFailureValue;
}

}  // namespace

// From the top the stack holds k (the wanted output), the procedure number, m (the number of
// outputs) and n, which counts the string with the inputs. Below lie n - 1 inputs, the last one
// uppermost, and the string number, n + 4 slots in all. For n = 3 the inputs are At(5) and At(4)
// and the string is At(6); popping 6 leaves the string's slot for the result.
void EvalExternalProcedure(EvalFrame& f) {
  // Five slots are the least a call can have: n = 1, a string without inputs.
  if (f.Depth() < 5) {
    SetError(3);
    return;
  }
  const Integer k = ToCount(f.At(0));
  Integer number = 0;
  TruncToInt32(f.At(1), number);
  ExternalProcedureRec* rec = ExternalProcedureAt(number);
  if (rec == nullptr) {
    SetError(382, {""});
    f.ReturnAtOnce(ExternalFailureValue);
    return;
  }
  const Integer m = ToCount(f.At(2));
  const Integer n = ToCount(f.At(3));
  if (n < 1 || f.Depth() < n + 4) {
    SetError(3);
    return;
  }
  std::vector<double> inputs;
  for (Integer i = n - 1; i >= 1; --i) inputs.push_back(ToDouble(f.At(3 + i)));
  const Integer stringNo = ToCount(f.At(n + 3));
  f.Pop(n + 3);
  Extended out = ExternalFailureValue;
  if (rec->IsFortran)
    CallArrayProcedure(*rec, inputs, stringNo, m, k, out);
  else
    CallListProcedure(*rec, inputs, stringNo, m, k, out);
  f.S[f.sp] = out;
}

// Numbering runs on from the functions to the procedures: with 3 functions, d = 5 is the second
// procedure. A d of zero or less gives a single blank, and one past the last procedure gives "no
// example available".
std::string ExternalRoutineExample(Integer d, Boolean& failed) {
  failed = false;
  if (d <= 0) return " ";
  // Routines write their calling text into a buffer of their own size; the
  // last byte stays a terminator whatever they write.
  std::vector<char> buffer(1024, '\0');
  GuardedCallOutcome outcome = GuardedCallOutcome::Returned;
  std::string name;
  bool withCheckText = true;
  Integer n = 0;
  for (ExternalFunctionRec* rec = ExternalFunctionList; rec != nullptr; rec = rec->Next) {
    if (++n != d) continue;
    name = std::string(rec->Name.view());
    if (rec->Entry == nullptr) return "no example available";
    const auto entry = reinterpret_cast<FunctionEntry>(rec->Entry);
    outcome = CallInFolder(rec->LoadFolder, [&] { entry(buffer.data(), -1, nullptr); });
    break;
  }
  // An empty name means that the functions ran out before d was reached; n keeps its count for the
  // second list.
  if (name.empty()) {
    for (ExternalProcedureRec* rec = ExternalProcedureList; rec != nullptr; rec = rec->Next) {
      if (++n != d) continue;
      ExternalProcedureRec& p = *rec;
      name = std::string(p.Name.view());
      const std::string ucName = AsciiUpperText(name);
      if (p.IsFortran && ucName == "CURVEFIT1D") return MessageTextWith(724, {});
      if (p.ListEntry == nullptr && ucName == "JANAF") {
        JanafProcedure(std::string(p.LoadFolder.view()), buffer.data(), -1, nullptr, 0, nullptr, 0);
      } else if (p.IsFortran && p.ArrayEntry != nullptr) {
        withCheckText = false;
        const auto entry = reinterpret_cast<ArrayEntry>(p.ArrayEntry);
        // Mode -1 asks for the calling text. Array routines get it through a pointer, the other
        // kinds as a plain argument with null lists.
        int32_t mode = -1, nIn = p.HelpNIns, nOut = p.HelpNOuts;
        double scratchIn[10] = {}, scratchOut[10] = {};
        outcome = CallInFolder(p.LoadFolder,
                               [&] { entry(buffer.data(), 0, &mode, &nIn, scratchIn, &nOut, scratchOut); });
      } else if (p.ListEntry != nullptr) {
        const auto entry = reinterpret_cast<ListEntry>(p.ListEntry);
        outcome = CallInFolder(p.LoadFolder, [&] { entry(buffer.data(), -1, nullptr, nullptr); });
      }
      break;
    }
  }
  if (outcome != GuardedCallOutcome::Returned) {
    // The message is left in ErrorText without SetError, so showing it is up to the caller.
    failed = true;
    ErrorText = MessageTextWith(662, {name}) + (withCheckText ? MessageTextWith(663, {}) : std::string());
    return {};
  }
  buffer.back() = '\0';
  std::string text(buffer.data());
  return text.empty() ? "no example available" : text;
}
