/*
 * A small surface with a closed form for its points, derivatives and net, for tests that need a
 * surface of a foreign kind. Its net can cover more than was asked, and eval counts its calls in a
 * member that callers can read.
 */
#pragma once

#include <norbel/surfaces/gk_basesurf.h>
#include <norbel/surfaces/gk_surfacecallback.h>

/// A converter's own kind of surface, the saddle (u, v, u·v), which overrides little more than it
/// must and has no definition to hand over.
class Saddle : public Gk_BaseSurface3 {
 public:
  Gk_SurfaceType3 GetGkSurfaceType3() const override { return Gk_SurfaceType3::kOther; }

  KVORPoint3D eval(KVORPoint2D const& uv, Gk_Flat3* flat = nullptr) const override {
    ++evaluations;
    KVORPoint3D const point(uv[0], uv[1], uv[0] * uv[1]);
    // Indexed by the order in u, then in v. Every higher derivative is zero, so larger tables are
    // filled with zeros.
    KVORPoint3D const partials[2][2] = {{point, {0, 1, uv[0]}}, {{1, 0, uv[1]}, {0, 0, 1}}};
    for (int i = 0; flat && i < flat->uSize(); ++i) {
      for (int j = 0; j < flat->vSize(); ++j) {
        flat->elem(i, j) = i < 2 && j < 2 ? partials[i][j] : KVORPoint3D();
      }
    }
    return point;
  }

  KVORPoint2D invert(KVORPoint3D const& point, Gk_Flat3* flat = nullptr) const override {
    // A point on the saddle has its parameters as x and y, so Newton starts at the answer there.
    return invertNewton(point, flat, {point[0], point[1]});
  }

  /// The exact net, over the span widened to hold (0, 0).
  KVORBSplineNetDef3D bspline(Gk_Span const& span) const override {
    Gk_Span wide = span;
    wide.extend(KVORPoint2D());
    double u[2];
    double v[2];
    wide.GetDoubles(u, v);
    // Bilinear, so four corners are exact: asked for [1, 2] both ways, the net covers [0, 2] and
    // ends at (2, 2, 4).
    double const corners[] = {u[0], v[0], u[0] * v[0], u[0], v[1], u[0] * v[1],
                              u[1], v[0], u[1] * v[0], u[1], v[1], u[1] * v[1]};
    int const simple[] = {1, 1};
    return {1, 1, 2, 2, corners, nullptr, 2, u, simple, 2, v, simple, false, false, false};
  }
  using Gk_BaseSurface3::bspline;

  Gk_Domain uPrincipalRange() const override { return {}; }
  Gk_Domain vPrincipalRange() const override { return {}; }
  void apply(KVORMorph3D const&) override {}
  KVORSnapper3D* getSnapper() const override { return nullptr; }

  void traverse(Gk_SurfaceCallback3* callback) const override {
    if (callback) callback->doDefaultCallback(this);
  }

  mutable int evaluations = 0;
};
