/*
 * Loads shared objects, looks up functions in them, and runs calls so that an exception or a fault
 * signal ends only the call. CallGuarded installs the handlers through SignalScope, marks a return
 * point with sigsetjmp and publishes it in GuardJump, where GuardHandler finds it. Opening a
 * library goes through the same guard, because its constructors run inside dlopen.
 */
#include "platform/DynamicLibrary.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <algorithm>
#include <cfenv>
#include <iterator>
#include <csetjmp>
#include <csignal>
#include <cstdlib>
#include <vector>

void* OpenSharedObject(const std::string& nativePath, std::string& reason) {
  reason.clear();
  std::string path = nativePath;
  if (path.find('/') == std::string::npos) path = "./" + path;
  dlerror();
  void* handle = nullptr;
  // A library's constructors run here: they are user code as well.
  const GuardedCallOutcome outcome =
      CallGuardedFn([&] { handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); });
  if (outcome != GuardedCallOutcome::Returned) {
    reason = "the library failed while it was initialised";
    return nullptr;
  }
  if (handle == nullptr) {
    const char* why = dlerror();
    reason = why != nullptr ? why : "the library could not be loaded";
    if (reason.size() > 200) reason.resize(200);
  }
  return handle;
}

void CloseSharedObject(void* handle) {
  if (handle != nullptr) dlclose(handle);
}

void* FindSharedFunction(void* handle, const char* name) {
  if (handle == nullptr || name == nullptr) return nullptr;
  dlerror();
  void* address = dlsym(handle, name);
  if (address == nullptr) return nullptr;
  Dl_info info;
  void* entry = nullptr;
  // dlsym gives only an address, so dladdr1 fetches the symbol table entry behind it, whose type
  // tells code from data. An address without an entry is refused.
  if (dladdr1(address, &info, &entry, RTLD_DL_SYMENT) == 0 || entry == nullptr) return nullptr;
  const auto* symbol = static_cast<const ElfW(Sym)*>(entry);
  const unsigned type = ELF64_ST_TYPE(symbol->st_info);
  return type == STT_FUNC || type == STT_GNU_IFUNC ? address : nullptr;
}

namespace {

// The jump of the innermost guarded call; nil outside one.
sigjmp_buf* volatile GuardJump = nullptr;
constexpr int GuardedSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};

void GuardHandler(int sig) {
  if (sigjmp_buf* jump = GuardJump) {
    // Disarmed before the jump, so a further fault during the unwinding takes the default action
    // instead of jumping again.
    GuardJump = nullptr;
    siglongjmp(*jump, sig);
  }
  // Not inside a guarded call: the default action.
  signal(sig, SIG_DFL);
  raise(sig);
}

// The handlers and the alternate stack of one guarded call.
class SignalScope {
 public:
  SignalScope() : stack_(std::max<std::size_t>(SIGSTKSZ, 65536)) {
    stack_t alt{};
    alt.ss_sp = stack_.data();
    alt.ss_size = stack_.size();
    hasStack_ = sigaltstack(&alt, &oldStack_) == 0;
    struct sigaction action {};
    action.sa_handler = GuardHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_ONSTACK;
    for (std::size_t i = 0; i < std::size(GuardedSignals); ++i) sigaction(GuardedSignals[i], &action, &old_[i]);
  }
  ~SignalScope() {
    for (std::size_t i = 0; i < std::size(GuardedSignals); ++i) sigaction(GuardedSignals[i], &old_[i], nullptr);
    // The old stack is put back here because stack_ is freed right after this body, and the system
    // must not keep pointing at it.
    if (hasStack_) sigaltstack(&oldStack_, nullptr);
  }

 private:
  std::vector<char> stack_;
  stack_t oldStack_{};
  bool hasStack_ = false;
  struct sigaction old_[std::size(GuardedSignals)] {};
};

}  // namespace

GuardedCallOutcome CallGuarded(void (*routine)(void*), void* context) {
  fenv_t environment;
  fegetenv(&environment);
  volatile GuardedCallOutcome outcome = GuardedCallOutcome::Returned;
  // Guarded calls may nest (a routine's library loads another): each has its
  // own jump, and the outer one is armed again afterwards.
  sigjmp_buf* const outer = GuardJump;
  sigjmp_buf jump;
  {
    // Built before sigsetjmp, so a jump lands inside its lifetime and the destructor restores the
    // handlers on either path.
    SignalScope scope;
    // The 1 saves the signal mask. The handler leaves with the signal blocked, and siglongjmp
    // unblocks it, so a later guarded call can catch it again. The jump returns the signal number,
    // such as 11 for SIGSEGV on Linux, which is never 0 and so selects the else branch.
    if (sigsetjmp(jump, 1) == 0) {
      GuardJump = &jump;
      try {
        routine(context);
      } catch (...) {
        outcome = GuardedCallOutcome::Exception;
      }
    } else {
      outcome = GuardedCallOutcome::Signal;
    }
    GuardJump = outer;
  }
  fesetenv(&environment);
  return outcome;
}
