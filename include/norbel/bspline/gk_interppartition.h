#pragma once

#include <norbel/base/KVORDynamicArray.h>
#include <norbel/bspline/gk_partition.h>
#include <norbel/bspline/gk_tridiagsys.h>
#include <norbel/export.h>

/// A knot vector prepared for cubic interpolation at the breaks of its domain, which i counts
/// from 0. Each break has, in order, a minus-tangent row if it is at least double and not the
/// first, its point row, and a plus-tangent row if it is at least triple and not the last.
///
/// The rows match the system for a cubic that is clamped at both ends. Copies share everything.
class NORBEL_API Gk_InterpPartition : public Gk_Partition {
 public:
  /// Degree 0, no breaks and no rows.
  Gk_InterpPartition() = default;

  /// Shares the breaks of `knots`.
  Gk_InterpPartition(Gk_Partition const& knots, bool periodic);

  /// The number of breaks at which a point is interpolated.
  int interpolationCount() const { return rowOfBreak.size(); }

  /// The parameter of point i; 0 for a negative i.
  double paramValue(int i) const { return i < 0 ? 0.0 : value(begin() + i); }

  /// Whether point i has a tangent row before it, or after it.
  bool hasMinusTangent(int i) const { return i > 0 && multiplicity(begin() + i) >= 2; }
  bool hasPlusTangent(int i) const {
    return i < interpolationCount() - 1 && multiplicity(begin() + i) >= 3;
  }

  /// Reverses the knots, and brings the row map and the system up to date for every copy.
  void reverse();

  /// The row of each point.
  KVORDynamicArray<int> rowOfBreak;

  /// Takes control points to rows. Shifting or scaling the knots leaves it true.
  Gk_TriDiagSys system;
};
