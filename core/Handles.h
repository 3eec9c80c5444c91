// Memory handles: a handle points to a separately allocated master pointer
// that points to the data, so a record stays reachable through one stable
// value while its data block is replaced. Also the clipboard text utility.
#pragma once

#include <cstddef>
#include <string>
#include <type_traits>

#include "core/Types.h"

using Handle = void**;

// A zeroed block of size bytes; on failure alert 75 (with sound), ErrorNo 75
// and nil. Free it with FreeMemory.
void* AllocateMemory(std::size_t size);
void FreeMemory(void* p);

// A handle to a zeroed block of size bytes; on failure ErrorNo 75, alert 75
// (with sound) and nil. Callers test ErrorNo right after the call.
Handle AllocateHandle(std::size_t size);

// Frees the data block and the master pointer and sets h to nil (nil is
// accepted). The size is the caller's bookkeeping and is not needed.
void FreeHandle(Handle& h, std::size_t size = 0);

// Typed forms for the ...Hndl types (T** ). Only plain records live in handle
// memory: the block is raw zeroed storage and no destructor runs.
template <class T>
T** AllocateTypedHandle(std::size_t size = sizeof(T)) {
  static_assert(std::is_trivially_destructible_v<T> && std::is_trivially_copyable_v<T>,
                "handle memory holds plain records only");
  return reinterpret_cast<T**>(AllocateHandle(size));
}

template <class T>
void FreeHandle(T**& h, std::size_t size = 0) {
  Handle raw = reinterpret_cast<Handle>(h);
  FreeHandle(raw, size);
  h = nullptr;
}

// A handle with one owner: freed when replaced or destroyed, moved but never
// copied, so a record that is reset or rebuilt cannot lose it.
class OwnedHandle {
 public:
  OwnedHandle() = default;
  OwnedHandle(std::nullptr_t) {}
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  OwnedHandle(OwnedHandle&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  OwnedHandle& operator=(OwnedHandle&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = o.h_;
      o.h_ = nullptr;
    }
    return *this;
  }
  OwnedHandle& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }
  ~OwnedHandle() { Reset(); }

  Handle Get() const { return h_; }
  // Takes over h, freeing what was held before.
  void Reset(Handle h = nullptr) {
    if (h_ != h) FreeHandle(h_);
    h_ = h;
  }
  friend bool operator==(const OwnedHandle& a, std::nullptr_t) { return a.h_ == nullptr; }

 private:
  Handle h_ = nullptr;
};

// Puts text on the clipboard as plain 8-bit text. Empty text: 0. Otherwise 1.
// The clipboard is always replaced as a whole, so emptyFirst changes nothing.
Integer CopyTextToClipboard(const std::string& text, bool emptyFirst = true);
