#pragma once

#include <norbel/base/KVORMorph.h>
#include <norbel/export.h>
#include <norbel/nets/KVORBSplineNetDef3D.h>
#include <norbel/polynomials/vave_pp_crv.h>
#include <norbel/polynomials/vave_pp_patch.h>

#include <memory>
#include <vector>

class VAVE_BS_Surf;

/// A grid of power-basis patches. The patches of column i share a u range and those of row j a v
/// range, and the ranges follow each other upwards. Points, derivatives and normals are those of
/// the patches: homogeneous when rational, and taken by a patch's normalised parameters.
///
/// The caller deletes what is returned by pointer, except by `GetPatch`. A missing patch is
/// skipped; a surface without patches is open, and its queries give zero, false or null.
class NORBEL_API VAVE_PP_Surf {
 public:
  /// The patches of `GetPPFromGkBs3`. A direction is periodic as the net's is, and otherwise open.
  explicit VAVE_PP_Surf(KVORBSplineNetDef3D const& net);

  /// Takes over the patches, (i, j) at i·numV + j, but not the array; then `Make_G0_Continuous` and
  /// `SetEndCond`. Reports when there are none.
  VAVE_PP_Surf(int numU, int numV, VAVE_PP_Patch* const* grid);

  VAVE_PP_Surf(VAVE_PP_Surf const&) = delete;
  VAVE_PP_Surf& operator=(VAVE_PP_Surf const&) = delete;
  virtual ~VAVE_PP_Surf();

  /// The number of columns, and of rows.
  int NumU() const { return m_NumU; }
  int NumV() const { return m_NumV; }

  /// The surface's own patch, which it keeps. Reports an index out of range, and gives null.
  VAVE_PP_Patch* GetPatch(int i, int j) const;

  /// A periodic direction is closed too.
  bool IsUClosed() const { return m_UEndCond >= kClosed; }
  bool IsVClosed() const { return m_VEndCond >= kClosed; }
  bool IsUPeriodic() const { return m_UEndCond == kPeriodic; }
  bool IsVPeriodic() const { return m_VEndCond == kPeriodic; }

  /// From the start of the first patch to the end of the last.
  VAVE_UVBox GetUVBox() const;

  /// The column or row of a parameter: on a border the later one, outside the nearest one.
  int GetUPatchIndex(double u) const;
  int GetVPatchIndex(double v) const;

  // Evaluation, by the patch at those indices. No parameter is folded into a period.

  [[nodiscard]] VAVE_Point* Eval(double u, double v) const;

  /// Writes the coordinates and returns 0, or returns 1 where the patch is missing. A rational
  /// surface is reported, and writes four values.
  int Eval(double u, double v, double* out) const;

  bool EvalUDeriv(double u, double v, int order, VAVE_Point* out) const;
  bool EvalVDeriv(double u, double v, int order, VAVE_Point* out) const;

  /// Always three coordinates, and not a unit vector.
  VAVE_Point EvalNormal(double u, double v) const;
  void EvalNormal(double u, double v, double* out) const;

  /// The curve along v at a fixed u, and along u at a fixed v. Within the VAVE zero of a border it
  /// lies on the earlier patches; outside the surface the nearest ones continue.
  [[nodiscard]] VAVE_PP_Crv* MakeCrvUIsoparam(double u) const;
  [[nodiscard]] VAVE_PP_Crv* MakeCrvVIsoparam(double v) const;

  // Edits

  /// Snaps the ends of each patch onto the patches that follow, where the degrees along the edge
  /// agree. Returns 0.
  int Make_G0_Continuous();

  /// Decides a direction once: it is closed when its two boundaries meet within the VAVE tolerance
  /// at their start, middle and end, unless it is a single linear span. Each call snaps the seam of
  /// a direction that was found closed.
  void SetEndCond();

  /// Moves every patch.
  void apply(KVORMorph3D const& morph);

  /// Writes the first derivatives of each two neighbours in v to "continuity.txt", if that can be
  /// opened. The indices of their common corner serve as the parameters.
  void checkContinuity();

  // B-spline forms

  /// The patches that the box reaches into, one span each, at their highest degrees and at least
  /// linear. Nothing is cut away: the outer patches are stretched to the box. A direction stays
  /// closed only when it is taken whole. Reports a box that is empty or ends off the surface, and
  /// patches that are missing or differ in dimension, and gives null.
  [[nodiscard]] VAVE_BS_Surf* GetBsSurf(double uLow, double vLow, double uHigh, double vHigh) const;

  /// The same as a kernel net, with knots removed within the VAVE tolerance; empty on failure.
  KVORBSplineNetDef3D GetGkBsSurf(double uLow, double vLow, double uHigh, double vHigh) const;

  /// The whole surface likewise, with the knot tolerance `tol`, and if asked after
  /// `VAVE_BSNetUtil3::removeDegen`.
  KVORBSplineNetDef3D GetGkBsSurf(double tol, bool removeDegenerate) const;

 private:
  enum EndCond { kUndecided, kOpen, kClosed, kPeriodic };

  /// The grid as its columns or as its rows.
  class Strips;
  Strips columns() const;
  Strips rows() const;

  /// Takes over the patches as they are, but not the array.
  void adopt(int numU, int numV, VAVE_PP_Patch* const* grid);

  /// Null for a missing patch and for any index out of range.
  VAVE_PP_Patch* patchAt(int i, int j) const {
    return i >= 0 && i < m_NumU && j >= 0 && j < m_NumV ? m_pPatches[i * m_NumV + j].get()
                                                        : nullptr;
  }
  VAVE_PP_Patch const* patchHolding(double u, double v) const;

  int m_NumU = 0;
  int m_NumV = 0;
  std::vector<std::unique_ptr<VAVE_PP_Patch>> m_pPatches;
  EndCond m_UEndCond = kUndecided;
  EndCond m_VEndCond = kUndecided;
};

/// Cuts a net, made polynomial by `VAVE_BSNetUtil3::makeNonRat`, into one plain patch per pair of
/// spans, (i, j) at i·numV + j. The caller deletes each patch, and the array with `delete[]`. An
/// empty net gives null and counts of 0.
NORBEL_API void GetPPFromGkBs3(KVORBSplineNetDef3D const& net, VAVE_PP_Patch*** patches, int* numU,
                               int* numV);
