// The start-up initialisation: it reads the defaults file, so it stands above
// the documents; the state it fills is in core/Startup.h.
#pragma once

#include <string_view>

// The whole start-up initialisation. defaultsFileName names the defaults file
// to read; empty means ProgramFolder + "\ZOV.DFT" (a missing one leaves the
// built-in settings in force). Creates the main block first when there is
// none. Safe to call again: everything it allocates replaces what an earlier
// call made. False when the program's own file cannot be read: the reason has
// been shown and the program must end.
bool StartupInitialization(std::string_view defaultsFileName);
