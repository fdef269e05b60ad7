#pragma once

#include <norbel/base/KVORDynamicArray.h>
#include <norbel/base/KVORMorph.h>
#include <norbel/bspline/KVORBSplineDef.h>
#include <norbel/export.h>
#include <norbel/polynomials/vave_bs_crv.h>
#include <norbel/polynomials/vave_pp_arc.h>
#include <norbel/polynomials/vave_utilities.h>

#include <cstdint>
#include <memory>
#include <vector>

/// A 2D or 3D chain of power-basis arcs, each of which starts at the parameter where the one before
/// it ends. Points and derivatives are those of the arcs: homogeneous when rational, and taken by
/// the arc's normalised parameter. A missing arc is skipped; a curve without arcs is open, and its
/// queries give zero, null or an empty point.
///
/// Every query finds its arc as a scan in array order would, also after an arc handed out by
/// `GetArc` has been given other parameters or the arcs overlap: such a query first reads those
/// arcs again, and brings the curve's own index of them up to date.
class NORBEL_API VAVE_PP_Crv {
 public:
  /// From the arcs of `GetPPFromGkBs3` or `GetPPFromGkBs2`, which only approximate a rational
  /// curve; then `SetEndCond`. An empty definition gives a curve without arcs.
  explicit VAVE_PP_Crv(KVORBSplineDef3D const& curve);
  explicit VAVE_PP_Crv(KVORBSplineDef2D const& curve);

  /// Takes over the arcs, but not the array; then `Make_G0_Continuous` and `SetEndCond(dim)`.
  /// Reports when there are none. From then on the arcs are the curve's: reach one through `GetArc`
  /// to edit it.
  VAVE_PP_Crv(int count, VAVE_PP_Arc* const* arcs, int dim);

  /// Copies every arc.
  VAVE_PP_Crv(VAVE_PP_Crv const& other);
  VAVE_PP_Crv& operator=(VAVE_PP_Crv const&) = delete;
  virtual ~VAVE_PP_Crv();

  int NumArcs() const { return static_cast<int>(m_pArcs.size()); }

  /// The curve's own arc, which it keeps, and which the caller may edit. Reports an index out of
  /// range, and gives null.
  VAVE_PP_Arc* GetArc(int i) const;

  /// The first arc that holds t within the VAVE zero; 0 when none does.
  int GetArcIndex(double t) const;

  /// From the start of the first arc to the end of the last.
  VAVE_Interval GetInterval() const;

  /// Those of the first arc.
  int GetDim() const;
  bool IsRational() const;

  /// Whether there are three coordinates besides a weight.
  bool Is3DCurve() const;

  /// The extremes over all arcs.
  int GetMaxDegree() const;
  int GetMinDegree() const;

  /// Whether every arc is degenerate.
  bool IsDegenerate() const;

  /// Whether `SetEndCond` found that the ends meet, and that they do so with one tangent direction.
  bool IsClosed() const { return EndCond_Type != kOpen; }
  bool IsPeriodic() const { return EndCond_Type == kPeriodic; }

  /// The same, and the points at a and b meet within the VAVE zero, with one tangent direction.
  bool IsClosed(double a, double b) const;
  bool IsPeriodic(double a, double b) const;

  /// The point at t, on the earlier arc at a joint. A closed curve repeats; the origin stands for
  /// a t that no arc holds within the VAVE zero.
  VAVE_Point Eval(double t) const;

  /// The same as an array of `*dim` numbers, which the caller frees with `delete[]`. Returns 0.
  int Eval(double t, int* dim, double** coords) const;

  /// `VAVE_PP_Arc::EvalDeriv` of the first arc that holds t exactly; false when none does.
  bool EvalDeriv(double t, int order, VAVE_Point* out) const;

  /// ∫ y dx from a to b. Reports a range that runs backwards across a joint.
  double GetUArea(double a, double b) const;

  /// An array of one range per coordinate around the piece from a to b, which the caller frees with
  /// `delete[]`. The ranges are (0, 0) when b lies on an earlier arc than a.
  [[nodiscard]] VAVE_Interval* FindBound(double a, double b) const;

  /// The arcs at whose end the unit tangent jumps by more than `tol`; the seam counts.
  KVORDynamicArray<int> GetG1DiscArcIndices(double tol) const;

  /// The parameter at which a coarse polygon comes nearest to q; the start for a degenerate curve.
  double GuessParam(VAVE_Point const& q) const;

  /// The parameter of the point nearest to q, by at most 50 Newton steps from `guess` or from
  /// `GuessParam`, which do not cross the seam. Unless they end within the VAVE zero of q, each
  /// arc starts Newton again from its chords as `VAVE_PP_Arc::Invert` does, and the
  /// nearest point of the curve wins. `nearest`, unless null, receives the point.
  double Invert(VAVE_Point const& q, double guess, VAVE_Point* nearest) const;
  double Invert(VAVE_Point const& q, VAVE_Point* nearest) const;

  /// Moves the point nearest to q onto q, and keeps the joints and the seam closed. `param`, unless
  /// null, receives its parameter. With `limit`, refuses a move above `maxDist` and returns false.
  bool SnapTo(VAVE_Point const& q, double* param, double maxDist, bool limit);

  /// Moves every arc.
  void apply(KVORMorph3D const& morph);

  /// Runs the curve backwards, over the negated interval.
  void Reverse();

  /// Mirrors the curve in its first coordinate.
  void ReverseU();

  /// Moves every parameter t to scale·t + shift. The scale must be positive.
  void Reparameterize(double scale, double shift);

  /// Closes each joint by `SnapEndTo` on the arc before it, which leaves an overshoot alone.
  void Make_G0_Continuous();

  /// Finds whether the ends meet within the VAVE tolerance, and if so snaps the seam of a 3D curve.
  /// A single line stays open, and so does a curve whose middle meets its ends. The end tangents
  /// are compared in at least `dim` coordinates.
  void SetEndCond(int dim);

  /// The part from a to b as Bezier pieces of one degree, end to end; the caller deletes it. On a
  /// closed curve the range may reach one period past the seam, or lie one period later. Elsewhere
  /// an end off the curve is reported, and extrapolated. Null for an empty range, one that misses
  /// the curve, and arcs of unequal dimension.
  [[nodiscard]] VAVE_BS_Crv* GetBsCrv(double a, double b) const;

  /// That part, or the whole curve, as a clamped kernel curve, flagged periodic when its ends meet;
  /// empty where `GetBsCrv` gives null. Each joint keeps the knots that the VAVE tolerance needs.
  [[nodiscard]] KVORBSplineDef3D GetGkBs3(double a, double b) const;
  [[nodiscard]] KVORBSplineDef3D GetGkBs3() const;

  /// The same in the plane, but no knot is removed.
  [[nodiscard]] KVORBSplineDef2D GetGkBs2(double a, double b) const;
  [[nodiscard]] KVORBSplineDef2D GetGkBs2() const;

  /// Moves the two points at each joint of consecutive pieces to their middle, unless they are
  /// nearer than `Gk_Def::FuzzReal` or a piece is null.
  void FixCtrlPtAtBezierJoint(VAVE_Bez_CntrPts* const* pieces, int count) const;

  /// Writes the count, the end condition and every arc.
  void dump(KVORStreamFormatter& out) const;

  /// Appends `segments` + 1 points of every arc to "vave_pp_crv.txt", if that can be opened.
  void dump(int segments) const;

 private:
  enum EndCond { kOpen = 1, kClosed = 2, kPeriodic = 3 };
  static constexpr int kNoArc = -1;
  struct Piece;

  /// Takes over the arcs as they are, but not the array.
  void adopt(int count, VAVE_PP_Arc* const* arcs);

  /// Null for a missing arc and for any index out of range.
  VAVE_PP_Arc* arcAt(int i) const { return i >= 0 && i < NumArcs() ? m_pArcs[i].get() : nullptr; }

  /// The index of the first or the last arc whose interval, widened by `tol`, holds t; or `kNoArc`.
  int firstArcHolding(double t, double tol) const;
  int lastArcHolding(double t, double tol) const;

  /// The first arc that holds t within `tol`, from the index, which has it at hand; or null.
  VAVE_PP_Arc const* arcHolding(double t, double tol) const;
  bool arcHolds(int i, double t, double tol) const;

  /// The arc with which a piece from a starts, or one to b ends, given the one that the tolerance
  /// chose: an earlier or a later one where that choice would leave out more than a knot's width.
  int firstArcOfPiece(int first, double a, double tol) const;
  int lastArcOfPiece(int last, double b, double tol) const;

  void indexArcs() const;
  void indexBuckets() const;

  /// On a curve of more arcs than the first caches hold, how many running ends lie before t by
  /// more than `tol`: the index of the first arc that may hold t.
  [[gnu::noinline]] int endsBeforeOnLongCurve(double t, double tol) const;
  void refreshIndex() const;
  double principalParam(double t) const;
  bool tangentsAgree(double a, double b, int dim) const;
  double areaOverArcs(int first, int last, double a, double b) const;
  void reattachNeighbours(int i);
  std::vector<Piece> piecesOver(double a, double b) const;

  std::vector<std::unique_ptr<VAVE_PP_Arc>> m_pArcs;

  /// Each arc, and where its coefficients lay when the index was made: what an evaluation fetches
  /// as soon as its search nears the arc.
  struct Reach {
    VAVE_PP_Arc const* arc;
    std::uintptr_t coefficients;
  };

  /// The parameters of the arcs as the index last read them, and for bisection the largest end up
  /// to each arc and the smallest start from each arc on. A missing arc holds nothing.
  struct ArcIndex {
    std::vector<VAVE_Interval> intervals;
    std::vector<double> endsUpTo;
    std::vector<double> startsFrom;
    std::vector<Reach> reaches;

    /// For a long curve, where a search for t may start: the parameters from `bucketOrigin` on,
    /// cut into buckets of width 1 / `bucketScale`, and for each bucket the count of running ends
    /// below its start. Empty for a short curve.
    std::vector<int> endsBelowBucket;
    double bucketOrigin = 0.0;
    double bucketScale = 0.0;
  };
  mutable ArcIndex index_;

  /// The arcs that `GetArc` has handed out, which their holders may edit at any time.
  mutable std::vector<int> handedOut_;
  mutable std::vector<bool> isHandedOut_;
  EndCond EndCond_Type = kOpen;
};
