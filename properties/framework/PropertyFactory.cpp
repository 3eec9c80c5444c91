/*
 * Turns a substance number or name into a property object. ResolveSubstanceName looks in the
 * substance table, then the NASA data, then the incompressible fluids, and has
 * CreatePropertyObject build the object for the number found. The new object then takes the place
 * of the caller's in the equation's linked list. CreatePropertyObject leaves the choice of class
 * to NewSubstanceObject and fills in the number, help context and in-use mark itself.
 */
#include "properties/framework/PropertyFactory.h"

#include <cstdlib>
#include <new>

#include "core/ErrorState.h"
#include "core/PropertyObject.h"
#include "core/PropertyTables.h"
#include "core/StringPool.h"
#include "core/TextUtils.h"
#include "platform/CodePage1252.h"
#include "platform/FileNames.h"
#include "properties/classic/BrineClasses.h"
#include "properties/classic/IdealGasSpecies.h"
#include "properties/classic/JANAFFile.h"
#include "properties/classic/NASAGas.h"
#include "properties/classic/PSYCH.h"
#include "properties/classic/SteamNBS.h"
#include "properties/fluids/FluidCatalogue.h"
#include "properties/helmholtz/stm_IAPWS.h"
#include "properties/refrigerants/MartinHouFluids.h"
#include "properties/solids/SolidLiquid.h"

// Order matters: ResolveSubstanceName stores a fluid's position plus one in the object's
// ExternalStrNo, so the second name gives 2.
std::vector<std::string> IncompressibleFluidNames;

namespace {

constexpr Integer SubstanceHelpContext = 360;

bool IsTableEntry(Integer n) { return n >= 0 && n < static_cast<Integer>(SubstanceTable.size()); }

// The 0-based position of name among the incompressible fluids (any case), -1 when absent.
Integer IncompressibleFluidIndex(std::string_view name) {
  for (std::size_t i = 0; i < IncompressibleFluidNames.size(); ++i)
    if (SameTextNoCase(IncompressibleFluidNames[i], name)) return static_cast<Integer>(i);
  return -1;
}

// The object of the class that models substance n; classes not yet part of
// the program keep the base object, whose operations answer "not available".
PropertyObject* NewSubstanceObject(Integer n) {
  try {
    // The first match wins. Each creator function returns null for a number it does not model,
    // which passes the number on to the next test.
    if (n == SolidLiquidSubstanceNo) return new SolidLiquidObject();
    if (n == 1) return new Air();
    if (n == 2) return new PSYCH();
    if (n == 56) return new stm_IAPWS();
    if (PropertyObject* fluid = CreateHelmholtzFluid(n)) return fluid;
    if (IdealG* gas = CreateIdealGasSpecies(n)) return gas;
    if (BrineObject* brine = CreateBrine(n)) return brine;
    if (n == 26 || n == 30 || n == 36 || n == 42 || n == 77) {  // Steam, Water, Steam_NBS, R718, Ice
      SteamNBS* steam = new SteamNBS();
      steam->isIce = n == 77;
      return steam;
    }
    if (PropertyObject* fluid = CreateMartinHouObject(n)) return fluid;
    // Entries beyond the count are unused: no class, no file.
    if (n > NBuiltInSubstances && n <= NSubstances && n < MaxSubstances && IsTableEntry(n)) {
      // The sign of Kind is ignored here, so a negative kind selects the same class as its
      // positive counterpart.
      const Integer kind = std::abs(SubstanceTable[n].Kind);
      if (kind == SubstanceNASAGas) return new NASAGAS(SubstanceTable[n].HelpID);
      // An added substance that is neither a NASA gas nor a real fluid is read as a JANAF file; a
      // real fluid falls through to the base object.
      if (kind != SubstanceRealFluid) return new JANAFFile(n);
    }
    return new PropertyObject();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

void CreatePropertyObject(Integer SubstanceNo, PropertyObject*& Obj) {
  // Obj is left untouched on failure, here and when memory runs out, so callers set it to null
  // first and test it afterwards.
  if (SubstanceNo < 0 || SubstanceNo > SolidLiquidSubstanceNo) return;
  PropertyObject* created = NewSubstanceObject(SubstanceNo);
  if (created == nullptr) return;
  created->SubstanceNo = SubstanceNo;
  const bool entry = SubstanceNo < MaxSubstances && IsTableEntry(SubstanceNo);
  if (entry) SubstanceTable[SubstanceNo].InUse = true;
  // Numbers from 80 up get help context 0, whatever their table entry holds.
  created->HelpContext = SubstanceNo < 80 && entry ? SubstanceTable[SubstanceNo].HelpID : 0;
  created->NextObject = nullptr;
  Obj = created;
}

void ResolveSubstanceName(Integer StrIndex, EquationRecHndl Equation, PropertyObject*& Obj) {
  const std::string name = TrimText(Cp1252UpperCase(PooledString(StrIndex)));

  Integer number = 0;
  Integer externalStrNo = StrIndex;
  // The search starts at 1, so entry 0 is never matched by name; the first of two equal names
  // wins.
  for (Integer i = 1; i <= NSubstances && IsTableEntry(i); ++i) {
    if (SubstanceTable[i].UCName.view() == name) {
      number = i;
      break;
    }
  }

  if (number == 0) {
    const Integer record = FindNASASubstance(name);
    // A read error of NASA.DAT counts as "not there"; it is reported only
    // when the name is found nowhere else.
    const Integer readError = ErrorNo;
    if (readError > 0) ErrorNo = 0;
    if (record > 0) {
      number = AddNASASubstance(name, record);
      if (number == 0) {  // the table is full: 375
        ErrorHelpContext = SubstanceHelpContext;
        return;
      }
    } else {
      const Integer fluid = IncompressibleFluidIndex(name);
      if (fluid < 0) {
        if (readError > 0) {
          ErrorNo = readError;
        } else {
          SetError(29, {name});
        }
        ErrorHelpContext = SubstanceHelpContext;
        return;
      }
      number = SolidLiquidSubstanceNo;
      // The 1-based position replaces the string index, because all incompressible fluids share
      // one substance number.
      externalStrNo = fluid + 1;
    }
  }

  PropertyObject* created = nullptr;
  CreatePropertyObject(number, created);
  if (created == nullptr) {
    SetError(29, {name});
    ErrorHelpContext = SubstanceHelpContext;
    return;
  }

  // The new object takes over the state of the one it replaces. Copying NextObject keeps the rest
  // of the list attached once the new object is linked in.
  if (Obj != nullptr) {
    created->NIndVar = Obj->NIndVar;
    created->VarType = Obj->VarType;
    created->CodeCharNo = Obj->CodeCharNo;
    created->Checking = Obj->Checking;
    created->NextObject = Obj->NextObject;
  }
  created->ExternalStrNo = externalStrNo;
  created->SubstanceNo = number;
  // Must follow the copy from Obj, which would otherwise overwrite the changed codes. Only the
  // first two variables are converted.
  if (number < MaxSubstances && IsTableEntry(number) && SubstanceTable[number].Kind == SubstanceBrine) {
    for (int k = 1; k <= 2; ++k)
      if (created->VarType[k] == 8) created->VarType[k] = 102;
  }

  PropertyObject* previous = nullptr;
  PropertyObject* current = Equation != nullptr ? Equation->FirstPropFunc : nullptr;
  while (current != nullptr && current != Obj) {
    previous = current;
    current = current->NextObject;
  }
  // Obj must be in the equation's list. If it is not, or there is no equation, the new object is
  // deleted, Obj stays as it was and error 353 is set.
  if (current == nullptr || Obj == nullptr) {
    delete created;
    SetError(353);
    return;
  }
  // Without a predecessor Obj was the head of the list, so the equation itself must point to the
  // new object.
  if (previous == nullptr)
    Equation->FirstPropFunc = created;
  else
    previous->NextObject = created;
  // The rest of the list now hangs on the new object, so the old one is cut loose before Done is
  // called on it.
  Obj->NextObject = nullptr;
  Obj->Done();
  Obj = created;
}
