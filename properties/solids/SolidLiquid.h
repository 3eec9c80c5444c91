// Incompressible solids and liquids read from lookup-table files: one .LKT
// file per substance, a "T" column in K, one column of SI values per
// property and a "CONSTANTS" column. Temperature-dependent properties are
// interpolated linearly; a temperature outside a column's data is clamped
// with a warning (extrapolated for u and s).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/PropertyObject.h"
#include "core/UnitConversion.h"

// One column of an open table file, as the lookup-file layer holds it; valid
// until that layer reads the file again.
struct SolidLiquidTableColumn {
  std::string_view Name;
  const Extended* Data = nullptr;  // row r at Data[r - 1]; the empty cell is NotSetValue
  Integer Count = 0;
  bool isText = false;
};

// The lookup-file layer sits above the property models and installs the
// routine that opens a table file by name: true with the file's row count
// and columns in order, false with its error set (354 when there is none).
using SolidLiquidTableOpener = bool (*)(const std::string& tableName, Integer& nRows,
                                        std::vector<SolidLiquidTableColumn>& columns);
SolidLiquidTableOpener SetSolidLiquidTableOpener(SolidLiquidTableOpener opener);

// The columns a temperature-dependent operation reads and the names it
// reports with.
struct SolidLiquidColumn {
  const char* Column;     // column name, matched without regard to case
  const char* LongName;   // error 833
  const char* WarnName;   // range warnings
  const char* CheckName;  // error 831
  PropertyKind Kind;      // SI -> user units; 0 for none
  bool Molar;             // multiplied by the molar mass on the molar basis
};

class SolidLiquidObject : public PropertyObject {
 public:
  SolidLiquidObject();

  std::string TableName;      // substance name + ".LKT"
  std::string SubstanceName;  // at most 30 characters
  std::vector<SolidLiquidTableColumn> Columns;  // of the open table
  const SolidLiquidTableColumn* TColumnDataHndl = nullptr;
  const SolidLiquidTableColumn* aColumnDataHndl = nullptr;  // nil after a failed search
  Integer NRows = 0;
  std::string TU;  // " " + temperature units of the last range warning

  Extended isIdealGas() override;
  Extended MolarMass() override;
  Extended Tcrit() override;
  Extended Pcrit() override;
  Extended vcrit() override;
  Extended Enthalpy(const PropInfoItems& Value) override;
  Extended IntEnergy(const PropInfoItems& Value) override;
  Extended Entropy(const PropInfoItems& Value) override;
  Extended Volume(const PropInfoItems& Value) override;
  Extended SpecHeat(const PropInfoItems& Value) override;
  Extended CVF(const PropInfoItems& Value) override;
  Extended Viscosity(const PropInfoItems& Value) override;
  Extended Conductivity(const PropInfoItems& Value) override;
  Extended Prandtl(const PropInfoItems& Value) override;
  Extended SurfaceTension(const PropInfoItems& Value) override;
  Extended VolExpCoef(const PropInfoItems& Value) override;
  Extended P_sat(const PropInfoItems& Value) override;
  Extended enthalpyoffusion() override;
  Extended Phase(const PropInfoItems& Value) override;
  Extended FreezingPt(const PropInfoItems& Value) override;
  Extended ElectricalResistivity(const PropInfoItems& Value) override;
  Extended LinearExpCoef(const PropInfoItems& Value) override;
  Extended TotalThermalExp(const PropInfoItems& Value) override;
  Extended YoungsModulus(const PropInfoItems& Value) override;
  Extended PoissonsRatio(const PropInfoItems& Value) override;
  Extended UltimateStress(const PropInfoItems& Value) override;
  Extended YieldStress(const PropInfoItems& Value) override;
  Extended Emissivity(const PropInfoItems& Value) override;
  Extended NormalBoilingPt() override;
  Extended Enthalpy_vaporization(const PropInfoItems& Value) override;

  // Opens the substance's table; false with the error of the lookup-file
  // layer (354 when there is no file).
  bool GetLookupTable();
  // Finds the T and property columns and the temperatures of the first and
  // last rows with data; false with error 833 when either is missing or
  // the column is empty.
  bool GetTRange(const std::string& column, const std::string& longName, Extended& Tlast, Extended& Tfirst);
  // T (user units) in K, clamped into Tmin..Tmax with a warning.
  void CheckT(const std::string& name, Extended& TK, Extended T, Extended Tmin, Extended Tmax);
  // The property column's value at TK; an empty cell between two filled
  // rows is passed over.
  Extended InterpolateV(Extended TK) const;
  // Row row of the CONSTANTS column; error 833 and -999 when missing or negative.
  Extended GetConstant(Integer row, const std::string& name);
  // value per kmol on the molar basis; error 834 without a molar mass.
  Extended CheckMolar(const std::string& name, Extended value);
  bool Check0Input(const std::string& name);
  bool Check1Input(const std::string& name);

 private:
  // The SI value of a column at the temperature among the inputs (clamped);
  // false when nothing is to be returned.
  bool ColumnValueSI(const SolidLiquidColumn& c, const PropInfoItems& Value, Integer tPos, Extended& si);
  // A temperature-dependent operation from its column to user units.
  Extended TableProperty(const SolidLiquidColumn& c, const PropInfoItems& Value);
  // u or s: inside the range interpolated, outside extrapolated with cp.
  bool EnergySI(bool entropy, const PropInfoItems& Value, Extended& si);
  // beta from alpha or alpha from beta when the own column is missing.
  Extended ExpansionCoefficient(bool volumetric, const PropInfoItems& Value);
  // A constant converted by kind.
  Extended ConstantProperty(Integer row, const char* name, PropertyKind kind, bool molar);
  // The number of rows every column read can be indexed with.
  Integer UsableRows(const SolidLiquidTableColumn* c) const;
  // A value of the CONSTANTS column without an error; false when there is none.
  bool ConstantCell(Integer row, Extended& value) const;

  bool inExpansionFallback_ = false;
};
