#include <norbel/surfaces/gk_offsetsurface.h>

#include <algorithm>

#include "surfaces/surface_kit.h"
#include "surfaces/unit_normal.h"

using namespace norbel;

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

KVORPoint2D Gk_OffsetSurface3::invert(KVORPoint3D const& point, Gk_Flat3* flat) const {
  return invertNewton(point, flat, reference_ ? reference_->invert(point) : KVORPoint2D());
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
  Gk_BaseSurface3Handle const flattened = flatten(span, request, result);
  return flattened ? flattened->bspline(span, request, result) : KVORBSplineNetDef3D();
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
