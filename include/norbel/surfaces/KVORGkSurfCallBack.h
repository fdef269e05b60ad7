#pragma once

#include <norbel/export.h>
#include <norbel/surfaces/gk_surfacecallback.h>

/// Makes a heap copy of the visited definition, which shares nets, curves and surfaces with it.
///
/// The copy is the caller's, and outlives the visitor and any later visit: `delete` what a getter
/// gives, or call `deleteDefinition()`. A visit with the sense false toggles the visitor's sense.
class NORBEL_API KVORGkSurfCallBack : public Gk_SurfaceCallback3 {
 public:
  /// What the copy is.
  enum Kind : int {
    kPlane = 14,
    kCone = 16,
    kEllipsoid = 17,
    kTorus = 18,
    kBSpline = 19,
    kSwept = 20,
    kSpun = 21,
    kOffset = 22,
    kNone = 23,
    kBlend = 24,
  };

  KVORGkSurfCallBack() = default;
  KVORGkSurfCallBack(KVORGkSurfCallBack const&) = delete;
  KVORGkSurfCallBack& operator=(KVORGkSurfCallBack const&) = delete;

  void doCallback(Gk_Plane3Def const& plane, bool sense) override;
  void doCallback(Gk_BSSurface3Def const& net, bool sense) override;
  void doCallback(Gk_Ellipsoid3Def const& ellipsoid, bool sense) override;
  void doCallback(Gk_Cone3Def const& cone, bool sense) override;
  void doCallback(Gk_Torus3Def const& torus, bool sense) override;
  void doCallback(Gk_SpunSurface3Def const& spun, bool sense) override;
  void doCallback(Gk_SweptSurface3Def const& swept, bool sense) override;
  void doCallback(Gk_OffsetSurface3Def const& offset, bool sense) override;
  void doCallback(KVORConstRadiusRBBlendDef const& blend, bool sense) override;

  Kind getKind() const { return kind_; }

  /// The copy if it is of that kind, or else null.
  Gk_Plane3Def* getPlaneDef() { return as<Gk_Plane3Def>(kPlane); }
  Gk_Cone3Def* getConeDef() { return as<Gk_Cone3Def>(kCone); }
  Gk_Ellipsoid3Def* getEllipsoidDef() { return as<Gk_Ellipsoid3Def>(kEllipsoid); }
  Gk_Torus3Def* getTorusDef() { return as<Gk_Torus3Def>(kTorus); }
  Gk_BSSurface3Def* getBSSurfaceDef() { return as<Gk_BSSurface3Def>(kBSpline); }
  Gk_SweptSurface3Def* getSweptSurfaceDef() { return as<Gk_SweptSurface3Def>(kSwept); }
  Gk_SpunSurface3Def* getSpunSurfaceDef() { return as<Gk_SpunSurface3Def>(kSpun); }
  Gk_OffsetSurface3Def* getOffsetSurfaceDef() { return as<Gk_OffsetSurface3Def>(kOffset); }
  KVORConstRadiusRBBlendDef* getConstRadiusRBBlendDef() {
    return as<KVORConstRadiusRBBlendDef>(kBlend);
  }

  /// Deletes the copy, if there is one, whatever its kind. The kind is then `kNone`.
  void deleteDefinition();

 private:
  template <class Definition>
  Definition* as(Kind kind) {
    return kind == kind_ ? static_cast<Definition*>(definition_) : nullptr;
  }

  template <class Definition>
  void copy(Definition const& definition, Kind kind, bool sense);

  void* definition_ = nullptr;
  void (*deleter_)(void*) = nullptr;
  Kind kind_ = kNone;
};
