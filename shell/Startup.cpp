#include "shell/Startup.h"

#include <random>

#include "core/BuiltInFunctions.h"
#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/PropertyTables.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "core/Startup.h"
#include "core/StringPool.h"
#include "core/SystemFiles.h"
#include "core/Ticks.h"
#include "core/VariableLookup.h"
#include "documents/DefaultsFile.h"

namespace {

Cardinal FreshRandomSeed() {
  try {
    std::random_device device;
    return static_cast<Cardinal>(device());
  } catch (...) {
    // No entropy source: the tick count still differs between runs.
    return static_cast<Cardinal>(GetTickCount()) * 2654435761u + 1u;
  }
}

void ClearWindowTable() {
  for (Integer i = 1; i <= 12; ++i) WindowTable[i] = nullptr;
}

// The main block as a fresh model finds it: no variables, no equations, the
// name index empty, the solver arrays allocated and empty.
void ResetMainBlock() {
  if (!MainBlock) CreateMainBlock();
  BlockRec& main = *MainBlock;
  main.isExternal = false;
  main.inUse = true;
  main.inEqnWindow = true;
  main.isPrivate = false;
  main.holdDoComplex = false;
  ClearBlockVariables(main);
  main.VarNameHashHndl.assign(HashArrayCapacity, 0);
  ResetVariableNameIndex(main);
  main.HoldGuesses.clear();
  main.doComplex = ActiveFormatInfo.doComplex;

  main.StartPos = 0;
  main.EndPos = 999999;
  DisposeEquationChain(main.FirstEqnHndl);
  main.LastEqnHndl = nullptr;
  main.NEqns = 0;
  CurrentEqnHndl = nullptr;
  FreeSparseNodes(main);
  AllocateSolverArrays(main);
  main.VarRefNo.assign(VarRefNoArrayCapacity, 0);
  main.AlphaVar.assign(VarRefNoArrayCapacity, 0);
}

void ClearFunctionTable() {
  for (Integer slot = 1; slot <= MaxFunctions; ++slot) {
    delete FunctionTable[slot];
    FunctionTable[slot] = nullptr;
  }
  NFunctions = 0;
}

// The default unit list of the unit system, from the working folder (or a
// library folder) when the file is there; empty otherwise.
void LoadDefaultUnitList() {
  UnitStringList.clear();
  std::string name = DefaultUnitListFileName(ActiveUnitInfo.Units == UnitType::Eng);
  UnitStringListFile = name;
  if (!LoadUnitStringList(name)) {
    std::string found;
    if (FileExistsWithSearch(name, &found)) LoadUnitStringList(found);
  }
  UnitStringListSaveAllowed = true;
  UnitStringListIsDefault = true;
  UnitStringListModified = false;
}

}  // namespace

bool StartupInitialization(std::string_view defaultsFileName) {
  InitStartupSeparators();

  // Settings that hold until the defaults file replaces them.
  SetFallbackDefaultVarInfo();
  ProgramVersion = "9.341";
  NetworkTimeout = 5000;
  ProgramBuildDate = " (02/26/13)";
  RandomSeed = FreshRandomSeed();
  ClearWindowTable();

  ResetMainBlock();
  if (ReleaseScreenFontsHook) ReleaseScreenFontsHook();
  SetCurveFitDefaults();

  BuildBuiltInFunctionTable();
  BuildPropertyTables();

  ClearFunctionTable();
  CreateStringPool();
  WarningList = std::make_unique<std::deque<TracebackRec>>();

  ResetAbortState();
  ErrorNo = 0;
  ErrorHelpContext = 0;

  if (!ReadDefaultsFile(defaultsFileName)) return false;
  ReadDefaultVarInfoFile();

  if (SettingsServices.LoadConstantsTable) SettingsServices.LoadConstantsTable(ProgramFolder);

  UnitsListLoadedAtStart = false;
  if (SettingsServices.LoadUnitsFile) {
    SettingsServices.LoadUnitsFile(ProgramFolder);
    UnitsListLoadedAtStart = true;
  }

  LibraryFolders.clear();
  LoadDefaultUnitList();
  return true;
}
