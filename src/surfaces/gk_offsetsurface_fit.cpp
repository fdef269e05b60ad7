#include <norbel/base/gk_def.h>
#include <norbel/nets/KVORBInterpNet.h>
#include <norbel/surfaces/gk_bssurface.h>
#include <norbel/surfaces/gk_offsetsurface.h>
#include <norbel/surfaces/gk_spunsurface.h>
#include <norbel/surfaces/gk_sweptsurface.h>

#include <algorithm>

#include "PrivateInterfaces/clamped_knots.h"
#include "surfaces/surface_kit.h"

using namespace norbel;

namespace {

using Samples = KVORDynamicArray<double>;

constexpr int kEvenIntervals = 20;

// Where to sample

Samples evenSamples(Gk_Domain const& range, int intervals = kEvenIntervals) {
  Samples samples;
  for (int i = 0; i <= intervals; ++i) samples.add(range.locate(double(i) / intervals));
  return samples;
}

/// `interpArray` without the breaks that lie outside the domain.
Samples domainSamples(Gk_Partition const& knots) {
  if (!knots.hasSpan()) return {};
  auto const breaks = knots.breaks().subspan(knots.begin(), knots.end() - knots.begin() + 1);
  return interpArray({knots.degree(), breaks, knots.tolerance()});
}

/// Only a B-spline has breaks of its own; any other profile is sampled over `range`.
Samples profileSamples(KVORCurve3D const* profile, Gk_Domain const& range, double tol) {
  if (!profile) return {};
  if (profile->GetKVORCurveType() != KVORCurveType::kBSpline) return evenSamples(range);
  return domainSamples(profile->bspline(Gk_Domain(), tol, nullptr).knots());
}

Samples ascendingImages(Samples const& samples, Gk_LinMap const& map) {
  Samples images;
  for (double const t : samples) images.add(map.apply(t));
  if (map.scale() < 0.0) std::reverse(images.begin(), images.end());
  return images;
}

// The net through the samples

/// The clamped knots of a C¹ cubic with a break at each sample that is apart from the one before.
Gk_Partition hermiteKnots(Samples const& samples) {
  Samples apart;
  for (double const t : samples) {
    if (apart.empty() || t - apart.back() > Gk_Def::FuzzKnot) apart.add(t);
  }
  return cubicKnots(apart, kCubic - 1);
}

/// The tangent of the first break follows its point; those of the others precede theirs.
int pointSlot(int i) { return i == 0 ? 0 : 2 * i + 1; }
int tangentSlot(int i) { return i == 0 ? 1 : 2 * i; }

/// The point, the tangents and the twist at each pair of breaks, laid out for the interpolator.
KVORPolynetWeightPoint3D hermiteData(Gk_BaseSurface3 const& surface, Gk_Partition const& u,
                                     Gk_Partition const& v) {
  auto const asVector = [](KVORPoint3D const& d) { return KVORWeightPoint3D(d, 0.0, false); };
  KVORPolynetWeightPoint3D data(2 * u.breakCount(), 2 * v.breakCount(), {});
  for (int i = 0; i < u.breakCount(); ++i) {
    for (int j = 0; j < v.breakCount(); ++j) {
      Gk_Flat3 frame(2);
      surface.eval({u.value(i), v.value(j)}, &frame);
      data[pointSlot(i)][pointSlot(j)] = KVORWeightPoint3D(frame.elem(0, 0), 1.0, true);
      data[tangentSlot(i)][pointSlot(j)] = asVector(frame.elem(1, 0));
      data[pointSlot(i)][tangentSlot(j)] = asVector(frame.elem(0, 1));
      data[tangentSlot(i)][tangentSlot(j)] = asVector(frame.elem(1, 1));
    }
  }
  return data;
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
  Gk_Partition const u = hermiteKnots(uSamples);
  Gk_Partition const v = hermiteKnots(vSamples);
  if (u.breakCount() < 2 || v.breakCount() < 2) return {};

  KVORBInterpNetWeightPoint3D interpolator(u, v, hermiteData(*offset_, u, v), false, false);
  for (bool const inU : {true, false}) interpolator.computeBeginTangent(inU);
  for (bool const inU : {true, false}) interpolator.computeEndTangent(inU);
  for (bool const inU : {true, false}) interpolator.fixTangents(inU);

  KVORPolynetWeightPoint3D const net = interpolator.bsplineNet().controlNet();
  return {u, v, net, KVORPolynetUtil::isUPlgnClosed(net, Gk_Def::FuzzPos),
          KVORPolynetUtil::isVPlgnClosed(net, Gk_Def::FuzzPos)};
}

void OffsetSurfaceCallback::fitAt(Samples const& uSamples, Samples const& vSamples) {
  bool const swaps = map_.isCross();
  Samples const u = swaps ? ascendingImages(vSamples, map_.uRow.getVMap())
                          : ascendingImages(uSamples, map_.uRow.getUMap());
  Samples const v = swaps ? ascendingImages(uSamples, map_.vRow.getUMap())
                          : ascendingImages(vSamples, map_.vRow.getVMap());
  result_ = Gk_Surface3::Create(new Gk_BSSurface3(getBSpline(u, v)), sense_, Gk_BiLinMap());
}

void OffsetSurfaceCallback::doCallback(Gk_BSSurface3Def const& net, bool) {
  fitAt(domainSamples(net.uKnots()), domainSamples(net.vKnots()));
}

void OffsetSurfaceCallback::doCallback(Gk_SpunSurface3Def const& spun, bool) {
  fitAt(profileSamples(spun.RevolvedCurve(), definitionSpan().uDomain, tolerance_),
        evenSamples(fullTurn()));
}

// The normal is the same all along a ruling, so the offset is linear in v.
void OffsetSurfaceCallback::doCallback(Gk_SweptSurface3Def const& swept, bool) {
  Gk_Span const span = definitionSpan();
  fitAt(profileSamples(swept.SweptCurve(), span.uDomain, tolerance_), evenSamples(span.vDomain, 1));
}

void OffsetSurfaceCallback::doDefaultCallback(Gk_BaseSurface3 const*) {
  Gk_Span const span = definitionSpan();
  fitAt(evenSamples(span.uDomain), evenSamples(span.vDomain));
}
