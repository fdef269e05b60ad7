#pragma once

#include <norbel/bspline/KVORBSplineDef.h>
#include <norbel/export.h>
#include <norbel/manifold/gk_jordon.h>

/// A trimming arc that can make a parameter curve for itself.
class NORBEL_API Gk_ParCurve : public Gk_Jordon {
 public:
  /// Shares the curves and the surface of `arc`.
  explicit Gk_ParCurve(Gk_Jordon const& arc) : Gk_Jordon(arc) {}

  /// The cubic over the arc's domain through the surface parameters of ten evenly spaced points.
  /// Each is moved by whole periods to lie near the one before, so the curve runs on across seams;
  /// at a pole it takes whatever angle the inversion gives.
  ///
  /// Empty without a surface, or when the domain is too short for ten knots. The argument has no
  /// effect, and the arc keeps the parameter curve that it has.
  [[nodiscard]] KVORBSplineDef2D makeParBSpline(int unused);

  /// Whether the first point is moved too, to lie near `previousPoint`.
  bool continuesPrevious = false;

  /// `makeParBSpline` leaves the end of its curve here.
  KVORPoint2D previousPoint;
};

using Gk_ParCurveHandle = KVORHandle<Gk_ParCurve>;
