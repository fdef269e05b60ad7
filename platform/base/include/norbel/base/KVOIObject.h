#pragma once

#include <norbel/base/KVORHandle.h>
#include <norbel/base/KVORValue.h>
#include <norbel/base/export.h>

#include <utility>

/// A thin interface object in front of a counted implementation, its data. Copies share the data.
class KVOR_BASE_API KVOIObject {
 public:
  // The check comes first in the virtual table, before the destructors.

  /// True with or without data, unless a derived class knows better.
  virtual bool IsValid() const;

  virtual ~KVOIObject();

  /// The implementation, or null.
  KVORReferenceCount* GetData() const { return data_; }

  /// Takes a reference on `data`, which may be null or another object's, and drops the old one.
  void SetData(KVORReferenceCount* data) { data_ = data; }

 private:
  KVORHandle<KVORReferenceCount> data_;
};

/// The data of a `KVOIValue`.
class KVOR_BASE_API KVOIValueImpl : public KVORReferenceCount {
 public:
  explicit KVOIValueImpl(KVORValue value) : value_(std::move(value)) {}

  KVORValue const& GetValue() const { return value_; }

 private:
  KVORValue value_;
};

/// A value as interface objects hand it out.
class KVOR_BASE_API KVOIValue : public KVOIObject {
 public:
  /// The value of the attached `KVOIValueImpl`; empty without one.
  KVORValue GetValue() const;
};
