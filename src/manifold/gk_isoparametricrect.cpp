#include <norbel/manifold/gk_isoparametricline.h>
#include <norbel/manifold/gk_isoparametricrect.h>

#include <algorithm>
#include <optional>

namespace {

constexpr int kSideCount = 4;

/// A directed side of a span: one parameter is `t`, and the other runs from `from` to `to`.
struct Side {
  bool fixedU;
  double t;
  double from;
  double to;
};

/// The side that starts at corner k.
Side sideOf(Gk_Span const& span, int k) {
  KVORPoint2D const start = span.corner(k);
  KVORPoint2D const end = span.corner((k + 1) % kSideCount);
  if (k % 2 == 0) return {false, start[1], start[0], end[0]};
  return {true, start[0], start[1], end[1]};
}

bool liesOn(Side const& side, Gk_SurfacePole const& pole) {
  return pole.runsAlongU() != side.fixedU &&
         Gk_Func::equal(pole.start()[side.fixedU ? 0 : 1], side.t, Gk_Def::FuzzReal);
}

// The domain comes from the corners' parameters: their points cannot tell which way, or how far, a
// side runs around a closed curve.
std::optional<Gk_Arc3> arcAlong(Side const& side, Gk_BaseSurface3 const& surface) {
  Gk_IsoParamMaster master(side.t, side.fixedU, Gk_IsoParamMaster::Directions::kOfSurface);
  surface.traverse(&master);
  KVORCurve3DHandle const& curve = master.getResult();
  if (!curve) return {};

  double const start = master.getResultMap().apply(side.from);
  double const end = master.getResultMap().apply(side.to);
  if (start <= end) return Gk_Arc3(curve, {start, end});
  curve->negate();
  return Gk_Arc3(curve, {-start, -end});
}

}  // namespace

Gk_IsoParametricRect::Gk_IsoParametricRect(Gk_BoundedSurface3Handle const& surface)
    : surface_(surface) {
  if (!surface) return;
  Gk_Span const span(surface->uSpan(), surface->vSpan());
  KVORDynamicArray<Gk_SurfacePole> const poles = surface->getPoles();
  for (int k = 0; k < kSideCount; ++k) {
    Side const side = sideOf(span, k);
    if (std::ranges::any_of(poles, [&](auto const& pole) { return liesOn(side, pole); })) continue;
    if (std::optional<Gk_Arc3> const arc = arcAlong(side, *surface)) boundary_.add(*arc);
  }
}
