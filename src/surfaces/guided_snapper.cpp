/*
 * Snaps a point to the guide ellipse if that succeeds, and otherwise to its foot on the surface.
 */
#include <norbel/surfaces/guided_snapper.h>

#include "surfaces/surface_kit.h"

namespace norbel {

// Only the surface's address is kept, so it must outlive the snapper; the guide is copied.
GuidedSnapper::GuidedSnapper(Gk_BaseSurface3 const& surface, KVOREllipseDef3D const& guide)
    : surface_(&surface), guide_(guide), guideSnapper_(guide_) {
  pushMember(guideSnapper_);
}

bool GuidedSnapper::snapPoint(KVORPoint3D* point) {
  return KVORSnapperStack3D::snapPoint(point) || snapOnto(footOn(*surface_, *point), point);
}

}  // namespace norbel
