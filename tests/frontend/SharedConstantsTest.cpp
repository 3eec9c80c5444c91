// Equation records whose constants are the same bits keep one block of
// them, through recompiles, loops, module instances and functions: a change
// to one record's constants never reaches another's, and a disposed model
// leaves no block behind.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CompileDriverFixture.h"
#include "core/VariableLookup.h"

namespace {

std::string BitsOf(const ConstantArray& a) {
  std::string s;
  for (const Extended& x : a) s.append(reinterpret_cast<const char*>(&x), 10);
  return s;
}
std::string ValueBits(const std::vector<Extended>& v) { return BitsOf(ConstantArray(v)); }

class SharedConstantsTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    before_ = ConstantArray::SharedBlocks();
  }
  void TearDown() override {
    ModelFixture::TearDown();
    EXPECT_EQ(ConstantArray::SharedBlocks(), before_) << "blocks left after the model was disposed";
  }

  // The equations of the blocks and functions, with the loop equations they hold.
  static std::vector<EquationRecHndl> AllEquations() {
    std::vector<EquationRecHndl> all;
    auto chain = [&](EquationRecHndl first) {
      for (EquationRecHndl e = first; e; e = e->NextEqn) {
        all.push_back(e);
        if (const LoopEqnRec* loop = e->Extras().LoopEqnInfo; loop && loop->LoopEqnHndl) all.push_back(loop->LoopEqnHndl);
      }
    };
    for (BlockRec* b : BlockList)
      if (b) chain(b->FirstEqnHndl);
    for (Integer k = 1; k <= NFunctions; ++k)
      if (FunctionTable[k]) chain(FunctionTable[k]->FirstEqnHndl);
    return all;
  }
  static EquationRecHndl Equation(const std::string& text) {
    for (EquationRecHndl e : AllEquations())
      if (e->PEqn == text) return e;
    ADD_FAILURE() << "no equation " << text;
    return nullptr;
  }

  // The records of the model share a block exactly where their constants
  // are the same bits, and the pool holds those blocks and no others.
  void ExpectSharedWhereEqual(const char* model) {
    SCOPED_TRACE(model);
    std::map<std::string, const void*> blockOfBits;
    std::set<const void*> blocks;
    for (EquationRecHndl e : AllEquations()) {
      const ConstantArray& c = e->ConArray;
      ASSERT_EQ(c.size(), static_cast<std::size_t>(e->NCons)) << e->PEqn;
      if (!c.Shared()) continue;
      blocks.insert(c.Block());
      const auto [at, fresh] = blockOfBits.emplace(BitsOf(c), c.Block());
      EXPECT_EQ(at->second, c.Block()) << e->PEqn;
    }
    EXPECT_EQ(blocks.size(), blockOfBits.size());
    EXPECT_EQ(ConstantArray::SharedBlocks(), before_ + blocks.size());
  }

  std::size_t before_ = 0;
};

TEST_F(SharedConstantsTest, EqualLinesShareAndEditsReachNoOtherLine) {
  Check({"x=2*y+300", "z=2*w+300", "y = 4", "w = 4"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  ExpectSharedWhereEqual("first");
  EquationRecHndl x = Equation("x=2*y+300"), z = Equation("z=2*w+300");
  ASSERT_TRUE(x && z);
  EXPECT_TRUE(x->ConArray.Shared());
  EXPECT_EQ(x->ConArray.data(), z->ConArray.data());

  // The second line changed: the first keeps its record and its constants.
  Check({"x=2*y+300", "z=2*w+301", "y = 4", "w = 4"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  ExpectSharedWhereEqual("second line changed");
  EXPECT_EQ(Equation("x=2*y+300"), x);
  EXPECT_EQ(BitsOf(x->ConArray), ValueBits({2, 300}));
  EXPECT_EQ(BitsOf(Equation("z=2*w+301")->ConArray), ValueBits({2, 301}));

  // A record marked to be compiled afresh at every compile.
  EquationRecHndl y = Equation("y=4");
  ASSERT_TRUE(y);
  PrefixEquationTilde(y);
  Check({"x=2*y+300", "z=2*w+300", "y = 4", "w = 4"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  ExpectSharedWhereEqual("tilde line compiled afresh");
  EXPECT_EQ(BitsOf(Equation("w=4")->ConArray), ValueBits({4}));
  EXPECT_EQ(BitsOf(Equation("x=2*y+300")->ConArray), ValueBits({2, 300}));
}

TEST_F(SharedConstantsTest, LoopsModulesAndFunctionsShareWithoutMixingValues) {
  struct Case {
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, std::vector<Extended>>> constants;  // of some lines, after the compile
  };
  const std::vector<Case> cases = {
      {{"DUPLICATE i=1,3", "X[i] = 2*Y[i] + 300", "Y[i] = 4*i", "END", "z = 2*q + 300", "q = 1"},
       {{"z=2*q+300", {2, 300}}}},
      {{"MODULE M(a : b)", "b = 2*a + 300", "END", "CALL M(1 : p)", "CALL M(2 : q)", "r = 2*s + 300", "s = 1"},
       {{"b=2*a+300", {2, 300}}, {"r=2*s+300", {2, 300}}}},
      // The instance of a module renumbers a constant that names its string
      // variable: the lines with the same constants elsewhere keep them.
      {{"MODULE T(s$, a : b)", "b = 36002*a + 300", "END", "CALL T('x', 1 : p)", "c = 36002*d + 300", "d = 1"},
       {{"b=36002*a+300", {36002, 300}}, {"c=36002*d+300", {36002, 300}}}},
      {{"FUNCTION f(x)", "f := 2*x + 300", "END", "y = f(3) + 2*u + 300", "u = 2*v + 300", "v = 1"},
       {{"u=2*v+300", {2, 300}}}},
  };
  for (const Case& c : cases) {
    const std::string& name = c.lines[0];
    std::vector<std::string> more = c.lines;
    more.push_back("extra = 2*more + 300");
    more.push_back("more = 5");
    // Compiled, compiled again unchanged, and then with lines more.
    using Step = std::pair<const std::vector<std::string>*, const char*>;
    for (const auto& [lines, step] : {Step{&c.lines, "first"}, Step{&c.lines, "again"}, Step{&more, "more"}}) {
      Check(*lines);
      ASSERT_EQ(ErrorNo, 0) << Message() << " " << name << " " << step;
      ExpectSharedWhereEqual((name + " " + step).c_str());
      for (const auto& [text, values] : c.constants)
        if (EquationRecHndl e = Equation(text)) EXPECT_EQ(BitsOf(e->ConArray), ValueBits(values)) << text << " " << step;
    }
  }
}

}  // namespace
