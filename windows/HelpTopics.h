// What a help request shows: the topic of a compiled-help file (on Linux an
// HTML folder beside the file's name: X.chm stands for X/ with index.html and
// contexts.txt, "number<tab>page[#anchor]"), a document handed to the desktop,
// a web page handed to the browser, the help block of a routine in an
// equation library, a plain text file, or the listing of a library file.
#pragma once

#include <string>
#include <vector>

#include "core/Types.h"

struct HelpRequest {
  std::string FileName;     // may end in ".CHM@n" or ".HLP@n"
  std::string FuncName;     // upper case; "NEWFEATURES" for the new-features list
  Boolean LibFile = false;  // search the library file's help blocks for FuncName
  Boolean doViewLibFile = false;
  std::string CSearchFor;   // with doViewLibFile: scroll to its first line
};

struct HelpOutcome {
  enum Kind { Text, HtmlHelp, OpenDocument } What = Text;
  Boolean isWindowsHLP = false;  // handed to a viewer: the window is not shown
  std::string Caption;
  std::vector<std::string> Lines;  // Text
  Integer ScrollLines = 0;         // Text: lines to scroll down
  std::string File;                // HtmlHelp: the compiled-help name; OpenDocument: the native path
  Integer Topic = 0;               // HtmlHelp: context number (0 the default topic)
  Boolean Browser = false;         // OpenDocument: a web page
};

HelpOutcome SetupHelp(const HelpRequest& request);

// The topic number of funcName in the context file beside helpFile (".CTX");
// 0 when there is none.
Integer ContextTopicNumber(const std::string& helpFile, const std::string& funcName);

// The help block of funcName in a library file's lines, shaped for the
// window; found false (and no lines) when the file has none.
std::vector<std::string> LibraryHelpBlock(const std::vector<std::string>& lines, const std::string& funcName,
                                          Boolean& found);

// The HTML folder a compiled-help name stands for, and the page of a topic:
// the native path of the page (with its "#anchor"); "" when the folder is
// missing. Topic 0 or one its contexts.txt does not list gives index.html.
std::string HtmlHelpPage(const std::string& chmFile, Integer topic);
