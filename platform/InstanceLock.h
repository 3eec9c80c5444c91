// Named locks that live exactly as long as the process holding them: a lock
// file in the user's runtime folder with an exclusive advisory lock on it.
// The kernel drops the lock when its holder ends, however it ends, so a lock
// held by a running process is never taken for stale and a dead one never
// blocks.
#pragma once

#include <string>

#include <cstdint>

// The folder of the lock files: $XDG_RUNTIME_DIR/zov (mode 0700), or when
// that variable is not set, a folder of the user's own under the temporary
// folder; created when missing.
// An existing folder is taken only when it is a real folder of this user
// with mode 0700. Native path; empty when none can be had, with refusal (when
// given) naming a folder that was there but not private.
std::string InstanceLockFolder(std::string* refusal = nullptr);

// A folder of the user's own: made with mode 0700 when missing; an existing
// one is taken only when it is a real folder (not a link) of this user with
// mode 0700. refusal (when given) names a folder that was there but not
// private, or says why it could not be made.
bool PrivateFolder(const std::string& path, std::string* refusal = nullptr);

// The name of copy n (1 = the first copy): "ZOV", "ZOV(" n ")" otherwise.
std::string InstanceTitle(int n);

class TInstanceLock {
 public:
  TInstanceLock() = default;
  ~TInstanceLock();  // releases the lock
  TInstanceLock(const TInstanceLock&) = delete;
  TInstanceLock& operator=(const TInstanceLock&) = delete;

  // Locks folder/name + ".lock" (native folder; empty = InstanceLockFolder()).
  // False when another open lock holds it (in this or another process) or the
  // file cannot be made.
  bool TryAcquire(const std::string& name, const std::string& folder = {});
  bool Held() const { return fd_ >= 0; }
  void Release();

 private:
  int fd_ = -1;
};
