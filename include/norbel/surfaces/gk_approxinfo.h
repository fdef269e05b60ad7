#pragma once

#include <norbel/base/KVORHandle.h>
#include <norbel/base/KVORMorph.h>
#include <norbel/bspline/KVORBSplineDef.h>
#include <norbel/bspline/gk_span.h>
#include <norbel/export.h>

/// A request to approximate a surface by a B-spline net.
class NORBEL_API Gk_ApproxInfo {
 public:
  enum Form : int { kRational = 0, kNonRational = 1 };

  explicit Gk_ApproxInfo(double maxDeviation, Form netForm = kRational,
                         KVORMorph3D const& placement = KVORMorph3D())
      : tolerance(maxDeviation), form(netForm), morph(placement) {}

  double tolerance;   ///< The largest deviation allowed; exact conversions do not read it.
  Form form;          ///< In a result record, that of the net. No approximation reads it.
  KVORMorph3D morph;  ///< Travels with the request. No approximation reads it.
};

/// What an approximation made.
class NORBEL_API Gk_SurfApproxInfo : public KVORReferenceCount, public Gk_ApproxInfo {
 public:
  /// Whether the parameter curves of faces on the surface hold on the net too.
  enum Enum : int { kPCurvesValid = 0, kPCurvesInvalid = 1 };

  Gk_SurfApproxInfo(Gk_Span span, Gk_Span originalSpan, Enum state, double maxDeviation,
                    Form netForm);

  Enum getPCurveState() const { return state_; }

  /// The rectangle of the net, in the net's parameters.
  Gk_Span const& getSpan() const { return span_; }
  void setSpan(Gk_Span const& span) { span_ = span; }

  /// The rectangle that was approximated, in the surface's parameters.
  Gk_Span const& getOriginalSpan() const { return originalSpan_; }
  void setOriginalSpan(Gk_Span const& span) { originalSpan_ = span; }

  /// Hooks that carry a point or a curve from the surface's parameters into the net's. By default
  /// they leave it as it is.
  virtual void traverseParPoint(KVORWeightPoint2D* point);
  virtual void traverseParCurve(KVORBSplineDef2D& curve);

 private:
  Enum state_;
  Gk_Span span_;
  Gk_Span originalSpan_;
};

using Gk_SurfApproxInfoHandle = KVORHandle<Gk_SurfApproxInfo>;
