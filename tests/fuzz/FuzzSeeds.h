// The seed corpus of each fuzz target: valid inputs from the source tree's
// examples and data, or written by the program's own writers.
#pragma once

#include <string>
#include <vector>

namespace fuzz {

std::vector<std::string> ModelWords();
std::vector<std::string> ModelTextSeeds();
std::vector<std::string> DocumentSeeds();
std::vector<std::string> LibrarySeeds();
std::vector<std::string> CompressedSeeds();
std::vector<std::string> RtfSeeds();
std::vector<std::string> RichTextSeeds();
std::vector<std::string> TextExportSeeds();
std::vector<std::string> DefaultsSeeds();
std::vector<std::string> PreferencesSeeds();
std::vector<std::string> DefaultVarInfoSeeds();
std::vector<std::string> PlotSectionSeeds();
std::vector<std::string> DiagramSectionSeeds();
std::vector<std::string> ObjectSectionSeeds();
std::vector<std::string> TableSectionSeeds();
std::vector<std::string> DistributableSeeds();
std::vector<std::string> LookupTextSeeds();
std::vector<std::string> LookupCsvSeeds();
std::vector<std::string> LookupLktSeeds();
// Table files of incompressible solids and liquids: a small one written here
// with an empty cell and a constants column, and two shipped ones.
std::vector<std::string> SolidLiquidSeeds();
std::vector<std::string> FormatSeeds();
std::vector<std::string> StoredTableSeeds();
std::vector<std::string> QxvSeeds();
std::vector<std::string> IdgSeeds();
std::vector<std::string> JanafSeeds();
std::vector<std::string> NasaDatSeeds();
std::vector<std::string> NasaTextSeeds();
std::vector<std::string> MartinHouTextSeeds();
std::vector<std::string> SolidLiquidTextSeeds();
std::vector<std::string> UnitsSeeds();
std::vector<std::string> ConstantsSeeds();
std::vector<std::string> VarInfoSeeds();
std::vector<std::string> HelpContextSeeds();
// Macro and model texts as editors write them: UTF-8, code page 1252, mixed.
std::vector<std::string> PersonTextSeeds();
std::vector<std::string> LibraryHelpSeeds();
std::vector<std::string> LibraryListSeeds();
std::vector<std::string> PictureCatalogueSeeds();
std::vector<std::string> AutomationSeeds();

}  // namespace fuzz
