#pragma once

#include <norbel/base/KVORPoint.h>
#include <norbel/base/export.h>
#include <norbel/base/small_array.h>

#include <algorithm>
#include <utility>

namespace norbel {

/// A dense matrix, stored row by row and off the heap up to 3 × 3. Copies are independent.
template <class T>
class KVOR_BASE_API Matrix {
 public:
  Matrix() = default;
  Matrix(int rows, int columns, T const& fill = T())
      : rows_(std::max(rows, 0)), columns_(std::max(columns, 0)), elems_(rows_ * columns_, fill) {}

  // No moves: they would leave a matrix whose size no longer matches its elements.
  Matrix(Matrix const&) = default;
  Matrix& operator=(Matrix const&) = default;

  /// The number of rows.
  int uSize() const { return rows_; }

  /// The number of columns.
  int vSize() const { return columns_; }

  T& elem(int row, int column) { return elems_[index(row, column)]; }
  T const& elem(int row, int column) const { return elems_[index(row, column)]; }

  void fill(T const& value) { std::ranges::fill(elems_, value); }

  void transpose() {
    Matrix const old = *this;
    std::swap(rows_, columns_);
    for (int i = 0; i < rows_; ++i) {
      for (int j = 0; j < columns_; ++j) elem(i, j) = old.elem(j, i);
    }
  }

 private:
  int index(int row, int column) const {
    checkIndex(row, rows_);
    checkIndex(column, columns_);
    return row * columns_ + column;
  }

  int rows_ = 0;
  int columns_ = 0;
  SmallArray<T, 9> elems_;
};

}  // namespace norbel

using KVORMatrixOfdouble = norbel::Matrix<double>;
using KVORMatrixOfKVORPoint3D = norbel::Matrix<KVORPoint3D>;
using KVORMatrixOfKVORWeightPoint3D = norbel::Matrix<KVORWeightPoint3D>;
