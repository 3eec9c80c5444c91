// The formats of lookup files: binary .LKT (one table section), CSV, and the
// text format that begins with a count line. The table store reads files
// through them; they install themselves as its reader (SetLookupFileReader)
// when the program starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"

struct LookupFileRec;

// The two integers that begin a count line (rows, columns, each within 32
// bits and each a whole word: "1.005" is no integer); nothingElse tells
// whether the rest of the line is blank.
bool ReadCountLine(std::string_view line, long long& rows, long long& columns, bool& nothingElse);
// Whether the counts of a count line (rows at least 0; columns negative when
// format lines follow) can be described by a file of that many lines and
// bytes: checked before anything is allocated, so that a damaged count line
// is refused at once.
bool CountLineFitsFile(long long rows, long long columns, std::size_t lines, std::size_t bytes);
// The most columns a table read from a file may have (a binary file keeps
// its column count in 16 bits).
constexpr long long MaxFileColumns = 32767;
// A number a file may hand to a cell: finite and clear of the range of the
// empty marker and of "INF" (so overflowing exponents, NaN and infinity are
// refused).
bool UsableCellValue(Extended v);
// The text and CSV readers behind ReadLookupFile.
void ReadTextLookupFile(std::string_view FileName, LookupFileRec* Handle);

// ---- Reading no more of a file than a table may hold ----

// Sees a lookup file's bytes as they are read and says, as early as it can,
// that the file holds more than a table may: a refused file is never read
// whole.
class LookupReadWatch {
 public:
  virtual ~LookupReadWatch() = default;
  // False, with the error set, once content (all read so far of a file of
  // size bytes) is over the limit; ended: the file has no more.
  virtual bool Fits(std::string_view content, std::uint64_t size, bool ended) = 0;
};

// Reads the regular file into content, held once, while the watch (may be
// null) lets it: 0; -1 when the watch refused it (its error set); or the
// I/O code (100 for a file over the size a lookup file may have).
Integer ReadLookupBytes(const std::string& native, std::string& content, LookupReadWatch* watch);
// A text table file's bytes made the engine's text, read back as ZOV wrote it
// (TextFileToCp1252; a character the code page lacks is kept as a name's).
// The answer tells whether they were UTF-8.
bool TableTextFromBytes(std::string& content);

// The first line of a text as NextTextLine gives it; empty for none.
std::string_view FirstTextLine(std::string_view content);

// The line ends of a text read so far, as NextTextLine finds them: a CR last
// in what was read waits for the next piece, which may begin with its LF.
class LineEndCount {
 public:
  void Update(std::string_view content, bool ended);
  // At most the lines the whole text gives.
  std::size_t Ends() const { return ends_; }

 private:
  std::size_t scanned_ = 0, ends_ = 0;
};

// The text format: refused at a line that is no count line (error 153), or
// once its counts, or the rows its lines give, do not fit (CountLineFitsFile).
// zeroCountsLines: a count of no rows over following lines takes its rows
// from the lines.
class CountLineWatch : public LookupReadWatch {
 public:
  explicit CountLineWatch(bool zeroCountsLines) : zeroCountsLines_(zeroCountsLines) {}
  bool Fits(std::string_view content, std::uint64_t size, bool ended) override;

 private:
  LineEndCount lines_;
  bool zeroCountsLines_;
  bool counted_ = false;
  long long rows_ = 0, columns_ = 0;
};

// The binary format: refused (153) once its table's header asks for more
// cells than a table may hold, before the cells are read.
class BinaryLookupWatch : public LookupReadWatch {
 public:
  bool Fits(std::string_view content, std::uint64_t size, bool ended) override;

 private:
  bool done_ = false;
};

// ---- Delimited text as the system writes it ----
// Values separated by tabs or the list separator, strings in single quotes
// with a quote in them doubled, and over the rows, when asked, a line of the
// column names in single quotes separated by the list separator.

// The place of the first sep outside quoted text in line, from `from` on;
// npos when there is none. Quoted text runs from a single or double quote to
// the same quote (a doubled quote inside closes it and opens it again).
std::size_t FindUnquoted(std::string_view line, char sep, std::size_t from = 0);
// A data line without its leading blanks: a tab there ends an empty first
// cell.
std::string WithoutLeadingBlanks(std::string_view line);
// The columns of a first row (without its leading blanks); a separator not
// given (1) becomes the one the row uses first outside quotes: the list
// separator, a tab or a blank. A separator that ends the row adds none.
long long DelimitedColumns(const std::string& first, char& sep);
// The cells of a line split at sep outside quoted text, blanks around each
// dropped.
std::vector<std::string> LineCells(std::string_view line, char sep);
// The separator of a names line the system wrote as line `at` of content,
// and that of the rows below it in dataSeparator (1 when not given); 0 when
// line `at` is no such line: every cell a name in quotes, and the line below
// shows it to be no row (a cell without quotes under a name, as a row of
// strings has none, or tabs between values under names the list separator
// divides).
char WrittenNamesAt(std::string_view content, std::size_t at, std::size_t lineCount, char& dataSeparator);
