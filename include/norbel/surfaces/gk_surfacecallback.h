#pragma once

#include <norbel/base/KVORMorph.h>
#include <norbel/bspline/gk_bilinmap.h>
#include <norbel/bspline/gk_span.h>
#include <norbel/export.h>
#include <norbel/surfaces/gk_approxinfo.h>
#include <norbel/surfaces/surface_fwd.h>

/// A visitor of surface definitions. A registered surface leaves its map and its orientation in the
/// visitor for good, so make one visitor for each traversal.
class NORBEL_API Gk_SurfaceCallback3 {
 public:
  /// Identity morph and map, the empty span, no record and the sense true.
  explicit Gk_SurfaceCallback3(double tolerance = 0.0) : tolerance_(tolerance) {}
  virtual ~Gk_SurfaceCallback3() = default;

  /// One visit for each kind of definition. The library's surfaces all hand over the sense true;
  /// the orientation under which they are used is `getSense()`.
  virtual void doCallback(Gk_Plane3Def const& plane, bool sense) = 0;
  virtual void doCallback(Gk_BSSurface3Def const& net, bool sense) = 0;
  virtual void doCallback(Gk_Ellipsoid3Def const& ellipsoid, bool sense) = 0;
  virtual void doCallback(Gk_Cone3Def const& cone, bool sense) = 0;
  virtual void doCallback(Gk_Torus3Def const& torus, bool sense) = 0;
  virtual void doCallback(Gk_SpunSurface3Def const& spun, bool sense) = 0;
  virtual void doCallback(Gk_SweptSurface3Def const& swept, bool sense) = 0;
  virtual void doCallback(Gk_OffsetSurface3Def const& offset, bool sense) = 0;

  /// By default does nothing.
  virtual void doCallback(KVORConstRadiusRBBlendDef const& blend, bool sense);

  /// The visit of a surface that has no definition to hand over. Approximates it over the visitor's
  /// span within `Gk_Def::FuzzPos`, takes the span of the net as its own, and visits that net.
  virtual void doDefaultCallback(Gk_BaseSurface3 const* surface);

  /// For visitors that build moved geometry.
  KVORMorph3D const& getMorph() const { return morph_; }
  void setMorph(KVORMorph3D const& morph) { morph_ = morph; }

  /// Sends the parameters of the visited definition to the visitor's.
  Gk_BiLinMap const& getMap() const { return map_; }
  void setMap(Gk_BiLinMap const& map) { map_ = map; }

  /// The rectangle of interest, in the visitor's parameters.
  Gk_Span const& getSpan() const { return span_; }
  void setSpan(Gk_Span const& span) { span_ = span; }

  /// For visitors that approximate.
  double getTolerance() const { return tolerance_; }
  void setTolerance(double tolerance) { tolerance_ = tolerance; }

  /// The record that an approximation left, if any.
  Gk_SurfApproxInfoHandle const& getRecord() const { return record_; }
  void setRecord(Gk_SurfApproxInfoHandle const& record) { record_ = record; }

  /// Toggled by each reversed registered surface on the way to the definition.
  bool getSense() const { return sense_; }
  void setSense(bool sense) { sense_ = sense; }

 protected:
  KVORMorph3D morph_;
  Gk_BiLinMap map_;
  Gk_Span span_;
  double tolerance_;
  Gk_SurfApproxInfoHandle record_;
  bool sense_ = true;
};
