#pragma once

#include <norbel/base/KVORDynamicArray.h>
#include <norbel/base/KVORHandle.h>
#include <norbel/export.h>
#include <norbel/manifold/gk_jordon.h>

/// A closed loop of trimming arcs: the outer boundary of a face, or a hole in it. A converter
/// derives the class that holds the arcs.
class NORBEL_API Gk_Contour : public KVORReferenceCount {
 public:
  /// The arcs in loop order, each running from its low to its high parameter.
  virtual KVORDynamicArray<Gk_JordonHandle> getJordonList() const = 0;

  /// False for a hole.
  virtual bool isOuter() const = 0;

  /// The largest `deviation(count)` of the arcs; 0 without arcs.
  double deviation(int count) const;

  /// The largest distance from the end of an arc to the start of the next, all round the loop; −1
  /// without arcs.
  double computeJump() const;

  /// Writes the arcs, and the jump and the deviation unless they are negligible.
  virtual void dump(KVORStreamFormatter& out) const;
};

using Gk_ContourHandle = KVORHandle<Gk_Contour>;
