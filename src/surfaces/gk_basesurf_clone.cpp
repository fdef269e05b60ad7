#include <norbel/surfaces/gk_basesurf.h>
#include <norbel/surfaces/gk_bssurface.h>
#include <norbel/surfaces/gk_cone.h>
#include <norbel/surfaces/gk_ellipsoid.h>
#include <norbel/surfaces/gk_offsetsurface.h>
#include <norbel/surfaces/gk_plane.h>
#include <norbel/surfaces/gk_spunsurface.h>
#include <norbel/surfaces/gk_surfacecallback.h>
#include <norbel/surfaces/gk_sweptsurface.h>
#include <norbel/surfaces/gk_torus.h>

namespace {

/// Makes an independent surface of the definition that it visits.
class Cloner final : public Gk_SurfaceCallback3 {
 public:
  using Gk_SurfaceCallback3::doCallback;
  void doCallback(Gk_Plane3Def const& def, bool) override { cloneAs<Gk_Plane3>(def); }
  void doCallback(Gk_BSSurface3Def const& def, bool) override { cloneAs<Gk_BSSurface3>(def); }
  void doCallback(Gk_Ellipsoid3Def const& def, bool) override { cloneAs<Gk_Ellipsoid3>(def); }
  void doCallback(Gk_Cone3Def const& def, bool) override { cloneAs<Gk_Cone3>(def); }
  void doCallback(Gk_Torus3Def const& def, bool) override { cloneAs<Gk_Torus3>(def); }
  void doCallback(Gk_SpunSurface3Def const& def, bool) override { cloneAs<Gk_SpunSurface3>(def); }
  void doCallback(Gk_SweptSurface3Def const& def, bool) override { cloneAs<Gk_SweptSurface3>(def); }
  void doCallback(Gk_OffsetSurface3Def const& def, bool) override {
    cloneAs<Gk_OffsetSurface3>(def);
  }
  void doDefaultCallback(Gk_BaseSurface3 const*) override {}

  Gk_BaseSurface3Handle result;

 private:
  /// A surface shares nets and curves with the definition that it is made of; its clone does not.
  template <class Surface, class Definition>
  void cloneAs(Definition const& definition) {
    result = Surface(definition).clone();
  }
};

}  // namespace

Gk_BaseSurface3Handle Gk_BaseSurface3::clone() const {
  Cloner cloner;
  traverse(&cloner);
  return cloner.result;
}
