#pragma once

#include <norbel/export.h>
#include <norbel/manifold/gk_paramtraverser.h>
#include <norbel/manifold/gk_splineprocessor.h>
#include <norbel/surfaces/gk_spunsurface.h>

#include <optional>

/// Converts a region on a surface of revolution to the net of the profile's B-spline, turned
/// exactly. The angle v becomes the arc parameter of `Gk_NurbsConic`, as does that of an ellipse in
/// u; any other u stays.
class NORBEL_API Gk_SpunProcessor : public Gk_TypedRegionProcessor {
 public:
  /// Shares the profile.
  Gk_SpunProcessor(Gk_SpunSurface3Def const& definition, Gk_BiLinMap const& map, bool sense)
      : Gk_TypedRegionProcessor(map, sense), definition_(definition) {}

  /// Onto the net of the last conversion.
  void traverseParPoint(KVORWeightPoint2D* point) override;

  /// `tolerance` is that of the profile's B-spline.
  Gk_SplineProcessorHandle convertToBSpline(double tolerance) override;

 private:
  /// The net over `span_`; also sets `ellipseTraverser_` to go with it. `miss` is set to a bound on
  /// how far the net strays from the surface inside the span: zero where the net is exact.
  KVORBSplineNetDef3D buildNet(Gk_SpunSurface3 const& spun, double tolerance, double* miss);

  Gk_SpunSurface3Def definition_;
  std::optional<Gk_EllipseParamTraverser> ellipseTraverser_;  ///< Only for such a profile.
};
