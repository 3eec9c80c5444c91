/*
 * Keeps each text under a fixed index and finds it again through an open-addressed hash table.
 * InternString cuts the text, asks StringPoolHashSlot for its slot, and either returns the index
 * found there or appends the text and writes its new index into that slot. Entries are only
 * appended until CreateStringPool empties the pool, after which indices handed out earlier no
 * longer hold.
 */
#include "core/StringPool.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/ErrorState.h"
#include "core/TextUtils.h"

namespace {

constexpr std::size_t MaxTextLength = 255;
const char* const UnknownText = "??";

struct Pool {
  std::vector<std::string> entries;  // index n is entries[n - 1]
  std::vector<Integer> slots;        // 0 empty, > 0 pool index, < 0 occupied without text
};

Pool& ThePool() {
  static Pool pool;
  if (pool.entries.empty()) {
    pool.entries.assign(1, UnknownText);
    pool.slots.assign(StringPoolSlots + 1, 0);
  }
  return pool;
}

std::string_view Cut(std::string_view s) { return s.size() > MaxTextLength ? s.substr(0, MaxTextLength) : s; }

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiUpperChar(a[i]) != AsciiUpperChar(b[i])) return false;
  return true;
}

void SetOverflowError() {
  ErrorArgs[1] = "32766";
  ErrorHelpContext = 0;
  ErrorNo = 454;
}

}  // namespace

void CreateStringPool() {
  Pool& pool = ThePool();
  pool.entries.assign(1, UnknownText);
  pool.slots.assign(StringPoolSlots + 1, 0);
}

Integer StringPoolCount() { return static_cast<Integer>(ThePool().entries.size()); }

Integer StringPoolHomeSlot(std::string_view s) {
  // A text longer than 255 bytes hashes by its first 255, as it is stored, so its length fits the
  // one length byte.
  s = Cut(s);
  const int len = static_cast<int>(s.size());
  // Byte i of the length-prefixed form: 0 is the length byte.
  auto byteAt = [&](int i) -> uint32_t { return i == 0 ? uint32_t(len) : uint32_t(uint8_t(s[i - 1])); };
  // 32-bit arithmetic that wraps, as the stored slots were made with it.
  uint32_t h = 0, m = 1;
  auto add = [&](int i) {
    h += byteAt(i) * m;
    m = 17u * m - 1u;
  };
  // The bytes run backwards and end with the length byte. For "a", 97 * 1 is added, the multiplier
  // becomes 16, then the length adds 1 * 16: 113, so slot 114.
  for (int i = len < 6 ? len : 6; i >= 0; --i) add(i);
  // Longer texts also add their last five bytes; at length 7, bytes 3 to 6 count twice.
  if (len > 6)
    for (int i = len - 4; i <= len; ++i) add(i);
  const int32_t signedHash = static_cast<int32_t>(h);
  // The remainder is taken before abs, so abs never meets the lowest 32-bit value, which has no
  // positive partner.
  return std::abs(signedHash % StringPoolSlots) + 1;
}

Integer StringPoolHashSlot(std::string_view s) {
  s = Cut(s);
  const Pool& pool = ThePool();
  Integer slot = StringPoolHomeSlot(s);
  // Every slot is visited at most once, so a full table ends the probe.
  for (Integer probes = 0; probes < StringPoolSlots; ++probes) {
    const Integer e = pool.slots[slot];
    if (e == 0) return slot;
    if (e > 0 && e <= static_cast<Integer>(pool.entries.size()) && SameTextIgnoringCase(pool.entries[e - 1], s))
      return slot;
    slot = slot == StringPoolSlots ? 1 : slot + 1;
  }
  return 0;
}

Integer InternString(std::string_view s) {
  s = Cut(s);
  const Integer slot = StringPoolHashSlot(s);
  if (slot == 0) {
    SetOverflowError();
    return 1;
  }
  Pool& pool = ThePool();
  // The slot is either a match or empty, so a positive value here is the index of this text.
  if (pool.slots[slot] > 0) return pool.slots[slot];
  pool.entries.emplace_back(s);
  const Integer index = static_cast<Integer>(pool.entries.size());
  pool.slots[slot] = index;
  if (index > StringPoolLimit) SetOverflowError();
  return index;
}

std::string PooledString(Integer n) {
  const Pool& pool = ThePool();
  if (n < 1 || n > static_cast<Integer>(pool.entries.size())) return UnknownText;
  return pool.entries[n - 1];
}
