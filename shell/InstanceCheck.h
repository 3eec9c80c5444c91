// The check for other running copies. Each running copy holds one numbered
// slot for as long as it runs: slot 1 is "ZOVApp", slot n (2..10) "ZOVApp(n)".
// The program's slots are lock files (platform/InstanceLock.h); tests give
// their own slot set.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Types.h"
#include "platform/InstanceLock.h"  // InstanceTitle

class TInstanceSlots {
 public:
  virtual ~TInstanceSlots() = default;
  // Claims slot n (1..10) for this process for the rest of its run. False
  // when another running process holds it (the slot "already existed").
  virtual Boolean TryClaim(Integer n) = 0;
};

// The slot name: "ZOVApp" for 1, "ZOVApp(" n ")" otherwise.
std::string InstanceSlotName(Integer n);

// "/MULT" in any parameter (any case), or Alt held: nobody is asked; the
// copy still takes the first free number.
Boolean InstanceCheckSkipped(const std::vector<std::string>& params, Boolean altHeld);

// Claims slot 1, else the first free slot 2..10. otherRunning: slot 1 was
// taken. Returns this copy's number: 1 when no other copy runs, else the
// claimed number, 2 when 2..10 are all taken (no slot held then).
Integer ClaimInstanceNumber(TInstanceSlots& slots, Boolean& otherRunning);

// The marker "ZOV.NWM" (program folder, configuration copy first) suppresses
// the second-copy warning.
Boolean MultCopyWarningSuppressed();
// Writes the marker with the line "N" when the program folder is writable.
void WriteMultCopyMarker();

// This copy's number as the check settled it (1 until then, and for the first
// copy). The title changes with the document; this number does not.
extern Integer InstanceNumber;

// The whole check: sets ApplicationTitle and InstanceNumber ("ZOV", or "ZOV(n)" when another copy
// runs). When another copy runs and no marker exists, askUser is called; it
// shows the second-copy warning and returns true for Yes, setting
// noMoreWarnings when its box was ticked. False when the program must end now.
Boolean CheckOtherInstances(const std::vector<std::string>& params, Boolean altHeld,
                            TInstanceSlots& slots,
                            const std::function<Boolean(Boolean& noMoreWarnings)>& askUser);
