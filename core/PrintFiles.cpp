/*
 * Gathers printed lines in memory per file and writes each text as a whole when the owning hold
 * ends; with no hold open, lines go to disk at once. PrintToFile looks up the native path in
 * heldAt, which gives the place of its text in held. The destructor of the owning TPrintFilesHold
 * empties both and writes the texts in the order first printed. Write failures go to
 * TellPrintFailure, which fails an unattended run or adds a warning.
 */
#include "core/PrintFiles.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/RunOutcome.h"
#include "core/SystemFiles.h"
#include "core/Warnings.h"
#include "platform/CodePage1252.h"
#include "platform/FileIO.h"

namespace {

struct HeldPrint {
  std::string Name, Native, Text;
};

bool holding = false;
std::vector<HeldPrint> held;                          // in the order first printed
std::unordered_map<std::string, std::size_t> heldAt;  // their places, by native path
// A run that prints without end must not hold all of it.
constexpr std::size_t UsualHoldLimit = std::size_t(64) << 20;
std::size_t holdLimit = UsualHoldLimit;

bool WriteWhole(const std::string& name, const std::string& native, std::string_view text) {
  std::string reason;
  const std::int32_t code = ReplaceNamedFile(name, native, TextFileBytes(text), reason);
  if (code != 0) TellPrintFailure(name, code, reason);
  return code == 0;
}

}  // namespace

TPrintFilesHold::TPrintFilesHold() : owner_(!holding) { holding = true; }

TPrintFilesHold::~TPrintFilesHold() {
  if (!owner_) return;
  std::vector<HeldPrint> files;
  // The shared state is emptied before the first write, so a write that throws leaves nothing
  // behind for the next hold.
  files.swap(held);
  heldAt.clear();
  holding = false;
  try {
    for (const HeldPrint& f : files)
      if (!f.Native.empty()) WriteWhole(f.Name, f.Native, f.Text);
  } catch (...) {
    // A scope left by an exception goes on leaving: the files not written
    // stay as they were.
  }
}

bool PrintToFile(const std::string& name, const std::string& native, bool exists, std::string_view line, bool anew) {
  const auto at = heldAt.find(native);
  if (holding && (anew || at != heldAt.end())) {
    std::size_t place;
    if (at != heldAt.end()) {
      place = at->second;
    } else {
      place = held.size();
      held.push_back({name, native, {}});
      heldAt.emplace(native, place);
    }
    HeldPrint& f = held[place];
    if (anew) {
      f.Name = name;
      f.Text.assign(line);
    } else {
      f.Text.append(line);
    }
    // A text of exactly holdLimit bytes is still held; at the usual 67108864, one byte more has it
    // written.
    if (f.Text.size() <= holdLimit) return true;
    // Too much to hold: written now, and appended to from here on.
    HeldPrint written = std::exchange(f, HeldPrint{});
    // The emptied entry stays in held so that the other places in heldAt remain right; its empty
    // Native makes the destructor pass it over.
    heldAt.erase(written.Native);
    return WriteWhole(written.Name, written.Native, written.Text);
  }
  if (anew || !exists) return WriteWhole(name, native, line);
  const std::int32_t code = AppendNamedFile(name, native, line, true);
  if (code != 0) TellPrintFailure(name, code);
  return code == 0;
}

void TellPrintFailure(const std::string& name, std::int32_t code, const std::string& reason) {
  if (RunOutcome().Unattended()) {
    RunOutcome().Fail(MessageTextWith(NotSavedError, {name, reason.empty() ? IoFailureReason(code) : reason}));
    return;
  }
  AddWarning(code == IoForeignLink ? ForeignLinkMessage(name) : MessageTextWith(PrintFileWarning, {name}));
}

void SetPrintHoldLimitForTest(std::size_t bytes) { holdLimit = bytes == 0 ? UsualHoldLimit : bytes; }
