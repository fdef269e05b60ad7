/*
 * Ties a curve held by handle to the parameter range in use and keeps the points at both ends;
 * without a curve, queries fall back to the start point, zero length or an empty spline.
 */
#include <norbel/curves/gk_arc.h>

#include <utility>

#include "PrivateInterfaces/check.h"

using namespace norbel;

namespace {

constexpr char kUndefined[] = "the curve of an arc is not defined";
constexpr Check kNoCurveToEvaluate{"gk_arc", 42, kUndefined};
constexpr Check kNoCurveBetweenEnds{"gk_arc", 55, kUndefined};

}  // namespace

Gk_Arc3::Gk_Arc3(KVORCurve3DHandle curve, Gk_Domain const& domain)
    : curve_(std::move(curve)), domain_(domain) {
  if (!require(isDefined(), kNoCurveToEvaluate)) return;
  start_ = curve_->eval(domain.low());
  end_ = curve_->eval(domain.high());
}

// The end points are stored as given, neither computed from the curve nor compared with it.
Gk_Arc3::Gk_Arc3(KVORCurve3DHandle curve, Gk_Domain const& domain, KVORPoint3D const& start,
                 KVORPoint3D const& end)
    : curve_(std::move(curve)), domain_(domain), start_(start), end_(end) {
  require(isDefined(), kNoCurveBetweenEnds);
}

Gk_Arc3::~Gk_Arc3() = default;

void Gk_Arc3::negate() {
  // This reverses the curve object itself, so other holders of the handle see it too; domain and
  // end points have to follow.
  if (isDefined()) curve_->negate();
  domain_ = -domain_;
  std::swap(start_, end_);
}

double Gk_Arc3::length() const { return isDefined() ? curve_->length(domain_) : 0.0; }

KVOIResult Gk_Arc3::GetBoundingBox(Gk_Domain range, KVORBox3D& box) const {
  return isDefined() ? curve_->GetBoundingBox(range, box) : box.Set(start_, start_);
}

KVORBSplineDef3D Gk_Arc3::bspline(double tol) const {
  return isDefined() ? curve_->bspline(domain_, tol, nullptr) : KVORBSplineDef3D();
}

void Gk_Arc3::dump(KVORStreamFormatter&) const {}
