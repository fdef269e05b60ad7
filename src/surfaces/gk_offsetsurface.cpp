#include <norbel/surfaces/gk_bssurface.h>
#include <norbel/surfaces/gk_offsetsurface.h>

#include <algorithm>
#include <vector>

#include "surfaces/surface_kit.h"
#include "surfaces/unit_normal.h"

using namespace norbel;

namespace {

/// At most this many starts along each direction of a net.
constexpr int kMostStartsAlong = 33;

/// The breaks of a direction within its domain and the midpoints between them, or as many even
/// parameters over the domain where there are more.
std::vector<double> startsAlong(Gk_Partition const& knots) {
  Gk_Domain const range = knots.domain();
  std::vector<double> starts;
  for (double const t : interpArray(knots)) {
    if (range.isContained(t)) starts.push_back(t);
  }
  if (starts.size() <= std::size_t(kMostStartsAlong)) return starts;
  starts.clear();
  for (int i = 0; i < kMostStartsAlong; ++i) {
    starts.push_back(range.locate(i / (kMostStartsAlong - 1.0)));
  }
  return starts;
}

/// A grid over the net of a B-spline reference, in the reference's parameters; none for any other
/// kind, whose own inversion finds the nearest foot.
std::vector<KVORPoint2D> gridOver(Gk_Surface3 const& reference) {
  auto const* const net = dynamic_cast<Gk_BSSurface3 const*>(reference.getBase().get());
  if (!net) return {};
  std::vector<KVORPoint2D> grid;
  std::vector<double> const vs = startsAlong(net->vKnots());
  for (double const u : startsAlong(net->uKnots())) {
    for (double const v : vs) grid.push_back(reference.getMap().apply(KVORPoint2D(u, v)));
  }
  return grid;
}

}  // namespace

Gk_OffsetSurface3Def::Gk_OffsetSurface3Def(Gk_BaseSurface3Handle const& base, double distance)
    : distance(distance), reference_(Gk_Surface3::Create(base, true, Gk_BiLinMap())) {}

Gk_OffsetSurface3Def::~Gk_OffsetSurface3Def() = default;

void Gk_OffsetSurface3Def::apply(KVORMorph3D const& morph) {
  distance *= morph.scaleFactor();
  if (!reference_) return;
  reference_->apply(morph);
  if (morph.isMirror() && !mirrorsItsNormal(*reference_)) distance = -distance;
}

KVOIResult Gk_OffsetSurface3Def::GetBoundingBox(Gk_Span const&, KVORBox3D& box) const {
  return box.Reset();
}

void Gk_OffsetSurface3Def::dump(KVORStreamFormatter& out) const {
  out << out.margin() << "Offset Surface" << out.endLine();
  Indent const indent(out);
  out << out.margin() << "Base Surface: ";
  if (reference_) reference_->getBase()->dump(out);
  out << out.endLine();
  out << out.margin() << "Offset Distance: " << distance << out.endLine();
}

Gk_BaseSurface3Handle Gk_OffsetSurface3::clone() const {
  Gk_Surface3Handle const reference = reference_ ? reference_->Copy() : Gk_Surface3Handle();
  return reference ? new Gk_OffsetSurface3(reference, distance) : nullptr;
}

Gk_SurfaceType3 Gk_OffsetSurface3::GetGkSurfaceType3() const { return Gk_SurfaceType3::kOffset; }

KVORPoint3D Gk_OffsetSurface3::eval(KVORPoint2D const& uv, Gk_Flat3* flat) const {
  // The normal costs the reference one order of derivatives more than is asked of the offset.
  int const order = highestOrder(flat);
  Gk_Flat3 frame(order == 0 ? 2 : std::max(order + 1, kCurvatureFrameSize));
  UnitNormal normal;
  if (reference_) {
    reference_->eval(uv, &frame);
    normal = unitNormal(*reference_, uv, frame);
  }
  frame.elem(0, 0) += distance * normal.direction;
  frame.elem(1, 0) += distance * normal.du;
  frame.elem(0, 1) += distance * normal.dv;

  fillFrame(flat, [&](int i, int j) { return frame.elem(i, j); });
  if (flat) flat->setNormal(normal.direction);
  return frame.elem(0, 0);
}

// Near the offset the normal line through a point meets both surfaces at the same parameters, so
// the foot on the reference starts the search. Where that foot is not the nearest, as a local
// inversion of a free-form reference may find, a grid over the reference's net gives other starts.
KVORPoint2D Gk_OffsetSurface3::invert(KVORPoint3D const& point, Gk_Flat3* flat) const {
  if (!reference_) return invertNewton(point, flat, {});
  KVORPoint2D best = invertNewton(point, nullptr, reference_->invert(point));
  double bestDistance = eval(best).DistanceTo(point);
  if (!(bestDistance <= Gk_Def::FuzzPos)) {
    KVORPoint2D nearest;
    double nearestDistance = bestDistance;
    for (KVORPoint2D const& start : gridOver(*reference_)) {
      double const distance = eval(start).DistanceTo(point);
      if (distance < nearestDistance) {
        nearest = start;
        nearestDistance = distance;
      }
    }
    if (nearestDistance < bestDistance) {
      KVORPoint2D const foot = invertNewton(point, nullptr, nearest);
      if (eval(foot).DistanceTo(point) < bestDistance) best = foot;
    }
  }
  if (flat) eval(best, flat);
  return best;
}

Gk_Domain Gk_OffsetSurface3::uPrincipalRange() const {
  return reference_ ? reference_->uPrincipalRange() : Gk_Domain();
}

Gk_Domain Gk_OffsetSurface3::vPrincipalRange() const {
  return reference_ ? reference_->vPrincipalRange() : Gk_Domain();
}

Gk_BaseSurface3Handle Gk_OffsetSurface3::flatten(Gk_Span const& span, Gk_ApproxInfo const* request,
                                                 Gk_SurfApproxInfoHandle* result) const {
  OffsetSurfaceCallback callback(*this, span, request ? request->tolerance : 0.0);
  if (reference_) reference_->traverse(&callback);
  if (result) *result = callback.getRecord();
  return callback.getResult();
}

KVORBSplineNetDef3D Gk_OffsetSurface3::bspline(Gk_Span const& span, Gk_ApproxInfo const* request,
                                               Gk_SurfApproxInfoHandle* result) const {
  Gk_SurfApproxInfoHandle fit;
  Gk_BaseSurface3Handle const flattened = flatten(span, request, &fit);
  if (result) *result = fit;
  if (!flattened) return {};
  // A fitted net comes with the record of its fit; an exact surface records its own net.
  return flattened->bspline(span, request, fit ? nullptr : result);
}

KVOIResult Gk_OffsetSurface3::GetBoundingBox(Gk_Span const& span, KVORBox3D& box) const {
  return Gk_OffsetSurface3Def::GetBoundingBox(span, box);
}

void Gk_OffsetSurface3::apply(KVORMorph3D const& morph) { Gk_OffsetSurface3Def::apply(morph); }

void Gk_OffsetSurface3::traverse(Gk_SurfaceCallback3* callback) const {
  if (callback) callback->doCallback(static_cast<Gk_OffsetSurface3Def const&>(*this), true);
}

KVORSnapper3D* Gk_OffsetSurface3::getSnapper() const {
  return reference_ ? reference_->getSnapper() : nullptr;
}

OffsetSurfaceCallback::OffsetSurfaceCallback(Gk_OffsetSurface3 const& offset, Gk_Span const& span,
                                             double tolerance)
    : Gk_SurfaceCallback3(tolerance), offset_(&offset) {
  span_ = span;
}

double OffsetSurfaceCallback::definitionDistance() const {
  return sense_ == map_.isForward() ? offset_->distance : -offset_->distance;
}

Gk_Span OffsetSurfaceCallback::definitionSpan() const { return mapped(span_, map_.inverse()); }
