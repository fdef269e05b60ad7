#pragma once

#include <norbel/export.h>
#include <norbel/surfaces/gk_surface.h>
#include <norbel/surfaces/gk_surfacecallback.h>

/// Rebuilds the visited definition as a new registered surface, with the visitor's map and sense.
/// It shares nets, curves and surfaces with the definition, and the morph is not applied. A blend
/// builds nothing.
class NORBEL_API Gk_SurfaceXltr : public Gk_SurfaceCallback3 {
 public:
  using Gk_SurfaceCallback3::doCallback;
  void doCallback(Gk_Plane3Def const& plane, bool sense) override;
  void doCallback(Gk_BSSurface3Def const& net, bool sense) override;
  void doCallback(Gk_Ellipsoid3Def const& ellipsoid, bool sense) override;
  void doCallback(Gk_Cone3Def const& cone, bool sense) override;
  void doCallback(Gk_Torus3Def const& torus, bool sense) override;
  void doCallback(Gk_SpunSurface3Def const& spun, bool sense) override;
  void doCallback(Gk_SweptSurface3Def const& swept, bool sense) override;
  void doCallback(Gk_OffsetSurface3Def const& offset, bool sense) override;

  /// The surface built last; at first null.
  Gk_Surface3Handle const& getResult() const { return result_; }

 private:
  void registerResult(Gk_BaseSurface3Handle const& surface, bool sense);

  Gk_Surface3Handle result_;
};
