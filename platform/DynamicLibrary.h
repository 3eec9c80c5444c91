// Shared objects loaded at run time (the user's compiled routines) and the
// guard every call into them runs under.
#pragma once

#include <string>
#include <type_traits>

// Loads a shared object with all its symbols bound now and kept local. A name
// without a "/" is taken from the current process folder, never from the
// system's search path. On failure gives nullptr and the loader's reason.
void* OpenSharedObject(const std::string& nativePath, std::string& reason);
void CloseSharedObject(void* handle);
// The address of the exported function of that name; nullptr when there is
// none or the symbol is data (a data symbol called as code would crash).
void* FindSharedFunction(void* handle, const char* name);

// How a guarded call ended.
enum class GuardedCallOutcome { Returned, Exception, Signal };

// Runs routine(context) so that a C++ exception or a SIGSEGV, SIGBUS, SIGFPE
// or SIGILL inside it ends the call instead of the program (the handlers are
// installed for the call only and run on an alternate stack). The
// floating-point environment is restored after every call.
GuardedCallOutcome CallGuarded(void (*routine)(void*), void* context);

template <class F>
GuardedCallOutcome CallGuardedFn(F&& f) {
  return CallGuarded([](void* p) { (*static_cast<std::remove_reference_t<F>*>(p))(); }, &f);
}
