#pragma once

#include <norbel/bspline/gk_tridiagsys.h>
#include <norbel/bspline/kinds.h>
#include <norbel/export.h>

#include <utility>

namespace norbel {

/// A tri-diagonal system A whose unknowns are control points, combined in homogeneous form.
///
/// A result shares nothing with its input and is as long; elements beyond the system's rows are
/// zero points or empty rows. So are all of them after an input that is too short, which is
/// reported. There is no pivoting: a singular system gives coordinates that are not finite.
template <class Kind>
class NORBEL_API TriDiagSolver : public Gk_TriDiagSys {
 public:
  using Element = typename Kind::Element;
  using Polygon = typename Kind::Polygon;

  /// No rows.
  TriDiagSolver() = default;

  /// Shares the coefficients of `system`.
  explicit TriDiagSolver(Gk_TriDiagSys system) : Gk_TriDiagSys(std::move(system)) {}

  /// A·x; with `periodic` the corners take part.
  [[nodiscard]] Polygon apply(Polygon const& x, bool periodic) const;

  /// The x with A·x = b; with `periodic`, `solve_corner(b)`.
  [[nodiscard]] Polygon solve(Polygon const& b, bool periodic) const;

  /// The same in the storage of b when no one else holds it, nor any row of it: the way to solve a
  /// system whose right side was made for it alone.
  [[nodiscard]] Polygon solve(Polygon&& b, bool periodic) const;

  /// The x with A·x = b, corners included. A single row has no corners.
  [[nodiscard]] Polygon solve_corner(Polygon const& b) const;
};

extern template class TriDiagSolver<Weighted2D>;
extern template class TriDiagSolver<Weighted3D>;
extern template class TriDiagSolver<Rows3D>;

}  // namespace norbel

using KVORTriDiagSolverWeightPoint2D = norbel::TriDiagSolver<norbel::Weighted2D>;
using KVORTriDiagSolverWeightPoint3D = norbel::TriDiagSolver<norbel::Weighted3D>;
