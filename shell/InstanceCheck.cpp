/*
 * Gives this copy a number by claiming slots, and lets the user stop a second copy.
 * CheckOtherInstances claims first and asks afterwards; the title and InstanceNumber are set for
 * copy 1 at the start and take the claimed number only once the copy may go on.
 */
#include "shell/InstanceCheck.h"

#include "core/Folders.h"
#include "core/ModelLifecycle.h"
#include "documents/DefaultsFile.h"
#include "platform/CodePage1252.h"
#include "platform/FileIO.h"
#include "shell/ShellState.h"

namespace {

constexpr const char* MultCopyMarkerName = "ZOV.NWM";
constexpr Integer MaxInstances = 10;

}  // namespace

std::string InstanceSlotName(Integer n) {
  return n <= 1 ? std::string("ZOVApp") : "ZOVApp(" + std::to_string(n) + ")";
}

Boolean InstanceCheckSkipped(const std::vector<std::string>& params, Boolean altHeld) {
  if (altHeld) return true;
  for (const std::string& parameter : params) {
    // Found anywhere in the parameter, so "/mult2" counts as well.
    if (Cp1252UpperCase(parameter).find("/MULT") != std::string::npos) return true;
  }
  return false;
}

Integer ClaimInstanceNumber(TInstanceSlots& slots, Boolean& otherRunning) {
  otherRunning = !slots.TryClaim(1);
  if (!otherRunning) return 1;
  // The first free number of 2..10; 2 when every one is taken.
  for (Integer n = 2; n <= MaxInstances; ++n) {
    // With 1 and 2 held elsewhere, 3 is claimed and returned.
    if (slots.TryClaim(n)) return n;
  }
  return 2;
}

// Only the marker's presence counts; its content is not read.
Boolean MultCopyWarningSuppressed() { return !ProgramFileForRead(MultCopyMarkerName).empty(); }

void WriteMultCopyMarker() {
  if (!ProgramFolderWritable) return;
  const std::string native = ProgramFileForWrite(MultCopyMarkerName);
  if (native.empty()) return;
  WriteNativeFileReplacing(native, std::string_view("N\r\n"));
}

Integer InstanceNumber = 1;

Boolean CheckOtherInstances(const std::vector<std::string>& params, Boolean altHeld, TInstanceSlots& slots,
                            const std::function<Boolean(Boolean& noMoreWarnings)>& askUser) {
  ApplicationTitle = InstanceTitle(1);
  InstanceNumber = 1;
  Boolean otherRunning = false;
  const Integer number = ClaimInstanceNumber(slots, otherRunning);
  if (!otherRunning) return true;
  // Unasked, a copy still takes a number of its own: its socket must not be
  // a running copy's.
  if (!InstanceCheckSkipped(params, altHeld) && !MultCopyWarningSuppressed()) {
    Boolean noMoreWarnings = false;
    // An empty askUser counts as No, and the number stays 1.
    if (!askUser || !askUser(noMoreWarnings)) return false;
    if (noMoreWarnings) WriteMultCopyMarker();
  }
  ApplicationTitle = InstanceTitle(number);
  InstanceNumber = number;
  return true;
}
