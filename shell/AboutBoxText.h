// The texts of the start box and about box, and its checks on the program
// folder: the version line, the user line, the system line, the newer-version
// notice and the folder write test.
#pragma once

#include <string>

#include "core/Types.h"

// ProgramVersion followed by "-3D".
std::string AboutVersionText();
// "User: " + name, or empty when there is no name.
std::string AboutUserText(const std::string& userName);
// The operating-system line ("%s %d.%d" style, from the platform's name and
// version); empty when unknown.
std::string AboutSystemText(const std::string& systemName);
// Message 806 with the newer version, or empty: fileText is the first line of
// "zov_version.txt" (a leading "V"/"v" dropped, at most 10 characters),
// ageDays its age; files 7 days old or older and the program's own version
// give nothing.
std::string NewerVersionNotice(const std::string& fileText, double ageDays);
// Reads "zov_version.txt" of the program folder and returns the notice.
std::string ReadNewerVersionNotice();
// Writes "ZOV.tmp" with the line "test" into the program folder and deletes
// it; clears ProgramFolderWritable when that fails.
void TestProgramFolderWritable();
// The Preferences button is hidden when the folder is writable and the
// preferences file named at start exists (or in a distributable program).
Boolean AboutPreferencesButtonHidden(Boolean preferencesFileExists);
