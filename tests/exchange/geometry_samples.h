#pragma once

#include <norbel/curves/KVORCurve.h>
#include <norbel/curves/KVORCurveCallback.h>
#include <norbel/framework/KVORGeometryExporter.h>
#include <norbel/nets/KVORBSplineNetDef3D.h>
#include <norbel/surfaces/gk_surface.h>

#include <array>
#include <vector>

#include "curves/callers_curve.h"

// Geometry as a converter names it, and answers as a converter reads them.

/// What outputs hold before a query, and no query writes.
inline constexpr int kUnset = -77;

template <class Geometry>
KVORIdentifier idOf(KVORHandle<Geometry> const& geometry) {
  return {reinterpret_cast<void*>(geometry->GetPersistentIdentifier()), "Geometry", nullptr};
}

inline KVORCurve3DHandle registered(KVORBaseCurve3D* curve) {
  return KVORCurve3D::Create(curve, nullptr);
}
inline KVORCurve3DHandle registered(KVORBaseCurve3D* curve, Gk_LinMap const& map) {
  return KVORCurve3D::Create(curve, &map);
}
inline KVORCurve2DHandle registered(KVORBaseCurve2D* pcurve, Gk_LinMap const& map = {}) {
  return KVORCurve2D::Create(pcurve, map);
}
inline Gk_Surface3Handle registered(Gk_BaseSurface3* surface, bool forward = true,
                                    Gk_BiLinMap const& map = {}) {
  return Gk_Surface3::Create(surface, forward, map);
}

/// Room for a point or a vector.
struct Xyz {
  operator double*() { return numbers.data(); }
  KVORPoint3D operator*() const { return {numbers[0], numbers[1], numbers[2]}; }

  std::array<double, 3> numbers{kUnset, kUnset, kUnset};
};

/// An ellipse in a slanting plane, away from the origin.
KVOREllipseDef3D skewEllipse(double majorRadius, double minorRadius);

/// A converter's intersection curve: it has a domain, a B-spline form and a definition, in which
/// sample i has t = i, the point (i, 2, 3) and the vector (4, i, 5).
class IntersectionCurve : public BareCurve<3> {
 public:
  /// The second samples of its limits are at t = −1, (7, 8, 9) and t = 10, (9, 8, 7).
  IntersectionCurve(int sampleCount, char lowKind, char highKind);

  int GetKVORCurveType() const override { return KVORCurveType::kIntersection; }
  Gk_Domain getDomain() const override { return spline.domain(); }
  void traverse(KVORCurveCallback3D* visitor) const override { visitor->doCallback(definition_); }

  KVORBSplineDef3D bspline(double tol, double*) const override {
    EXPECT_EQ(tol, Gk_Def::FuzzPos);
    return spline;
  }
  using BareCurve::bspline;

 private:
  KVORICurveDef3D definition_;
};

/// One direction of a NURBS answer.
struct KnotData {
  Gk_Partition partition() const;

  int degree = kUnset;
  int pointCount = kUnset;
  int knotCount = kUnset;
  KVORParamClosureType closure{kUnset};
  std::vector<double> knots;
  std::vector<int> multiplicities;
};

/// The readers copy an answer and give its arrays back. They expect that a failure leaves the
/// pointers alone, and that the delete query nulls them.
struct NurbsData {
  static NurbsData ofCurve(KVORGeometryExporter& exporter, KVORIdentifier const& id);
  static NurbsData ofPCurve(KVORGeometryExporter& exporter, KVORIdentifier const& id);
  static NurbsData ofSurface(KVORGeometryExporter& exporter, KVORIdentifier const& id);

  /// `count` control points from `first` on.
  template <int Dim>
  norbel::Polygon<norbel::WeightPoint<Dim>> polygon(int first, int count) const {
    norbel::Polygon<norbel::WeightPoint<Dim>> result;
    for (int i = first; i < first + count; ++i) {
      norbel::Point<Dim> position;
      for (int k = 0; k < Dim; ++k) position[k] = points.at(Dim * i + k);
      result.add(norbel::WeightPoint<Dim>(position, weights.empty() ? 1.0 : weights.at(i), true));
    }
    return result;
  }

  KVOIResult result;
  KnotData u;
  KnotData v;
  std::vector<double> points;
  std::vector<double> weights;
};

struct IntersectionData {
  IntersectionData(KVORGeometryExporter& exporter, KVORIdentifier const& id);

  KVOIResult result;
  int count = kUnset;
  bool startLimit = true;
  bool endLimit = true;
  std::vector<double> parameters;
  std::vector<double> points;
  std::vector<double> vectors;
};
