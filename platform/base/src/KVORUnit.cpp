#include <norbel/base/KVORUnit.h>

KVOIResult GetUnitScaleFactor(KVORUnit unit, double& factor) {
  switch (unit) {
    case KVORUnit::kMillimetre: factor = 1.0; break;
    case KVORUnit::kCentimetre: factor = 10.0; break;
    case KVORUnit::kMetre: factor = 1000.0; break;
    case KVORUnit::kInch: factor = 25.4; break;
    case KVORUnit::kFoot: factor = 304.8; break;
    default: return norbel::kNotSupplied;
  }
  return norbel::kSuccess;
}

KVOIResult GetGkUnitFromKVORUnit(KVORUnit const& unit, Gk_Unit& kernelUnit) {
  double millimetres = 0.0;
  KVOIResult const result = GetUnitScaleFactor(unit, millimetres);
  if (result.IsSuccess()) kernelUnit = Gk_Unit(millimetres);
  return result;
}
