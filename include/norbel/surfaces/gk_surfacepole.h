#pragma once

#include <norbel/base/KVORPoint.h>
#include <norbel/export.h>

/// A collapsed boundary: the point to which a whole segment of the parameter plane is mapped.
class NORBEL_API Gk_SurfacePole {
 public:
  Gk_SurfacePole() = default;

  /// A segment that is not parallel to an axis within `Gk_Def::FuzzSnap` is reported, and kept.
  Gk_SurfacePole(KVORPoint3D const& point, KVORPoint2D const& start, KVORPoint2D const& end);

  KVORPoint3D const& point() const { return point_; }

  /// The ends of the segment, which may ascend or descend.
  KVORPoint2D const& start() const { return start_; }
  KVORPoint2D const& end() const { return end_; }

  /// Whether u varies along the segment. If not, it runs along v or is a single parameter pair.
  bool runsAlongU() const { return runsAlongU_; }

  /// Whether `uv` lies on the segment, within a tolerance in u and one in v.
  bool isElement(KVORPoint2D const& uv, KVORPoint2D const& tolerance) const;

 private:
  KVORPoint3D point_;
  KVORPoint2D start_;
  KVORPoint2D end_;
  bool runsAlongU_ = false;
};
