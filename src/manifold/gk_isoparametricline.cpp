/*
 * Finds the line of constant u or v on a surface by visiting its definition. The callback for the
 * surface's kind picks a line maker, lineOfDefinition restates the request in the definition's own
 * parameters, and make registers the curve. Beside the curve, make leaves a map from the surface's
 * varying parameter to the curve's, which callers need because a line may run at another speed or
 * start at another angle.
 */
#include <norbel/manifold/gk_isoparametricline.h>
#include <norbel/manifold/gk_isoparamlines.h>
#include <norbel/surfaces/gk_bssurfacedef.h>

#include "PrivateInterfaces/check.h"

namespace {

constexpr norbel::Check kOffsetHasNoLines{"gk_isoparametricline", 450,
                                          "an offset surface has no exact iso-parametric lines"};

KVORCurve3DHandle registered(KVORBaseCurve3D* curve) {
  // A maker may return a curve that is registered already, such as a moved profile; it is passed
  // on with its own map instead of being wrapped again.
  if (auto* const already = dynamic_cast<KVORCurve3D*>(curve)) return already;
  return KVORCurve3D::Create(curve, nullptr);
}

KVORCurve3DHandle lineOf(Gk_Surface3 const* surface, double t, bool fixedU) {
  Gk_IsoParamMaster master(t, fixedU);
  if (surface) surface->traverse(&master);
  return master.getResult();
}

}  // namespace

/// The requested line, in the parameters of the visited definition.
struct Gk_IsoParamMaster::Line {
  bool fixedU;
  double t;
  Gk_LinMap fromSurface;  ///< Of the parameter that varies.
};

Gk_IsoParamMaster::Line Gk_IsoParamMaster::lineOfDefinition() const {
  bool const crossed = map_.isCross();
  // On a crossed map the definition's u drives the surface's v, so its map sits in the other row.
  Gk_LinMap const ofU = (crossed ? map_.vRow : map_.uRow).getUMap();
  Gk_LinMap const ofV = (crossed ? map_.uRow : map_.vRow).getVMap();
  // A request in the surface's directions flips on a crossed map: fixed u gives true != true,
  // hence a line of constant v in the definition. Otherwise the flag is taken as it stands.
  bool const fixedU = fixedU_ != (crossed && directions_ == Directions::kOfSurface);
  return {fixedU, (fixedU ? ofU : ofV).invert(parameter_), (fixedU ? ofV : ofU).inverse()};
}

/// `toCurve` sends the definition's varying parameter to that of the registered curve.
template <class Maker>
void Gk_IsoParamMaster::make(Maker const& maker, Line const& line, Gk_LinMap const& toCurve) {
  result_ = line.fixedU ? registered(maker.isoU(line.t)) : registered(maker.isoV(line.t));
  resultMap_ = line.fromSurface;
  // The order matters: the surface's parameter first becomes the definition's, and only then the
  // curve's.
  resultMap_.compose(toCurve, /*otherLast=*/true);
}

// Once registered, a line runs at the speed of its direction, which here is the plane's axis.
void Gk_IsoParamMaster::doCallback(Gk_Plane3Def const& plane, bool) {
  make(Gk_PlaneIsoParamLine(new Gk_Plane3(plane)), lineOfDefinition());
}

void Gk_IsoParamMaster::doCallback(Gk_BSSurface3Def const& net, bool) {
  make(Gk_BSurfIsoParamline(net), lineOfDefinition());
}

void Gk_IsoParamMaster::doCallback(Gk_Ellipsoid3Def const& ellipsoid, bool) {
  Gk_EllipsoidIsoParamLine const maker(new Gk_Ellipsoid3(ellipsoid));
  Line const line = lineOfDefinition();
  make(maker, line, line.fixedU ? maker.isoUMap(line.t) : maker.isoVMap(line.t));
}

void Gk_IsoParamMaster::doCallback(Gk_Cone3Def const& cone, bool) {
  Gk_ConeIsoParamLine const maker(new Gk_Cone3(cone));
  Line const line = lineOfDefinition();
  // The ellipse at fixed u keeps the cone's angle and needs no map; the generator is made with
  // unit speed, so its map restores the length.
  make(maker, line, line.fixedU ? Gk_LinMap() : maker.isoVMap(line.t));
}

void Gk_IsoParamMaster::doCallback(Gk_Torus3Def const& torus, bool) {
  make(Gk_TorusIsoParamLine(new Gk_Torus3(torus)), lineOfDefinition());
}

void Gk_IsoParamMaster::doCallback(Gk_SpunSurface3Def const& spun, bool) {
  make(Gk_SpunSurfaceIsoParamLine(new Gk_SpunSurface3(spun)), lineOfDefinition());
}

void Gk_IsoParamMaster::doCallback(Gk_SweptSurface3Def const& swept, bool) {
  Gk_SweptSurfaceIsoParamLine const maker(new Gk_SweptSurface3(swept));
  Line const line = lineOfDefinition();
  // The ruling has a unit direction: with a sweep of length 5, v = 2 lies at 10 on the line.
  make(maker, line, {line.fixedU ? swept.direction().Length() : 1.0, 0.0});
}

void Gk_IsoParamMaster::doCallback(Gk_OffsetSurface3Def const&, bool) {
  norbel::report(kOffsetHasNoLines);
}

KVORCurve3DHandle Gk_IsoParametricLine::isoU(double t) const { return lineOf(surface_, t, true); }

KVORCurve3DHandle Gk_IsoParametricLine::isoV(double t) const { return lineOf(surface_, t, false); }
