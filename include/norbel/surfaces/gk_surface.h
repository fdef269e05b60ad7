#pragma once

#include <norbel/bspline/gk_bilinmap.h>
#include <norbel/export.h>
#include <norbel/surfaces/gk_basesurf.h>

namespace norbel {

template <class T>
class Registry;

}  // namespace norbel

/// A registered surface: a base surface in the parameters and the orientation of the faces on it.
/// At map(s) it is its base at s. Every operation is the base's, with parameters, spans and
/// derivatives in this surface's own parameters.
///
/// At most one is listed for each base, and converters find it by the base's persistent identifier.
/// Callers serialise their making, finding and releasing.
class NORBEL_API Gk_Surface3 final : public Gk_BaseSurface3 {
 public:
  /// The surface listed for `base`, whatever its flag and map, or else a new one; null for a null
  /// base. Hold it in a handle: it stays listed until the last one lets go.
  [[nodiscard]] static Gk_Surface3* Create(Gk_BaseSurface3Handle const& base, bool forward,
                                           Gk_BiLinMap const& map);

  /// The surface listed under a persistent identifier, or null.
  static Gk_Surface3* Get(unsigned long id);

  Gk_Surface3(Gk_Surface3 const&) = delete;
  Gk_Surface3& operator=(Gk_Surface3 const&) = delete;
  ~Gk_Surface3() override;

  /// Never null.
  Gk_BaseSurface3Handle const& getBase() const { return base_; }

  /// Sends the base's parameters to this surface's.
  Gk_BiLinMap const& getMap() const { return map_; }

  /// False when the normal is the reverse of Su × Sv, taken in this surface's own parameters.
  bool isForward() const { return forward_; }

  /// A new listed surface over a clone of the base; null when the base cannot be cloned.
  [[nodiscard]] Gk_Surface3Handle Copy() const;

  /// The same, but not listed.
  [[nodiscard]] Gk_BaseSurface3Handle clone() const override;

  Gk_SurfaceType3 GetGkSurfaceType3() const override;
  bool isAnalytic() const override;

  /// Both renew the frame's normal, but only `eval` reverses it on a surface that is not forward.
  KVORPoint3D eval(KVORPoint2D const& uv, Gk_Flat3* flat = nullptr) const override;
  KVORPoint2D invert(KVORPoint3D const& point, Gk_Flat3* flat = nullptr) const override;

  Gk_Domain uPrincipalRange() const override;
  Gk_Domain vPrincipalRange() const override;

  /// The base's net, mapped in storage of its own unless the map is the identity. The forward flag
  /// does not reverse it. With a span, both spans of the record are mapped too.
  [[nodiscard]] KVORBSplineNetDef3D bspline(Gk_Span const& span, Gk_ApproxInfo const* request,
                                            Gk_SurfApproxInfoHandle* result) const override;
  [[nodiscard]] KVORBSplineNetDef3D bspline(Gk_ApproxInfo const* request,
                                            Gk_SurfApproxInfoHandle* result) const override;
  using Gk_BaseSurface3::bspline;

  KVOIResult GetBoundingBox(Gk_Span const& span, KVORBox3D& box) const override;

  /// Moves the base, for all its holders.
  void apply(KVORMorph3D const& morph) override;

  /// Gives the visitor the map and the orientation, and then lets the base hand over its
  /// definition.
  void traverse(Gk_SurfaceCallback3* callback) const override;

  [[nodiscard]] KVORSnapper3D* getSnapper() const override;
  bool snapToPoint(KVORPoint3D const& point, KVORPoint2D& uv) override;
  KVORDynamicArray<Gk_SurfacePole> getPoles() const override;

  /// Writes the flag and the base. The map has no stream form, and reports that.
  void dump(KVORStreamFormatter& out) const override;

  /// The base's answers; the spans are in the base's parameters.
  unsigned long GetPersistentIdentifier() const override;
  Gk_Span GetSpan() const override;
  Gk_Span getSpanForAllFaces() const override;

 private:
  Gk_Surface3(Gk_BaseSurface3Handle base, bool forward, Gk_BiLinMap const& map);

  KVORPoint2D toBase(KVORPoint2D const& uv) const;
  KVORBSplineNetDef3D fromBase(KVORBSplineNetDef3D const& net) const;
  Gk_Span principalSpan() const;

  static norbel::Registry<Gk_Surface3> _mapIdToSurface;

  Gk_BaseSurface3Handle base_;
  Gk_BiLinMap map_;
  bool forward_;
  bool mapIsIdentity_;
};
