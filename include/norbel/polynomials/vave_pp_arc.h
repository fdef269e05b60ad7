#pragma once

#include <norbel/base/KVORMorph.h>
#include <norbel/base/gk_linmap.h>
#include <norbel/export.h>
#include <norbel/polynomials/vave_utilities.h>

#include <cstdio>

/// One polynomial segment, of any dimension: P(t) = a₀ + a₁·s + … + aₙ·sⁿ in the normalised
/// parameter s = (t − start)/(end − start). Nothing divides by the weight of a rational arc: its
/// points, derivatives, bounds, lengths and inversions are those of the homogeneous coordinates.
///
/// Constructors copy what they are given. The caller deletes what is returned by pointer, an array
/// with `delete[]`; `GetCoeff` is the one exception.
class NORBEL_API VAVE_PP_Arc {
 public:
  /// An arc without coefficients, for the caller to fill.
  VAVE_PP_Arc() = default;

  /// From one array of degree + 1 coefficients per coordinate; the last one that is not null sets
  /// the dimension. Reports too few arrays. A constant is stored as an arc of degree 1.
  VAVE_PP_Arc(int degree, double start, double end, bool rational, double const* x, double const* y,
              double const* z, double const* w);

  /// From coefficients laid out like `m_pCoeffs`. A constant is stored as an arc of degree 1.
  VAVE_PP_Arc(int degree, double start, double end, bool rational, int dim, double const* coeffs);

  /// From a table whose point k is aₖ; a null table gives dimension 0. The degree may be 0.
  VAVE_PP_Arc(double start, double end, bool rational, VAVE_Point_Array const* coeffs);

  /// From Bezier control points. The degree may be 0.
  VAVE_PP_Arc(double start, double end, bool rational, VAVE_Bez_CntrPts const& bezier);

  VAVE_PP_Arc(VAVE_PP_Arc const& other);
  VAVE_PP_Arc& operator=(VAVE_PP_Arc const&) = delete;
  ~VAVE_PP_Arc() { delete[] m_pCoeffs; }

  /// A new arc from the constructor with the same parameters.
  [[nodiscard]] static VAVE_PP_Arc* Create_VAVE_PP_Arc();
  [[nodiscard]] static VAVE_PP_Arc* Create_VAVE_PP_Arc(int degree, double start, double end,
                                                       bool rational, double const* x,
                                                       double const* y, double const* z,
                                                       double const* w);
  [[nodiscard]] static VAVE_PP_Arc* Create_VAVE_PP_Arc(int degree, double start, double end,
                                                       bool rational, int dim,
                                                       double const* coeffs);
  [[nodiscard]] static VAVE_PP_Arc* Create_VAVE_PP_Arc(double start, double end, bool rational,
                                                       VAVE_Point_Array const* coeffs);
  [[nodiscard]] static VAVE_PP_Arc* Create_VAVE_PP_Arc(double start, double end, bool rational,
                                                       VAVE_Bez_CntrPts const& bezier);
  [[nodiscard]] static VAVE_PP_Arc* Create_VAVE_PP_Arc(VAVE_PP_Arc const& other);

  int GetDegree() const { return m_Degree; }
  int GetDim() const { return m_Dim; }
  bool IsRational() const { return m_IsRational; }
  double GetStartParam() const { return m_StartParam; }
  double GetEndParam() const { return m_EndParam; }
  VAVE_Interval GetInterval() const { return {m_StartParam, m_EndParam}; }

  /// The map from s to t.
  Gk_LinMap GetMap() const;

  /// Lay the same shape over another interval. They return 0.
  int SetStartParam(double start);
  int SetEndParam(double end);

  /// The arc's own array, which it keeps.
  double* GetCoeff() const { return m_pCoeffs; }

  /// A copy of the coefficients.
  [[nodiscard]] VAVE_Point_Array* GetArcCoeffs() const;

  /// An array of one coordinate of a₀ … aₙ. Reports a coordinate that the arc lacks; gives zeros.
  [[nodiscard]] double* Get1DimCoeff(int coordinate) const;
  [[nodiscard]] double* GetXCoeff() const { return Get1DimCoeff(0); }
  [[nodiscard]] double* GetYCoeff() const { return Get1DimCoeff(1); }
  [[nodiscard]] double* GetZCoeff() const { return Get1DimCoeff(2); }
  [[nodiscard]] double* GetWCoeff() const { return Get1DimCoeff(3); }

  /// Overwrite a₀ and return 0, or return 1 for another dimension or a null point.
  int SetStartCoeff(int dim, double const* coords);
  int SetStartCoeff(VAVE_Point const* point);

  /// The point at t; outside the interval the polynomial goes on.
  VAVE_Point Eval(double t) const;

  /// Writes the derivatives of orders 1 to `order` into `out[0]` onwards. They are taken by s, not
  /// by t. Reports a t outside the interval by the VAVE tolerance, and goes on; reports an order
  /// above the degree, and returns false. A point with too few coordinates is enlarged.
  bool EvalDeriv(double t, int order, VAVE_Point* out) const;

  /// The Bezier control points, raised to `minDegree` if that is above the degree.
  [[nodiscard]] VAVE_Bez_CntrPts* GetBezCntrPts(int minDegree) const;

  /// The same for the piece from a to b. A piece that starts at or after the end is first moved
  /// back by whole arc lengths. Reports what still lies outside, and extrapolates.
  [[nodiscard]] VAVE_Bez_CntrPts* GetBezCntrPts(double a, double b, int minDegree) const;

  /// The piece from a to b, over the interval [s(a), s(b)]. Reports a range that is empty or leaves
  /// the arc, and goes on.
  [[nodiscard]] VAVE_PP_Arc* MakePPArc(double a, double b) const;

  /// Takes the coefficients as those of the powers of t, and rewrites them for s. Returns 0.
  int reparameterize();

  /// Runs the arc backwards, over [−end, −start]. Returns 0.
  int Reverse();

  /// Mirrors the arc in its first coordinate. Returns 0.
  int ReverseU();

  /// Moves the arc. A 2D arc takes the xy block of the morph; weights stay.
  void apply(KVORMorph3D const& morph);

  /// ∫ y dx from a to b, in any order and not clamped; 0 for an arc without a y.
  double GetUArea(double a, double b) const;

  /// An array of one range per coordinate, around the Bezier points of the arc or of a piece.
  [[nodiscard]] VAVE_Interval* FindBound() const;
  [[nodiscard]] VAVE_Interval* FindBound(double a, double b) const;

  /// An array of six: low and high of `FindBound` in x, y and z, or zeros where the arc has none.
  [[nodiscard]] double* GetVol() const;

  /// Whether every coefficient but a₀ is within the VAVE zero.
  bool IsDegenerate() const;

  /// The length of the polygon over `segments` equal parameter steps.
  double Length(int segments) const;

  /// The arc length, from polygons that are refined until it changes by at most 0.01 percent.
  double FindCurvedLength() const;

  /// The parameter at which a coarse polygon comes nearest to q; the end for a degenerate arc.
  double GuessParam(VAVE_Point const& q) const;

  /// The parameter of the point nearest to q, by at most 10 Newton steps from `guess` or from
  /// `GuessParam`. Unless they end within the VAVE zero of q, Newton starts again from the foot on
  /// each of 2·degree + 2 equal chords near which the arc, by a strict bound of its bending, may
  /// come nearer than the best yet, and the nearest point wins. `nearest`, unless null, receives
  /// the point.
  double Invert(VAVE_Point const& q, double guess, VAVE_Point* nearest) const;
  double Invert(VAVE_Point const& q, VAVE_Point* nearest) const;

  /// `Invert` on one coordinate alone. On a rational arc it reports, and goes on.
  double InvertForValue(int coordinate, double value, double guess) const;
  double InvertForValue(int coordinate, double value) const;

  /// Moves the end onto q and keeps the start. An arc of dimension 3 and of degree 2 or more stays
  /// as it is if q lies behind its end by more than `Gk_Def::FuzzSnap`. Always true.
  bool SnapEndTo(VAVE_Point const& q);

  /// Translates the start onto q, then puts the end back by `SnapEndTo`. Always true.
  bool SnapStartTo(VAVE_Point const& q);

  /// Moves the point nearest to q onto q; the ends move too. Always true; `param` is not used.
  bool SnapTo(VAVE_Point const& q, double* param);

  /// Writes the fields, the end points and the end derivatives.
  void dump(KVORStreamFormatter& out) const;

  /// Writes `segments` + 1 points to `file`; when that is null, appends them to "vave_pp_arc.txt".
  void dump(int segments, std::FILE* file) const;

  double m_StartParam = 0.0;
  double m_EndParam = 1.0;
  int m_Degree = 0;
  int m_Dim = 0;
  double* m_pCoeffs = nullptr;  ///< Made with `new[]`. Coordinate d of aₖ lies at k·m_Dim + d.
  bool m_IsRational = false;

 private:
  /// The zero polynomial.
  VAVE_PP_Arc(VAVE_Interval interval, bool rational, int degree, int dim);
};

/// The number of segments with which measures first sample an arc: max(2·degree, 5).
NORBEL_API int findSampleSize(int degree);

/// The change from a to b, in percent of a.
NORBEL_API double findErrorDevPerc(double a, double b);
