#include <gtest/gtest.h>

#include <set>

#include "core/Folders.h"
#include "core/ModelLifecycle.h"
#include "documents/DefaultsFile.h"
#include "shell/InstanceCheck.h"
#include "shell/ShellState.h"
#include "support/TempFolder.h"

namespace {

// Slots held by other copies are "taken"; every claim is recorded.
class FakeSlots : public TInstanceSlots {
 public:
  explicit FakeSlots(std::set<Integer> taken) : taken_(std::move(taken)) {}
  Boolean TryClaim(Integer n) override {
    claims.push_back(n);
    if (taken_.count(n)) return false;
    taken_.insert(n);
    return true;
  }
  std::vector<Integer> claims;

 private:
  std::set<Integer> taken_;
};

class InstanceCheck : public testing::Test {
 protected:
  void SetUp() override {
    heldFolder_ = ProgramFolder;
    ProgramFolder = temp_.MakeFolder("program");
    ProgramFolderWritable = true;
    ResetShellState();
  }
  void TearDown() override {
    ProgramFolder = heldFolder_;
    ResetShellState();
  }
  // The check with an asker that counts its calls and answers as told.
  Boolean Run(const std::vector<std::string>& params, FakeSlots& slots, Boolean answer = true,
              Boolean tick = false) {
    return CheckOtherInstances(params, false, slots, [&](Boolean& noMore) {
      ++asked;
      noMore = tick;
      return answer;
    });
  }

  TempFolder temp_;
  ScopedConfigHome config_{temp_};
  std::string heldFolder_;
  int asked = 0;
};

TEST_F(InstanceCheck, NamesOfSlotsAndTitles) {
  EXPECT_EQ(InstanceSlotName(1), "ZOVApp");
  EXPECT_EQ(InstanceSlotName(7), "ZOVApp(7)");
  EXPECT_EQ(InstanceTitle(1), "ZOV");
  EXPECT_EQ(InstanceTitle(10), "ZOV(10)");
}

TEST_F(InstanceCheck, TheCopyTakesTheFirstFreeNumber) {
  struct Case {
    std::set<Integer> taken;
    std::string title;
    Integer number;
  };
  const Case cases[] = {
      {{}, "ZOV", 1},
      {{1}, "ZOV(2)", 2},
      {{1, 2}, "ZOV(3)", 3},
      {{1, 2, 3, 5}, "ZOV(4)", 4},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "ZOV(2)", 2},
  };
  for (const auto& [taken, title, number] : cases) {
    SCOPED_TRACE(title);
    FakeSlots slots(taken);
    ApplicationTitle = "other";
    InstanceNumber = 0;
    EXPECT_TRUE(Run({}, slots));
    EXPECT_EQ(ApplicationTitle.str(), title);
    // The number outlives the title, which a document replaces.
    EXPECT_EQ(InstanceNumber, number);
    EXPECT_EQ(asked, taken.empty() ? 0 : 1);
    asked = 0;
  }
}

// /MULT or Alt asks nobody, yet the copy takes a number of its own: a copy
// of number 1 would take the running first copy's socket.
TEST_F(InstanceCheck, MultOrAltAsksNobodyButTakesTheNextFreeNumber) {
  FakeSlots second({1});
  EXPECT_TRUE(Run({"model.zov", "/mult"}, second));
  EXPECT_EQ(ApplicationTitle.str(), "ZOV(2)");
  EXPECT_EQ(InstanceNumber, 2);
  EXPECT_EQ(asked, 0);
  FakeSlots first({});
  EXPECT_TRUE(CheckOtherInstances({}, true, first, {}));
  EXPECT_EQ(InstanceNumber, 1);
  EXPECT_EQ(first.claims, std::vector<Integer>{1});

  EXPECT_TRUE(InstanceCheckSkipped({"x/MULTI"}, false));  // contained, as the check reads it
  EXPECT_TRUE(InstanceCheckSkipped({}, true));
  EXPECT_FALSE(InstanceCheckSkipped({"model.zov"}, false));
}

TEST_F(InstanceCheck, DecliningEndsAndTheMarkerSuppressesTheQuestion) {
  FakeSlots declined({1});
  EXPECT_FALSE(Run({}, declined, false));
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(MultCopyWarningSuppressed());

  // Yes with the box ticked writes the marker; the next copy is not asked.
  FakeSlots first({1});
  EXPECT_TRUE(Run({}, first, true, true));
  EXPECT_TRUE(MultCopyWarningSuppressed());
  EXPECT_EQ(temp_.Read("config/zov/ZOV.NWM"), "N\r\n");
  asked = 0;
  FakeSlots second({1, 2});
  EXPECT_TRUE(Run({}, second));
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(ApplicationTitle.str(), "ZOV(3)");
}

TEST_F(InstanceCheck, NoMarkerIsWrittenWhenTheFolderIsNotWritable) {
  ProgramFolderWritable = false;
  FakeSlots slots({1});
  EXPECT_TRUE(Run({}, slots, true, true));
  EXPECT_FALSE(MultCopyWarningSuppressed());
}

}  // namespace
