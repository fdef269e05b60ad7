/*
 * Serves a surface that a callback has no handler of its own for by turning it into a B-spline
 * net, and passes over constant-radius blends.
 */
#include <norbel/base/gk_def.h>
#include <norbel/surfaces/gk_basesurf.h>
#include <norbel/surfaces/gk_bssurfacedef.h>
#include <norbel/surfaces/gk_surfacecallback.h>

#include "surfaces/surface_kit.h"

void Gk_SurfaceCallback3::doCallback(KVORConstRadiusRBBlendDef const&, bool) {}

void Gk_SurfaceCallback3::doDefaultCallback(Gk_BaseSurface3 const* surface) {
  if (!surface) return;
  Gk_ApproxInfo const request(Gk_Def::FuzzPos);
  // The request leaves in the surface's own parameters, through the inverse map; the span the net
  // really covers comes back through the map.
  Gk_BSSurface3Def const net =
      surface->bspline(norbel::mapped(span_, map_.inverse()), &request, &record_);
  span_ = norbel::mapped(net.span(), map_);
  doCallback(net, true);
}
