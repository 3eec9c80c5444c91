/*
 * Puts property function calls through CompilePropertyCall, and whole lines through CompileLine,
 * then checks the rewritten text and the property objects chained to the equation. The Rewrite
 * helper embeds a call in an equation text, fills the name context a translator would supply and
 * returns the edited text. Results also travel through globals such as CurrentEqnHndl, NamePos,
 * ErrorNo and SubstanceTable, so tests clear the error and compiler state between calls. Rewrite
 * needs an equation record in place, while tests of CompileLine discard the fixture's record first
 * and let the compiler make its own.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "compiler/BlockVariables.h"
#include "compiler/CompilerState.h"
#include "compiler/ExpressionTranslator.h"
#include "compiler/LineCompiler.h"
#include "compiler/PropertyCalls.h"
#include "core/BuiltInFunctions.h"
#include "core/EditorText.h"
#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/PostfixCode.h"
#include "core/PropertyObject.h"
#include "core/PropertyTables.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/SystemFiles.h"
#include "core/VariableLookup.h"
#include "properties/framework/PropertyFactory.h"
#include "support/CompilerFixture.h"
#include "support/NASAFixture.h"
#include "support/TranslatorText.h"

namespace {

// Codes such as 211 lie above the range of a signed char; the cast gives the single raw byte that
// stands for the function in the working text.
std::string Byte(int code) { return std::string(1, static_cast<char>(code)); }

class PropertyCallsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartCompilerModel();
    BuildPropertyTables();
    // Tests overwrite the format settings and the program folder, so both are kept here and put
    // back in TearDown.
    keptFormat_ = ActiveFormatInfo;
    keptProgramFolder_ = ProgramFolder;
    IncompressibleFluidNames.clear();
    CompilePassNo = 2;
    CurrentEqnHndl = new EquationRec;
    // TearDown deletes through this second pointer, not through CurrentEqnHndl, because a compiled
    // line leaves CurrentEqnHndl on a record the fixture does not own.
    ownEquation_ = CurrentEqnHndl;
  }
  void TearDown() override {
    ActiveFormatInfo = keptFormat_;
    ProgramFolder = keptProgramFolder_;
    IncompressibleFluidNames.clear();
    // An editor registered by a test is a local of its body and no longer exists here, so the
    // global pointer is dropped before the model ends.
    SetEquationEditor(nullptr);
    delete ownEquation_;
    EndCompilerModel();
    // The path stays empty unless OwnProgramFolder ran, and then nothing is removed.
    if (!tempFolder_.empty()) std::filesystem::remove_all(tempFolder_);
  }

  // Offers the name at the start of call (inside a rewritten equation h=call)
  // to CompilePropertyCall; the working text after it.
  std::string Rewrite(const std::string& call, Boolean* taken = nullptr) {
    // The prefix "(h)=(" is five characters long and positions count from 1, so the call starts at
    // 6.
    std::string text = "(h)=(" + call + ")" + End;
    Integer pos = 6;
    // p stops on the first delimiter or one past the end, which makes p - pos the name length: for
    // "Enthalpy(" it stops at 14, giving 8.
    Integer p = pos;
    while (p <= static_cast<Integer>(text.size()) && DelimiterChars.find(text[p - 1]) == std::string::npos) ++p;
    TNameContext ctx;
    ctx.Text = &text;
    ctx.Name = text.substr(pos - 1, p - pos);
    ctx.UCName = UpperCaseName(ctx.Name).str();
    ctx.NameLen = p - pos;
    // A name that runs to the end of the text has no following character; it gets a NUL instead of
    // a read past the end.
    ctx.NextChar = p <= static_cast<Integer>(text.size()) ? text[p - 1] : '\0';
    NamePos = pos;
    Boolean t = CompilePropertyCall(NamePos, ctx);
    if (taken != nullptr) *taken = t;
    // A call that is taken leaves NamePos one before its first character, here 5, so the function
    // byte is the next character to read.
    if (t) EXPECT_EQ(NamePos, pos - 1);
    return text;
  }

  // A string variable of the main block; fixed makes its value known now.
  void StringVariable(const std::string& name, const std::string& value, bool fixed) {
    Integer v = FindOrAddVariable(name, 0, 0);
    ASSERT_GT(v, 0);
    MainBlock->Variable[v]->isStringVar = true;
    // Value is numeric, so a string variable holds the index of its text in the string pool.
    MainBlock->Variable[v]->Value = InternString(value);
    MainBlock->Variable[v]->InUse = fixed ? -1 : 0;
  }

  // A program folder of its own with a NASA.DAT of the given gas names, and
  // the folder of incompressible fluids when asked for.
  void OwnProgramFolder(const std::vector<std::string>& gases, bool incompressibleFolder) {
    // The process number keeps test processes running at the same time out of each other's
    // folders.
    tempFolder_ = std::filesystem::temp_directory_path() /
                  ("zov-property-calls-" + std::to_string(::getpid()));
    std::filesystem::create_directories(tempFolder_ / "USERLIB" / "ZOV_System");
    if (incompressibleFolder) std::filesystem::create_directories(tempFolder_ / "USERLIB" / "ZOV_System" / "Incompressible");
    // Binary mode writes the fixture's bytes without newline translation. The stream is flushed
    // and closed when this function returns, before the test compiles anything.
    std::ofstream out(tempFolder_ / "USERLIB" / "ZOV_System" / "NASA.DAT", std::ios::binary);
    out << NASAFixtureFile(gases);
    ProgramFolder = tempFolder_.string();
  }

  FormatInfoRec keptFormat_;
  std::string keptProgramFolder_;
  // Owned by the fixture. A test that deletes it must assign a new record or null, or TearDown
  // would delete it twice.
  EquationRecHndl ownEquation_ = nullptr;
  std::filesystem::path tempFolder_;
};

// The rewriting drops the input letters and moves the substance to the end, so
// Enthalpy(Water,T=T1,P=P1) becomes byte 211 and (T1,P1,'Water'). The letters live on as codes in
// the object's VarType. Density, MolarMass and T_sat also gain a leading number: 2, 1 and 1.
TEST_F(PropertyCallsTest, CallsBecomeTheFunctionByteWithPlainArguments) {
  struct Case {
    std::string call;
    std::string rewritten;
    Integer substance;
    Integer code;
    // Codes of the input letters in the order written, for instance T 1, P 2, X 7, W 13 and R 14;
    // empty when the substance is the sole argument.
    std::vector<Integer> varTypes;
    std::string poolName;  // ExternalStrNo is its pool index
  } cases[] = {
      {"Enthalpy(Water,T=T1,P=P1)", Byte(211) + "(T1,P1,'Water')", 30, 211, {1, 2}, "Water"},
      {"enthalpy(water,t=T1,p=P1)", Byte(211) + "(T1,P1,'Water')", 30, 211, {1, 2}, "Water"},
      {"Density(Water,T=T1,P=P1)", Byte(214) + "(2,T1,P1,'Water')", 30, 214, {1, 2}, "Water"},
      {"MolarMass(Water)", Byte(217) + "(1,'Water')", 30, 217, {}, "Water"},
      {"MolarMass('Water')", Byte(217) + "(1,'Water')", 30, 217, {}, "Water"},
      {"HumRat(AirH2O,T=T1,P=P1,R=0.5)", Byte(221) + "(T1,P1,0.5,'AirH2O')", 2, 221, {1, 2, 14}, "AirH2O"},
      {"Enthalpy(AirH2O,T=T1,W=w1,P=P1)", Byte(211) + "(T1,w1,P1,'AirH2O')", 2, 211, {1, 13, 2}, "AirH2O"},
      // V counts at its first place in the letters: 6.
      {"Entropy(R134a,v=2*(a+b),x=1)", Byte(213) + "(2*(a+b),1,'R134a')", 47, 213, {6, 7}, "R134a"},
      // The concentration of a brine is recorded as 102.
      {"Enthalpy(EG,T=T1,C=20,P=P1)", Byte(211) + "(T1,20,P1,'EG')", 112, 211, {1, 102, 2}, "EG"},
      // K2CO3 is the brine when a C= is written.
      {"Enthalpy(K2CO3,C=30,T=T1,P=P1)", Byte(211) + "(30,T1,P1,'K2CO3')", 118, 211, {102, 1, 2}, "K2CO3"},
      {"T_sat(Water,P=P1)", Byte(218) + "(1,P1,'Water')", 30, 218, {2}, "Water"},
      // A nested call keeps its own "=" (depth 2) and quotes.
      {"Enthalpy(Water,T=f(x=1,'a=b'),P=P1)", Byte(211) + "(f(x=1,'a=b'),P1,'Water')", 30, 211, {1, 2}, "Water"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    ResetCompilerState();
    ClearErrorState();
    delete ownEquation_;
    // With a fresh record FirstPropFunc is the object of this case; on a reused one the chain
    // would still begin with an earlier call's object.
    CurrentEqnHndl = ownEquation_ = new EquationRec;
    CurrentEqnHndl->PEqn = "h=" + c.call;
    Boolean taken = false;
    std::string text = Rewrite(c.call, &taken);
    EXPECT_TRUE(taken);
    // The rest of the loop body follows pointers the call should have set, so a failure stops the
    // test here.
    ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
    EXPECT_EQ(text, "(h)=(" + c.rewritten + ")" + End);
    PropertyObject* o = CurrentEqnHndl->FirstPropFunc;
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o, LastPropertyObject);
    EXPECT_EQ(o->SubstanceNo, c.substance);
    EXPECT_EQ(o->CodeCharNo, c.code);
    EXPECT_FALSE(o->Checking);
    ASSERT_EQ(o->NIndVar, static_cast<Integer>(c.varTypes.size()));
    // VarType counts from 1 and the expected list from 0.
    for (size_t k = 0; k < c.varTypes.size(); ++k) EXPECT_EQ(o->VarType[k + 1], c.varTypes[k]);
    EXPECT_EQ(o->ExternalStrNo, InternString(c.poolName));
    EXPECT_TRUE(SubstanceTable[c.substance].InUse);
    EXPECT_EQ(CurrentEqnHndl->PEqn.substr(0, 1), "~");
  }
}

TEST_F(PropertyCallsTest, OtherNamesAreLeftAlone) {
  // Three ways to miss: a longer name that merely begins like a property function, a property name
  // with no parenthesis after it, and a function of another kind.
  for (std::string call : {"Enthalpyx(Water,T=1,P=2)", "Enthalpy+1", "Sin(x)"}) {
    SCOPED_TRACE(call);
    // Starts as true, so the false expected below must come from the call.
    Boolean taken = true;
    std::string text = Rewrite(call, &taken);
    EXPECT_FALSE(taken);
    EXPECT_EQ(text, "(h)=(" + call + ")" + End);
    EXPECT_EQ(CurrentEqnHndl->FirstPropFunc, nullptr);
  }
}

// In these rows 28 goes with a faulty or surplus input, 27 with a missing part or broken quoting,
// and 29 with a substance that cannot be found.
TEST_F(PropertyCallsTest, MalformedCallsEndInNumberedErrors) {
  struct Case {
    std::string call;
    Integer error;
    Integer help;  // -1: not checked
  } cases[] = {
      {"HumRat(AirH2O,T=T1,P=P1,R=0.5,W=1)", 28, -1},  // a fourth input
      {"Enthalpy(Water,T1,P=P1)", 28, -1},        // the first letter must follow "("
      {"Enthalpy(Water,T=T1,R=0.5)", 28, -1},     // R only for moist air
      {"Enthalpy(Water,T=T1,B=0.5)", 28, -1},
      {"Enthalpy(Water,Q=T1,P=P1)", 28, 129},     // no such letter
      {"Enthalpy(Water,T=T1,K=1)", 28, -1},       // K never for a table substance
      {"Enthalpy(Water,T=T1,C=1)", 28, -1},       // C only for a brine
      {"Enthalpy(Water,=1,P=P1)", 28, -1},
      // An input without its letter would be taken for another quantity.
      {"Enthalpy(Water,T=T1,P1)", 28, -1},
      {"Enthalpy(Water,T=T1,,P=P1)", 28, -1},
      // An input without its expression.
      {"Enthalpy(Water,T=,P=P1)", 27, 129},
      {"Enthalpy(Water,T=T1,P=)", 27, 129},
      {"Enthalpy(Water,T=1,P=2,H=3,U=4,S=5,V=6,X=7,T=8,P=9,H=10,U=11,S=12)", 28, -1},
      {"Enthalpy(Water)", 27, 129},               // no separator after the substance
      {"Enthalpy(Water,T1,P1)", 27, 129},         // no indicator at all
      {"Enthalpy(Water,)", 27, 129},
      {"Enthalpy(,T=T1,P=P1)", 27, 129},
      {"Enthalpy('Water,T=T1,P=P1)", 27, 129},    // open quote
      {"MolarMass('Water'x)", 27, 129},
      {"MolarMass('Water',T=1)", 27, 129},
      // A function of one fixed input called without it.
      {"T_sat(Water)", 27, 129},
      {"T_sat(Water,100)", 27, 129},
      {"Phase$(Water)", 27, 129},
      {"Enthalpy(Unobtainium,T=T1,P=P1)", 29, 360},
      {"MolarMass(Water,Steam)", 29, 360},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    ClearErrorState();
    ResetCompilerState();
    Boolean taken = false;
    Rewrite(c.call, &taken);
    // A recognised name counts as taken even when its arguments fail, so the return value does not
    // signal success; ErrorNo has to be read as well.
    EXPECT_TRUE(taken);
    EXPECT_EQ(ErrorNo, c.error) << GetMessageText(ErrorNo);
    if (c.help >= 0) EXPECT_EQ(ErrorHelpContext, c.help);
  }
  ClearErrorState();
  Rewrite("Enthalpy(Unobtainium,T=T1,P=P1)");
  // ErrorArgs is read from index 1, and the substance appears as it was written in the call.
  EXPECT_EQ(ErrorArgs[1], "Unobtainium");
}

// Giving one letter twice ends in 202. Error 203 covers an input that is the very quantity asked
// for, such as H for Enthalpy or T for Temperature.
TEST_F(PropertyCallsTest, TheValidationCallOfAHelmholtzFluidChecksItsLetters) {
  struct Case {
    std::string call;
    Integer error;
  } cases[] = {
      {"Enthalpy(Steam_IAPWS,T=T1,P=P1)", 0},
      {"Enthalpy(Steam_IAPWS,T=T1,T=T2)", 202},
      {"Enthalpy(Steam_IAPWS,T=T1,H=H1)", 203},
      {"Temperature(Steam_IAPWS,T=T1,P=P1)", 203},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    ClearErrorState();
    ResetCompilerState();
    Rewrite(c.call);
    EXPECT_EQ(ErrorNo, c.error) << GetMessageText(ErrorNo);
  }
  ClearErrorState();
}

TEST_F(PropertyCallsTest, ObjectsAreChainedInCallOrder) {
  std::string text = "(h)=(Enthalpy(Water,T=T1,P=P1)+Density(R134a,T=T1,P=P1))" + End;
  // The translator offers each name in turn; the second call's position
  // follows the rewritten first one.
  auto offer = [&](Integer pos) {
    // This loop has no end check: it relies on each offered name being followed by a parenthesis
    // in the text.
    Integer p = pos;
    while (DelimiterChars.find(text[p - 1]) == std::string::npos) ++p;
    TNameContext ctx;
    ctx.Text = &text;
    ctx.Name = text.substr(pos - 1, p - pos);
    ctx.UCName = UpperCaseName(ctx.Name).str();
    ctx.NameLen = p - pos;
    ctx.NextChar = text[p - 1];
    NamePos = pos;
    return CompilePropertyCall(NamePos, ctx);
  };
  ASSERT_TRUE(offer(6));
  ASSERT_EQ(ErrorNo, 0);
  // The position is looked up only now because the first rewriting shortened the text: 25
  // characters became 16, which moves Density from 32 to 23. The 1 turns the index from find into
  // a position counted from 1.
  Integer second = static_cast<Integer>(text.find("Density")) + 1;
  ASSERT_TRUE(offer(second));
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(text, "(h)=(" + Byte(211) + "(T1,P1,'Water')+" + Byte(214) + "(2,T1,P1,'R134a'))" + End);
  PropertyObject* first = CurrentEqnHndl->FirstPropFunc;
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->NextObject, nullptr);
  EXPECT_EQ(first->SubstanceNo, 30);
  EXPECT_EQ(first->NextObject->SubstanceNo, 47);
  EXPECT_EQ(first->NextObject->CodeCharNo, 214);
  EXPECT_EQ(first->NextObject->NextObject, nullptr);
  EXPECT_EQ(LastPropertyObject, first->NextObject);
}

TEST_F(PropertyCallsTest, SubstanceNamedByAStringVariable) {
  // Fixed now: resolved at compile time, the variable's value is the string number.
  StringVariable("F$", "R134a", true);
  std::string text = Rewrite("Enthalpy(F$,T=T1,P=P1)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  // The last argument is 0 instead of a name, because the object already carries the substance:
  // number 47 and the pool index of R134a.
  EXPECT_EQ(text, "(h)=(" + Byte(211) + "(T1,P1,0))" + End);
  ASSERT_NE(CurrentEqnHndl->FirstPropFunc, nullptr);
  EXPECT_EQ(CurrentEqnHndl->FirstPropFunc->SubstanceNo, 47);
  EXPECT_EQ(CurrentEqnHndl->FirstPropFunc->ExternalStrNo, InternString("R134a"));

  // Not fixed: the placeholder substance, the variable passed last.
  delete ownEquation_;
  CurrentEqnHndl = ownEquation_ = new EquationRec;
  ResetCompilerState();
  StringVariable("G$", "R134a", false);
  text = Rewrite("Enthalpy(G$,T=T1,P=P1)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(text, "(h)=(" + Byte(211) + "(T1,P1,G$))" + End);
  ASSERT_NE(CurrentEqnHndl->FirstPropFunc, nullptr);
  EXPECT_EQ(CurrentEqnHndl->FirstPropFunc->SubstanceNo, 0);
  EXPECT_EQ(CurrentEqnHndl->FirstPropFunc->ExternalStrNo, 0);

  // Unknown yet, and a function of the substance alone.
  delete ownEquation_;
  CurrentEqnHndl = ownEquation_ = new EquationRec;
  ResetCompilerState();
  // S$[2] is not created beforehand. It is passed on whole, brackets included, behind the leading
  // 1 that MolarMass gets.
  text = Rewrite("MolarMass(S$[2])");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(text, "(h)=(" + Byte(217) + "(1,S$[2]))" + End);
  EXPECT_EQ(CurrentEqnHndl->FirstPropFunc->SubstanceNo, 0);
}

TEST_F(PropertyCallsTest, K2CO3WithoutConcentrationIsTheIncompressibleFluid) {
  OwnProgramFolder({}, true);
  // The fluid sits second and in small letters, so the match has to ignore case and its place, 2,
  // can be told from a default of 1.
  IncompressibleFluidNames = {"Glass", "k2co3"};
  // The call is checked against the fluid's table file: a shipped one under this name.
  const std::filesystem::path salts = tempFolder_ / "USERLIB" / "ZOV_System" / "Incompressible" / "Salts";
  std::filesystem::create_directories(salts);
  std::filesystem::copy_file(std::string(ZOV_DATA_DIR) + "/USERLIB/ZOV_System/Incompressible/AQUEOUS SOLUTIONS/EG_Water_50.LKT",
                             salts / "k2co3.LKT");
  struct HeldFolders {
    // Copies the folder list when held is created and puts it back on leaving the test, also when
    // an ASSERT returns early.
    std::vector<std::string> folders = LibraryFolders;
    ~HeldFolders() { LibraryFolders = folders; }
  } held;
  AddLibraryFolder(salts.string());
  std::string text = Rewrite("Enthalpy(K2CO3,T=T1,P=P1)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(text, "(h)=(" + Byte(211) + "(T1,P1,0))" + End);
  PropertyObject* o = CurrentEqnHndl->FirstPropFunc;
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->SubstanceNo, 1000);
  // For an incompressible fluid this is the place in IncompressibleFluidNames, counted from 1, and
  // not a string pool index; substance number 1000 goes with it.
  EXPECT_EQ(o->ExternalStrNo, 2);
  EXPECT_EQ(o->HelpContext, 0);

  // The table's fluids need the folder of the program.
  std::filesystem::remove_all(tempFolder_ / "USERLIB" / "ZOV_System" / "Incompressible");
  ClearErrorState();
  ResetCompilerState();
  // Glass is still in the list of names, so it is the missing folder that turns it into an unknown
  // substance.
  Rewrite("Enthalpy(Glass,T=T1,P=P1)");
  EXPECT_EQ(ErrorNo, 29);
}

TEST_F(PropertyCallsTest, AGasOfNasaDatIsAddedOnce) {
  OwnProgramFolder({"ZZGASA", "ZZGASB"}, false);
  const Integer before = NSubstances;
  // The gas is found in spite of its mixed case, and the rewritten call takes the spelling of
  // NASA.DAT.
  std::string text = Rewrite("Enthalpy(zzGasB,T=T1)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  ASSERT_EQ(NSubstances, before + 1);
  EXPECT_EQ(SubstanceTable[NSubstances].Kind, SubstanceNASAGas);
  EXPECT_EQ(SubstanceTable[NSubstances].HelpID, 2);  // its record number
  EXPECT_EQ(SubstanceTable[NSubstances].Name, "ZZGASB");
  EXPECT_EQ(text, "(h)=(" + Byte(211) + "(T1,'ZZGASB'))" + End);
  EXPECT_EQ(CurrentEqnHndl->FirstPropFunc->SubstanceNo, NSubstances);

  ResetCompilerState();
  delete ownEquation_;
  CurrentEqnHndl = ownEquation_ = new EquationRec;
  Rewrite("Entropy(ZZGASB,T=T1,P=P1)");
  ASSERT_EQ(ErrorNo, 0);
  // The second call finds the entry the first one added, so the table does not grow again.
  EXPECT_EQ(NSubstances, before + 1);
  EXPECT_EQ(CurrentEqnHndl->FirstPropFunc->SubstanceNo, before + 1);

  // No room left for another gas.
  NSubstances = MaxSubstances - 1;
  ResetCompilerState();
  // ZZGASA has not been added yet and needs a new entry; ZZGASB would be found without one.
  Rewrite("Entropy(ZZGASA,T=T1,P=P1)");
  EXPECT_EQ(ErrorNo, 375);
  EXPECT_EQ(ErrorArgs[1], "1000");
  EXPECT_EQ(NSubstances, MaxSubstances - 1);
}

TEST_F(PropertyCallsTest, NamesTakeTheirCanonicalCaseInTheEditor) {
  ActiveFormatInfo.BoldFunctions = 2;
  ActiveFormatInfo.BoldKeywords = 1;
  TMemoryEditorText editor("h = enthalpy(WATER,t=T1,p=P1)");
  SetEquationEditor(&editor);
  // The compiler chains its record after the current one: none, as after a
  // fresh start, so that the main block owns what it makes.
  delete ownEquation_;
  ownEquation_ = nullptr;
  CurrentEqnHndl = nullptr;
  std::string line = "h = enthalpy(WATER,t=T1,p=P1)";
  CompileLine(line, 1, 0, 1);
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  // The editor holds its own copy of the line, so this shows that compiling writes back to it: the
  // function in capitals, the substance in small letters, and t= and p= as typed.
  EXPECT_EQ(editor.GetLine(0), "h = ENTHALPY(water,t=T1,p=P1)");
}

TEST_F(PropertyCallsTest, CompiledLinesCarryTheCallAndItsObject) {
  delete ownEquation_;
  ownEquation_ = nullptr;
  CurrentEqnHndl = nullptr;
  std::string line = "h = Enthalpy(Water,T=T1,P=P1) + MolarMass(Water)";
  CompileLine(line, 1, 0, 1);
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EquationRecHndl e = CurrentEqnHndl;
  ASSERT_NE(e, nullptr);
  const Integer h = FindVariable("H"), t1 = FindVariable("T1"), p1 = FindVariable("P1");
  ASSERT_GT(h, 0);
  ASSERT_GT(t1, 0);
  ASSERT_GT(p1, 0);
  // Only the first NPols entries of PolArray belong to the equation. They are postfix, so each
  // function code follows its arguments and the separators that join them.
  std::vector<Integer> code(e->PolArray.begin(), e->PolArray.begin() + e->NPols);
  // h; T1, P1, 'Water', 211; 1, 'Water', 217; +; =
  const std::vector<Integer> expected = {CodeVariable, h,           CodeVariable, t1,          CodeVariable,
                                         p1,           OpSeparator, CodeString,   OpSeparator, 211,
                                         CodeConstant, CodeString,  OpSeparator,  217,         OpAdd,
                                         OpEquals};
  ASSERT_EQ(code.size(), expected.size());
  for (size_t k = 0; k < code.size(); ++k) EXPECT_EQ(code[k], expected[k]) << "at " << k;
  // Water is used in both calls and is entered once for each, so StrArray lists uses and not
  // distinct strings.
  ASSERT_EQ(e->NStrs, 2);
  EXPECT_EQ(PooledString(e->StrArray[0]), "Water");
  ASSERT_NE(e->FirstPropFunc, nullptr);
  ASSERT_NE(e->FirstPropFunc->NextObject, nullptr);
  EXPECT_EQ(e->FirstPropFunc->CodeCharNo, 211);
  EXPECT_EQ(e->FirstPropFunc->NextObject->CodeCharNo, 217);
  EXPECT_EQ(e->PEqn.substr(0, 1), "~");
}

TEST_F(PropertyCallsTest, MalformedLinesDoNotCrash) {
  delete ownEquation_;
  ownEquation_ = nullptr;
  // Covers unclosed parentheses and quotes, surplus closing ones, missing expressions, a
  // 400-letter name, 300 commas and bytes outside printable ASCII.
  const std::string lines[] = {
      "h = Enthalpy(Water,T=T1,P=P1",
      "h = Enthalpy(",
      "h = Enthalpy(Water",
      "h = Enthalpy('",
      "h = MolarMass(",
      "h = Enthalpy(Water,T=T1,P=P1)))",
      "h = Enthalpy(Water,T==T1,P=P1)",
      "h = Enthalpy(Water,T=,P=)",
      "h = T_sat(Water)+1",
      "h = HumRat(AirH2O,T=T1,P=P1,R=0.5,W=1)",
      "h = enthalpy(" + std::string(400, 'W') + ",T=1,P=2)",
      "h = enthalpy(Water" + std::string(300, ',') + ")",
      "h = enthalpy(Water,\x01=1,P=\xFE)",
  };
  for (const std::string& l : lines) {
    SCOPED_TRACE(l);
    // Restarting the chain and clearing the error for every line keeps one line's failure from
    // passing as the next one's.
    StartEquationChainAfresh();
    ClearErrorState();
    std::string line = l;
    CompileLine(line, 1, 0, 1);
    EXPECT_GT(ErrorNo, 0);
  }
}

}  // namespace
