#pragma once

#include <norbel/curves/KVORCurve.h>
#include <norbel/export.h>
#include <norbel/surfaces/gk_surface.h>
#include <norbel/surfaces/gk_surfacecallback.h>

/// Makes one iso-parametric line of the visited definition with the maker of its kind, and
/// registers it with the line's own parameter map. The line takes over neither the map nor the
/// sense of a registered surface.
class NORBEL_API Gk_IsoParamMaster : public Gk_SurfaceCallback3 {
 public:
  /// Whose u and v are meant; they differ under a map that exchanges the two.
  enum class Directions { kOfDefinition, kOfSurface };

  /// Fixes u, or else v. The value is always that of the visited surface's own parameter.
  Gk_IsoParamMaster(double parameter, bool fixedU,
                    Directions directions = Directions::kOfDefinition)
      : parameter_(parameter), fixedU_(fixedU), directions_(directions) {}

  void doCallback(Gk_Plane3Def const& plane, bool sense) override;
  void doCallback(Gk_BSSurface3Def const& net, bool sense) override;
  void doCallback(Gk_Ellipsoid3Def const& ellipsoid, bool sense) override;
  void doCallback(Gk_Cone3Def const& cone, bool sense) override;
  void doCallback(Gk_Torus3Def const& torus, bool sense) override;
  void doCallback(Gk_SpunSurface3Def const& spun, bool sense) override;
  void doCallback(Gk_SweptSurface3Def const& swept, bool sense) override;

  /// Reports, and makes no line. A blend gives none either, without a report.
  void doCallback(Gk_OffsetSurface3Def const& offset, bool sense) override;
  using Gk_SurfaceCallback3::doCallback;

  /// The line; null before a visit, at a pole, and for a kind that has none.
  KVORCurve3DHandle const& getResult() const { return result_; }

  /// Sends the visited surface's parameter that varies along the line to the line's own.
  Gk_LinMap const& getResultMap() const { return resultMap_; }

 private:
  struct Line;

  Line lineOfDefinition() const;

  template <class Maker>
  void make(Maker const& maker, Line const& line, Gk_LinMap const& toCurve = {});

  double parameter_;
  bool fixedU_;
  Directions directions_;
  KVORCurve3DHandle result_;
  Gk_LinMap resultMap_;
};

/// The iso-parametric lines of a registered surface, as a `Gk_IsoParamMaster` makes them.
class NORBEL_API Gk_IsoParametricLine {
 public:
  explicit Gk_IsoParametricLine(Gk_Surface3Handle const& surface) : surface_(surface) {}

  Gk_Surface3Handle getSurface() const { return surface_; }

  /// The curves u = t and v = t, or null. The names are those of the base's directions: under a map
  /// that exchanges u and v, `isoU` is the surface's own line v = t, and `isoV` its line u = t.
  [[nodiscard]] KVORCurve3DHandle isoU(double t) const;
  [[nodiscard]] KVORCurve3DHandle isoV(double t) const;

 private:
  Gk_Surface3Handle surface_;
};
