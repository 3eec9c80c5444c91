/*
 * Checks the in-memory equation editor, which maps character offsets to lines and swaps single
 * lines, and the default compile environment's handling of unknown constants and warnings. Editor
 * and environment are reached through global pointers, so a test that installs a local object
 * takes it out again before that object dies.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/CompileEnvironment.h"
#include "compiler/CompilerState.h"
#include "core/EditorText.h"

TEST(MemoryEditorText, MapsOffsetsToLinesAcrossCrEnds) {
  // Two CRs in a row enclose an empty line, and CR LF counts as one end: abc=2 starts at 5, its
  // end is offset 10, and q starts at 11.
  TMemoryEditorText editor("x=1\r\rabc=2\r\nq");
  ASSERT_EQ(editor.LineCount(), 4);
  // Offsets count one character per position and one per line end.
  struct Case { Integer offset, line; } cases[] = {
      {-3, 0}, {0, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 2}, {10, 2}, {11, 3}, {500, 3}};
  for (const Case& c : cases) EXPECT_EQ(editor.LineFromChar(c.offset), c.line) << c.offset;
  EXPECT_EQ(editor.LineStart(2), 5);
  EXPECT_EQ(editor.LineStart(3), 11);
  EXPECT_EQ(editor.LineStart(4), -1);
  EXPECT_EQ(editor.GetLine(1), "");
  EXPECT_EQ(editor.GetLine(2), "abc=2");
}

TEST(MemoryEditorText, PutLineReplacesOneLineOnly) {
  TMemoryEditorText editor("sin(x)=y\rz=SIN(2)");
  editor.PutLine(0, "SIN(x)=y");
  editor.PutLine(7, "ignored");
  EXPECT_EQ(editor.Text(), "SIN(x)=y\rz=SIN(2)");
  // SIN(x)=y has 8 characters and its end counts as one, hence 9.
  EXPECT_EQ(editor.LineStart(1), 9);
}

TEST(MemoryEditorText, InstalledEditorIsReachable) {
  TMemoryEditorText editor("a=1");
  SetEquationEditor(&editor);
  EXPECT_EQ(EquationEditor(), &editor);
  SetEquationEditor(nullptr);
  EXPECT_EQ(EquationEditor(), nullptr);
}

TEST(CompileEnvironmentDefault, UnknownConstantAsksForSecondPass) {
  ResetCompilerState();
  // Starts non-empty so the check below shows that the lookup clears it.
  std::string units = "x";
  EXPECT_EQ(CompileEnv().FindUserConstant("G#"), -1);
  EXPECT_EQ(CompileEnv().FindConstant("g#", units), NotSetValue);
  EXPECT_TRUE(SecondPassRequested);
  EXPECT_EQ(units, "");
  ResetCompilerState();
  EXPECT_FALSE(SecondPassRequested);
}

TEST(CompileEnvironmentDefault, KeepsWarningsWhole) {
  TCompileEnvironment env;
  SetCompileEnvironment(&env);
  CompileEnv().AddWarning(std::string(300, 'w'));
  SetCompileEnvironment(nullptr);
  EXPECT_EQ(env.Warnings, std::vector<std::string>{std::string(300, 'w')});
}
