#pragma once

#include <norbel/base/KVORMorph.h>
#include <norbel/export.h>
#include <norbel/polynomials/vave_pp_arc.h>
#include <norbel/polynomials/vave_utilities.h>

/// One tensor-product polynomial, P(u, v) = Σ a(i, j)·sⁱ·tʲ, where s and t are u and v normalised
/// to [0, 1] over the patch's ranges. A plain patch has three coordinates and a rational one four;
/// as for an arc, nothing divides by the weight.
///
/// Constructors copy what they are given. The caller deletes what is returned by pointer, an array
/// with `delete[]`. Of an arc that is given to an edit only the coefficients count, not the range.
class NORBEL_API VAVE_PP_Patch {
 public:
  /// From one array of coefficients per coordinate, the u power fastest; the last one that is not
  /// null sets the dimension. Reports a dimension that does not suit `rational`, and goes on.
  VAVE_PP_Patch(int uDegree, int vDegree, double uStart, double uEnd, double vStart, double vEnd,
                bool rational, double const* x, double const* y, double const* z, double const* w);

  /// From coefficients laid out like `m_pCoeffs`.
  VAVE_PP_Patch(int uDegree, int vDegree, double uStart, double uEnd, double vStart, double vEnd,
                bool rational, int dim, double const* coeffs);

  /// From a Bezier net in which the u index runs fastest.
  VAVE_PP_Patch(double uStart, double uEnd, double vStart, double vEnd, bool rational,
                VAVE_Bez_CntrMat const& bezier);

  VAVE_PP_Patch(VAVE_PP_Patch const&) = delete;
  VAVE_PP_Patch& operator=(VAVE_PP_Patch const&) = delete;
  ~VAVE_PP_Patch() { delete[] m_pCoeffs; }

  double GetUStartParam() const { return m_UStartParam; }
  double GetUEndParam() const { return m_UEndParam; }
  double GetVStartParam() const { return m_VStartParam; }
  double GetVEndParam() const { return m_VEndParam; }
  int GetUDegree() const { return m_UDegree; }
  int GetVDegree() const { return m_VDegree; }
  int GetDim() const { return m_Dim; }
  bool IsRational() const { return m_IsRational; }

  // Evaluation

  /// The point at (u, v). A parameter outside by the VAVE tolerance is reported, and clamped.
  [[nodiscard]] VAVE_Point* Eval(double u, double v) const;

  /// `VAVE_PP_Arc::EvalDeriv` of the iso-parametric arc through (u, v): the derivatives of orders 1
  /// to `order` by s, or by t. The other parameter is not checked.
  bool EvalUDeriv(double u, double v, int order, VAVE_Point* out) const;
  bool EvalVDeriv(double u, double v, int order, VAVE_Point* out) const;

  /// The cross product of the unit tangents in u and in v, whose length is the sine of their angle.
  /// The tangents are the first three coordinates of the derivatives.
  VAVE_Point EvalNormal(double u, double v) const;

  /// An array of six: low and high in x, y and z of 11 × 11 samples. The patch may bulge beyond it.
  [[nodiscard]] double* GetPatchBox() const;

  // Other forms

  /// The arc along v at a fixed u, and along u at a fixed v. The parameter is not checked.
  [[nodiscard]] VAVE_PP_Arc* MakeArcUIsoparam(double u) const;
  [[nodiscard]] VAVE_PP_Arc* MakeArcVIsoparam(double v) const;

  /// The polynomial in s that multiplies tᵏ, and that in t that multiplies sᵏ. k is not checked.
  [[nodiscard]] VAVE_PP_Arc* GetUArc(int k) const;
  [[nodiscard]] VAVE_PP_Arc* GetVArc(int k) const;

  /// The Bezier net, raised to the degrees given where those are higher. The v index runs fastest.
  [[nodiscard]] VAVE_Bez_CntrMat* GetBezCntrMat(int minUDegree, int minVDegree) const;

  /// An array of one coordinate of all coefficients, the u power fastest. Reports a coordinate that
  /// the patch lacks, and gives zeros.
  [[nodiscard]] double* GetXCoeff() const;
  [[nodiscard]] double* GetYCoeff() const;
  [[nodiscard]] double* GetZCoeff() const;
  [[nodiscard]] double* GetWCoeff() const;

  // Edits

  /// Takes the coefficients as those of the powers of u − uStart and v − vStart, and rewrites them
  /// for s and t. Returns 0.
  int reparameterize();

  /// Overwrite `GetUArc(0)`, the boundary at the start of v, and `GetVArc(0)`, that at the start of
  /// u. A null arc or another degree changes nothing; another dimension is reported, and the
  /// coordinates that both have are taken. They return 0.
  int SetUStartCoeffs(VAVE_PP_Arc const* arc);
  int SetVStartCoeffs(VAVE_PP_Arc const* arc);

  /// Move the boundary at the end of u, or of v, onto the arc, and keep the opposite one. False,
  /// with no change, for a null arc or one of another degree or dimension.
  bool SnapUEndTo(VAVE_PP_Arc const* arc);
  bool SnapVEndTo(VAVE_PP_Arc const* arc);

  /// Moves the patch; weights stay.
  void apply(KVORMorph3D const& morph);

  // Lengths

  /// `VAVE_PP_Arc::FindCurvedLength`; 0 for a null arc.
  double FindPolyLen(VAVE_PP_Arc const* arc) const;

  /// The length of the arc along v at a fixed u, and along u at a fixed v.
  double FindLenInU(double u) const;
  double FindLenInV(double v) const;

  // Continuity with the patch that follows in u or in v. Each measure is the largest value over
  // samples of `own`, this patch's end boundary, against `other`, the start boundary of `next`; the
  // InU and InV forms make those arcs themselves. A null argument gives 0.

  /// The angle between the tangents across the boundary, at nearest points, from 0 to π/2: a fold
  /// counts as smooth. Samples with a tangent below the VAVE zero are skipped.
  double FindTgtDisc(VAVE_PP_Patch const* next, VAVE_PP_Arc const* own, VAVE_PP_Arc const* other,
                     bool inU) const;
  double FindTagentDiscInU(VAVE_PP_Patch const* next) const;
  double FindTagentDiscInV(VAVE_PP_Patch const* next) const;

  /// The same for the normals.
  double FindNormalDev(VAVE_PP_Patch const* next, VAVE_PP_Arc const* own, VAVE_PP_Arc const* other,
                       bool inU) const;
  double FindNormalDeviationInU(VAVE_PP_Patch const* next) const;
  double FindNormalDeviationInV(VAVE_PP_Patch const* next) const;

  /// The distance between points of equal parameter.
  double FindDistAdjPatchAtPrm(VAVE_PP_Arc const* own, VAVE_PP_Arc const* other) const;
  double FindDistAdjPatchAtPrmInU(VAVE_PP_Patch const* next) const;
  double FindDistAdjPatchAtPrmInV(VAVE_PP_Patch const* next) const;

  /// The distance to the nearest point.
  double FindDistAdjPatch(VAVE_PP_Arc const* own, VAVE_PP_Arc const* other) const;
  double FindDistAdjPatchInU(VAVE_PP_Patch const* next) const;
  double FindDistAdjPatchInV(VAVE_PP_Patch const* next) const;

  double m_UStartParam;
  double m_UEndParam;
  double m_VStartParam;
  double m_VEndParam;
  int m_UDegree;
  int m_VDegree;
  int m_Dim;

  /// Made with `new[]`. Coordinate d of a(i, j) lies at (j·(m_UDegree + 1) + i)·m_Dim + d.
  double* m_pCoeffs;
  bool m_IsRational;
};

/// The larger degree; a null arc counts as 0.
NORBEL_API int findMaxDeg(VAVE_PP_Arc const* a, VAVE_PP_Arc const* b);
