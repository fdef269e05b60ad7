#pragma once

#include <norbel/bspline/KVORBSplineDef.h>
#include <norbel/export.h>

class VAVE_PP_Arc;

// The way from the kernel's B-spline curves to power-basis arcs.
namespace norbel {

/// A B-spline curve that can shed its weights.
template <CurveKind Kind>
class NORBEL_API BSUtil : public BSplineDef<Kind> {
 public:
  /// Shares the storage of the definition.
  BSUtil(BSplineDef<Kind> const& definition) : BSplineDef<Kind>(definition) {}

  /// This curve, shared, unless it is rational. Otherwise a clamped cubic over the same domain,
  /// through degree + 1 samples per span: a coarse approximation that runs by chord length, is not
  /// periodic, and has two control points more than samples. Empty for an empty curve, which is
  /// reported if it has control points.
  [[nodiscard]] BSplineDef<Kind> makeNonRat() const;
};

/// Cuts B-spline curves into arcs.
template <CurveKind Kind>
class NORBEL_API PiecewiseUtil {
 public:
  /// One polynomial arc for each span in the domain of `makeNonRat()`; null and 0 for an empty
  /// curve. The caller deletes each arc, and the array with `delete[]`.
  static void getPiecewiseFromGkBs(BSplineDef<Kind> const& curve, VAVE_PP_Arc*** arcs, int* count);
};

extern template class BSUtil<Weighted2D>;
extern template class BSUtil<Weighted3D>;
extern template class PiecewiseUtil<Weighted2D>;
extern template class PiecewiseUtil<Weighted3D>;

}  // namespace norbel

using VAVE_BSUtil2D = norbel::BSUtil<norbel::Weighted2D>;
using VAVE_BSUtil3D = norbel::BSUtil<norbel::Weighted3D>;
using VAVE_Util2D = norbel::PiecewiseUtil<norbel::Weighted2D>;
using VAVE_Util3D = norbel::PiecewiseUtil<norbel::Weighted3D>;

/// The same as `getPiecewiseFromGkBs`.
NORBEL_API void GetPPFromGkBs2(KVORBSplineDef2D const& curve, VAVE_PP_Arc*** arcs, int* count);
NORBEL_API void GetPPFromGkBs3(KVORBSplineDef3D const& curve, VAVE_PP_Arc*** arcs, int* count);
