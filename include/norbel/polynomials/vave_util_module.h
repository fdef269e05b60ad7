#pragma once

#include <norbel/export.h>
#include <norbel/polynomials/vave_utilities.h>

/// The two process-wide tolerances of the piecewise polynomials, which read them at each use.
class NORBEL_API VAVE_Shared {
 public:
  VAVE_Shared() = delete;

  /// The tolerance of end conditions, of range checks and of knot removal; 0.001 by default.
  static double GetTol() { return m_Tol; }
  static void SetTol(double tol) { m_Tol = tol; }
  static void ResetTol();

  /// The size up to which a value, a gap or a parameter difference is zero; 1e-5 by default.
  static double GetZero() { return m_Zero; }
  static void SetZero(double zero) { m_Zero = zero; }
  static void ResetZero();

  /// Each restores both defaults.
  static void StartEngine();
  static void StopEngine();

  static constinit double m_Tol;
  static constinit double m_Zero;
};

// The integer functions saturate where an int cannot hold the result.

/// n choose r. Reports n < r; 0 for that and for a negative r other than n.
NORBEL_API int nCr(int n, int r);

/// The same without the report.
NORBEL_API int nCrRecurse(int n, int r);

/// n!. Reports a negative n, and gives 0.
NORBEL_API int fact(int n);

/// n·(n − 1)·…·(n − k + 1), the factor of s^(n − k) in the k-th derivative of s^n; n for k < 0.
NORBEL_API int deriv_fact(int n, int k);

/// Whether the 3D lines p + s·d and q + t·e cross, within the VAVE zero in every coordinate. If so,
/// gives s and t in units of the directions, and the point in `x`, which is null or 3D. If not,
/// and also for parallel lines, s and t are 0 and `x` is untouched.
NORBEL_API bool Intersect3DLines(VAVE_Point const& p, VAVE_Point const& d, VAVE_Point const& q,
                                 VAVE_Point const& e, double* s, double* t, VAVE_Point* x);
