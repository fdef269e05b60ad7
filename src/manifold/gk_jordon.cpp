/*
 * Measures how well an arc's curve, its parameter curve and its surface agree. A match pairs a
 * point of the curve with the place on the surface that should coincide with it, found from the
 * parameter curve where there is one and by inverting the curve's point otherwise. The gap, the
 * deviation and the dump all rest on such matches, and snapSurface uses them to draw the surface
 * to the curve.
 */
#include <norbel/base/gk_def.h>
#include <norbel/manifold/gk_jordon.h>

#include "manifold/sampling.h"

using namespace norbel;

namespace {

/// A point of an arc's curve, and the place on its surface that should coincide with it.
struct Match {
  KVORPoint3D onCurve;
  KVORPoint2D uv;
  KVORPoint3D onSurface;

  double gap() const { return onCurve.DistanceTo(onSurface); }
};

Match matchFromPCurve(Gk_Jordon const& arc, double t) {
  KVORPoint2D const uv = arc.getPCurve()->eval(t);
  KVORPoint3D const onSurface = arc.getSurface()->eval(uv);
  // An arc without a curve is a point, and its start stands for it at each parameter.
  if (!arc.isDefined()) return {arc.start(), uv, onSurface};
  KVORCurve3D const& curve = *arc.getCurve();
  // The curve's point is the foot of the surface point, not the curve at t, so a parameter curve
  // that lies on the edge but runs ahead of it shows no gap.
  return {curve.eval(curve.invert(onSurface)), uv, onSurface};
}

Match matchFromCurve(Gk_Jordon const& arc, double t) {
  KVORPoint3D const onCurve = arc.isDefined() ? arc.getCurve()->eval(t) : arc.start();
  // With no surface the point is matched with itself, and the gap is 0.
  if (!arc.getSurface()) return {onCurve, {}, onCurve};
  KVORPoint2D const uv = arc.getSurface()->invert(onCurve);
  return {onCurve, uv, arc.getSurface()->eval(uv)};
}

Match matchAt(Gk_Jordon const& arc, double t) {
  // Both must exist for the first way, which dereferences them unchecked.
  return arc.getPCurve() && arc.getSurface() ? matchFromPCurve(arc, t) : matchFromCurve(arc, t);
}

bool runsOnInto(Gk_Jordon const& first, Gk_Jordon const& second) {
  return first.end().IsWithinTolerance(second.start(), Gk_Def::FuzzPos) &&
         first.head().tangent().DistanceTo(second.tail().tangent()) < Gk_Def::FuzzReal;
}

}  // namespace

Gk_Jordon::Gk_Jordon(Gk_Domain const& domain, KVORPoint3D const& point,
                     Gk_Surface3Handle const& surface, KVORCurve2DHandle const& pcurve,
                     void* coedge)
    : Gk_Arc3(point, domain), surface_(surface), pcurve_(pcurve), coedge_(coedge) {}

Gk_Jordon::Gk_Jordon(KVORCurve3DHandle const& curve, Gk_Domain const& domain,
                     Gk_Surface3Handle const& surface, KVORCurve2DHandle const& pcurve,
                     void* coedge)
    : Gk_Arc3(curve, domain), surface_(surface), pcurve_(pcurve), coedge_(coedge) {}

Gk_Jordon::Gk_Jordon(KVORCurve3DHandle const& curve, Gk_Domain const& domain,
                     KVORPoint3D const& start, KVORPoint3D const& end,
                     Gk_Surface3Handle const& surface, KVORCurve2DHandle const& pcurve,
                     void* coedge)
    : Gk_Arc3(curve, domain, start, end), surface_(surface), pcurve_(pcurve), coedge_(coedge) {}

double Gk_Jordon::gapAt(double t) const { return matchAt(*this, t).gap(); }

double Gk_Jordon::deviation(int count) const {
  constexpr double kMarginInFuzz = 1e5;
  double largest = 0.0;
  for (int i = 0; i < count; ++i) {
    double const gap = gapAt(sampleParameter(domain_, i, count));
    // A gap counts only where it exceeds the largest so far by more than the margin, so gaps
    // within the margin of 0 leave the result at 0.
    if (!Gk_Func::lesseq(gap, largest, kMarginInFuzz * Gk_Def::FuzzReal)) largest = gap;
  }
  return largest;
}

bool Gk_Jordon::snapSurface(int count) const {
  if (!pcurve_ || !surface_) return false;
  auto const snapsAt = [&](int i) {
    // The match is worked out anew for each sample, since the snaps before it may have moved the
    // surface.
    Match match = matchFromPCurve(*this, sampleParameter(domain_, i, count));
    return surface_->snapToPoint(match.onCurve, match.uv);
  };

  // Works outwards from the middle: five samples are taken in the order 2, 3, 4, 1, 0. The first
  // failure ends it, and snaps already made are not undone.
  int const middle = count / 2;
  for (int i = middle; i < count; ++i) {
    if (!snapsAt(i)) return false;
  }
  for (int i = middle - 1; i >= 0; --i) {
    if (!snapsAt(i)) return false;
  }
  return true;
}

int Gk_Jordon::relation(Gk_Jordon const& other) const {
  // Where each arc runs on into the other, as two halves of a smooth closed curve do, this test
  // comes first and the answer is 1.
  if (runsOnInto(*this, other)) return 1;
  return runsOnInto(other, *this) ? -1 : 0;
}

Gk_Span Gk_Jordon::getSpan() const {
  KVORBox2D box;
  if (pcurve_) pcurve_->GetBoundingBox(domain_, box);
  if (box.IsEmpty()) return {};

  Gk_Span span;
  span.extend(box.low());
  span.extend(box.high());
  return span;
}

void Gk_Jordon::negate() {
  // Curve and parameter curve turn together, so that the same t still means the same place on
  // both.
  Gk_Arc3::negate();
  if (pcurve_) pcurve_->negate();
}

KVOIResult Gk_Jordon::GetBoundingBox(KVORBox3D& box) {
  return Gk_Arc3::GetBoundingBox(domain_, box);
}

void Gk_Jordon::dump(KVORStreamFormatter& out) const {
  constexpr int kSamples = 5;
  out << out.margin() << "Jordon : " << out.endLine();
  Indent const indent(out);
  if (pcurve_) pcurve_->dump(out);
  if (surface_) surface_->dump(out);
  for (int i = 0; i < kSamples; ++i) {
    Match const match = matchAt(*this, sampleParameter(domain_, i, kSamples));
    out << match.gap() << "\t" << match.onCurve << "\t" << match.uv << "\t" << match.onSurface
        << out.endLine();
  }
}
