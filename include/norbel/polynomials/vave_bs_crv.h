#pragma once

#include <norbel/bspline/KVORBSplineDef.h>
#include <norbel/export.h>

#include <vector>

/// A B-spline curve in plain arrays, with knot removal. Rational control points are homogeneous,
/// the weight last. The knots are in full form when the multiplicities add up to control points +
/// degree + 1, and otherwise in the kernel's short form.
///
/// A copy of a knot is removed when the control points of its two sides agree within the VAVE
/// tolerance, in all coordinates. That holds for each removal alone, so deviations can add up.
class NORBEL_API VAVE_BS_Crv {
 public:
  /// Copies the arrays; a null one gives zeros. `knots` are the distinct values.
  VAVE_BS_Crv(int degree, int numCtrlPts, int dim, bool rational, int numKnots,
              double const* ctrlPts, int const* mults, double const* knots, bool closed,
              bool periodic);

  /// Copy a kernel curve, and keep its short form. They report one without points or knots.
  explicit VAVE_BS_Crv(KVORBSplineDef2D const& curve);
  explicit VAVE_BS_Crv(KVORBSplineDef3D const& curve);

  VAVE_BS_Crv(VAVE_BS_Crv const&) = delete;
  VAVE_BS_Crv& operator=(VAVE_BS_Crv const&) = delete;

  bool IsRational() const { return m_IsRational; }

  /// Each knot as often as its multiplicity, in an array that the caller frees with `delete[]`.
  /// With `full`, an end whose multiplicity is not degree + 1 comes once more.
  [[nodiscard]] double* GetKnotVector(bool full) const;

  /// Removes up to `times` copies of the knot u from `knots`, expanded and in full form, and as
  /// many points from `ctrlPts`. The last of its `multiplicity` copies has the index r. `*removed`
  /// receives how many went: none unless u lies inside the domain. Returns 0.
  static int RemoveCurveKnot(int dim, int numCtrlPts, int degree, double* knots, double* ctrlPts,
                             double u, int r, int times, int multiplicity, int* removed);

  /// Removes up to j copies of distinct knot i. Reports a knot that is not strictly inside the
  /// domain, or a j above its multiplicity, and then changes nothing.
  void RemoveIthKnotJtimes(int i, int j);

  /// Lowers every knot inside the domain as far as it can, but keeps one copy. Takes linear time.
  void RemoveAllExtraKnots();

  /// The kernel curve, flagged periodic when this one is closed or periodic. They report an
  /// unsuitable dimension; with too few coordinates the result is empty.
  [[nodiscard]] KVORBSplineDef3D GetGkBs3() const;
  [[nodiscard]] KVORBSplineDef2D GetGkBs2() const;

 private:
  std::vector<int> mults_;
  std::vector<double> ctrlPts_;
  std::vector<double> knots_;

 public:
  int m_Degree;
  int m_NumCtrlPts;
  int m_Dim;       ///< Numbers per control point, a weight included.
  int m_NumKnots;  ///< Distinct knots.

  // The arrays belong to the curve and never move. After a removal only their front counts.
  int* const m_pMults = mults_.data();
  double* const m_pCtrlPts = ctrlPts_.data();  ///< Coordinate c of point i lies at i·m_Dim + c.
  double* const m_pKnots = knots_.data();

  bool m_IsClosed;
  bool m_IsPeriodic;
  bool m_IsRational;
};
