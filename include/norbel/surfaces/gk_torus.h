#pragma once

#include <norbel/curves/KVORCurveDef.h>
#include <norbel/curves/KVOREllipse3D.h>
#include <norbel/export.h>
#include <norbel/surfaces/gk_basesurf.h>
#include <norbel/surfaces/guided_snapper.h>

/// The torus C(u) + cos v·(r/R)·(C(u) − O) + sin v·r·N about the major circle C, whose centre is O,
/// whose unit normal is N and whose radius R is not zero. The minor radius r may be negative.
class NORBEL_API Gk_Torus3Def {
 public:
  /// Decided once, by the constructor. A spindle, with r above R, passes through its axis. Its two
  /// types record the constructor's flag for converters, and are the same surface.
  enum Type : int { kRing = 0, kSpindle = 1, kFlaggedSpindle = 2 };

  Gk_Torus3Def() { prepare(); }

  /// The major circle starts at center + `majorAxis` and turns about `normal`. A spindle takes a
  /// minor radius more than `Gk_Def::FuzzReal` above the major one.
  Gk_Torus3Def(KVORPoint3D const& center, KVORPoint3D const& normal, KVORPoint3D const& majorAxis,
               double minorRadius, bool flag);

  /// Here any minor radius above the major one makes a spindle.
  Gk_Torus3Def(KVOREllipseDef3D const& majorCircle, double minorRadius, bool flag);

  Gk_Torus3Def(Gk_Torus3Def const&) = default;
  Gk_Torus3Def& operator=(Gk_Torus3Def const&) = default;
  virtual ~Gk_Torus3Def();

  /// The major circle.
  KVOREllipseDef3D const& base() const { return majorCircle_; }
  double minorRadius() const { return minorRadius_; }

  /// One of `Type`.
  int type() const { return type_; }

  /// Scales both radii and keeps the type. A mirror sends v to −v.
  void apply(KVORMorph3D const& morph);

  virtual void dump(KVORStreamFormatter& out) const;

 private:
  friend class Gk_Torus3;

  /// What evaluation and inversion need of the shape, worked out whenever the shape changes.
  struct Prepared {
    KVORPoint3D normal;        ///< N
    KVORPoint3D up;            ///< r·N
    KVORPoint3D majorDual;     ///< With `minorDual`, the dual axes of A and B, or zero: their
    KVORPoint3D minorDual;     ///< products with x·A + y·B are x and y, also where the axes lean.
    double majorRadius = 0.0;  ///< R
    double ratio = 0.0;        ///< k = r/R
    bool isCircle = false;     ///< Whether the radii agree within `Gk_Def::FuzzPos`.
    bool isRound = false;      ///< Whether the axes are perpendicular and alike, up to rounding.
    bool isSound = false;      ///< Whether the shape is that of a torus, as the constructors check.
  };

  void prepare();

  KVOREllipseDef3D majorCircle_;
  double minorRadius_ = 0.0;
  Type type_ = kRing;
  Prepared prepared_;
};

NORBEL_API KVORStreamFormatter& operator<<(KVORStreamFormatter& out, Gk_Torus3Def const& torus);

/// A torus: u is the angle on the major circle, and v that on the minor one from its outermost
/// point.
class NORBEL_API Gk_Torus3 : public Gk_BaseSurface3, public Gk_Torus3Def {
 public:
  /// The constructors report a definition that describes no torus: a centre that is not finite,
  /// axes of the major circle along one line, or not finite, or an axis or the minor radius too
  /// short or too long to be measured (its fourth power is 0 or no ordinary number, so outside
  /// about 1e-77 to 1e77). The torus keeps the definition as given, and while its shape is such it
  /// answers the centre at every parameter, with zero derivatives, and (0, 0) for every point. A
  /// sound torus answers finite values at finite parameters and points.
  Gk_Torus3(KVOREllipse3D const& majorCircle, double minorRadius, bool flag)
      : Gk_Torus3Def(majorCircle, minorRadius, flag) {
    reportIfUndefined();
  }
  explicit Gk_Torus3(Gk_Torus3Def const& definition) : Gk_Torus3Def(definition) {
    reportIfUndefined();
  }
  Gk_Torus3(Gk_Torus3 const&) = default;

  [[nodiscard]] Gk_BaseSurface3Handle clone() const override;
  Gk_SurfaceType3 GetGkSurfaceType3() const override;
  bool isAnalytic() const override;

  /// With derivatives of any order.
  KVORPoint3D eval(KVORPoint2D const& uv, Gk_Flat3* flat = nullptr) const override;

  /// The foot on either sheet, whatever the type; exact unless the major circle is an ellipse. Both
  /// angles lie in [−π, 2π], and are not reduced to the principal ranges.
  KVORPoint2D invert(KVORPoint3D const& point, Gk_Flat3* flat = nullptr) const override;

  /// Both are [0, 2π].
  Gk_Domain uPrincipalRange() const override;
  Gk_Domain vPrincipalRange() const override;

  /// The exact net, with the arc parameters of `Gk_NurbsConic` for u and v. Stores no record.
  [[nodiscard]] KVORBSplineNetDef3D bspline(Gk_Span const& span, Gk_ApproxInfo const* request,
                                            Gk_SurfApproxInfoHandle* result) const override;
  using Gk_BaseSurface3::bspline;

  /// Computes no box: empties it and succeeds.
  KVOIResult GetBoundingBox(Gk_Span const& span, KVORBox3D& box) const override;

  void apply(KVORMorph3D const& morph) override;
  void traverse(Gk_SurfaceCallback3* callback) const override;
  [[nodiscard]] KVORSnapper3D* getSnapper() const override;

  /// The two points where a spindle meets its axis, first that on the side of the normal.
  KVORDynamicArray<Gk_SurfacePole> getPoles() const override;

  /// The surface writes nothing; `<<` writes its definition. An override would replace both.
  using Gk_BaseSurface3::dump;

 private:
  void reportIfUndefined() const;
};

using Gk_Torus3Handle = KVORHandle<Gk_Torus3>;

/// The snapper of a torus, guided by its major circle.
class NORBEL_API Gk_Torus3Snapper : public norbel::GuidedSnapper {
 public:
  explicit Gk_Torus3Snapper(Gk_Torus3 const& torus) : GuidedSnapper(torus, torus.base()) {}
};
