/*
 * Evaluates the property function calls of an equation, codes 209 to 223, on the evaluator's
 * stack. Each handler finds the property object belonging to its call, takes the substance
 * identifier and the inputs off the stack, calls the matching method of the object and leaves the
 * result in the lowest slot the call occupied. The frame carries what successive calls share: the
 * stack, the equation and the cursor into its list of objects; errors travel in the global
 * ErrorNo. The handlers have to be installed before the evaluator can reach them.
 */
#include "solver/PropertyCallCodes.h"

#include <cmath>
#include <fstream>

#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/MessageTable.h"
#include "core/Numeric.h"
#include "core/PropertyObject.h"
#include "core/PropertyTables.h"
#include "core/StringPool.h"
#include "core/TextUtils.h"
#include "core/UnitConversion.h"
#include "core/VariableLookup.h"
#include "platform/CodePage1252.h"
#include "platform/FileNames.h"
#include "properties/classic/IdealGasData.h"
#include "properties/classic/JANAFFile.h"
#include "properties/classic/SteamState.h"
#include "properties/fluids/FluidCatalogue.h"
#include "properties/fluids/FluidGroups.h"
#include "properties/framework/PropertyFactory.h"
#include "properties/helmholtz/GenEOS.h"
#include "properties/refrigerants/MartinHouData.h"
#include "properties/refrigerants/MartinHouSolver.h"
#include "solver/EvalFrame.h"
#include "solver/Evaluator.h"

namespace {

// Bounds on the list file read from the user library.
constexpr int MaxFluidLines = 10000;

// Whether pool string id names the incompressible fluid at 1-based position.
bool NamesIncompressibleFluid(Integer position, Integer id) {
  // Checked before the subtraction below: position 1 reads element 0, while position 0 would wrap
  // to a huge index in the unsigned cast.
  if (position < 1 || position > static_cast<Integer>(IncompressibleFluidNames.size())) return false;
  return SameTextNoCase(IncompressibleFluidNames[static_cast<std::size_t>(position - 1)], TrimText(PooledString(id)));
}

// Steps 1 and 2 of every property code: the object of this call site. The
// cursor's successor is returned in next.
PropertyObject* CallSiteObject(EvalFrame& f, Integer code, PropertyObject*& next) {
  PropertyObject* obj = f.PropCursor;
  next = obj ? obj->NextObject : nullptr;
  // Calls that run in list order find their object at the cursor. Otherwise the equation's list is
  // searched from its head, and objects already used are passed over because PropertyCall negated
  // their code: with two calls of 211, the first object then holds -211 and the search stops at
  // the second.
  if (obj == nullptr || obj->CodeCharNo != code) {
    obj = f.Eqn ? f.Eqn->FirstPropFunc : nullptr;
    while (obj != nullptr && obj->CodeCharNo != code) obj = obj->NextObject;
  }
  // Null when the frame has no equation or no unused object carries the code; PropertyCall turns
  // that into an error.
  return obj;
}

void FinishCall(EvalFrame& f, PropertyObject* next) {
  // Property results are real. In complex mode the imaginary stack is brought to the level of the
  // real one and its top cleared, or an operand's old imaginary part would be attached to the
  // result.
  if (f.Complex && f.sp >= 0 && f.sp <= EvalImagStackTop) {
    f.isp = f.sp;
    f.I[f.isp] = 0;
  }
  // Calls that leave early with an error do not get here, so the cursor stays where it was.
  f.PropCursor = next;
}

// Takes the identifier and the inputs off the stack; false when an error is set.
bool GatherPropertyInputs(EvalFrame& f, PropertyObject*& obj, PropInfoItems& items) {
  // The layout, from the top down, is identifier, last input, first input. With two inputs the
  // call needs sp of at least 3.
  if (f.sp < 1 + obj->NIndVar) {
    SetError(9);
    return false;
  }
  const Integer id = static_cast<Integer>(RoundValue(f.S[f.sp]));
  --f.sp;
  // From this substance number on, ExternalStrNo is used as a position in IncompressibleFluidNames
  // and not as a string pool index, so the names are compared as text instead of by number.
  if (obj->SubstanceNo >= SolidLiquidSubstanceNo) {
    PrefixEquationTilde(f.Eqn);
    // A name held in a string variable may now name another substance.
    if (id > 0 && !NamesIncompressibleFluid(obj->ExternalStrNo, id)) ResolveSubstanceName(id, f.Eqn, obj);
  } else if (id > 0 && id != obj->ExternalStrNo) {
    // A name fixed at compile time pushes 0: its object already holds it.
    ResolveSubstanceName(id, f.Eqn, obj);
  }
  if (ErrorNo > 0) return false;
  const Integer n = obj->NIndVar < 0 ? 0 : (obj->NIndVar > 3 ? 3 : obj->NIndVar);
  // The last input is on top, so the items are filled backwards. For two inputs and sp 3 on entry,
  // S[2] goes to items[2] and S[1] to items[1]; sp reaches 0 and the increment below makes it 1,
  // the slot for the result.
  for (Integer i = n; i >= 1; --i) items[i] = f.S[f.sp--];
  ++f.sp;
  NewPropertyCall = true;
  return true;
}

Extended StateOperation(PropertyObject* o, Integer code, const PropInfoItems& v) {
  switch (code) {
    case 209: return o->Temperature(v);
    case 210: return o->Pressure(v);
    case 211: return o->Enthalpy(v);
    case 212: return o->IntEnergy(v);
    case 213: return o->Entropy(v);
    case 215: return o->Quality(v);
    case 219: return o->WetBulb(v);
    case 220: return o->DewPoint(v);
    case 221: return o->AbsHum(v);
    // A new code without a sub-code needs its own case above, or it would be answered with the
    // relative humidity.
    default: return o->RelHum(v);  // 222
  }
}

// The operation of a code with a sub-code; false for a sub-code without one.
bool SubCodeOperation(PropertyObject* o, Integer code, Integer sub, const PropInfoItems& v, Extended& r) {
  // r stays unset when false is returned, so the caller must not store it.
  switch (code) {
    case 214:
      if (sub == 1) r = o->Volume(v);
      else if (sub == 2) r = 1 / o->Volume(v);
      else return false;
      return true;
    case 216:
      switch (sub) {
        case 1: case 8: r = o->SpecHeat(v); return true;
        case 2: r = o->Viscosity(v); return true;
        case 3: r = o->Conductivity(v); return true;
        case 4: r = o->Prandtl(v); return true;
        case 5: r = o->SoundSpeed(v); return true;
        case 6: r = o->SurfaceTension(v); return true;
        case 7: r = o->VolExpCoef(v); return true;
        case 9: r = o->CVF(v); return true;
        case 10: r = o->Fugacity(v); return true;
        case 11: r = o->Phase(v); return true;
        case 12: r = o->Compressibility(v); return true;
        case 13: r = o->IsentropicExponent(v); return true;
        default: return false;
      }
    case 218:
      if (sub == 1) r = o->T_sat(v);
      else if (sub == 2) r = o->P_sat(v);
      else return false;
      return true;
    default:  // 223
      switch (sub) {
        case 1: r = o->FreezingPt(v); return true;
        case 2: r = o->ElectricalResistivity(v); return true;
        case 3: r = o->LinearExpCoef(v); return true;
        case 4: r = o->TotalThermalExp(v); return true;
        case 5: r = o->YoungsModulus(v); return true;
        case 6: r = o->PoissonsRatio(v); return true;
        case 7: r = o->UltimateStress(v); return true;
        case 8: r = o->YieldStress(v); return true;
        case 9: r = o->Emissivity(v); return true;
        case 10: r = o->Enthalpy_vaporization(v); return true;
        case 11: r = o->MolarMass_soln(v); return true;
        default: return false;
      }
  }
}

// Strings travel on the stack as pool indexes, so the caller stores this index as the number of
// the result.
Integer FluidTypeString(Extended kind) {
  switch (static_cast<Integer>(RoundValue(kind))) {
    case -2: return InternString("Brine");
    case -1: return InternString("Incompressible");
    case 0: return InternString("Real");
    case 1: return InternString("Ideal");
    default: return InternString("");
  }
}

bool ConstantOperation(PropertyObject* o, Integer sub, Extended& r) {
  switch (sub) {
    case 1: r = o->MolarMass(); return true;
    case 2: r = o->Tcrit(); return true;
    case 3: r = o->Pcrit(); return true;
    case 4: r = o->vcrit(); return true;
    // Sub-codes 5 and 12 ask the same method; 5 returns its number, 12 the name of that kind as a
    // pool string.
    case 5: r = o->isIdealGas(); return true;
    case 6: r = o->aCentricFactor(); return true;
    case 7: r = o->Ttriple(); return true;
    case 8: r = o->diPoleF(); return true;
    case 9: r = o->enthalpyoffusion(); return true;
    case 10: r = o->LJ_ek(); return true;
    case 11: r = o->LJ_sigma(); return true;
    case 12: r = FluidTypeString(o->isIdealGas()); return true;
    case 13: r = o->NormalBoilingPt(); return true;
    default: return false;
  }
}

// The code is a template argument because a handler receives nothing but the frame.
template <Integer Code>
void PropertyCall(EvalFrame& f) {
  PropertyObject* next = nullptr;
  PropertyObject* obj = CallSiteObject(f, Code, next);
  if (obj == nullptr) {
    SetError(NestedCallError);
    f.ReturnAtOnce(-999);
    return;
  }
  // Marks the object as used, so that a later search for the same code goes on to the next one. It
  // cannot be matched again until the sign is restored.
  obj->CodeCharNo = -obj->CodeCharNo;

  if constexpr (Code == 217) {
    if (f.sp < 2) {
      SetError(9);
      f.ReturnAtOnce(-999);
      return;
    }
    const Integer id = static_cast<Integer>(RoundValue(f.S[f.sp]));
    if (id > 0 && id != obj->ExternalStrNo && obj->SubstanceNo < SolidLiquidSubstanceNo)
      ResolveSubstanceName(id, f.Eqn, obj);
    --f.sp;
    const Integer sub = static_cast<Integer>(RoundValue(f.S[f.sp]));
    // Error 29 is withdrawn for these two questions when the name is in the user library's list:
    // IsIncompressibleFluidName resets ErrorNo itself. The answer is then -1, the number
    // FluidTypeString calls incompressible, or a name.
    if (ErrorNo == 29 && (sub == 5 || sub == 12) && IsIncompressibleFluidName(id)) {
      f.S[f.sp] = sub == 5 ? -1 : InternString("SL fluid");
    } else if (ErrorNo <= 0) {
      PropertyUnitConversionOn = true;
      Extended r;
      if (ConstantOperation(obj, sub, r)) f.S[f.sp] = r;
    }
  } else {
    PropInfoItems items;
    if (!GatherPropertyInputs(f, obj, items)) {
      // Codes with a sub-code end the evaluation with -999; the others return with just the error
      // set.
      if constexpr (Code == 214 || Code == 216 || Code == 218 || Code == 223) f.ReturnAtOnce(-999);
      return;
    }
    PropertyUnitConversionOn = true;
    if constexpr (Code == 214 || Code == 216 || Code == 218 || Code == 223) {
      // The sub-code lies directly below the first input, and its slot receives the result. With
      // sub-code, two inputs and identifier in S[1] to S[4], sp is 2 here and the result goes to
      // S[1].
      const Integer sub = static_cast<Integer>(RoundValue(f.S[f.sp - 1]));
      --f.sp;
      Extended r;
      if (SubCodeOperation(obj, Code, sub, items, r)) f.S[f.sp] = r;
    } else {
      f.S[f.sp] = StateOperation(obj, Code, items);
    }
  }
  FinishCall(f, next);
}

}  // namespace

// Looks the pooled name up in the list file, ignoring case and reading the file anew on each call.
// An index outside the pool or a file that cannot be opened counts as not found. Beware of the
// side effect: a match clears ErrorNo.
Boolean IsIncompressibleFluidName(Integer strIndex) {
  if (strIndex < 1 || strIndex > StringPoolCount()) return false;
  std::string native;
  const std::string folder = JoinFileName(ProgramFolder, "USERLIB\\ZOV_SYSTEM\\INCOMPRESSIBLE");
  if (!FindFile(JoinFileName(folder, "fluids.txt"), native, {}, FileKind::File)) return false;
  std::ifstream in(native, std::ios::binary);
  if (!in.is_open()) return false;
  const std::string name = TrimText(Cp1252UpperCase(PooledString(strIndex)));
  std::string line;
  for (int i = 0; i < MaxFluidLines && std::getline(in, line); ++i) {
    // Overlong lines are skipped but still count towards MaxFluidLines.
    if (line.size() > 255) continue;
    if (TrimText(Cp1252UpperCase(line)) == name) {
      ErrorNo = 0;
      return true;
    }
  }
  return false;
}

void InstallPropertyCallHandlers() {
  SetEvalCodeHandler(209, PropertyCall<209>);
  SetEvalCodeHandler(210, PropertyCall<210>);
  SetEvalCodeHandler(211, PropertyCall<211>);
  SetEvalCodeHandler(212, PropertyCall<212>);
  SetEvalCodeHandler(213, PropertyCall<213>);
  SetEvalCodeHandler(214, PropertyCall<214>);
  SetEvalCodeHandler(215, PropertyCall<215>);
  SetEvalCodeHandler(216, PropertyCall<216>);
  SetEvalCodeHandler(217, PropertyCall<217>);
  SetEvalCodeHandler(218, PropertyCall<218>);
  SetEvalCodeHandler(219, PropertyCall<219>);
  SetEvalCodeHandler(220, PropertyCall<220>);
  SetEvalCodeHandler(221, PropertyCall<221>);
  SetEvalCodeHandler(222, PropertyCall<222>);
  SetEvalCodeHandler(223, PropertyCall<223>);
}

namespace {
// A substance number that is entered afresh forgets what was read for it.
void ClearPropertyCaches(Integer substanceNo) {
  ClearIdealGasFileCache(substanceNo);
  // Data of the built-in substances is kept; only numbers above them lose their record.
  if (substanceNo > NBuiltInSubstances) SetFreonPropData(substanceNo, nullptr);
}
}  // namespace

// Sets the property library up for the evaluator: empties the ideal gas data, hooks
// ClearPropertyCaches in for substance numbers that are reused, then installs the resets, the call
// handlers and the Helmholtz fluids with their factory.
void InstallPropertyLibrary() {
  ClearIdealGasData();
  ClearSubstanceCaches = ClearPropertyCaches;
  InstallSteamStateCacheResets();
  InstallMartinHouResets();
  InstallPropertyCallHandlers();
  InstallHelmholtzLibrary();
  RegisterHelmholtzFluidFactory(CreateHelmholtzFluidOtherGroups);
}
