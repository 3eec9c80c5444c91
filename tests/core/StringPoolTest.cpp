#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/Handles.h"
#include "core/StringPool.h"
#include "core/UiHost.h"
#include "support/RecordingUi.h"

namespace {

class StringPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateStringPool();
    ClearErrorState();
  }
  void TearDown() override {
    CreateStringPool();
    ClearErrorState();
  }
};

// One text of six characters per home slot, none with lower-case letters (so
// no two are case variants): filling the whole table with them needs no
// probing, which keeps the full-table test fast.
std::vector<std::string> OneTextPerSlot() {
  std::vector<std::string> bySlot(StringPoolSlots + 1);
  int missing = StringPoolSlots;
  for (uint32_t k = 0; missing > 0 && k < (1u << 24); ++k) {
    std::string s(6, ' ');
    for (int i = 0; i < 6; ++i) s[5 - i] = static_cast<char>(0x21 + ((k >> (6 * i)) & 63));
    std::string& slot = bySlot[StringPoolHomeSlot(s)];
    if (slot.empty()) {
      slot = s;
      --missing;
    }
  }
  EXPECT_EQ(missing, 0);
  bySlot.erase(bySlot.begin());
  return bySlot;
}

// A text (not a single letter) whose home slot is the given one.
std::string TextWithHomeSlot(Integer slot) {
  for (int k = 0; k < 5000000; ++k) {
    std::string s = "q" + std::to_string(k);
    if (StringPoolHomeSlot(s) == slot) return s;
  }
  ADD_FAILURE() << "no text found for slot " << slot;
  return {};
}

TEST_F(StringPoolTest, OutOfRangeIndicesAndEntryOneGiveQuestionMarks) {
  EXPECT_EQ(StringPoolCount(), 1);
  const Integer abc = InternString("abc");
  EXPECT_EQ(abc, 2);  // the first real text follows "??"
  for (Integer n : {0, 1, -1, -32766, 3, 40000}) EXPECT_EQ(PooledString(n), "??") << n;
  EXPECT_EQ(PooledString(abc), "abc");
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(StringPoolTest, HomeSlotFollowsTheMultiplierSequence) {
  // Expected values computed by hand from the hash rule (length byte, first
  // six characters backwards, last five forwards, wrapping 32-bit sum).
  const struct { const char* text; Integer slot; } cases[] = {
      {"", 1},
      {"A", 82},           // 65*1 + 1*16
      {"X", 105},
      {"ABC", 32557},      // 67 + 66*16 + 65*271 + 3*4606
      {"abc", 41773},
      {"ABCDEF", 3205},
      {"ABCDEFG", 1116},   // seven characters: sum wraps negative
      {"'Water'", 40775},
      {"Water", 54932},
      {"The quick brown fox", 42692},
      {"\xE9t\xE9\xFF\xFE\xFD\xFC\xFB", 58747},  // high bytes count unsigned
  };
  for (const auto& c : cases) EXPECT_EQ(StringPoolHomeSlot(c.text), c.slot) << c.text;
}

TEST_F(StringPoolTest, SameTextGivesSameIndexAndCaseVariantsAreKeptApart) {
  const Integer upper = InternString("ABC");
  const Integer count = StringPoolCount();
  EXPECT_EQ(InternString("ABC"), upper);
  EXPECT_EQ(StringPoolCount(), count);

  const Integer lower = InternString("abc");  // another home slot
  EXPECT_NE(lower, upper);
  EXPECT_EQ(PooledString(lower), "abc");
  EXPECT_EQ(PooledString(upper), "ABC");

  // Quotes are part of the text.
  const Integer quoted = InternString("'Water'");
  const Integer plain = InternString("Water");
  EXPECT_NE(quoted, plain);
  EXPECT_EQ(PooledString(quoted), "'Water'");
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(StringPoolTest, CaseVariantMetWhileProbingIsTakenAsTheSameText) {
  // "a" lives at 114; fill the slots from "A"'s home 82 up to 113 so that the
  // probe for "A" walks into "a".
  const Integer a = InternString("a");
  ASSERT_EQ(StringPoolHashSlot("a"), 114);
  for (Integer slot = 82; slot <= 113; ++slot) InternString(TextWithHomeSlot(slot));
  const Integer count = StringPoolCount();
  EXPECT_EQ(InternString("A"), a);
  EXPECT_EQ(StringPoolCount(), count);
  EXPECT_EQ(PooledString(a), "a");
}

TEST_F(StringPoolTest, LongTextIsCutTo255Characters) {
  const std::string longText(300, 'x');
  const Integer n = InternString(longText);
  EXPECT_EQ(PooledString(n), std::string(255, 'x'));
  EXPECT_EQ(InternString(std::string(255, 'x')), n);
}

TEST_F(StringPoolTest, OverflowIsReportedThenAFullSlotTableRefusesWithoutHanging) {
  const std::vector<std::string> texts = OneTextPerSlot();
  ASSERT_EQ(texts.size(), std::size_t(StringPoolSlots));
  std::size_t next = 0;
  // Entries 2..32766 are within the limit.
  while (StringPoolCount() < StringPoolLimit) {
    InternString(texts[next++]);
    ASSERT_EQ(ErrorNo, 0) << next;
  }
  // The 32767th entry is still added, with error 454.
  const std::string first = texts[next++];
  EXPECT_EQ(InternString(first), StringPoolLimit + 1);
  EXPECT_EQ(ErrorNo, 454);
  EXPECT_EQ(ErrorArgs[1], "32766");
  EXPECT_EQ(PooledString(StringPoolLimit + 1), first);

  // Keep adding until every slot holds a text.
  while (next < texts.size()) {
    ClearErrorState();
    const Integer n = InternString(texts[next++]);
    ASSERT_EQ(n, StringPoolCount());
    ASSERT_EQ(ErrorNo, 454);
  }
  ASSERT_EQ(StringPoolCount(), StringPoolSlots + 1);

  // A new text is refused with "??"; a known text is still found.
  ClearErrorState();
  EXPECT_EQ(StringPoolHashSlot("one more"), 0);
  EXPECT_EQ(InternString("one more"), 1);
  EXPECT_EQ(ErrorNo, 454);
  EXPECT_EQ(ErrorArgs[1], "32766");
  EXPECT_EQ(StringPoolCount(), StringPoolSlots + 1);
  ClearErrorState();
  EXPECT_EQ(InternString(first), StringPoolLimit + 1);
  EXPECT_EQ(ErrorNo, 0);
}

// ---- handles and the clipboard utility ----

class HandlesTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearErrorState(); }
  void TearDown() override { ClearErrorState(); }
  RecordingUi host;
  ScopedUiHost installHost{host};
};

struct PlainRec {
  Integer a;
  Extended b;
  VariableString name;
};

TEST_F(HandlesTest, AllocatedHandleReachesZeroedDataAndFreeClearsIt) {
  PlainRec** h = AllocateTypedHandle<PlainRec>();
  ASSERT_NE(h, nullptr);
  ASSERT_NE(*h, nullptr);
  EXPECT_EQ((*h)->a, 0);
  EXPECT_EQ((*h)->b, 0);
  EXPECT_TRUE((*h)->name.empty());
  (*h)->a = 7;
  (*h)->name = "X";
  EXPECT_EQ((**h).a, 7);
  FreeHandle(h, sizeof(PlainRec));
  EXPECT_EQ(h, nullptr);
  FreeHandle(h);  // nil is accepted
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_TRUE(host.texts.empty());
}

TEST_F(HandlesTest, FailedAllocationShowsMessage75AndGivesNil) {
  const std::size_t huge = std::size_t(1) << 62;
  Handle h = AllocateHandle(huge);
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(ErrorNo, 75);
  ASSERT_EQ(host.texts.size(), 1u);
  EXPECT_NE(host.texts[0].find("There is not enough memory to complete this process.  Sorry..."),
            std::string::npos);

  ClearErrorState();
  EXPECT_EQ(AllocateMemory(huge), nullptr);
  EXPECT_EQ(ErrorNo, 75);
  EXPECT_EQ(host.texts.size(), 2u);
}

TEST_F(HandlesTest, ClipboardTakesNonEmptyTextOnly) {
  EXPECT_EQ(CopyTextToClipboard(""), 0);
  EXPECT_TRUE(host.clipboard.empty());
  EXPECT_EQ(CopyTextToClipboard("x = 1\r\ny = 2", true), 1);
  ASSERT_EQ(host.clipboard.size(), 1u);
  EXPECT_EQ(host.clipboard[0], "x = 1\r\ny = 2");
}

}  // namespace
