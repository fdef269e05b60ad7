#pragma once

#include <norbel/base/gk_def.h>
#include <norbel/surfaces/gk_basesurf.h>

#include <algorithm>

// What the surface kinds have in common. Wherever a frame is taken it may be null or of any size,
// and its cached normal is left alone.
namespace norbel {

/// The highest order in one direction that the frame holds; 0 when only the point is wanted.
inline int highestOrder(Gk_Flat3 const* flat) {
  return flat ? std::max({flat->uSize(), flat->vSize(), 1}) - 1 : 0;
}

/// Sets each element that the frame has to `partial(i, j)`, of order i in u and j in v.
template <class Partial>
void fillFrame(Gk_Flat3* flat, Partial const& partial) {
  if (!flat) return;
  if (flat->uSize() == 2 && flat->vSize() == 2) {
    // The usual frame: at constant orders, `partial` folds to its four formulas. All four are
    // worked out before the first store, which might otherwise alias what they read.
    KVORPoint3D const point = partial(0, 0);
    KVORPoint3D const inV = partial(0, 1);
    KVORPoint3D const inU = partial(1, 0);
    KVORPoint3D const twisted = partial(1, 1);
    flat->elem(0, 0) = point;
    flat->elem(0, 1) = inV;
    flat->elem(1, 0) = inU;
    flat->elem(1, 1) = twisted;
    return;
  }
  for (int i = 0; i < flat->uSize(); ++i) {
    for (int j = 0; j < flat->vSize(); ++j) flat->elem(i, j) = partial(i, j);
  }
}

/// Writes those of the point and the first derivatives that the frame has, and zero to the rest.
inline void setFrame(Gk_Flat3* flat, KVORPoint3D const& point, KVORPoint3D const& du,
                     KVORPoint3D const& dv) {
  fillFrame(flat, [&](int i, int j) {
    if (i + j > 1) return KVORPoint3D();
    if (i + j == 0) return point;
    return i == 1 ? du : dv;
  });
}

/// The same up to the second derivatives.
inline void setFrame(Gk_Flat3* flat, KVORPoint3D const& point, KVORPoint3D const& du,
                     KVORPoint3D const& dv, KVORPoint3D const& duu, KVORPoint3D const& duv,
                     KVORPoint3D const& dvv) {
  KVORPoint3D const* const byOrder[3][3] = {{&point}, {&dv, &du}, {&dvv, &duv, &duu}};
  fillFrame(flat, [&](int i, int j) { return i + j > 2 ? KVORPoint3D() : *byOrder[i + j][i]; });
}

/// The answer of a surface whose shape describes none: it stays at `point`, and moves nowhere.
inline KVORPoint3D standStill(KVORPoint3D const& point, Gk_Flat3* flat) {
  fillFrame(flat, [&](int i, int j) { return i + j == 0 ? point : KVORPoint3D(); });
  return point;
}

/// The principal range of an angle.
inline Gk_Domain fullTurn() { return {0.0, Gk_Def::KVOR2PI}; }

/// The surface point nearest to `point`.
inline KVORPoint3D footOn(Gk_BaseSurface3 const& surface, KVORPoint3D const& point) {
  return surface.eval(surface.invert(point));
}

/// The image of `span`, as `Gk_Span::apply` makes it.
inline Gk_Span mapped(Gk_Span span, Gk_BiLinMap const& map) {
  span.apply(map);
  return span;
}

/// Stores the record of an exact conversion, if the caller asked for one.
inline void storeRecord(Gk_SurfApproxInfoHandle* result, Gk_Span const& netSpan,
                        Gk_Span const& originalSpan, Gk_ApproxInfo::Form form) {
  if (!result) return;
  *result =
      new Gk_SurfApproxInfo(netSpan, originalSpan, Gk_SurfApproxInfo::kPCurvesValid, 0.0, form);
}

}  // namespace norbel
