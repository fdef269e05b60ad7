#pragma once

#include <norbel/curves/KVORCurveCallback.h>
#include <norbel/export.h>

#include <optional>

namespace norbel {

/// Keeps a copy of the visited definition, the latest of each kind. Its getters lend the copies for
/// as long as it lives, and give null for a kind that it has not seen.
template <int Dim>
class NORBEL_API CurveDefCopier : public CurveCallback<Dim> {
 public:
  CurveDefCopier() = default;
  CurveDefCopier(CurveDefCopier const&) = delete;
  CurveDefCopier& operator=(CurveDefCopier const&) = delete;

  using CurveCallback<Dim>::doCallback;
  void doCallback(LineDef<Dim> const& line) override { line_ = line; }
  void doCallback(EllipseDef<Dim> const& ellipse) override { ellipse_ = ellipse; }
  void doCallback(BSCurveDef<Dim> const& curve) override { spline_ = curve.getData(); }

  /// Keeps nothing, and reports nothing.
  void doDefaultCallback(BaseCurve<Dim> const*) override {}

  LineDef<Dim>* getLineDef() { return lend(line_); }
  EllipseDef<Dim>* getEllipseDef() { return lend(ellipse_); }

  /// Shares its storage with the visited curve: take a `Copy()` before editing it.
  CurveSpline<Dim>* getBSCurveDef() { return lend(spline_); }

 protected:
  template <class Def>
  static Def* lend(std::optional<Def>& copy) {
    return copy ? &*copy : nullptr;
  }

 private:
  std::optional<LineDef<Dim>> line_;
  std::optional<EllipseDef<Dim>> ellipse_;
  std::optional<CurveSpline<Dim>> spline_;
};

}  // namespace norbel

using KVORGkPCurveCallBack = norbel::CurveDefCopier<2>;

/// Keeps a copy of a 3D curve's definition, which may also be that of an intersection curve.
class NORBEL_API KVORGkCurveCallBack : public norbel::CurveDefCopier<3> {
 public:
  using CurveDefCopier::doCallback;
  void doCallback(KVORICurveDef3D const& curve) override { intersection_ = curve; }

  KVORICurveDef3D* getICurveDef() { return lend(intersection_); }

 private:
  std::optional<KVORICurveDef3D> intersection_;
};
