#include <norbel/surfaces/KVORConstRadiusRBBlend.h>
#include <norbel/surfaces/KVORGkSurfCallBack.h>
#include <norbel/surfaces/gk_bssurfacedef.h>
#include <norbel/surfaces/gk_cone.h>
#include <norbel/surfaces/gk_ellipsoid.h>
#include <norbel/surfaces/gk_offsetsurface.h>
#include <norbel/surfaces/gk_plane.h>
#include <norbel/surfaces/gk_spunsurface.h>
#include <norbel/surfaces/gk_sweptsurface.h>
#include <norbel/surfaces/gk_torus.h>

#include <utility>

template <class Definition>
void KVORGkSurfCallBack::copy(Definition const& definition, Kind kind, bool sense) {
  definition_ = new Definition(definition);
  deleter_ = [](void* held) { delete static_cast<Definition*>(held); };
  kind_ = kind;
  sense_ = sense_ == sense;
}

void KVORGkSurfCallBack::doCallback(Gk_Plane3Def const& plane, bool sense) {
  copy(plane, kPlane, sense);
}

void KVORGkSurfCallBack::doCallback(Gk_BSSurface3Def const& net, bool sense) {
  copy(net, kBSpline, sense);
}

void KVORGkSurfCallBack::doCallback(Gk_Ellipsoid3Def const& ellipsoid, bool sense) {
  copy(ellipsoid, kEllipsoid, sense);
}

void KVORGkSurfCallBack::doCallback(Gk_Cone3Def const& cone, bool sense) {
  copy(cone, kCone, sense);
}

void KVORGkSurfCallBack::doCallback(Gk_Torus3Def const& torus, bool sense) {
  copy(torus, kTorus, sense);
}

void KVORGkSurfCallBack::doCallback(Gk_SpunSurface3Def const& spun, bool sense) {
  copy(spun, kSpun, sense);
}

void KVORGkSurfCallBack::doCallback(Gk_SweptSurface3Def const& swept, bool sense) {
  copy(swept, kSwept, sense);
}

void KVORGkSurfCallBack::doCallback(Gk_OffsetSurface3Def const& offset, bool sense) {
  copy(offset, kOffset, sense);
}

void KVORGkSurfCallBack::doCallback(KVORConstRadiusRBBlendDef const& blend, bool sense) {
  copy(blend, kBlend, sense);
}

void KVORGkSurfCallBack::deleteDefinition() {
  if (definition_) deleter_(std::exchange(definition_, nullptr));
  kind_ = kNone;
}
