/*
 * Checks the pool that hands out fixed-size record slots from chunks: layout of the slots, order
 * of reuse, return of empty chunks and use by two threads at once. Most tests drive a
 * TRecordChunks of their own through Take and Give and watch Live and Chunks; the last one goes
 * through new and delete of the model records, whose pool is shared by the whole process. Every
 * slot taken is given back before its pool ends.
 */
#include "core/RecordPool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "core/Globals.h"

namespace {

// Addresses as integers, so that alignment and the distance between slots can be computed.
std::uintptr_t At(void* p) { return reinterpret_cast<std::uintptr_t>(p); }

TEST(RecordPoolTest, RecordsMadeInTurnLieInTurnAndDoNotOverlap) {
  TRecordChunks pool(176);
  // Three full chunks and five slots more, which makes the fourth chunk necessary.
  const std::size_t n = pool.SlotsPerChunk() * 3 + 5;
  std::vector<void*> taken;
  for (std::size_t k = 0; k < n; ++k) {
    void* p = pool.Take();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(At(p) % TRecordChunks::SlotAlignment, 0u);
    // Fills the whole record with its own mark. The remainder by 251 fits a byte and differs
    // between neighbours, so an overlap shows when the marks are read back below.
    std::memset(p, static_cast<int>(k % 251), 176);
    taken.push_back(p);
  }
  EXPECT_EQ(pool.Live(), n);
  EXPECT_EQ(pool.Chunks(), 4u);
  for (std::size_t k = 0; k < n; ++k) {
    // Within a chunk, one slot after the other.
    if (k % pool.SlotsPerChunk() != 0) EXPECT_EQ(At(taken[k]) - At(taken[k - 1]), 192u) << k;
    const unsigned char* bytes = static_cast<const unsigned char*>(taken[k]);
    for (std::size_t b = 0; b < 176; ++b) ASSERT_EQ(bytes[b], k % 251) << k;
  }
  for (void* p : taken) pool.Give(p);
  EXPECT_EQ(pool.Live(), 0u);
  EXPECT_EQ(pool.Chunks(), 0u);
  // Giving null is allowed, even when the pool holds no chunk.
  pool.Give(nullptr);
  // Made again after all went: in turn from the start of a chunk.
  void* first = pool.Take();
  void* second = pool.Take();
  EXPECT_EQ(At(second) - At(first), 192u);
  pool.Give(first);
  pool.Give(second);
}

TEST(RecordPoolTest, FreedRoomIsTakenLowestChunkAndSlotFirstAndEmptyChunksGoBack) {
  TRecordChunks pool(256);
  const std::size_t per = pool.SlotsPerChunk();
  std::vector<void*> taken;
  for (std::size_t k = 0; k < per * 3; ++k) taken.push_back(pool.Take());
  ASSERT_EQ(pool.Chunks(), 3u);
  // Free slots in the second chunk, then in the first.
  pool.Give(taken[per + 7]);
  pool.Give(taken[9]);
  pool.Give(taken[4]);
  EXPECT_EQ(pool.Take(), taken[4]);
  EXPECT_EQ(pool.Take(), taken[9]);
  EXPECT_EQ(pool.Take(), taken[per + 7]);
  // Full again: a fourth chunk.
  void* fourth = pool.Take();
  EXPECT_EQ(pool.Chunks(), 4u);
  // The second chunk emptied goes back; the others keep their records.
  for (std::size_t k = per; k < 2 * per; ++k) pool.Give(taken[k]);
  EXPECT_EQ(pool.Chunks(), 3u);
  // The first and third chunks are full and the fourth holds one record.
  EXPECT_EQ(pool.Live(), 2 * per + 1);
  for (std::size_t k = 0; k < per; ++k) pool.Give(taken[k]);
  for (std::size_t k = 2 * per; k < 3 * per; ++k) pool.Give(taken[k]);
  pool.Give(fourth);
  EXPECT_EQ(pool.Live(), 0u);
  EXPECT_EQ(pool.Chunks(), 0u);
}

TEST(RecordPoolTest, ThreadsTakingAndGivingAtOnceGetRoomsOfTheirOwn) {
  TRecordChunks pool(176);
  auto work = [&pool](unsigned char mark) {
    std::vector<unsigned char*> mine;
    for (int round = 0; round < 20; ++round) {
      for (int k = 0; k < 500; ++k) {
        auto* p = static_cast<unsigned char*>(pool.Take());
        ASSERT_NE(p, nullptr);
        std::memset(p, mark, 176);
        mine.push_back(p);
      }
      for (unsigned char* p : mine) {
        // Both ends still carry this thread's mark, so the other thread was not given the same or
        // an overlapping slot.
        ASSERT_EQ(p[0], mark);
        ASSERT_EQ(p[175], mark);
        pool.Give(p);
      }
      mine.clear();
    }
  };
  std::thread a(work, 0xA5), b(work, 0x5A);
  // Both threads must be done before Live is read, or slots still in use would be counted.
  a.join();
  b.join();
  EXPECT_EQ(pool.Live(), 0u);
}

TEST(RecordPoolTest, ModelRecordsComeFromTheirPools) {
  TRecordChunks& variables = TRecordPool<VariableRec>::Chunks();
  // Other code may already hold variables from this shared pool, so the counts below are relative
  // to this one.
  const std::size_t before = variables.Live();
  std::vector<VariableRec*> made;
  for (int k = 0; k < 50; ++k) made.push_back(new VariableRec);
  auto* spare = new (std::nothrow) EquationRec;
  ASSERT_NE(spare, nullptr);
  EXPECT_EQ(spare->CountUse, 0);
  auto owned = std::make_unique<EquationRec>();
  EXPECT_EQ(made[3]->Value, NotSetValue);
  // The counts while records live are checked only without AddressSanitizer; the balance at the
  // end must hold in either build.
  if (!AddressSanitizerBuild) {
    EXPECT_EQ(variables.Live(), before + 50);
    std::set<std::uintptr_t> apart;
    for (VariableRec* v : made) apart.insert(At(v));
    EXPECT_EQ(apart.size(), 50u);
  }
  for (VariableRec* v : made) delete v;
  delete spare;
  // The equation in owned is still alive here, but it is not counted, as each record type has its
  // own pool.
  EXPECT_EQ(variables.Live(), before);
}

}  // namespace
