#pragma once

#include <norbel/base/KVORDynamicArray.h>
#include <norbel/base/KVORMatrix.h>
#include <norbel/export.h>

/// All eigenvalues and eigenvectors of a real symmetric matrix, by the cyclic Jacobi method.
class NORBEL_API Gk_EigenSolver {
 public:
  /// Copies the matrix, whose lower triangle is ignored. One that is not square is reported.
  explicit Gk_EigenSolver(KVORMatrixOfdouble const& matrix);

  /// Finds the results, in at most 50 sweeps. It uses up the copy of the matrix, so call it once.
  /// Does nothing for a matrix that is not square.
  void solve();

  /// The eigenvalues, unsorted: entry i is what diagonal element i converged to.
  KVORDynamicArray<double> const& eigenValues() const { return eigenValues_; }

  /// Column i is the unit eigenvector of eigenvalue i.
  KVORMatrixOfdouble const& eigenVectors() const { return eigenVectors_; }

  /// The number of rows.
  int order() const { return matrix_.uSize(); }

  /// Turns the pair m(i, j), m(k, l) by the angle whose sine is `s` and whose half has the
  /// tangent `tau`.
  static void rotate(KVORMatrixOfdouble& m, int i, int j, int k, int l, double s, double tau);

 private:
  double offDiagonalSum() const;
  void sweep(double threshold, bool dropNegligible);
  double annihilate(int p, int q);

  KVORMatrixOfdouble matrix_;
  KVORMatrixOfdouble eigenVectors_;
  KVORDynamicArray<double> eigenValues_;
};
