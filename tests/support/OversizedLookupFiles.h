// Lookup files that hold more than a table may, and the kernel's count of the
// bytes this process has read, to show that a reader stops at the limit
// instead of reading such a file whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/BinaryStream.h"

// The bytes this process has read from files so far; -1 when unknown.
inline long long BytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return -1;
}

struct OversizedLookupFile {
  std::string name, head;
  char fill;  // the rest of the file: '\0' a 48 MB hole (no disk), else 6 MB of it
};

// Writes the file into folder; its path.
inline std::string WriteOversizedLookupFile(const std::filesystem::path& folder, const OversizedLookupFile& f) {
  const std::string path = (folder / f.name).string();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << f.head;
    if (f.fill != '\0') {
      const std::string block(1u << 20, f.fill);
      for (int k = 0; k < 6; ++k) out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
  }
  if (f.fill == '\0') std::filesystem::resize_file(path, 48u << 20);
  return path;
}

// A binary lookup file's start whose table claims 100 columns of 1,000,000
// rows.
inline std::string BinaryLookupClaimingTooManyCells() {
  BinaryWriter w;
  w.WriteShortString("W9.341", 15);
  w.WriteSmallInt(100);
  w.WriteSmallInt(-32765);
  w.WriteInteger(1000000);
  return w.AsString();
}

// Past the 20,000,000-cell limit in each way a file can be: a count line,
// rows counted from the lines, a wide first row, a binary table's header.
inline std::vector<OversizedLookupFile> OversizedLookupFiles(bool windowFormats) {
  std::vector<OversizedLookupFile> files = {
      {"rows.txt", "30000000 3\n", '\0'},
      {"lines.dat", "-1 1000\n", '\n'},
      {"wide.csv", std::string(1999, ',') + "\n", '\n'},
      {"cells.lkt", BinaryLookupClaimingTooManyCells(), '\0'},
  };
  if (windowFormats) {
    // The window reads a .TXT by its count line, anything else by its rows.
    files[1].name = "lines.txt";
    files.push_back({"zero.txt", "0 1000\n", '\n'});
    std::string row;
    for (int k = 0; k < 3000; ++k) row += "1 ";
    files.push_back({"wide.dat", row + "\n", '\n'});
  }
  return files;
}
