/*
 * Wraps a base curve with a linear parameter map and finds such wrappers again by the identifier
 * of their base. Create looks in the registry before it adds anything, and the destructors take
 * entries out. Copy goes through Create, whereas clone builds a wrapper that it does not register;
 * both clone the base first. A 3D morph changes the base in place and then corrects the map, so
 * that parameters stay at their points.
 */
#include <norbel/curves/KVORCurve.h>

#include "PrivateInterfaces/registry.h"

namespace {

template <class Base>
KVORHandle<Base> cloneOf(KVORHandle<Base> const& base) {
  return base ? base->clone() : KVORHandle<Base>();
}

/// The map that keeps every parameter at its point when the base's own parameter map goes from
/// `before` to `after`, as that of a line does when its direction is stretched.
Gk_LinMap follow(Gk_LinMap const& map, Gk_LinMap const& before, Gk_LinMap const& after) {
  bool const unchanged = after.scale() == before.scale() && after.shift() == before.shift();
  // A base map with scale zero cannot be inverted, so the map is kept as it is.
  if (unchanged || before.scale() == 0.0) return map;
  // With scale and shift written as pairs, before (2, 1), after (4, 3) and map (6, 5) give scale 4
  // · (6 / 2) = 12. The shift 5 goes back to (5 − 1) / 2 = 2 and forward to 4 · 2 + 3 = 11.
  return {after.scale() * (map.scale() / before.scale()), after.apply(before.invert(map.shift()))};
}

}  // namespace

// Constant initialisation makes the registries ready before the dynamic initialisers of any source
// run.
constinit norbel::Registry<KVORCurve2D> KVORCurve2D::_mapIdToPCurve;
constinit norbel::Registry<KVORCurve3D> KVORCurve3D::_mapIdToCurve;

KVORCurve2D* KVORCurve2D::Create(KVORBaseCurve2DHandle const& base, Gk_LinMap map) {
  if (!base) return nullptr;
  unsigned long const id = base->GetPersistentIdentifier();
  // A listed wrapper is returned with the map it already has; the `map` argument counts only for a
  // new one.
  if (KVORCurve2D* const listed = Get(id)) return listed;
  return _mapIdToPCurve.add(id, new KVORCurve2D(base, map));
}

KVORCurve2D* KVORCurve2D::Get(unsigned long id) { return _mapIdToPCurve.find(id); }

KVORCurve2D::~KVORCurve2D() { _mapIdToPCurve.remove(GetPersistentIdentifier(), this); }

// An empty base clones to an empty handle, for which Create returns null.
KVORCurve2DHandle KVORCurve2D::Copy() const { return Create(cloneOf(base_), map_); }

KVORBaseCurve2DHandle KVORCurve2D::clone() const { return new KVORCurve2D(cloneOf(base_), map_); }

KVORCurve3D* KVORCurve3D::Create(KVORBaseCurve3DHandle const& base, Gk_LinMap const* map) {
  if (!base) return nullptr;
  unsigned long const id = base->GetPersistentIdentifier();
  if (KVORCurve3D* const listed = Get(id)) return listed;
  // Without a map the wrapper takes over the base's own parameters.
  return _mapIdToCurve.add(id, new KVORCurve3D(base, map ? *map : base->GetParamMap()));
}

KVORCurve3D* KVORCurve3D::Get(unsigned long id) { return _mapIdToCurve.find(id); }

KVORCurve3D::~KVORCurve3D() { _mapIdToCurve.remove(GetPersistentIdentifier(), this); }

KVORCurve3DHandle KVORCurve3D::Copy() const { return Create(cloneOf(base_), &map_); }

KVORBaseCurve3DHandle KVORCurve3D::clone() const { return new KVORCurve3D(cloneOf(base_), map_); }

int KVORCurve3D::GetKVORCurveType() const {
  return base_ ? base_->GetKVORCurveType() : KVORCurveType::kOther;
}

bool KVORCurve3D::GetParamScale(double& scale) const {
  scale = map_.scale();
  return true;
}

bool KVORCurve3D::GetParamShift(double& shift) const {
  shift = map_.shift();
  return true;
}

void KVORCurve3D::apply(KVORMorph3D const& morph) {
  if (!base_) return;
  // Read before the morph, which overwrites the base that this map is taken from.
  Gk_LinMap const before = base_->GetParamMap();
  base_->apply(morph);

  // A base that is itself a registered curve has just kept its own parameters in place.
  if (dynamic_cast<KVORCurve3D const*>(base_.get())) return;
  map_ = follow(map_, before, base_->GetParamMap());
}

KVORBSplineDef3D KVORCurve3D::bspline(double tol, double* error) const {
  if (!base_) return {};
  return fromBase(base_->bspline(tol, error));
}

KVORBSplineDef3D KVORCurve3D::GetReversedBspline(Gk_Domain const& range, double tol) const {
  // Works on a local copy; `range` is read in the parameters of the reversed curve.
  KVORCurve3D reversed(*this);
  reversed.negate();
  return reversed.bspline(range, tol, nullptr);
}

Gk_Domain KVORCurve3D::getDomain() const { return base_ ? base_->getDomain() : Gk_Domain(); }
