#pragma once

#include <norbel/base/KVOIResult.h>
#include <norbel/base/KVORString.h>
#include <norbel/base/KVORValue.h>
#include <norbel/base/export.h>

#include <utility>

/// A setting, as the option document holds it.
class KVOR_BASE_API KVOROption {
 public:
  explicit KVOROption(KVORValue value) : value_(std::move(value)) {}

  /// Reads a `bool`, `int`, `double` or `KVORString`. An option of another type fails, and leaves
  /// the argument alone.
  template <class T>
  KVOIResult GetValue(T& value) const {
    return value_.GetValue(value);
  }

 private:
  KVORValue value_;
};

/// The options of the process, by exact key.
class KVOR_BASE_API Gk_OptionDoc {
 public:
  /// Adds an option, or gives the one under that key a new value.
  static void storeOption(KVORString const& key, KVORValue const& value);

  /// The option under the key, or null. It is lent until it is removed.
  static KVOROption* fetchOption(KVORString const& key);

  static void removeOption(KVORString const& key);
  static void clearOptions();
};

/// Reads the switches that belong to no format.
class KVOR_BASE_API KVOROptionsManager {
 public:
  /// The truth value stored under the plain name, or else `fallback`.
  static bool fetchValue(KVORString const& name, bool fallback);
};

/// The names of the import options; each text is its constant's own name. "A_true_B" applies when
/// A is on. They are made when this library loads, before any static of those that link it.
class KVOR_BASE_API KVOROptionName {
 public:
  static KVORString const Import_Preprocess_Split;
  static KVORString const Import_Mode_Free;
  static KVORString const Import_Mode_Free_true_Assem;
  static KVORString const Import_Mode_Solid_Tplgy;
  static KVORString const Import_Mode_Solid_Tplgy_false_Trim;
  static KVORString const Import_Mode_Solid_Tplgy_false_Trim_true_Stitch;
  static KVORString const Import_Mode_Solid_Tplgy_false_Wire;
  static KVORString const Import_Mode_Solid_Trim;
  static KVORString const Import_Mode_Solid_Trim_true_Stitch;
  static KVORString const Import_Mode_Solid_Wire;
  static KVORString const Import_Mode_Solid_Point;
  static KVORString const Import_Mode_Assem;
  static KVORString const Import_Mode_Assem_true_Free;
  static KVORString const Import_Mode_Assem_true_Flatten;
  static KVORString const Import_ApplyScale;
  static KVORString const Import_ApplyScale_true_Value;
  static KVORString const Import_Repair;
};
