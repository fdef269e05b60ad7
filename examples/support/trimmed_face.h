#pragma once

#include <norbel/manifold/gk_region.h>

#include <utility>

// All that a converter must write to hand a face to the kernel:
//
//   Gk_RegionHandle const face = new TrimmedFace(
//       surface, {new ArcLoop({bottom, right, top, left}), new ArcLoop({circle}, ArcLoop::kHole)});
namespace example {

/// A loop of arcs, each of which starts where the one before ends and has the face on its left.
class ArcLoop : public Gk_Contour {
 public:
  enum Role { kOuter, kHole };

  explicit ArcLoop(KVORDynamicArray<Gk_JordonHandle> arcs, Role role = kOuter)
      : arcs_(std::move(arcs)), role_(role) {}

  KVORDynamicArray<Gk_JordonHandle> getJordonList() const override { return arcs_; }
  bool isOuter() const override { return role_ == kOuter; }

 private:
  KVORDynamicArray<Gk_JordonHandle> arcs_;
  Role role_;
};

/// The part of a surface that its loops enclose. Their arcs lie on that same surface.
class TrimmedFace : public Gk_Region {
 public:
  TrimmedFace(Gk_Surface3Handle surface, KVORDynamicArray<Gk_ContourHandle> loops)
      : surface_(std::move(surface)), loops_(std::move(loops)) {}

  KVORDynamicArray<Gk_ContourHandle> getContourList() const override { return loops_; }
  Gk_Surface3Handle getSurface() const override { return surface_; }
  preferedCurve getTrimCrvPref() const override { return kDefaultPreference; }

 private:
  Gk_Surface3Handle surface_;
  KVORDynamicArray<Gk_ContourHandle> loops_;
};

}  // namespace example
