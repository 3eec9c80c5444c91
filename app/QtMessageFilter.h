// What the toolkit says on its own (a platform plugin's "does not support
// raise()", a missing runtime folder) is kept off standard error, where a
// script reads the program's messages: only its critical and fatal messages
// pass, marked as the toolkit's. ZOV_QT_MESSAGES=1 in the environment lets
// everything through, for a developer.
#pragma once

// Installs the filter before the application object, whose start speaks too.
void InstallQtMessageFilter();
