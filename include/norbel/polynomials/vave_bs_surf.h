#pragma once

#include <norbel/export.h>
#include <norbel/nets/KVORBSplineNetDef3D.h>

#include <vector>

/// A B-spline surface in plain arrays, with knot removal: in each direction what `VAVE_BS_Crv` is
/// for a curve. A copy of a knot is removed only when every row of the net allows it, and with a
/// deviation strictly below the VAVE tolerance.
class NORBEL_API VAVE_BS_Surf {
 public:
  /// Copies the arrays; a null one gives zeros. The knots are the distinct values.
  VAVE_BS_Surf(int uDegree, int vDegree, int numUCtrlPts, int numVCtrlPts, int dim, bool rational,
               double const* ctrlPts, int numUKnots, int numVKnots, int const* uMults,
               int const* vMults, double const* uKnots, double const* vKnots, bool uClosed,
               bool vClosed, bool uPeriodic, bool vPeriodic);

  VAVE_BS_Surf(VAVE_BS_Surf const&) = delete;
  VAVE_BS_Surf& operator=(VAVE_BS_Surf const&) = delete;
  virtual ~VAVE_BS_Surf();

  /// As `VAVE_BS_Crv::GetKnotVector`; the caller frees the array with `delete[]`.
  [[nodiscard]] double* GetUKnotVector(bool full) const;
  [[nodiscard]] double* GetVKnotVector(bool full) const;

  /// `VAVE_BS_Crv::RemoveCurveKnot` on all rows of a net that is laid out like `m_pCtrlPts`.
  /// Afterwards `ctrlPts` has that layout for the lowered count. They return 0.
  int RemoveSurfUKnot(int dim, int numUCtrlPts, int numVCtrlPts, int degree, double* knots,
                      double* ctrlPts, double u, int r, int times, int multiplicity, int* removed);
  int RemoveSurfVKnot(int dim, int numUCtrlPts, int numVCtrlPts, int degree, double* knots,
                      double* ctrlPts, double v, int r, int times, int multiplicity, int* removed);

  /// Remove up to j copies of distinct knot i. They report a knot that is not strictly inside the
  /// domain, or a j above its multiplicity, and then change nothing.
  void RemoveIthUKnotJtimes(int i, int j);
  void RemoveIthVKnotJtimes(int i, int j);

  /// Try to remove every knot inside the domain entirely, except the one after a knot that went:
  /// another call may remove more. They take linear time.
  void RemoveAllExtraUKnots();
  void RemoveAllExtraVKnots();

  /// Along u, then along v.
  void RemoveAllExtraKnots();

  /// The kernel net, with that knot tolerance; a direction that is closed or periodic is flagged
  /// periodic. Reports too few coordinates, and gives the empty net.
  [[nodiscard]] KVORBSplineNetDef3D GetGkBsSurf(double knotTolerance) const;

 private:
  std::vector<double> ctrlPts_;
  std::vector<int> uMults_;
  std::vector<int> vMults_;
  std::vector<double> uKnots_;
  std::vector<double> vKnots_;

 public:
  int m_UDegree;
  int m_VDegree;
  int m_NumUCtrlPts;
  int m_NumVCtrlPts;
  int m_Dim;  ///< Numbers per control point: 3, or 4 homogeneous ones when rational.
  bool m_IsRational;

  /// Coordinate c of point (i, j) lies at (i·m_NumVCtrlPts + j)·m_Dim + c.
  double* const m_pCtrlPts = ctrlPts_.data();

  int m_NumUKnots;  ///< Distinct knots.
  int m_NumVKnots;

  // All arrays belong to the surface and never move. After a removal only their front counts.
  int* const m_pUMults = uMults_.data();
  int* const m_pVMults = vMults_.data();
  double* const m_pUKnots = uKnots_.data();
  double* const m_pVKnots = vKnots_.data();

  bool m_IsUClosed;
  bool m_IsVClosed;
  bool m_IsUPeriodic;
  bool m_IsVPeriodic;
};
