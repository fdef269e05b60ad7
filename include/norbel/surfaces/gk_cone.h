#pragma once

#include <norbel/curves/KVORCurveDef.h>
#include <norbel/export.h>
#include <norbel/surfaces/gk_basesurf.h>
#include <norbel/surfaces/guided_snapper.h>

#include <bit>
#include <cstdint>

/// An elliptic cone or cylinder. With C, n and L the centre, the unit normal and the major radius
/// of the base ellipse E, it is C + (1 + u·scale·sine/L)·(E(v) − C) − u·scale·cosine·n. So the apex
/// lies on the side of +n, and for a positive scale u grows away from it.
///
/// Nothing is normalised or tested. Neither L nor the scale may be zero.
class NORBEL_API Gk_Cone3Def {
 public:
  Gk_Cone3Def() = default;
  Gk_Cone3Def(KVOREllipseDef3D const& base, double cosine, double sine, double scale)
      : baseEllipse(base), cosine(cosine), sine(sine), scale(scale) {}

  /// Whether the sine is within `Gk_Def::FuzzReal` of zero.
  bool isCylinder() const;

  /// A cylinder is reported, and has no usable apex.
  KVORPoint3D getApex() const;

  /// Moves the base ellipse alone: under a scaling by s the old point (u, v) is found at (s·u, v).
  /// A mirror sends v to −v, which keeps the apex on the side of the normal.
  void apply(KVORMorph3D const& morph);

  void dump(KVORStreamFormatter& out) const;

  KVOREllipseDef3D baseEllipse;  ///< The section at u = 0.
  double cosine = 0.0;           ///< Of the angle between the axis and the generator at v = 0.
  double sine = 0.0;             ///< Of the same angle; 0 for a cylinder.
  double scale = 1.0;            ///< The length of that generator per unit of u.
};

NORBEL_API KVORStreamFormatter& operator<<(KVORStreamFormatter& out, Gk_Cone3Def const& cone);

/// A cone or a cylinder: u runs along the generators, on through the apex, and v is the angle.
class NORBEL_API Gk_Cone3 : public Gk_BaseSurface3, public Gk_Cone3Def {
 public:
  /// The constructors report a definition that describes no cone: a centre that is not finite,
  /// base axes along one line or so near it that the base is no broader than the rounding of its
  /// length, or not finite, or an axis or a scale too short or too long to be measured (its fourth
  /// power is 0 or no ordinary number, so outside about 1e-77 to 1e77), or an angle that is not
  /// finite or that leaves the generators a length per unit of u that cannot be measured so. The
  /// cone keeps the definition as given. While its shape is such, whether reported or set since, it
  /// answers its base's centre at every parameter, with zero derivatives, and (0, 0) for every
  /// point. A sound cone answers finite values at finite parameters and points.
  Gk_Cone3(KVOREllipseDef3D const& base, double cosine, double sine, double scale)
      : Gk_Cone3Def(base, cosine, sine, scale) {
    reportIfUndefined();
  }
  explicit Gk_Cone3(Gk_Cone3Def const& definition) : Gk_Cone3Def(definition) {
    reportIfUndefined();
  }
  Gk_Cone3(Gk_Cone3 const&) = default;

  [[nodiscard]] Gk_BaseSurface3Handle clone() const override;
  Gk_SurfaceType3 GetGkSurfaceType3() const override;
  bool isAnalytic() const override;

  /// With derivatives of any order. A negative cosine or sine is reported, and used as it is.
  KVORPoint3D eval(KVORPoint2D const& uv, Gk_Flat3* flat = nullptr) const override;

  /// Searches both sides of the apex. On a circular base (radii within `Gk_Def::FuzzPos`, and
  /// within that share of the radius below 1, on perpendicular axes) the foot, with v in [−π, π];
  /// otherwise `invertNewton` goes on from there. On an elliptic base, however thin or leaning,
  /// it starts from the nearer of the feet in the point's axial plane and in its section, and for
  /// a point farther off than a quarter of the least radius of curvature there it also searches
  /// the generators; it answers the nearest foot that it finds.
  KVORPoint2D invert(KVORPoint3D const& point, Gk_Flat3* flat = nullptr) const override;

  /// Empty in u, and [0, 2π] in v.
  Gk_Domain uPrincipalRange() const override;
  Gk_Domain vPrincipalRange() const override;

  /// The exact net, with the cone's u and the arc parameter of `Gk_NurbsConic` for v. Stores a
  /// record, unless the span has no area and the net is empty.
  [[nodiscard]] KVORBSplineNetDef3D bspline(Gk_Span const& span, Gk_ApproxInfo const* request,
                                            Gk_SurfApproxInfoHandle* result) const override;
  using Gk_BaseSurface3::bspline;

  /// Computes no box: empties it and succeeds.
  KVOIResult GetBoundingBox(Gk_Span const& span, KVORBox3D& box) const override;

  void apply(KVORMorph3D const& morph) override;
  void traverse(Gk_SurfaceCallback3* callback) const override;
  [[nodiscard]] KVORSnapper3D* getSnapper() const override;

  /// The apex, unless the sine is exactly 0.
  KVORDynamicArray<Gk_SurfacePole> getPoles() const override;

  /// The surface writes nothing; `<<` writes its definition.
  using Gk_BaseSurface3::dump;

 private:
  void reportIfUndefined() const;
  KVORPoint2D invertOnEllipticBase(KVORPoint3D const& point, Gk_Flat3* flat) const;

  /// What evaluation and inversion need of the shape, worked out when it is built or moved. The
  /// fields of the definition are public, so it also keeps what it was worked out from.
  struct Prepared {
    explicit Prepared(Gk_Cone3Def const& cone);

    /// Whether `cone` still has the shape that this was worked out from.
    bool fits(Gk_Cone3Def const& cone) const {
      // Bit for bit, with one branch: this runs on every evaluation.
      auto const differ = [](double a, double b) {
        return std::bit_cast<std::uint64_t>(a) ^ std::bit_cast<std::uint64_t>(b);
      };
      KVORPoint3D const& a = cone.baseEllipse.majorAxis();
      KVORPoint3D const& b = cone.baseEllipse.minorAxis();
      std::uint64_t const changed =
          differ(a[0], major[0]) | differ(a[1], major[1]) | differ(a[2], major[2]) |
          differ(b[0], minor[0]) | differ(b[1], minor[1]) | differ(b[2], minor[2]) |
          differ(cone.cosine, cosine) | differ(cone.sine, sine) | differ(cone.scale, scale);
      return changed == 0;
    }

    KVORPoint3D
        major;  ///< What it was worked out from: the axes of the base, the angle, the scale.
    KVORPoint3D minor;
    double cosine;
    double sine;
    double scale;

    KVORPoint3D normal;  ///< n
    KVORPoint3D axial;   ///< −scale·cosine·n, the move of a section per unit of u.
    double radial;       ///< scale·sine/L, the share of the base radius that it gains per unit.
    double majorSquare;  ///< Of the major axis vector.
    double minorSquare;
    KVORPoint3D majorDual;  ///< With `minorDual`, the dual axes of the base: their products with
    KVORPoint3D minorDual;  ///< x·major + y·minor are x and y, also on a base whose axes lean.
    double axesProduct;     ///< major·minor, 0 unless the axes lean.
    bool isPerpendicular;   ///< Whether the axes are perpendicular, up to rounding.
    double circleScale;     ///< min(1, major radius): the radii of a circle agree within
                            ///< `Gk_Def::FuzzPos` times this.
    /// Between the radii of the base, which is a circle within `Gk_Def::FuzzPos` as it stands at
    /// the time of asking: a converter may have set it since.
    double radiusGap;
    bool isRound = false;  ///< Whether the axes are perpendicular and alike, up to rounding.
    double toSpeed = 0.0;  ///< On a round base, 1 over the squared length of a generator per u.
    double axialRate;      ///< scale·cosine, the rate at which a section moves along −n.
    bool isSound = true;   ///< Whether the shape is that of a cone, as the constructors check.
    /// The principal axes of the base: unit vectors along its longest and its shortest radius,
    /// those radii, and the cosine and sine of the angle v at which the longest lies.
    KVORPoint3D longAxis;
    KVORPoint3D shortAxis;
    double longRadius = 0.0;
    double shortRadius = 0.0;
    double phaseCosine = 1.0;
    double phaseSine = 0.0;

   private:
    void findPrincipalAxes(KVOREllipseDef3D const& base);
  };

  /// The shape as the fields now have it. A shape that no longer fits is worked out again, once.
  Prepared const& shape() const;
  [[gnu::cold, gnu::noinline]] void prepareAgain() const;

  mutable Prepared prepared_{*this};
};

using Gk_Cone3Handle = KVORHandle<Gk_Cone3>;

/// The snapper of a cone, guided by its base ellipse.
class NORBEL_API Gk_Cone3Snapper : public norbel::GuidedSnapper {
 public:
  explicit Gk_Cone3Snapper(Gk_Cone3 const& cone) : GuidedSnapper(cone, cone.baseEllipse) {}
};
