// The start-up load of the user-library folder tree and the list file
// "LibraryManager.txt" that switches single library files off.
#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/Types.h"

// True while the list file governs the scan.
extern Boolean LibraryListInUse;
// Textbook menu files (.TXB) found while no list file is in use.
extern std::vector<std::string> TextBookFiles;
// The textbook menu file to install; empty when none.
extern std::string TextBookFileName;
// "All Data", then one category per folder of incompressible-fluid tables.
extern std::vector<std::string> IncompressibleCategories;

// Loads every library of USERLIB\ZOV_System, USERLIB and extraFolder (with
// their subfolders and linked folders, each real folder once). With
// mayStoreFiles the list file is read and written back. With the Ctrl key
// held nothing is loaded and the list is left as it is.
void ReadExternals(const std::string& extraFolder, Boolean mayStoreFiles);

// Walks folder (a native path) and its subfolders (sorted; linked folders
// followed) in depth-first order, each real folder once across calls sharing
// visited: every folder joins the library folders and is handed to visit,
// as the system's name of it.
void WalkLibraryTree(const std::string& folder, std::set<std::filesystem::path>& visited,
                     const std::function<void(const std::string&)>& visit);

// Enter CURVEFIT1D and ZOVREFP6 in the procedure list once.
void RegisterCurveFitProcedure();
void RegisterRefpropProcedure();

// The incompressible-fluid tables (.LKT) of USERLIB\ZOV_System\Incompressible
// and its direct subfolders.
void LoadIncompressibleTables();
