// The deliberate crash of a careless user routine: a store to an address no
// page is mapped at. The address sits behind a volatile pointer, so the
// compiler cannot see the store is out of bounds and neither warns nor drops
// it. Not null: the undefined-behaviour checker would stop at a null store
// first.
#pragma once

inline void CrashByStray() {
  static volatile int* volatile stray = reinterpret_cast<volatile int*>(alignof(int));
  *stray = 1;
}
