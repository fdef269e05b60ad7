#include <norbel/base/gk_def.h>
#include <norbel/nets/KVORBInterpNet.h>
#include <norbel/surfaces/gk_bssurface.h>
#include <norbel/surfaces/gk_offsetsurface.h>
#include <norbel/surfaces/gk_spunsurface.h>
#include <norbel/surfaces/gk_sweptsurface.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "PrivateInterfaces/clamped_knots.h"
#include "PrivateInterfaces/closure.h"
#include "surfaces/surface_kit.h"

using namespace norbel;

namespace {

using Samples = KVORDynamicArray<double>;

constexpr int kEvenIntervals = 20;

/// How often a fit that misses may halve its intervals, and how many samples it may take at most
/// along one direction and in all.
constexpr int kMaxHalvings = 12;
constexpr int kMaxSamplesAlong = 1025;
constexpr int kMaxSamples = 1 << 18;
constexpr double kLeastGain = 0.25;

/// The middles of the cells see most of a fit's miss, but not all of it. The deviation that a fit
/// is taken to reach is what they see over this share.
constexpr double kMidpointShare = 0.5;

/// The step inside a crease from which its one-sided derivatives are extrapolated, relative to
/// the parameter.
constexpr double kCreaseStep = 1e-6;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Where to sample

Samples evenSamples(Gk_Domain const& range, int intervals = kEvenIntervals) {
  Samples samples;
  for (int i = 0; i <= intervals; ++i) samples.add(range.locate(double(i) / intervals));
  return samples;
}

/// Where a fit samples along one direction, and at which of those values the offset may turn its
/// tangent. A reference of less than C² has such creases: its normal is only C¹ there.
struct Direction {
  Samples samples;
  Samples creases;
};

/// The inner breaks of a spline at which it lacks a second derivative.
Samples creasesOf(Gk_Partition const& knots) {
  Samples creases;
  for (int i = 1; i + 1 < knots.breakCount(); ++i) {
    if (knots.degree() - knots.breaks()[i].multiplicity < 2) creases.add(knots.value(i));
  }
  return creases;
}

/// `interpArray` without the breaks that lie outside the domain.
Direction domainSamples(Gk_Partition const& knots) {
  if (!knots.hasSpan()) return {};
  auto const breaks = knots.breaks().subspan(knots.begin(), knots.end() - knots.begin() + 1);
  Gk_Partition const inside(knots.degree(), breaks, knots.tolerance());
  return {interpArray(inside), creasesOf(inside)};
}

/// Only a B-spline has breaks of its own; any other profile is sampled over `range`.
Direction profileSamples(KVORCurve3D const* profile, Gk_Domain const& range, double tol) {
  if (!profile) return {};
  if (profile->GetKVORCurveType() != KVORCurveType::kBSpline) return {evenSamples(range), {}};
  return domainSamples(profile->bspline(Gk_Domain(), tol, nullptr).knots());
}

Samples ascendingImages(Samples const& samples, Gk_LinMap const& map) {
  Samples images;
  for (double const t : samples) images.add(map.apply(t));
  if (map.scale() < 0.0) std::reverse(images.begin(), images.end());
  return images;
}

// What the offset is at a sample

/// The point of the offset, its tangents and its twist.
struct HermiteData {
  KVORPoint3D point;
  KVORPoint3D du;
  KVORPoint3D dv;
  KVORPoint3D twist;
};

/// An open-addressed table from parameter values to indices, probed linearly.
class IndexOf {
 public:
  /// The index that `t` holds, or `next` if it holds none yet, which it then holds.
  std::pair<int, bool> find(double t, int next) {
    if (slots_.empty()) slots_.resize(kFirstSlots);
    Slot& slot = slotOf(t);
    if (slot.index != kFree) return {slot.index, false};
    slot = {t, next};
    if (2 * ++size_ > slots_.size()) rehash();
    return {next, true};
  }

 private:
  struct Slot {
    double key = 0.0;
    int index = kFree;
  };

  static constexpr int kFree = -1;
  static constexpr std::size_t kFirstSlots = 32;

  /// Samples are often short binary fractions whose low bits are all zero, so every bit of the
  /// key is mixed into the low ones that pick the slot.
  static std::size_t mixed(double t) {
    auto h = std::bit_cast<std::uint64_t>(t == 0.0 ? 0.0 : t);
    h = (h ^ (h >> 33)) * 0xff51afd7ed558ccdULL;
    h = (h ^ (h >> 33)) * 0xc4ceb9fe1a85ec53ULL;
    return std::size_t(h ^ (h >> 33));
  }

  Slot& slotOf(double t) {
    std::size_t const mask = slots_.size() - 1;
    for (std::size_t i = mixed(t) & mask;; i = (i + 1) & mask) {
      if (slots_[i].index == kFree || slots_[i].key == t) return slots_[i];
    }
  }

  void rehash() {
    std::vector<Slot> const old = std::exchange(slots_, std::vector<Slot>(2 * slots_.size()));
    for (Slot const& slot : old) {
      if (slot.index != kFree) slotOf(slot.key) = slot;
    }
  }

  std::vector<Slot> slots_;
  std::size_t size_ = 0;
};

/// The offset at the samples of a fit, each evaluated once, however often the grid is refined.
/// A fit asks for hundreds of thousands of samples, row by row: each value of u has a table of its
/// own, small enough to stay in the cache while its row is asked for.
class OffsetSampler {
 public:
  explicit OffsetSampler(Gk_OffsetSurface3 const& offset) : offset_(offset) {}

  HermiteData at(double u, double v) {
    if (rows_.empty() || !(u == lastU_)) {
      auto const [row, isNew] = rowOf_.find(u, int(rows_.size()));
      if (isNew) rows_.emplace_back();
      lastRow_ = row;
      lastU_ = u;
    }
    auto const [index, isNew] = rows_[lastRow_].find(v, int(taken_.size()));
    if (isNew) taken_.push_back(evaluate({u, v}));
    return taken_[index];
  }

 private:
  HermiteData evaluate(KVORPoint2D const& uv) const {
    std::optional<HermiteData> const exact = fromCurvature(uv);
    return exact ? *exact : byDifferences(uv);
  }

  /// With W = Su × Sv = w·N: N′ = (W′ − w′N)/w, and one more derivative of W = w·N gives the twist
  /// of N from the third derivatives of the reference. None at a pole or over an offset or an
  /// unknown kind, whose normal is not that of its own derivatives.
  std::optional<HermiteData> fromCurvature(KVORPoint2D const& uv) const {
    Gk_Surface3Handle const reference = offset_.ReferenceSurface();
    if (!reference) return {};
    int const type = reference->GetGkSurfaceType3();
    if (type == Gk_SurfaceType3::kOffset || type == Gk_SurfaceType3::kOther) return {};

    Gk_Flat3 frame(kTwistFrameSize);
    reference->eval(uv, &frame);
    KVORPoint3D const& su = frame.elem(1, 0);
    KVORPoint3D const& sv = frame.elem(0, 1);
    if (std::min(su.Length(), sv.Length()) <= Gk_Def::FuzzPos) return {};
    KVORPoint3D const n = frame.normal().Normalize();
    double const w = cross(su, sv) * n;
    if (w == 0.0) return {};

    KVORPoint3D const& suu = frame.elem(2, 0);
    KVORPoint3D const& suv = frame.elem(1, 1);
    KVORPoint3D const& svv = frame.elem(0, 2);
    KVORPoint3D const wu = cross(suu, sv) + cross(su, suv);
    KVORPoint3D const wv = cross(suv, sv) + cross(su, svv);
    KVORPoint3D const wuv =
        cross(frame.elem(2, 1), sv) + cross(suu, svv) + cross(su, frame.elem(1, 2));
    double const wuLength = wu * n;
    double const wvLength = wv * n;
    KVORPoint3D const nu = (wu - wuLength * n) / w;
    KVORPoint3D const nv = (wv - wvLength * n) / w;
    double const wuvLength = wuv * n + wu * nv;
    KVORPoint3D const nuv = (wuv - wuvLength * n - wuLength * nv - wvLength * nu) / w;

    double const d = offset_.distance;
    return HermiteData{frame.elem(0, 0) + d * n, su + d * nu, sv + d * nv, suv + d * nuv};
  }

  /// The offset's own point and tangents, and the twist as the rate of Pu along v.
  HermiteData byDifferences(KVORPoint2D const& uv) const {
    Gk_Flat3 frame(2);
    offset_.eval(uv, &frame);
    double const step = kTwistStep * std::max(1.0, std::abs(uv[1]));
    Gk_Flat3 ahead(2);
    Gk_Flat3 behind(2);
    offset_.eval({uv[0], uv[1] + step}, &ahead);
    offset_.eval({uv[0], uv[1] - step}, &behind);
    return {frame.elem(0, 0), frame.elem(1, 0), frame.elem(0, 1),
            (ahead.elem(1, 0) - behind.elem(1, 0)) / (2.0 * step)};
  }

  static KVORPoint3D cross(KVORPoint3D const& a, KVORPoint3D const& b) {
    return KVORPoint3D::VectorProduct(a, b);
  }

  static constexpr int kTwistFrameSize = 4;  ///< Up to Suuv and Suvv.
  static constexpr double kTwistStep = 1e-5;

  Gk_OffsetSurface3 const& offset_;
  IndexOf rowOf_;
  std::vector<IndexOf> rows_;
  std::vector<HermiteData> taken_;
  double lastU_ = 0.0;
  int lastRow_ = 0;
};

// The net through the samples

/// The clamped knots of a cubic with a break at each sample that is apart from the one before: C¹
/// there, or C⁰ at a crease.
Gk_Partition hermiteKnots(Direction const& along) {
  Gk_Partition knots(kCubic, Gk_Def::FuzzKnot);
  double last = -kInfinity;
  for (double const t : along.samples) {
    if (!std::isfinite(t) || t - last <= Gk_Def::FuzzKnot) continue;
    knots.insert(t, kCubic - 1);
    last = t;
  }
  if (knots.breakCount() < 2) return Gk_Partition(kCubic, Gk_Def::FuzzKnot);
  Gk_Partition clamped(kCubic, Gk_Def::FuzzKnot);
  for (int i = 0; i < knots.breakCount(); ++i) {
    bool const isEnd = i == 0 || i + 1 == knots.breakCount();
    bool const isCrease = std::ranges::any_of(along.creases, [&](double crease) {
      return std::abs(crease - knots.value(i)) <= Gk_Def::FuzzKnot;
    });
    clamped.insert(knots.value(i), isEnd || isCrease ? kCubic : kCubic - 1);
  }
  return clamped;
}

Samples valuesOf(Gk_Partition const& knots) {
  Samples values;
  for (Gk_BreakPt const& point : knots.breaks()) values.add(point.value);
  return values;
}

Samples creaseValues(Gk_Partition const& knots) {
  Samples creases;
  for (int i = 1; i + 1 < knots.breakCount(); ++i) {
    if (knots.breaks()[i].multiplicity == kCubic) creases.add(knots.value(i));
  }
  return creases;
}

/// The sides of break i from which a derivative is taken: before it (−1), after it (+1), or the
/// point itself (0) where the two agree.
struct Sides {
  int count = 0;
  int side[2] = {};
};

Sides sidesOf(bool before, bool after) {
  Sides sides;
  if (before) sides.side[sides.count++] = -1;
  if (after) sides.side[sides.count++] = 1;
  return sides;
}

/// The slot of the interpolator beside the point (i, j), on these sides of it.
KVORWeightPoint3D& slot(KVORBInterpNetWeightPoint3D& net, int i, int j, int uSide, int vSide) {
  if (uSide == 0) {
    if (vSide == 0) return net.iPoint(i, j);
    return vSide > 0 ? net.eastTangent(i, j) : net.westTangent(i, j);
  }
  if (vSide == 0) return uSide > 0 ? net.northTangent(i, j) : net.southTangent(i, j);
  if (uSide > 0) return vSide > 0 ? net.northEastTangent(i, j) : net.northWestTangent(i, j);
  return vSide > 0 ? net.southEastTangent(i, j) : net.southWestTangent(i, j);
}

/// Where the tangents across the boundary of the net come from: the first fit estimates them from
/// the points, as the interpolator's end rule does; a refined one takes the offset's own.
enum class BoundaryTangents { kEstimated, kSampled };

KVORBSplineNetDef3D hermiteNet(OffsetSampler& offset, Gk_Partition const& u, Gk_Partition const& v,
                               BoundaryTangents boundary) {
  if (u.breakCount() < 2 || v.breakCount() < 2) return {};
  auto const asVector = [](KVORPoint3D const& d) { return KVORWeightPoint3D(d, 0.0, false); };
  KVORPolynetWeightPoint3D data;
  for (int i = 0; i < u.pointCount(); ++i) data.add(KVORPolygonWeight3D(v.pointCount(), {}));
  KVORBInterpNetWeightPoint3D interpolator(u, v, data, false, false);

  // At a crease the derivatives on either side are extrapolated from two steps inside it.
  auto const step = [](Gk_Partition const& knots, int i, int side) {
    bool const isCrease =
        i > 0 && i + 1 < knots.breakCount() && knots.breaks()[i].multiplicity == kCubic;
    return isCrease ? side * kCreaseStep * std::max(1.0, std::abs(knots.value(i))) : 0.0;
  };
  auto const sided = [&](int i, int uSide, int j, int vSide) {
    double const s = u.value(i);
    double const t = v.value(j);
    double const ds = step(u, i, uSide);
    double const dt = step(v, j, vSide);
    HermiteData at = offset.at(s, t);
    if (ds == 0.0 && dt == 0.0) return at;
    HermiteData const near = offset.at(s + ds, t + dt);
    HermiteData const far = offset.at(s + 2.0 * ds, t + 2.0 * dt);
    at.du = 2.0 * near.du - far.du;
    at.dv = 2.0 * near.dv - far.dv;
    at.twist = 2.0 * near.twist - far.twist;
    return at;
  };
  for (int i = 0; i < u.breakCount(); ++i) {
    Sides const across = sidesOf(interpolator.hasSouthTangent(i), interpolator.hasNorthTangent(i));
    for (int j = 0; j < v.breakCount(); ++j) {
      Sides const along = sidesOf(interpolator.hasWestTangent(j), interpolator.hasEastTangent(j));
      slot(interpolator, i, j, 0, 0) =
          KVORWeightPoint3D(offset.at(u.value(i), v.value(j)).point, 1.0, true);
      for (int a = 0; a < across.count; ++a) {
        slot(interpolator, i, j, across.side[a], 0) = asVector(sided(i, across.side[a], j, 0).du);
      }
      for (int b = 0; b < along.count; ++b) {
        slot(interpolator, i, j, 0, along.side[b]) = asVector(sided(i, 0, j, along.side[b]).dv);
        for (int a = 0; a < across.count; ++a) {
          slot(interpolator, i, j, across.side[a], along.side[b]) =
              asVector(sided(i, across.side[a], j, along.side[b]).twist);
        }
      }
    }
  }

  if (boundary == BoundaryTangents::kEstimated) {
    for (bool const inU : {true, false}) interpolator.computeBeginTangent(inU);
    for (bool const inU : {true, false}) interpolator.computeEndTangent(inU);
  }
  for (bool const inU : {true, false}) interpolator.fixTangents(inU);

  KVORPolynetWeightPoint3D const net = interpolator.bsplineNet().controlNet();
  double const seamTolerance = norbel::extentOf(net).closureTolerance();
  return {u, v, net, KVORPolynetUtil::isUPlgnClosed(net, seamTolerance),
          KVORPolynetUtil::isVPlgnClosed(net, seamTolerance)};
}

// How far the net is from the offset

/// The intervals between samples, in each direction, at whose middles the net misses.
struct Misses {
  std::vector<char> u;
  std::vector<char> v;
  double worst = 0.0;  ///< Infinite where the offset or the net is not finite.
};

/// Compares the net with the offset at the middle of each interval between two of its breaks, and
/// at the middle of each cell. The fit is a tensor product, so a miss is charged to the interval
/// along which it lies, and one inside a cell to both of that cell's intervals. The first and the
/// last interval, beside a boundary or a pole, are looked at in quarters.
Misses misses(KVORBSplineNetDef3D const& net, OffsetSampler& offset, Samples const& u,
              Samples const& v, double tolerance) {
  Misses found{std::vector<char>(u.size() - 1), std::vector<char>(v.size() - 1)};
  auto const missesAt = [&](double s, double t) {
    double const distance = net.eval({s, t}).GetCoords().DistanceTo(offset.at(s, t).point);
    double const counted = std::isfinite(distance) ? distance : kInfinity;
    found.worst = std::max(found.worst, counted);
    return counted > tolerance;
  };
  auto const fractions = [](Samples const& along, int i) -> std::span<double const> {
    static constexpr double kMiddle[] = {0.5};
    static constexpr double kQuarters[] = {0.25, 0.5, 0.75};
    if (i == 0 || i + 2 == along.size()) return kQuarters;
    return kMiddle;
  };
  auto const within = [](Samples const& along, int i, double fraction) {
    return along[i] + fraction * (along[i + 1] - along[i]);
  };
  for (int i = 0; i < u.size(); ++i) {
    bool const inner = i + 1 < u.size();
    for (int j = 0; j < v.size(); ++j) {
      if (inner) {
        for (double const f : fractions(u, i)) {
          if (missesAt(within(u, i, f), v[j])) found.u[i] = true;
        }
      }
      if (j + 1 == v.size()) continue;
      for (double const f : fractions(v, j)) {
        if (missesAt(u[i], within(v, j, f))) found.v[j] = true;
      }
      if (!inner) continue;
      for (double const f : fractions(u, i)) {
        for (double const g : fractions(v, j)) {
          if (missesAt(within(u, i, f), within(v, j, g))) found.u[i] = found.v[j] = true;
        }
      }
    }
  }
  return found;
}

/// The samples with the middle of each flagged interval added.
Samples halved(Samples const& samples, std::vector<char> const& flagged) {
  Samples finer;
  for (int i = 0; i < samples.size(); ++i) {
    finer.add(samples[i]);
    if (i < int(flagged.size()) && flagged[i]) finer.add(0.5 * (samples[i] + samples[i + 1]));
  }
  return finer;
}

/// A fitted net, or none, and the record of the deviation that it reached.
struct FitOutcome {
  Gk_BaseSurface3Handle surface;
  Gk_SurfApproxInfoHandle record;
};

/// The fit at the samples, refined where it misses until it meets the tolerance.
FitOutcome checkedFit(Gk_OffsetSurface3 const& surface, Direction const& uSamples,
                      Direction const& vSamples, double tolerance) {
  OffsetSampler offset(surface);
  Gk_Partition u = hermiteKnots(uSamples);
  Gk_Partition v = hermiteKnots(vSamples);
  BoundaryTangents boundary = BoundaryTangents::kEstimated;
  FitOutcome outcome;
  double before = kInfinity;
  for (int halvings = 0;; ++halvings) {
    KVORBSplineNetDef3D const net = hermiteNet(offset, u, v, boundary);
    if (net.isEmpty()) return outcome;

    Samples const uBreaks = valuesOf(u);
    Samples const vBreaks = valuesOf(v);
    Misses const found = misses(net, offset, uBreaks, vBreaks, kMidpointShare * tolerance);
    double const deviation = found.worst / kMidpointShare;
    outcome.record = new Gk_SurfApproxInfo(net.span(), net.span(), Gk_SurfApproxInfo::kPCurvesValid,
                                           deviation, Gk_ApproxInfo::kNonRational);
    if (deviation <= tolerance) {
      outcome.surface = new Gk_BSSurface3(net);
      return outcome;
    }

    Gk_Partition const finerU = hermiteKnots({halved(uBreaks, found.u), creaseValues(u)});
    Gk_Partition const finerV = hermiteKnots({halved(vBreaks, found.v), creaseValues(v)});
    bool const refines =
        finerU.breakCount() + finerV.breakCount() > u.breakCount() + v.breakCount();
    // A smooth offset misses 16 times less with each halving. One that gains less has a crease
    // or a singularity that the samples do not catch.
    bool const converges = halvings == 0 || found.worst < kLeastGain * before;
    before = found.worst;
    bool const fits = std::max(finerU.breakCount(), finerV.breakCount()) <= kMaxSamplesAlong &&
                      finerU.breakCount() * finerV.breakCount() <= kMaxSamples;
    if (halvings == kMaxHalvings || !refines || !converges || !fits) return outcome;
    u = finerU;
    v = finerV;
    boundary = BoundaryTangents::kSampled;
  }
}

}  // namespace

KVORDynamicArray<double> interpArray(Gk_Partition const& knots) {
  Samples samples;
  for (Gk_BreakPt const& next : knots.breaks()) {
    if (!samples.empty()) samples.add(0.5 * (samples.back() + next.value));
    samples.add(next.value);
  }
  return samples;
}

KVORBSplineNetDef3D OffsetSurfaceCallback::getBSpline(Samples const& uSamples,
                                                      Samples const& vSamples) const {
  OffsetSampler offset(*offset_);
  return hermiteNet(offset, hermiteKnots({uSamples, {}}), hermiteKnots({vSamples, {}}),
                    BoundaryTangents::kEstimated);
}

void OffsetSurfaceCallback::fitAt(Samples const& uSamples, Samples const& uCreases,
                                  Samples const& vSamples, Samples const& vCreases) {
  bool const swaps = map_.isCross();
  Gk_LinMap const uMap = swaps ? map_.uRow.getVMap() : map_.uRow.getUMap();
  Gk_LinMap const vMap = swaps ? map_.vRow.getUMap() : map_.vRow.getVMap();
  Direction const u{ascendingImages(swaps ? vSamples : uSamples, uMap),
                    ascendingImages(swaps ? vCreases : uCreases, uMap)};
  Direction const v{ascendingImages(swaps ? uSamples : vSamples, vMap),
                    ascendingImages(swaps ? uCreases : vCreases, vMap)};
  FitOutcome const fit =
      checkedFit(*offset_, u, v, tolerance_ > 0.0 ? tolerance_ : Gk_Def::FuzzPos);
  record_ = fit.record;
  result_ = fit.surface ? Gk_Surface3::Create(fit.surface, sense_, Gk_BiLinMap()) : nullptr;
}

void OffsetSurfaceCallback::doCallback(Gk_BSSurface3Def const& net, bool) {
  Direction const u = domainSamples(net.uKnots());
  Direction const v = domainSamples(net.vKnots());
  fitAt(u.samples, u.creases, v.samples, v.creases);
}

void OffsetSurfaceCallback::doCallback(Gk_SpunSurface3Def const& spun, bool) {
  Direction const u = profileSamples(spun.RevolvedCurve(), definitionSpan().uDomain, tolerance_);
  fitAt(u.samples, u.creases, evenSamples(fullTurn()), {});
}

// The normal is the same all along a ruling, so the offset is linear in v.
void OffsetSurfaceCallback::doCallback(Gk_SweptSurface3Def const& swept, bool) {
  Gk_Span const span = definitionSpan();
  Direction const u = profileSamples(swept.SweptCurve(), span.uDomain, tolerance_);
  fitAt(u.samples, u.creases, evenSamples(span.vDomain, 1), {});
}

void OffsetSurfaceCallback::doDefaultCallback(Gk_BaseSurface3 const*) {
  Gk_Span const span = definitionSpan();
  fitAt(evenSamples(span.uDomain), {}, evenSamples(span.vDomain), {});
}
