#pragma once

#include <norbel/base/KVORDynamicArray.h>
#include <norbel/base/KVORPoint.h>
#include <norbel/base/KVORStreamFormatter.h>
#include <norbel/base/gk_linmap.h>
#include <norbel/export.h>

#include <array>
#include <span>

namespace norbel {

/// A curve point with its derivatives: entry 0 is the location, entry k the k-th derivative. Its
/// size tells an evaluation how many are wanted. Copies share their entries; a record of up to four
/// entries allocates nothing until it is copied.
template <int Dim>
class NORBEL_API CurveDerivatives {
 public:
  /// `count` zero entries; none for a count below 1.
  explicit CurveDerivatives(int count = 0) {
    if (count > kLocalCapacity) {
      shared_.resize(count);
    } else if (count > 0) {
      localCount_ = count;
    }
  }

  CurveDerivatives(Point<Dim> const& location, Point<Dim> const& firstDerivative)
      : local_{location, firstDerivative}, localCount_(2) {}

  /// Shares the entries with the array.
  explicit CurveDerivatives(KVORDynamicArray<Point<Dim>> const& entries) : shared_(entries) {}

  CurveDerivatives(CurveDerivatives const& other) : shared_(other.share()) {}
  CurveDerivatives(CurveDerivatives&&) noexcept = default;
  CurveDerivatives& operator=(CurveDerivatives const& other) {
    return *this = CurveDerivatives(other);
  }
  CurveDerivatives& operator=(CurveDerivatives&&) noexcept = default;

  int size() const { return localCount_ > 0 ? localCount_ : shared_.size(); }

  /// Entry 0, or entry k; it must exist.
  Point<Dim> location() const { return entry(0); }
  Point<Dim> derivative(int k) const { return entry(k); }
  Point<Dim> operator[](int k) const { return entry(k); }

  /// Sets entry k. A record without entries takes the value as its only one, whatever k is.
  void setDerivative(int k, Point<Dim> const& value) {
    if (size() == 0) {
      shared_.add(value);
    } else {
      entry(k) = value;
    }
  }

  /// Turns derivatives with respect to s into derivatives with respect to `map(s)`.
  void apply(Gk_LinMap const& map);

  /// Sets the leading entries from the derivatives of a rational curve's homogeneous form. Reports
  /// when there are more of those than entries, and drops the excess.
  void extractDeriv(std::span<WeightPoint<Dim> const> homogeneous);
  void extractDeriv(KVORDynamicArray<WeightPoint<Dim>> const& homogeneous) {
    extractDeriv(std::span<WeightPoint<Dim> const>(homogeneous.begin(), homogeneous.end()));
  }

  /// Writes the count and then every entry.
  void dump(KVORStreamFormatter& out) const;
  friend KVORStreamFormatter& operator<<(KVORStreamFormatter& out, CurveDerivatives const& record) {
    record.dump(out);
    return out;
  }

 private:
  static constexpr int kLocalCapacity = 4;

  Point<Dim>* entries() const { return localCount_ > 0 ? local_.data() : shared_.data(); }
  Point<Dim>& entry(int k) const {
    checkIndex(k, size());
    return entries()[k];
  }

  /// Moves local entries to where a copy can see them too.
  KVORDynamicArray<Point<Dim>> const& share() const;

  // The entries are the first `localCount_` local ones or, when that is 0, the shared ones.
  mutable std::array<Point<Dim>, kLocalCapacity> local_;
  mutable int localCount_ = 0;
  mutable KVORDynamicArray<Point<Dim>> shared_;
};

extern template class CurveDerivatives<2>;
extern template class CurveDerivatives<3>;

}  // namespace norbel

using KVORCurveDerivatives2D = norbel::CurveDerivatives<2>;
using KVORCurveDerivatives3D = norbel::CurveDerivatives<3>;
