// Textbook menu files (".TXB"): line 1 the book's name, line 2 the format
// number (1), lines 3 to 5 the header lines of the problem index, then the
// chapters. A line starting ">" is an item of the book's menu, ">>" an item of
// the submenu above it; the lines after an item up to the next ">" line are
// its problems, "title|document|help|figure|" (the last two optional).
#pragma once

#include <string>
#include <vector>

#include "core/Types.h"

// The largest textbook file read; longer ones are refused.
constexpr std::size_t TextbookFileLimit = 4u << 20;

struct TextbookMenuItem {
  std::string Caption;
  Integer Tag = 0;    // running number of the item lines in the file, from 1
  Integer Level = 1;  // 1 an item of the book's menu, 2 of the submenu above it
};

struct TextbookMenu {
  std::string Title;   // line 1, at most 255 characters
  Integer Format = 0;  // line 2; only 1 is understood
  std::vector<TextbookMenuItem> Items;
};

// The menu of a file's lines (Format 0 when line 2 is no number).
TextbookMenu ParseTextbookMenu(const std::vector<std::string>& lines);

struct TextbookProblem {
  std::string Title;
  std::string FileName;  // "-": a heading without a document
  std::string HlpName;   // empty: none
  std::string FigName;
};

struct TextbookChapter {
  std::string Header[3];  // the three lines shown above the list
  std::vector<TextbookProblem> Problems;
  Boolean BadLine = false;  // a problem line without its two "|": reading stopped there
};

// The problems of item number chapterNo (a menu item's Tag); no problems when
// there is no such item.
TextbookChapter ParseTextbookChapter(const std::vector<std::string>& lines, Integer chapterNo);

// The document a problem names: "..\" starts below workingFolder, another
// relative name below the textbook file's folder. Names keep their "\".
std::string TextbookDocumentPath(const std::string& name, const std::string& textbookFile,
                                 const std::string& workingFolder);
// The help file of a problem: empty when none; a relative name is below the
// textbook file's folder.
std::string TextbookHelpPath(const std::string& name, const std::string& textbookFile);
// The problem index dialog's help file: a name without a folder is in the
// textbook's folder; one starting "..\" below workingFolder.
std::string TextbookIndexHelpPath(const std::string& name, const std::string& textbookFile,
                                  const std::string& workingFolder);

// Reads a textbook file as lines (a regular file of at most TextbookFileLimit
// bytes); false with the I/O code.
bool ReadTextbookLines(const std::string& fileName, std::vector<std::string>& lines, Integer& code);
