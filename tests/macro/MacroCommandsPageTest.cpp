// The help page of the macro commands follows the dispatcher: every keyword
// it takes has a section with its form and an example that uses it, and the
// page describes no command the dispatcher does not know.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "macro/MacroInterpreter.h"

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The section's anchor: "cmd-" and the keyword's letters and digits.
std::string AnchorOf(const std::string& keyword) {
  if (keyword == "=") return "cmd-assignment";
  std::string anchor = "cmd-";
  for (char c : keyword)
    if (std::isalnum(static_cast<unsigned char>(c))) anchor += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return anchor;
}

std::string Unescaped(std::string s) {
  const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#x27;", "'"}, {"&amp;", "&"}};
  for (const auto& [from, to] : entities)
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1)) s.replace(at, std::strlen(from), to);
  return s;
}

TEST(MacroCommandsPage, EveryDispatchedKeywordHasItsFormAndAWorkingExample) {
  const std::string page = ReadText(std::string(ZOV_DATA_DIR) + "/help/macro-commands.html");
  ASSERT_FALSE(page.empty());

  // The page's sections: anchor -> the text up to the next section.
  std::map<std::string, std::string> sections;
  const std::regex anchor("<a name=\"(cmd-[a-z0-9]+)\"></a>");
  std::sregex_iterator it(page.begin(), page.end(), anchor), end;
  for (; it != end; ++it) {
    const std::size_t from = static_cast<std::size_t>(it->position(0));
    const std::size_t next = page.find("<h2>", from);
    sections[(*it)[1].str()] = page.substr(from, next == std::string::npos ? std::string::npos : next - from);
  }

  std::set<std::string> described;
  for (const MacroDispatchRow& row : MacroDispatchTable()) {
    std::stringstream keywords(row.Keyword);
    std::string keyword;
    while (std::getline(keywords, keyword, '|')) {
      SCOPED_TRACE(keyword);
      const std::string name = AnchorOf(keyword);
      described.insert(name);
      const auto section = sections.find(name);
      ASSERT_NE(section, sections.end()) << "no section " << name;
      std::smatch form, example;
      const std::regex formCode("<code class=\"form\">([^<]+)</code>"), exampleCode("<code class=\"example\">([^<]+)</code>");
      ASSERT_TRUE(std::regex_search(section->second, form, formCode));
      ASSERT_TRUE(std::regex_search(section->second, example, exampleCode));
      const std::string formText = Upper(Unescaped(form[1].str())), exampleText = Upper(Unescaped(example[1].str()));
      EXPECT_NE(formText.find(keyword), std::string::npos) << formText;
      // The example is a statement of this command: its keyword leads, or
      // follows the variable that receives the result.
      const std::size_t at = exampleText.find(keyword);
      ASSERT_NE(at, std::string::npos) << exampleText;
      if (keyword != "=") {
        const std::string before = exampleText.substr(0, at);
        EXPECT_TRUE(before.empty() || std::regex_match(before, std::regex("[A-Z0-9_$]+ ?= ?"))) << exampleText;
      }
    }
  }
  // No section for a command the dispatcher does not take.
  for (const auto& [name, text] : sections) EXPECT_TRUE(described.count(name)) << name << " is not a macro command";
}

}  // namespace
