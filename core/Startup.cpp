/*
 * Prepares the start-up state: the working folder begins as the program folder, and one decimal
 * mark is chosen for both the start and the document separator. PlatformDecimalMark must be set
 * before InitStartupSeparators reads it; until then it is a point.
 */
#include "core/Startup.h"
#include "core/VariableLookup.h"

#include "core/BuiltInFunctions.h"
#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/PropertyTables.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/SystemFiles.h"
#include "core/Ticks.h"

ShortString<5> ProgramVersion;
Integer NetworkTimeout = 5000;
std::string ProgramBuildDate;
std::string PlatformDecimalMark = ".";
Cardinal RandomSeed = 0;
Boolean UnitsListLoadedAtStart = false;
ScreenFontsReleaser ReleaseScreenFontsHook = nullptr;

void SetStartupFolders() { WorkingFolder = ProgramFolder; }

void InitStartupSeparators() {
  // Comma is also the fallback: a mark such as ';' raises the alert and keeps it.
  char mark = ',';
  if (PlatformDecimalMark == ".") {
    mark = '.';
  } else if (PlatformDecimalMark != ",") {
    ShowAlert(GetMessageText(396), 4, true);
  }
  SetDecimalSeparator(mark);
  StartDecimalSeparator = mark;
  DocumentDecimalSeparator = mark;
  UpperCaseAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
}
