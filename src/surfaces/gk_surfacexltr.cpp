/*
 * Builds a surface object from the definition a traversal delivers and keeps it in result_, joined
 * with the sense and the parameter map held here. The overloads differ only in the class they
 * create; all of them end in registerResult, so a later callback replaces the result of an earlier
 * one.
 */
#include <norbel/surfaces/gk_bssurface.h>
#include <norbel/surfaces/gk_cone.h>
#include <norbel/surfaces/gk_ellipsoid.h>
#include <norbel/surfaces/gk_offsetsurface.h>
#include <norbel/surfaces/gk_plane.h>
#include <norbel/surfaces/gk_spunsurface.h>
#include <norbel/surfaces/gk_surfacexltr.h>
#include <norbel/surfaces/gk_sweptsurface.h>
#include <norbel/surfaces/gk_torus.h>

void Gk_SurfaceXltr::doCallback(Gk_Plane3Def const& plane, bool sense) {
  registerResult(new Gk_Plane3(plane), sense);
}

void Gk_SurfaceXltr::doCallback(Gk_BSSurface3Def const& net, bool sense) {
  registerResult(new Gk_BSSurface3(net), sense);
}

void Gk_SurfaceXltr::doCallback(Gk_Ellipsoid3Def const& ellipsoid, bool sense) {
  registerResult(new Gk_Ellipsoid3(ellipsoid), sense);
}

void Gk_SurfaceXltr::doCallback(Gk_Cone3Def const& cone, bool sense) {
  registerResult(new Gk_Cone3(cone), sense);
}

void Gk_SurfaceXltr::doCallback(Gk_Torus3Def const& torus, bool sense) {
  registerResult(new Gk_Torus3(torus), sense);
}

void Gk_SurfaceXltr::doCallback(Gk_SpunSurface3Def const& spun, bool sense) {
  registerResult(new Gk_SpunSurface3(spun), sense);
}

void Gk_SurfaceXltr::doCallback(Gk_SweptSurface3Def const& swept, bool sense) {
  registerResult(new Gk_SweptSurface3(swept), sense);
}

void Gk_SurfaceXltr::doCallback(Gk_OffsetSurface3Def const& offset, bool sense) {
  registerResult(new Gk_OffsetSurface3(offset), sense);
}

void Gk_SurfaceXltr::registerResult(Gk_BaseSurface3Handle const& surface, bool sense) {
  // Comparing the senses composes them: two equal ones give true, so two reversals cancel, while a
  // mixed pair gives false.
  result_ = Gk_Surface3::Create(surface, sense_ == sense, map_);
}
