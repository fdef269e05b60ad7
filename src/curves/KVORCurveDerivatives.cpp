/*
 * Keeps a curve's point and its derivatives by order, with the point at index 0. The entries sit
 * in a local buffer until share moves them to a dynamic array. Other methods rescale them for a
 * new parameter or derive them from homogeneous ones.
 */
#include <norbel/curves/KVORCurveDerivatives.h>

#include "PrivateInterfaces/check.h"

namespace norbel {
namespace {

template <int Dim>
constexpr Check kTooFewEntries{Dim == 2 ? "KVORCurveDerivatives2D" : "KVORCurveDerivatives3D",
                               Dim == 2 ? 84 : 77,
                               "there are more homogeneous derivatives than entries"};

}  // namespace

template <int Dim>
KVORDynamicArray<Point<Dim>> const& CurveDerivatives<Dim>::share() const {
  if (localCount_ > 0) {
    shared_ = KVORDynamicArray<Point<Dim>>(std::span<Point<Dim> const>(local_).first(localCount_));
    // A zero count marks the shared array as the holder, so later calls return it without copying;
    // it is cleared only after the copy has used it.
    localCount_ = 0;
  }
  return shared_;
}

template <int Dim>
void CurveDerivatives<Dim>::apply(Gk_LinMap const& map) {
  double const factor = 1.0 / map.scale();
  double power = 1.0;
  // The point itself does not depend on the parameter's scale. At scale 2 the first derivative is
  // halved and the second quartered.
  for (int k = 1; k < size(); ++k) {
    power *= factor;
    entry(k) *= power;
  }
}

// Leibniz's rule on A = w·C gives C⁽ᵏ⁾ = (A⁽ᵏ⁾ − Σ (k choose i)·w⁽ⁱ⁾·C⁽ᵏ⁻ⁱ⁾) / w, for i = 1 … k.
template <int Dim>
void CurveDerivatives<Dim>::extractDeriv(std::span<WeightPoint<Dim> const> homogeneous) {
  int count = static_cast<int>(homogeneous.size());
  if (!require(count <= size(), kTooFewEntries<Dim>)) count = size();

  Point<Dim>* const cartesian = entries();
  // Orders must ascend, since each one uses the Cartesian results of the lower ones.
  for (int k = 0; k < count; ++k) {
    Point<Dim> numerator = homogeneous[k].GetWeightedCoords();
    double binomial = 1.0;
    for (int i = 1; i <= k; ++i) {
      // Steps from one binomial to the next: for k = 3 it runs 3, 3, 1, and each division is
      // exact.
      binomial = binomial * (k - i + 1) / i;
      numerator -= binomial * homogeneous[i].GetWeight() * cartesian[k - i];
    }
    cartesian[k] = numerator / homogeneous[0].GetWeight();
  }
}

template <int Dim>
void CurveDerivatives<Dim>::dump(KVORStreamFormatter& out) const {
  out << out.margin() << (Dim == 2 ? "KVORCurveDerivatives2D : " : "KVORCurveDerivatives3D : ")
      << size() << out.endLine();
  Indent const indent(out);
  for (int k = 0; k < size(); ++k) out << out.margin() << entry(k) << out.endLine();
}

template class CurveDerivatives<2>;
template class CurveDerivatives<3>;

}  // namespace norbel
