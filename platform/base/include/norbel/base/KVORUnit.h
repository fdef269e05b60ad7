#pragma once

#include <norbel/base/KVOIResult.h>
#include <norbel/base/export.h>

/// The unit of a document's lengths.
enum class KVORUnit { kUnknown, kMillimetre, kCentimetre, kMetre, kInch, kFoot };

/// A unit of length as the kernel knows it, by its size alone; by default the millimetre.
class KVOR_BASE_API Gk_Unit {
 public:
  Gk_Unit() = default;
  explicit Gk_Unit(double millimetres) : millimetres_(millimetres) {}

  /// The factor that turns a length in this unit into one in `other`.
  double mapTo(Gk_Unit const& other) const { return millimetres_ / other.millimetres_; }

 private:
  double millimetres_ = 1.0;
};

/// The millimetres in one unit. Fails for the unknown unit, and then leaves `factor` alone.
KVOR_BASE_API KVOIResult GetUnitScaleFactor(KVORUnit unit, double& factor);

/// The kernel unit of the same size. Fails for the unknown unit, and then leaves it alone.
KVOR_BASE_API KVOIResult GetGkUnitFromKVORUnit(KVORUnit const& unit, Gk_Unit& kernelUnit);
