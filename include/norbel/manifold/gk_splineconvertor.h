#pragma once

#include <norbel/export.h>
#include <norbel/manifold/gk_maniregion.h>
#include <norbel/manifold/gk_splineprocessor.h>
#include <norbel/surfaces/gk_surfacecallback.h>

#include <utility>

/// Turns a face into a B-spline surface with rebuilt parameter curves.
///
///     Gk_ManiRegionHandle const region = new Gk_ManiRegion(face, pcurvesValid);
///     Gk_SplineProcessorHandle result = Gk_SplineConvertor(region).fetchSplineProcessor(tol);
///
/// The outcome is read from the working region: its surface, and the parameter curves of its arcs.
/// The face itself is not changed.
class NORBEL_API Gk_SplineConvertor : public KVORReferenceCount {
 public:
  explicit Gk_SplineConvertor(Gk_ManiRegionHandle region) : region_(std::move(region)) {}

  /// Converts the region as it stands now; `tolerance` bounds nets that are not exact. Null, with
  /// the region untouched, without a surface or on one that no processor takes, such as a blend;
  /// null also when the processor gives up. An abort leaves the region sound, but half converted.
  Gk_SplineProcessorHandle fetchSplineProcessor(double tolerance);

 private:
  Gk_ManiRegionHandle region_;
};

using Gk_SplineConvertorHandle = KVORHandle<Gk_SplineConvertor>;

/// The visitor that makes the processor for a surface's kind, with the surface's map and sense.
class NORBEL_API Gk_RegionCallback : public Gk_SurfaceCallback3 {
 public:
  /// The span and the tolerance serve a surface that has to be approximated.
  Gk_RegionCallback(Gk_Span const& span, double tolerance);

  /// An empty net gets no processor, nor does a blend.
  void doCallback(Gk_Plane3Def const& plane, bool sense) override;
  void doCallback(Gk_BSSurface3Def const& net, bool sense) override;
  void doCallback(Gk_Ellipsoid3Def const& ellipsoid, bool sense) override;
  void doCallback(Gk_Cone3Def const& cone, bool sense) override;
  void doCallback(Gk_Torus3Def const& torus, bool sense) override;
  void doCallback(Gk_SpunSurface3Def const& spun, bool sense) override;
  void doCallback(Gk_SweptSurface3Def const& swept, bool sense) override;
  void doCallback(Gk_OffsetSurface3Def const& offset, bool sense) override;
  using Gk_SurfaceCallback3::doCallback;

  /// Makes a `Gk_SplineProcessor` on the surface's own approximation, unless that is empty.
  void doDefaultCallback(Gk_BaseSurface3 const* surface) override;

  /// The processor, which is not attached; null when there is none.
  Gk_RegionProcessorHandle const& getResult() const { return result_; }

  /// The surface on the net that `doDefaultCallback` made, to take the visited one's place; else
  /// null.
  Gk_Surface3Handle const& getApproximation() const { return approximation_; }

 private:
  template <class Processor, class Definition>
  void make(Definition const& definition, bool sense);

  Gk_RegionProcessorHandle result_;
  Gk_Surface3Handle approximation_;
};
