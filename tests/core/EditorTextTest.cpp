#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EditorText.h"

namespace {

// TextIs answers as a comparison with the whole text does, for texts that
// differ anywhere: in a line, at a line end, by a missing or extra end.
TEST(MemoryEditorText, TextIsAnswersAsTheWholeTextCompared) {
  const std::vector<std::string> texts = {"", "a", "a\rb", "a\rb\r", "\r\r", "x = 1\ry = x + 2"};
  const std::vector<std::string> candidates = {"",    "a",     "a\r",   "a\rb", "a\rb\r", "a\nb", "a\rc",
                                               "\r",  "\r\r",  "\r\r\r", "ab",  "x = 1\ry = x + 2",
                                               "x = 1\ry = x + 3", "x = 1\ry = x + 2\r", "x = 1"};
  for (const std::string& text : texts) {
    const TMemoryEditorText editor(text);
    for (const std::string& candidate : candidates)
      EXPECT_EQ(editor.TextIs(candidate), editor.Text() == candidate)
          << "text \"" << text << "\", candidate \"" << candidate << "\"";
    EXPECT_TRUE(editor.TextIs(editor.Text()));
  }
}

}  // namespace
