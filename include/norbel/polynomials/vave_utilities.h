#pragma once

#include <norbel/base/KVORPoint.h>
#include <norbel/export.h>

#include <algorithm>
#include <utility>

// The value types of the piecewise polynomials. Rational data is homogeneous, with the weight last;
// these types store it as it is given. A negative dimension or count gives no values.

/// A point or vector of any dimension. Copies are independent, and up to four coordinates stay off
/// the heap. An operation on two points of unequal dimension reports, and uses what both have.
class NORBEL_API VAVE_Point {
 public:
  /// A point without coordinates.
  VAVE_Point() = default;

  /// The origin.
  explicit VAVE_Point(int dim) { acquire(dim); }

  /// Copies `dim` coordinates.
  VAVE_Point(int dim, double const* coords);
  VAVE_Point(KVORPoint2D const& point) : VAVE_Point(2, &point[0]) {}
  VAVE_Point(KVORPoint3D const& point) : VAVE_Point(3, &point[0]) {}

  VAVE_Point(VAVE_Point const& other) : VAVE_Point(other.m_Dim, other.m_pCoords) {}
  VAVE_Point(VAVE_Point&& other) noexcept { take(other); }
  VAVE_Point& operator=(VAVE_Point const& other) { return *this = VAVE_Point(other); }
  VAVE_Point& operator=(VAVE_Point&& other) noexcept {
    if (this != &other) {
      release();
      take(other);
    }
    return *this;
  }
  ~VAVE_Point() { release(); }

  /// Becomes the origin of that dimension.
  void setDim(int dim) { *this = VAVE_Point(dim); }

  /// Coordinate i. An index outside the point reports, and gives a zero that belongs to no point.
  double& operator[](int i);
  double operator[](int i) const;

  /// The norm of all coordinates, a weight included.
  double Length() const;

  /// Scales to length 1; the zero vector stays.
  void Normalize();

  /// a × b. Reports an operand that is not 3D, and takes a coordinate that it lacks as 0.
  [[nodiscard]] static VAVE_Point VectorProduct(VAVE_Point const& a, VAVE_Point const& b);

  VAVE_Point& operator+=(VAVE_Point const& other);
  VAVE_Point& operator-=(VAVE_Point const& other);
  VAVE_Point operator+(VAVE_Point const& other) const;
  VAVE_Point operator-(VAVE_Point const& other) const;
  VAVE_Point operator*(double factor) const;
  VAVE_Point operator/(double divisor) const;

  /// The dot product.
  double operator*(VAVE_Point const& other) const;

  /// Whether the points are at most 1e-6 apart.
  bool operator==(VAVE_Point const& other) const;
  bool operator!=(VAVE_Point const& other) const { return !(*this == other); }

  /// The kernel point; the origin when the dimension is another.
  KVORPoint2D getGkPt2() const;
  KVORPoint3D getGkPt3() const;

  int m_Dim = 0;                ///< Changed only by `setDim` and by assignment.
  double* m_pCoords = nullptr;  ///< Null for dimension 0. May point into this object.

 private:
  static constexpr int kInlineDim = 4;

  void acquire(int dim) {
    if (dim < 1) return;
    m_pCoords = dim > kInlineDim ? new double[dim]() : m_Inline;
    m_Dim = dim;
  }

  void release() noexcept {
    if (m_Dim > kInlineDim) delete[] m_pCoords;
  }

  void take(VAVE_Point& other) noexcept {
    m_Dim = other.m_Dim;
    if (m_Dim > kInlineDim) {
      m_pCoords = std::exchange(other.m_pCoords, nullptr);
      other.m_Dim = 0;
    } else {
      m_pCoords = m_Dim > 0 ? m_Inline : nullptr;
      std::copy_n(other.m_Inline, kInlineDim, m_Inline);
    }
  }

  double m_Inline[kInlineDim] = {};
};

inline VAVE_Point operator*(double factor, VAVE_Point const& point) { return point * factor; }

/// Writes each coordinate and a tab.
NORBEL_API KVORStreamFormatter& operator<<(KVORStreamFormatter& out, VAVE_Point const& point);

/// A table of points of one dimension, in one array that it owns.
class NORBEL_API VAVE_Point_Array {
 public:
  /// A table for the caller to fill.
  VAVE_Point_Array(int dim, int numPoints);
  VAVE_Point_Array(VAVE_Point_Array const&) = delete;
  VAVE_Point_Array& operator=(VAVE_Point_Array const&) = delete;
  ~VAVE_Point_Array() { delete[] m_pCoords; }

  int m_Dim;
  int m_NumPoints;
  double* m_pCoords;  ///< Coordinate d of point k lies at k·m_Dim + d.
};

/// A range of values. The ends are never swapped.
class NORBEL_API VAVE_Interval {
 public:
  VAVE_Interval() = default;
  VAVE_Interval(double low, double high) : m_Low(low), m_High(high) {}

  double m_Low = 0.0;
  double m_High = 0.0;
};

/// A rectangle of the parameter plane.
class NORBEL_API VAVE_UVBox {
 public:
  /// From the low corner, then the high corner.
  VAVE_UVBox(double uLow, double vLow, double uHigh, double vHigh)
      : m_UInterval(uLow, uHigh), m_VInterval(vLow, vHigh) {}

  VAVE_Interval m_UInterval;
  VAVE_Interval m_VInterval;
};

/// The degree + 1 Bezier control points of one segment, in one array that it owns.
class NORBEL_API VAVE_Bez_CntrPts {
 public:
  /// Copies `points`; when that is null, they are zeros for the caller to fill.
  VAVE_Bez_CntrPts(int degree, int dim, double const* points);
  VAVE_Bez_CntrPts(VAVE_Bez_CntrPts const&) = delete;
  VAVE_Bez_CntrPts& operator=(VAVE_Bez_CntrPts const&) = delete;
  ~VAVE_Bez_CntrPts() { delete[] m_pCntrPts; }

  /// Control point i, from 0 to the degree. The index is not checked.
  VAVE_Point GetIthCtrlPt(int i) const;

  /// Overwrites control point i. Refuses a point of another dimension, and returns false.
  bool SetIthCtrlPt(VAVE_Point point, int i);

  int m_Degree;
  int m_Dim;
  double* m_pCntrPts;  ///< Coordinate d of point i lies at i·m_Dim + d.
};

/// The Bezier control net of one patch, in one array that it owns.
class NORBEL_API VAVE_Bez_CntrMat {
 public:
  /// Copies `points`; when that is null, they are zeros for the caller to fill.
  VAVE_Bez_CntrMat(int uDegree, int vDegree, int dim, double const* points);
  VAVE_Bez_CntrMat(VAVE_Bez_CntrMat const&) = delete;
  VAVE_Bez_CntrMat& operator=(VAVE_Bez_CntrMat const&) = delete;
  ~VAVE_Bez_CntrMat() { delete[] m_pCntrPts; }

  int m_UDegree;
  int m_VDegree;
  int m_Dim;

  /// One point after the other: u runs fastest in a net given to a patch, v in a net that a patch
  /// gives back.
  double* m_pCntrPts;
};
