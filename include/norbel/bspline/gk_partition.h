#pragma once

#include <norbel/base/KVORDynamicArray.h>
#include <norbel/base/gk_def.h>
#include <norbel/base/gk_domain.h>
#include <norbel/base/gk_linmap.h>
#include <norbel/export.h>

#include <span>

class KVORStreamFormatter;

namespace norbel {
class PartitionBuilder;
}

/// One break of a knot vector: a value, and how many knots have it.
struct NORBEL_API Gk_BreakPt {
  Gk_BreakPt() = default;
  Gk_BreakPt(double value, int multiplicity) : value(value), multiplicity(multiplicity) {}

  /// Whether this value lies below the other by more than `tol`.
  bool IsLess(Gk_BreakPt const& other, double tol) const {
    return !Gk_Func::equal(value, other.value, tol) && value < other.value;
  }

  friend bool operator==(Gk_BreakPt const&, Gk_BreakPt const&) = default;

  double value = 0.0;
  int multiplicity = 0;
};

/// A knot vector: ascending breaks, a degree p and a knot tolerance.
///
/// It is in short form, the textbook vector without its first and last knot: n control points have
/// n + p − 1 knots, and a clamped end has multiplicity p. Below, i counts breaks and k counts
/// knots, both from 0. The span that follows knot k carries the control points k − p + 1 … k + 1.
///
/// Copies share their breaks, so that every holder sees an edit of them; the degree and the
/// tolerance are each holder's own. `Copy()` shares nothing.
class NORBEL_API Gk_Partition {
 public:
  /// Degree 0 and no breaks.
  Gk_Partition() = default;

  /// No breaks.
  Gk_Partition(int degree, double tolerance) : degree_(degree), tolerance_(tolerance) {}

  /// From a flat list, whose first and last entry are skipped when it is in `full` form. Entries
  /// that agree within `Gk_Def::FuzzKnot` times the list's range make one break, and so do breaks
  /// within `tolerance` of the one before, as with the next constructor. Entries that are not
  /// finite, or that descend, are reported and give no breaks.
  Gk_Partition(int degree, double const* knots, int count, bool full, double tolerance);

  /// From breaks, whose two ends lose a knot when they are in `full` form; an end without knots is
  /// dropped. Unequal counts are reported, and the smaller one is used. Files repeat values and
  /// crowd breaks: each run of breaks within `tolerance` of the one before becomes one break that
  /// adds their multiplicities, at the value of the first, or of an end of the domain among them.
  /// The knots may then enclose no span, which `hasSpan` tells.
  Gk_Partition(int degree, double const* values, int valueCount, int const* multiplicities,
               int multiplicityCount, bool full, double tolerance);

  /// From breaks in short form, taken as they are.
  Gk_Partition(int degree, std::span<Gk_BreakPt const> breaks, double tolerance);

  [[nodiscard]] Gk_Partition Copy() const;
  bool sharesWith(Gk_Partition const& other) const { return breaks_.sharesWith(other.breaks_); }

  int degree() const { return degree_; }
  void setDegree(int degree) { degree_ = degree; }

  /// How near a parameter must be to a break to count as that break.
  double tolerance() const { return tolerance_; }
  void setTolerance(double tolerance) { tolerance_ = tolerance; }

  // Breaks

  /// A view that lasts until any holder adds or removes a break.
  std::span<Gk_BreakPt const> breaks() const { return {breaks_.begin(), breaks_.end()}; }
  int breakCount() const { return breaks_.size(); }
  double value(int i) const { return breaks_[i].value; }
  int multiplicity(int i) const { return breaks_[i].multiplicity; }

  /// The caller keeps the values ascending.
  void setValue(int i, double value);

  /// A break of multiplicity 0 stays in the list; a negative one counts as 0. This takes time in
  /// proportion to the breaks after i, so change many of them with `setBreaks`.
  void setMultiplicity(int i, int multiplicity);

  /// Adds a break after the last one, without a search.
  void append(double value, int multiplicity);

  /// Replaces all breaks, for every holder, in one pass.
  void setBreaks(std::span<Gk_BreakPt const> breaks);

  /// Gives this knot vector, for every holder, the breaks of `source`, which takes the old ones.
  /// Degrees and tolerances stay where they are.
  void swapBreaks(Gk_Partition& source);

  // Knots

  /// Each break's value, repeated by its multiplicity: a view that lasts until any holder changes
  /// the number of knots.
  std::span<double const> knotValues() const { return {knots_.begin(), knots_.end()}; }
  int n_knots() const { return knots_.size(); }

  /// The value of knot k, in constant time: 0 before the first knot, and past the last one the
  /// value of the last break.
  double knot(int k) const {
    if (k < 0 || breaks_.empty()) return 0.0;
    return k < n_knots() ? knots_[k] : breaks_.back().value;
  }

  /// The index of the last knot of break i, in constant time; −1 for i < 0.
  int knotIndex(int i) const { return i < 0 ? -1 : lastKnots_[i]; }

  /// The break that holds knot k: −1 before the first knot, the last break past the last one.
  /// `offset` receives k − `knotIndex` of that break.
  int breakIndex(int k, int* offset = nullptr) const;

  /// The break that holds the knot j places from the last knot of break i.
  int jthKnotIndexFromIthBreakPoint(int i, int j) const;

  // The domain

  /// The break at which the knots, counted from the front, reach the degree; −1 without breaks or
  /// for a degree below 1.
  int begin() const;

  /// The same counted from the back; the break count without breaks or for a degree below 1.
  int end() const;

  /// From break `begin()` to break `end()`; [0, 0] without breaks or for a degree below 1.
  Gk_Domain domain() const;

  /// Whether the degree is at least 1 and the domain has a positive length: whether a spline can
  /// stand on these knots.
  bool hasSpan() const {
    return degree_ >= 1 && n_knots() / 2 >= degree_ &&
           knots_[degree_ - 1] < knots_[n_knots() - degree_];
  }

  /// Whether the degree is not 0 and there are at least three breaks. A sound knot vector of a
  /// single span fails this test; see `hasSpan`.
  bool isValid() const { return degree_ != 0 && breakCount() > 2; }

  /// Whether the multiplicity at that end of the domain equals the degree.
  bool isClamped(bool atStart) const;

  // Control points

  /// How many control points these knots imply.
  int pointCount() const { return n_knots() - degree_ + 1; }

  /// After how many control points a closed curve on these knots repeats itself.
  int pointPeriod() const;

  /// The parameter that belongs to the fraction t of the leg from `point` to the next one: a blend
  /// of their Greville abscissae, each the mean of that point's p knots.
  double guessKnotCPData(int point, double t) const;

  /// The knot whose insertion cuts that leg at the fraction t.
  double knotToInsert(int point, double t) const;

  // Searching

  /// Looks for a break within the tolerance of t: the nearest, the lower one on a tie. `index`
  /// receives it, or on a miss the place where a break at t would go. Changes nothing.
  bool find(double t, int* index = nullptr) const;

  /// The value of the break that `find` meets, else t itself. Moves nothing.
  double settle(double t) const;

  /// As `find`, for an edit that must land on a break: a hit moves that break onto t, for every
  /// holder, and keeps the breaks in order.
  bool bsearch(double t, int* index = nullptr);

  /// The break at which the span that holds t starts, however short: at a break the span to its
  /// right, at the end of the domain the last span, and outside the domain the nearest span. The
  /// tolerance plays no part. −1 unless `hasSpan()`.
  int findSpan(double t) const;

  // Editing

  /// Adds `count` knots at t, to the break that `bsearch` finds or as a new one. Returns the break.
  int insert(double t, int count);

  /// Removes break i, and returns true.
  bool remove(int i);

  /// Adds the breaks of `other`; where both have one, the larger multiplicity holds.
  void merge(Gk_Partition const& other);

  /// Raises the degree and every multiplicity by 1.
  void raiseDegree();

  /// Reverses the direction: the domain [a, b] becomes [−b, −a].
  void reverse();

  /// Maps every value and scales the tolerance. A reversing map is reported, and leaves the breaks
  /// descending.
  void apply(Gk_LinMap const& map);

  /// Maps the domain onto `target`, whose ends it then has exactly.
  void reparametrize(Gk_Domain const& target);

  // Lists, each with storage of its own

  /// The knots; in `full` form the first and the last one come once more.
  KVORDynamicArray<double> knotList(bool full) const;
  KVORDynamicArray<float> fKnotList(bool full) const;

  /// Rebinds the two arrays to the breaks, in short or `full` form. With `periodic` the form is
  /// always full, and the two outer knots continue the period.
  void breakMultList(KVORDynamicArray<double>& values, KVORDynamicArray<int>& multiplicities,
                     bool periodic, bool full) const;

  /// The differences of consecutive knots, which are the same for a periodic curve.
  KVORDynamicArray<double> knotIntrvls(bool periodic) const;

  /// With at least `count` breaks, a shared copy. Otherwise a list of sample values, and no knot
  /// vector: each span is cut into count / `breakCount()` + 1 equal parts, which may still give
  /// fewer than `count` breaks, and the new breaks and the last one have multiplicity 0.
  [[nodiscard]] Gk_Partition ensureNumBreaks(int count) const;

  // Closed curves

  /// Trims to p knots up to and including the break at a, and p from the break at b on. `front`
  /// and `back` receive how many knots went at each end. The last argument is ignored.
  Gk_Partition& makeOpen(double a, double b, int* front, int* back, int = 0);

  /// Continues the knots of a closed curve, which repeat after `period` of them, by p at each end.
  Gk_Partition& makePeriodic(int period);

 private:
  friend class norbel::PartitionBuilder;

  bool hasEnds() const { return degree_ >= 1 && !breaks_.empty(); }
  void joinNearBreaks();
  double knotSum(int first) const;
  void moveBreak(int i, double value);
  void insertBreak(int i, Gk_BreakPt const& added);
  void keepKnots(int first, int last);
  void reindex();

  // The knots and the index of each break's last knot follow from the breaks. All three arrays are
  // shared and edited together, so they agree for every holder.
  KVORDynamicArray<Gk_BreakPt> breaks_;
  KVORDynamicArray<int> lastKnots_;
  KVORDynamicArray<double> knots_;
  int degree_ = 0;
  double tolerance_ = Gk_Def::FuzzKnot;
};

/// Dumps the breaks, one to a line.
NORBEL_API KVORStreamFormatter& operator<<(KVORStreamFormatter& out, Gk_Partition const& knots);
