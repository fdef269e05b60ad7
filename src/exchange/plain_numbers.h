#pragma once

#include <norbel/base/KVORPoint.h>
#include <norbel/base/gk_domain.h>
#include <norbel/bspline/gk_partition.h>
#include <norbel/curves/KVORCurveDef.h>
#include <norbel/framework/KVORGeometryExporter.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <span>
#include <utility>

// Kernel values as the plain numbers that the geometry exporter hands out.
namespace norbel {

/// The persistent identifier of the geometry that is named.
inline unsigned long keyOf(KVORIdentifier const& id) { return id.KeyWord(); }

template <class Geometry>
KVOIResult putKey(Geometry const* geometry, unsigned long& key) {
  if (!geometry) return kNotSupplied;
  key = geometry->GetPersistentIdentifier();
  return kSuccess;
}

/// Returns the place after the last coordinate.
template <int Dim>
double* put(Point<Dim> const& point, double* out) {
  for (int i = 0; i < Dim; ++i) out[i] = point[i];
  return out + Dim;
}

inline void put(Gk_Domain const& domain, double* range) {
  range[0] = domain.low();
  range[1] = domain.high();
}

inline void putFrame(KVOREllipseDef3D const& ellipse, double* center, double* majorDirection,
                     double* normal) {
  put(ellipse.center(), center);
  put(ellipse.majorAxis().Normalize(), majorDirection);
  put(ellipse.normal(), normal);
}

inline KVORParamClosureType closureOf(bool periodic) {
  return periodic ? KVORParamClosureType::kPeriodic : KVORParamClosureType::kUnknown;
}

/// Gives the caller the definition that was found, if one was.
template <class Def>
KVOIResult deliver(Def const* found, Def& out) {
  if (!found) return kNotSupplied;
  out = *found;
  return kSuccess;
}

/// The same for a B-spline, which must not be empty.
template <class Spline>
KVOIResult deliverSpline(Spline const* found, Spline& out) {
  return deliver(found && !found->isEmpty() ? found : nullptr, out);
}

/// An array that is not initialised.
template <class T>
std::unique_ptr<T[]> newArray(std::size_t count) {
  return std::make_unique_for_overwrite<T[]>(count);
}

template <class... T>
KVOIResult deleteArrays(T*&... arrays) {
  (delete[] std::exchange(arrays, nullptr), ...);
  return kSuccess;
}

/// The breaks of a knot vector as two arrays, which it owns until it hands them over.
class KnotArrays {
 public:
  explicit KnotArrays(Gk_Partition const& knots)
      : count_(knots.breakCount()),
        values_(newArray<double>(count_)),
        multiplicities_(newArray<int>(count_)) {
    for (int i = 0; i < count_; ++i) {
      values_[i] = knots.value(i);
      multiplicities_[i] = knots.multiplicity(i);
    }
  }

  void handOver(int& count, double*& values, int*& multiplicities) {
    count = count_;
    values = values_.release();
    multiplicities = multiplicities_.release();
  }

 private:
  int count_;
  std::unique_ptr<double[]> values_;
  std::unique_ptr<int[]> multiplicities_;
};

/// The same for the Cartesian coordinates of control points and, if rational, their weights.
template <int Dim>
class ControlArrays {
 public:
  ControlArrays(std::size_t count, bool rational)
      : coordinates_(newArray<double>(Dim * count)),
        weights_(rational ? newArray<double>(count) : nullptr) {}

  /// A point at weight 0 gives its stored coordinates.
  void append(std::span<WeightPoint<Dim> const> points) {
    double* out = coordinates_.get() + Dim * filled_;
    for (WeightPoint<Dim> const& point : points) {
      // One reciprocal serves every coordinate. Where a product passes the largest number, which
      // the plain quotient, rounded once, never does, the quotients are taken.
      double const weight = point.GetWeight();
      double const factor = weight == 0.0 ? 1.0 : 1.0 / weight;
      bool overflows = false;
      for (int i = 0; i < Dim; ++i) {
        out[i] = factor * point[i];
        overflows |= !(std::abs(out[i]) <= std::numeric_limits<double>::max());
      }
      if (overflows) [[unlikely]] {
        for (int i = 0; i < Dim; ++i) out[i] = weight == 0.0 ? point[i] : point[i] / weight;
      }
      out += Dim;
      if (weights_) weights_[filled_] = weight;
      ++filled_;
    }
  }

  void handOver(double*& coordinates, double*& weights) {
    coordinates = coordinates_.release();
    weights = weights_.release();
  }

 private:
  std::unique_ptr<double[]> coordinates_;
  std::unique_ptr<double[]> weights_;
  std::size_t filled_ = 0;
};

}  // namespace norbel
