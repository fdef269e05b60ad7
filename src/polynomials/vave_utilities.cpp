#include <norbel/base/KVORStreamFormatter.h>
#include <norbel/polynomials/vave_utilities.h>

#include <cmath>
#include <initializer_list>
#include <numeric>
#include <span>

#include "PrivateInterfaces/check.h"

using norbel::Check;
using norbel::require;

namespace {

constexpr char kSource[] = "vave_utilities";
constexpr char kUnequalDims[] = "the points differ in dimension";
constexpr char kNoSuchCoordinate[] = "the point has no such coordinate";

constexpr Check kFirstFactorNot3D{kSource, 151, "the first factor of a cross product is not 3D"};
constexpr Check kSecondFactorNot3D{kSource, 152, "the second factor of a cross product is not 3D"};
constexpr Check kDifferenceDims{kSource, 165, kUnequalDims};
constexpr Check kSumDims{kSource, 178, kUnequalDims};
constexpr Check kDotProductDims{kSource, 190, kUnequalDims};
constexpr Check kWriteIndex{kSource, 240, kNoSuchCoordinate};
constexpr Check kReadIndex{kSource, 247, kNoSuchCoordinate};
constexpr Check kSubtractDims{kSource, 271, kUnequalDims};
constexpr Check kAddDims{kSource, 282, kUnequalDims};

constexpr double kSamePointDistance = 1e-6;

std::span<double> coordinatesOf(VAVE_Point const& point) {
  return {point.m_pCoords, static_cast<std::size_t>(point.m_Dim)};
}

int commonDim(VAVE_Point const& a, VAVE_Point const& b, Check const& unequal) {
  require(a.m_Dim == b.m_Dim, unequal);
  return std::min(a.m_Dim, b.m_Dim);
}

void addMultiple(VAVE_Point& sum, double factor, VAVE_Point const& term, Check const& unequal) {
  int const dim = commonDim(sum, term, unequal);
  for (int d = 0; d < dim; ++d) sum.m_pCoords[d] += factor * term.m_pCoords[d];
}

KVORPoint3D firstThreeOf(VAVE_Point const& point) {
  KVORPoint3D result;
  std::copy_n(point.m_pCoords, std::min(point.m_Dim, 3), &result[0]);
  return result;
}

/// A table with these extents: a copy of `values`, or zeros when that is null.
double* newTable(std::initializer_list<int> extents, double const* values) {
  std::size_t size = 1;
  for (int const extent : extents) size *= static_cast<std::size_t>(std::max(extent, 0));
  auto* const table = new double[size]();
  if (values) std::copy_n(values, size, table);
  return table;
}

}  // namespace

VAVE_Point::VAVE_Point(int dim, double const* coords) : VAVE_Point(dim) {
  std::copy_n(coords, m_Dim, m_pCoords);
}

double& VAVE_Point::operator[](int i) {
  if (require(i >= 0 && i < m_Dim, kWriteIndex)) return m_pCoords[i];
  thread_local double spare;
  return spare = 0.0;
}

double VAVE_Point::operator[](int i) const {
  return require(i >= 0 && i < m_Dim, kReadIndex) ? m_pCoords[i] : 0.0;
}

double VAVE_Point::Length() const {
  return std::sqrt(std::inner_product(m_pCoords, m_pCoords + m_Dim, m_pCoords, 0.0));
}

void VAVE_Point::Normalize() {
  if (double const length = Length(); length != 0.0) *this = *this / length;
}

VAVE_Point VAVE_Point::VectorProduct(VAVE_Point const& a, VAVE_Point const& b) {
  require(a.m_Dim == 3, kFirstFactorNot3D);
  require(b.m_Dim == 3, kSecondFactorNot3D);
  return KVORPoint3D::VectorProduct(firstThreeOf(a), firstThreeOf(b));
}

VAVE_Point& VAVE_Point::operator+=(VAVE_Point const& other) {
  addMultiple(*this, 1.0, other, kAddDims);
  return *this;
}

VAVE_Point& VAVE_Point::operator-=(VAVE_Point const& other) {
  addMultiple(*this, -1.0, other, kSubtractDims);
  return *this;
}

VAVE_Point VAVE_Point::operator+(VAVE_Point const& other) const {
  VAVE_Point sum = *this;
  addMultiple(sum, 1.0, other, kSumDims);
  return sum;
}

VAVE_Point VAVE_Point::operator-(VAVE_Point const& other) const {
  VAVE_Point difference = *this;
  addMultiple(difference, -1.0, other, kDifferenceDims);
  return difference;
}

VAVE_Point VAVE_Point::operator*(double factor) const {
  VAVE_Point product = *this;
  for (double& coordinate : coordinatesOf(product)) coordinate *= factor;
  return product;
}

VAVE_Point VAVE_Point::operator/(double divisor) const {
  VAVE_Point quotient = *this;
  for (double& coordinate : coordinatesOf(quotient)) coordinate /= divisor;
  return quotient;
}

double VAVE_Point::operator*(VAVE_Point const& other) const {
  int const dim = commonDim(*this, other, kDotProductDims);
  return std::inner_product(m_pCoords, m_pCoords + dim, other.m_pCoords, 0.0);
}

bool VAVE_Point::operator==(VAVE_Point const& other) const {
  return (*this - other).Length() <= kSamePointDistance;
}

KVORPoint2D VAVE_Point::getGkPt2() const {
  return m_Dim == 2 ? KVORPoint2D(m_pCoords[0], m_pCoords[1]) : KVORPoint2D();
}

KVORPoint3D VAVE_Point::getGkPt3() const {
  return m_Dim == 3 ? firstThreeOf(*this) : KVORPoint3D();
}

KVORStreamFormatter& operator<<(KVORStreamFormatter& out, VAVE_Point const& point) {
  for (double const coordinate : coordinatesOf(point)) out << coordinate << "\t";
  return out;
}

VAVE_Point_Array::VAVE_Point_Array(int dim, int numPoints)
    : m_Dim(dim), m_NumPoints(numPoints), m_pCoords(newTable({numPoints, dim}, nullptr)) {}

VAVE_Bez_CntrPts::VAVE_Bez_CntrPts(int degree, int dim, double const* points)
    : m_Degree(degree), m_Dim(dim), m_pCntrPts(newTable({degree + 1, dim}, points)) {}

VAVE_Point VAVE_Bez_CntrPts::GetIthCtrlPt(int i) const {
  norbel::checkIndex(i, m_Degree + 1);
  return {m_Dim, m_pCntrPts + i * m_Dim};
}

bool VAVE_Bez_CntrPts::SetIthCtrlPt(VAVE_Point point, int i) {
  if (point.m_Dim != m_Dim) return false;
  norbel::checkIndex(i, m_Degree + 1);
  std::copy_n(point.m_pCoords, m_Dim, m_pCntrPts + i * m_Dim);
  return true;
}

VAVE_Bez_CntrMat::VAVE_Bez_CntrMat(int uDegree, int vDegree, int dim, double const* points)
    : m_UDegree(uDegree),
      m_VDegree(vDegree),
      m_Dim(dim),
      m_pCntrPts(newTable({uDegree + 1, vDegree + 1, dim}, points)) {}
