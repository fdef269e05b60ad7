#pragma once

#include <norbel/base/KVOIResult.h>
#include <norbel/base/KVORBox.h>
#include <norbel/base/KVORDynamicArray.h>
#include <norbel/base/KVORHandle.h>
#include <norbel/export.h>
#include <norbel/manifold/gk_region.h>

/// A set of regions. A converter derives the class that holds them.
class NORBEL_API Gk_Envelope : public KVORReferenceCount {
 public:
  virtual KVORDynamicArray<Gk_RegionHandle> getRegionList() const = 0;

  /// By default computes none: empties the box and succeeds.
  virtual KVOIResult GetBoundingBox(KVORBox3D& box) const;

  /// Writes the number of regions, and each of them.
  void dump(KVORStreamFormatter& out) const;
};

using Gk_EnvelopeHandle = KVORHandle<Gk_Envelope>;
