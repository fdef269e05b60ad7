#include <norbel/polynomials/vave_pp_crv.h>
#include <norbel/polynomials/vave_util_module.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "PrivateInterfaces/ascending_search.h"
#include "PrivateInterfaces/check.h"
#include "polynomials/arc_geometry.h"

using namespace norbel;

namespace {

constexpr Check kNoArcsGiven{"vave_pp_crv", 1204, "a curve needs at least one arc"};
constexpr Check kCurveIsEmpty{"vave_pp_crv", 1830, "the curve has no arcs"};
constexpr Check kNoSuchArc{"vave_pp_crv", 1831, "the arc index is out of range"};

constexpr std::uintptr_t kCacheLine = 64;

/// The coefficients of a rational cubic in space, the largest arcs that are common.
constexpr std::uintptr_t kCubicCoefficientBytes = 4 * 4 * sizeof(double);

/// Asks for the memory of an arc and of its coefficients, which lie apart, before its ends are
/// read. A stale address costs nothing but the fetch.
template <class Reach>
void fetchArc(Reach const& reach) {
  __builtin_prefetch(reach.arc);
  for (std::uintptr_t const offset : {std::uintptr_t{0}, kCacheLine, kCubicCoefficientBytes - 1}) {
    __builtin_prefetch(reinterpret_cast<void const*>(reach.coefficients + offset));
  }
}

/// Whether an end lies before t by more than `tol`.
auto endsBefore(double t, double tol) {
  return [=](double end) { return !(t - end <= tol); };
}

/// Whether two numbers are the same, NaN included.
bool same(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

}  // namespace

VAVE_PP_Crv::VAVE_PP_Crv(int count, VAVE_PP_Arc* const* arcs, int dim) {
  // Adopted before anything can abort, so that unwinding deletes them.
  if (arcs) adopt(count, arcs);
  require(NumArcs() > 0, kNoArcsGiven);
  Make_G0_Continuous();
  SetEndCond(dim);
}

VAVE_PP_Crv::VAVE_PP_Crv(VAVE_PP_Crv const& other) : EndCond_Type(other.EndCond_Type) {
  m_pArcs.reserve(other.m_pArcs.size());
  for (auto const& arc : other.m_pArcs) {
    m_pArcs.push_back(arc ? std::make_unique<VAVE_PP_Arc>(*arc) : nullptr);
  }
  isHandedOut_.assign(m_pArcs.size(), false);
  indexArcs();
}

VAVE_PP_Crv::~VAVE_PP_Crv() = default;

void VAVE_PP_Crv::adopt(int count, VAVE_PP_Arc* const* arcs) {
  m_pArcs = std::vector<std::unique_ptr<VAVE_PP_Arc>>(arcs, arcs + std::max(count, 0));
  handedOut_.clear();
  isHandedOut_.assign(m_pArcs.size(), false);
  indexArcs();
}

void VAVE_PP_Crv::indexArcs() const {
  int const n = NumArcs();
  double constexpr kInfinity = std::numeric_limits<double>::infinity();
  index_.intervals.resize(n);
  index_.endsUpTo.resize(n);
  index_.startsFrom.resize(n);
  index_.reaches.resize(n);
  double end = -kInfinity;
  for (int i = 0; i < n; ++i) {
    VAVE_PP_Arc const* const arc = m_pArcs[i].get();
    index_.intervals[i] = arc ? arc->GetInterval() : VAVE_Interval(kInfinity, -kInfinity);
    if (index_.intervals[i].m_High > end) end = index_.intervals[i].m_High;
    index_.endsUpTo[i] = end;
  }
  double start = kInfinity;
  for (int i = n - 1; i >= 0; --i) {
    if (index_.intervals[i].m_Low < start) start = index_.intervals[i].m_Low;
    index_.startsFrom[i] = start;
    VAVE_PP_Arc const* const arc = m_pArcs[i].get();
    index_.reaches[i] = {arc, arc ? reinterpret_cast<std::uintptr_t>(arc->m_pCoeffs) : 0};
  }
  indexBuckets();
}

// A bucket for every few arcs: where the arcs are about equally long, a bucket holds a few ends,
// which lie in a line of memory, and the table itself stays in the nearer caches.
void VAVE_PP_Crv::indexBuckets() const {
  constexpr int kArcsPerBucket = 8;
  int const n = NumArcs();
  index_.endsBelowBucket.clear();
  if (n <= kCachedValues) return;
  int const buckets = n / kArcsPerBucket;
  double const origin = index_.startsFrom[0];
  double const width = (index_.endsUpTo[n - 1] - origin) / buckets;
  if (!(width > 0.0) || !std::isfinite(width)) return;

  index_.bucketOrigin = origin;
  index_.bucketScale = 1.0 / width;
  index_.endsBelowBucket.resize(buckets + 1);
  int below = 0;
  for (int b = 0; b <= buckets; ++b) {
    double const start = origin + b * width;
    while (below < n && index_.endsUpTo[below] < start) ++below;
    index_.endsBelowBucket[b] = below;
  }
}

void VAVE_PP_Crv::refreshIndex() const {
  for (int const i : handedOut_) {
    VAVE_Interval const& known = index_.intervals[i];
    if (!same(known.m_Low, m_pArcs[i]->m_StartParam) ||
        !same(known.m_High, m_pArcs[i]->m_EndParam)) {
      indexArcs();
      return;
    }
  }
}

bool VAVE_PP_Crv::arcHolds(int i, double t, double tol) const {
  VAVE_PP_Arc const* const arc = arcAt(i);
  return arc && arc->m_StartParam - t <= tol && t - arc->m_EndParam <= tol;
}

// An arc holds t when both start − t ≤ tol and t − end ≤ tol. The first test fails for every arc
// after the last one whose start passes it, and the second for every arc before the first one whose
// end passes it; the running extremes find those two by bisection. Only arcs that overlap out of
// order leave a scan to do between them.
//
// On a long curve the bucket of t bounds that first end: the ends on either side of the bucket
// confirm it, before the search within it. A bucket that does not, as where t lies within the
// tolerance of a bucket's start, leaves the search to the whole curve.
int VAVE_PP_Crv::endsBeforeOnLongCurve(double t, double tol) const {
  int const n = NumArcs();
  double const* const ends = index_.endsUpTo.data();
  Reach const* const reaches = index_.reaches.data();
  auto const isBefore = endsBefore(t, tol);
  auto const fetchReaches = [reaches](int first, int count) {
    fetchRecords(reaches, first, count);
  };
  if (!index_.endsBelowBucket.empty()) {
    double const place = (t - index_.bucketOrigin) * index_.bucketScale;
    if (place >= 0.0 && place < static_cast<double>(index_.endsBelowBucket.size() - 1)) {
      int const* const bucket = index_.endsBelowBucket.data() + static_cast<int>(place);
      int const low = bucket[0];
      int const high = bucket[1];
      fetchReaches(low, high - low + 1);
      if ((low == 0 || isBefore(ends[low - 1])) && (high == n || !isBefore(ends[high]))) {
        return low + leadingCount(ends + low, high - low, isBefore);
      }
    }
  }
  return leadingCount(ends, n, isBefore, fetchReaches);
}

int VAVE_PP_Crv::firstArcHolding(double t, double tol) const {
  refreshIndex();
  int const n = NumArcs();
  Reach const* const reaches = index_.reaches.data();
  int const i = n > kCachedValues ? endsBeforeOnLongCurve(t, tol)
                                  : leadingCount(index_.endsUpTo.data(), n, endsBefore(t, tol));
  if (i == n) return kNoArc;

  // When arc i holds t, it is the first that the scan below would meet, and where the arcs follow
  // one another it does.
  fetchArc(reaches[i]);
  if (VAVE_PP_Arc const* const arc = reaches[i].arc;
      arc && arc->m_StartParam - t <= tol && t - arc->m_EndParam <= tol) {
    return i;
  }
  for (int j = i; j < n && index_.startsFrom[j] - t <= tol; ++j) {
    if (arcHolds(j, t, tol)) return j;
  }
  return kNoArc;
}

VAVE_PP_Arc const* VAVE_PP_Crv::arcHolding(double t, double tol) const {
  int const i = firstArcHolding(t, tol);
  return i == kNoArc ? nullptr : index_.reaches[i].arc;
}

int VAVE_PP_Crv::lastArcHolding(double t, double tol) const {
  refreshIndex();
  auto const isBefore = [=](double start) { return start - t <= tol; };
  int i = leadingCount(index_.startsFrom.data(), NumArcs(), isBefore) - 1;
  for (; i >= 0 && t - index_.endsUpTo[i] <= tol; --i) {
    if (arcHolds(i, t, tol)) return i;
  }
  return kNoArc;
}

VAVE_PP_Arc* VAVE_PP_Crv::GetArc(int i) const {
  require(NumArcs() > 0, kCurveIsEmpty);
  require(i >= 0 && i < NumArcs(), kNoSuchArc);
  VAVE_PP_Arc* const arc = arcAt(i);
  if (arc && !isHandedOut_[i]) {
    isHandedOut_[i] = true;
    handedOut_.push_back(i);
  }
  return arc;
}

int VAVE_PP_Crv::GetArcIndex(double t) const {
  return std::max(firstArcHolding(t, VAVE_Shared::GetZero()), 0);
}

VAVE_Interval VAVE_PP_Crv::GetInterval() const {
  VAVE_PP_Arc const* const first = arcAt(0);
  VAVE_PP_Arc const* const last = arcAt(NumArcs() - 1);
  return first && last ? VAVE_Interval(first->m_StartParam, last->m_EndParam) : VAVE_Interval();
}

int VAVE_PP_Crv::GetDim() const { return arcAt(0) ? arcAt(0)->m_Dim : 0; }

bool VAVE_PP_Crv::IsRational() const { return arcAt(0) && arcAt(0)->m_IsRational; }

bool VAVE_PP_Crv::Is3DCurve() const { return GetDim() == (IsRational() ? 4 : 3); }

int VAVE_PP_Crv::GetMaxDegree() const {
  int degree = 0;
  for (auto const& arc : m_pArcs) {
    if (arc) degree = std::max(degree, arc->m_Degree);
  }
  return degree;
}

int VAVE_PP_Crv::GetMinDegree() const {
  int degree = arcAt(0) ? arcAt(0)->m_Degree : 0;
  for (auto const& arc : m_pArcs) {
    if (arc) degree = std::min(degree, arc->m_Degree);
  }
  return degree;
}

bool VAVE_PP_Crv::IsDegenerate() const {
  return std::ranges::all_of(m_pArcs, [](auto const& arc) { return !arc || arc->IsDegenerate(); });
}

double VAVE_PP_Crv::principalParam(double t) const {
  if (!IsClosed()) return t;
  auto const [start, end] = GetInterval();
  return Gk_Domain(start, end, 0.0).principalParam(t);
}

VAVE_Point VAVE_PP_Crv::Eval(double t) const {
  if (!arcAt(0)) return {};
  t = principalParam(t);
  VAVE_PP_Arc const* const arc = arcHolding(t, VAVE_Shared::GetZero());
  return arc ? pointAtFraction(*arc, fractionOf(*arc, t)) : VAVE_Point(GetDim());
}

int VAVE_PP_Crv::Eval(double t, int* dim, double** coords) const {
  VAVE_Point const point = Eval(t);
  *dim = point.m_Dim;
  *coords = new double[point.m_Dim];
  std::copy_n(point.m_pCoords, point.m_Dim, *coords);
  return 0;
}

bool VAVE_PP_Crv::EvalDeriv(double t, int order, VAVE_Point* out) const {
  t = principalParam(t);
  VAVE_PP_Arc const* const arc = arcHolding(t, 0.0);
  return arc && arc->EvalDeriv(t, order, out);
}

void VAVE_PP_Crv::Reverse() {
  for (auto const& arc : m_pArcs) {
    if (arc) arc->Reverse();
  }
  std::ranges::reverse(m_pArcs);
  std::reverse(isHandedOut_.begin(), isHandedOut_.end());
  for (int& i : handedOut_) i = NumArcs() - 1 - i;
  indexArcs();
}

void VAVE_PP_Crv::ReverseU() {
  for (auto const& arc : m_pArcs) {
    if (arc) arc->ReverseU();
  }
}

void VAVE_PP_Crv::Reparameterize(double scale, double shift) {
  Gk_LinMap const map(scale, shift);
  for (auto const& arc : m_pArcs) {
    if (!arc) continue;
    arc->SetStartParam(map.apply(arc->m_StartParam));
    arc->SetEndParam(map.apply(arc->m_EndParam));
  }
  indexArcs();
}

void VAVE_PP_Crv::apply(KVORMorph3D const& morph) {
  for (auto const& arc : m_pArcs) {
    if (arc) arc->apply(morph);
  }
}
