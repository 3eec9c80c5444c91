/*
 * Holds one process-wide host pointer, null until SetWindowHost stores one.
 */
#include "uikit/WindowHost.h"

namespace {

TWindowHost* InstalledWindowHost = nullptr;

}  // namespace

TWindowHost* WindowHost() { return InstalledWindowHost; }

void SetWindowHost(TWindowHost* host) { InstalledWindowHost = host; }
