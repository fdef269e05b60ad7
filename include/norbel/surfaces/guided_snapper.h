#pragma once

#include <norbel/curves/KVOREllipse3D.h>
#include <norbel/curves/KVORSnapper.h>
#include <norbel/export.h>
#include <norbel/surfaces/surface_fwd.h>

namespace norbel {

/// The snapper of a surface that is built on an ellipse, its guide. Unit vectors snap to the axes
/// and the normal of the guide. The surface must outlive the snapper; the guide is a copy, and
/// stays where it is when the surface moves.
class NORBEL_API GuidedSnapper : public KVORSnapperStack3D {
 public:
  /// Onto the centre, the axis or the curve of the guide, or else onto the surface.
  bool snapPoint(KVORPoint3D* point) override;

 protected:
  GuidedSnapper(Gk_BaseSurface3 const& surface, KVOREllipseDef3D const& guide);

 private:
  Gk_BaseSurface3 const* surface_;
  KVOREllipse3D guide_;
  KVOREllipseSnapper3D guideSnapper_;
};

}  // namespace norbel
