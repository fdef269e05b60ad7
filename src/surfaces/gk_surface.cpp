/*
 * Wraps a base surface with a parameter map and a sense, and keeps a registry that finds a wrapper
 * by the identifier of its base. map_ leads from base parameters to the wrapper's own, so incoming
 * parameters go through its inverse and results come back through map_ itself. Geometry stays with
 * the base; a reversed sense makes eval flip the normal. base_ must not be null, because the
 * methods use it without a test.
 */
#include <norbel/base/gk_def.h>
#include <norbel/surfaces/gk_surface.h>
#include <norbel/surfaces/gk_surfacecallback.h>

#include <utility>

#include "PrivateInterfaces/registry.h"
#include "surfaces/surface_kit.h"

using norbel::mapped;

// Constant initialisation makes the registry ready before any dynamic initialiser of another file
// can call Create or Get.
constinit norbel::Registry<Gk_Surface3> Gk_Surface3::_mapIdToSurface;

Gk_Surface3::Gk_Surface3(Gk_BaseSurface3Handle base, bool forward, Gk_BiLinMap const& map)
    : base_(std::move(base)), map_(map), forward_(forward), mapIsIdentity_(map.isIdentity()) {}

// clone builds wrappers that are not entered in the registry, and this runs for them too, so the
// wrapper is passed along with the identifier.
Gk_Surface3::~Gk_Surface3() { _mapIdToSurface.remove(base_->GetPersistentIdentifier(), this); }

// One wrapper is listed per identifier: if one exists it is returned as it is, and forward and map
// have no effect. A null base gives null.
Gk_Surface3* Gk_Surface3::Create(Gk_BaseSurface3Handle const& base, bool forward,
                                 Gk_BiLinMap const& map) {
  if (!base) return nullptr;
  unsigned long const id = base->GetPersistentIdentifier();
  if (Gk_Surface3* const listed = Get(id)) return listed;
  return _mapIdToSurface.add(id, new Gk_Surface3(base, forward, map));
}

Gk_Surface3* Gk_Surface3::Get(unsigned long id) { return _mapIdToSurface.find(id); }

Gk_Surface3Handle Gk_Surface3::Copy() const { return Create(base_->clone(), forward_, map_); }

// Unlike Copy, which goes through Create and so through the registry, this returns a wrapper that
// is not listed.
Gk_BaseSurface3Handle Gk_Surface3::clone() const {
  Gk_BaseSurface3Handle const base = base_->clone();
  return base ? new Gk_Surface3(base, forward_, map_) : nullptr;
}

Gk_SurfaceType3 Gk_Surface3::GetGkSurfaceType3() const { return base_->GetGkSurfaceType3(); }

bool Gk_Surface3::isAnalytic() const { return base_->isAnalytic(); }

KVORPoint3D Gk_Surface3::eval(KVORPoint2D const& uv, Gk_Flat3* flat) const {
  // Clears the normal before the base fills the frame, on the direct path as well.
  if (flat) flat->clearNormal();
  if (mapIsIdentity_ && forward_) return base_->eval(uv, flat);

  KVORPoint3D const point = base_->eval(toBase(uv), flat);
  // The base delivers derivatives by its own parameters; the map converts them to the wrapper's.
  // The flip comes last, on the converted frame.
  if (flat && !mapIsIdentity_) flat->apply(map_);
  if (flat && !forward_) flat->flipNormal();
  return point;
}

KVORPoint2D Gk_Surface3::invert(KVORPoint3D const& point, Gk_Flat3* flat) const {
  if (flat) flat->clearNormal();
  KVORPoint2D const uv = base_->invert(point, flat);
  if (flat && !mapIsIdentity_) flat->apply(map_);
  return map_.apply(uv);
}

Gk_Domain Gk_Surface3::uPrincipalRange() const { return principalSpan().uDomain; }

Gk_Domain Gk_Surface3::vPrincipalRange() const { return principalSpan().vDomain; }

KVORBSplineNetDef3D Gk_Surface3::bspline(Gk_Span const& span, Gk_ApproxInfo const* request,
                                         Gk_SurfApproxInfoHandle* result) const {
  // The base works on the span in its own parameters, and fromBase brings the net back. A record,
  // where there is one, needs the same return for both of its spans.
  KVORBSplineNetDef3D net = fromBase(base_->bspline(mapped(span, map_.inverse()), request, result));
  if (Gk_SurfApproxInfo* const record = result ? result->get() : nullptr) {
    record->setSpan(mapped(record->getSpan(), map_));
    record->setOriginalSpan(mapped(record->getOriginalSpan(), map_));
  }
  return net;
}

KVORBSplineNetDef3D Gk_Surface3::bspline(Gk_ApproxInfo const* request,
                                         Gk_SurfApproxInfoHandle* result) const {
  return fromBase(base_->bspline(request, result));
}

KVOIResult Gk_Surface3::GetBoundingBox(Gk_Span const& span, KVORBox3D& box) const {
  return base_->GetBoundingBox(mapped(span, map_.inverse()), box);
}

// Moves the base in place, so other holders of that base see the change; the parameter map is
// unaffected.
void Gk_Surface3::apply(KVORMorph3D const& morph) { base_->apply(morph); }

void Gk_Surface3::traverse(Gk_SurfaceCallback3* callback) const {
  if (callback) {
    // Composes on a copy, so map_ stays as it is.
    callback->setMap(Gk_BiLinMap(map_).compose(callback->getMap(), true));
    // Equality of the two flags makes two reversals cancel: false against false gives true. A null
    // callback skips this block but is still handed to the base.
    callback->setSense(callback->getSense() == forward_);
  }
  base_->traverse(callback);
}

KVORSnapper3D* Gk_Surface3::getSnapper() const { return base_->getSnapper(); }

bool Gk_Surface3::snapToPoint(KVORPoint3D const& point, KVORPoint2D& uv) {
  // uv is both start and result, and it is rewritten even when the base reports no snap.
  KVORPoint2D onBase = toBase(uv);
  bool const snapped = base_->snapToPoint(point, onBase);
  uv = map_.apply(onBase);
  return snapped;
}

KVORDynamicArray<Gk_SurfacePole> Gk_Surface3::getPoles() const {
  KVORDynamicArray<Gk_SurfacePole> poles;
  for (Gk_SurfacePole const& pole : base_->getPoles()) {
    // Only the parameter ends are mapped; the point lies in space and is the same for both.
    poles.add({pole.point(), map_.apply(pole.start()), map_.apply(pole.end())});
  }
  return poles;
}

void Gk_Surface3::dump(KVORStreamFormatter& out) const {
  out << "#Forward :" << (forward_ ? "true" : "false") << out.endLine() << map_;
  base_->dump(out);
}

unsigned long Gk_Surface3::GetPersistentIdentifier() const {
  return base_->GetPersistentIdentifier();
}

Gk_Span Gk_Surface3::GetSpan() const { return base_->GetSpan(); }

Gk_Span Gk_Surface3::getSpanForAllFaces() const { return base_->getSpanForAllFaces(); }

KVORPoint2D Gk_Surface3::toBase(KVORPoint2D const& uv) const {
  return mapIsIdentity_ ? uv : map_.invert(uv);
}

KVORBSplineNetDef3D Gk_Surface3::fromBase(KVORBSplineNetDef3D const& net) const {
  if (mapIsIdentity_) return net;
  // The map changes a net in place, so it is applied to a copy of the one passed in.
  KVORBSplineNetDef3D own = net.Copy();
  own.apply(map_);
  return own;
}

Gk_Span Gk_Surface3::principalSpan() const {
  Gk_Span const periods(base_->uPrincipalRange(), base_->vPrincipalRange());
  Gk_Span const image = mapped(periods, map_);

  // Mapping makes a single parameter of an empty domain, which would read as a period.
  auto const unlessEmpty = [](Gk_Domain const& period, Gk_Domain const& itsImage) {
    return period.isFinite() ? itsImage : Gk_Domain();
  };
  // Where the wrapper's u does not depend on the base u, the map exchanges the parameters, and
  // each period must be tested on the other base domain. If only the base v has a period, 0 to 2
  // pi, an exchanging map gives the wrapper's u the image of that range and leaves its v empty.
  bool const swaps = Gk_Func::equal(map_.uRow.uCoefficient, 0.0, Gk_Def::FuzzReal);
  return {unlessEmpty(swaps ? periods.vDomain : periods.uDomain, image.uDomain),
          unlessEmpty(swaps ? periods.uDomain : periods.vDomain, image.vDomain)};
}
