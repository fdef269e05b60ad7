#include "PrivateInterfaces/bezier_pieces.h"

#include <norbel/base/small_array.h>

#include <algorithm>

namespace norbel {

// Point m of the Bézier form is the blossom at m copies of the span's end and the rest its start,
// each found by de Boor's triangle with those arguments.
void toBezier(Gk_Partition const& knots, int first, double* points, int stride, int components) {
  int const p = knots.degree();
  SmallArray<double, 64> t(2 * p);
  for (int m = 0; m < 2 * p; ++m) t[m] = knots.knot(first + m);
  double const a = t[p - 1];
  double const b = t[p];
  SmallArray<double, 256> given((p + 1) * components);
  SmallArray<double, 256> work((p + 1) * components);
  for (int j = 0; j <= p; ++j) {
    for (int c = 0; c < components; ++c) given[j * components + c] = points[j * stride + c];
  }
  for (int m = 0; m <= p; ++m) {
    std::copy(given.begin(), given.end(), work.begin());
    for (int r = 1; r <= p; ++r) {
      double const x = r <= p - m ? a : b;
      for (int j = p; j >= r; --j) {
        double const alpha = (x - t[j - 1]) / (t[j + p - r] - t[j - 1]);
        for (int c = 0; c < components; ++c) {
          double& value = work[j * components + c];
          value = (1.0 - alpha) * work[(j - 1) * components + c] + alpha * value;
        }
      }
    }
    for (int c = 0; c < components; ++c) points[m * stride + c] = work[p * components + c];
  }
}

void bezierMatrix(Gk_Partition const& knots, int first, double* matrix) {
  // The triangle, run once on the unit points, gives the matrix that takes any control points of
  // the span to their Bézier points.
  int const order = knots.degree() + 1;
  std::fill_n(matrix, order * order, 0.0);
  for (int j = 0; j < order; ++j) matrix[j * order + j] = 1.0;
  toBezier(knots, first, matrix, order, order);
}

namespace {

/// Orders up to this keep their Bézier points on the stack while a matrix is applied.
constexpr int kMostOrderOnStack = 20;

template <int Components>
void applyFixed(double const* matrix, int order, double* points, int stride, int count, int step) {
  double bezier[kMostOrderOnStack][Components];
  for (int set = 0; set < count; ++set) {
    double* const given = points + set * step;
    for (int m = 0; m < order; ++m) {
      double sum[Components] = {};
      for (int j = 0; j < order; ++j) {
        double const factor = matrix[m * order + j];
        for (int c = 0; c < Components; ++c) sum[c] += factor * given[j * stride + c];
      }
      std::copy_n(sum, Components, bezier[m]);
    }
    for (int m = 0; m < order; ++m) std::copy_n(bezier[m], Components, given + m * stride);
  }
}

}  // namespace

void applyBezierMatrix(double const* matrix, int order, double* points, int stride, int components,
                       int count, int step) {
  if (components == 4 && order <= kMostOrderOnStack) {
    applyFixed<4>(matrix, order, points, stride, count, step);
    return;
  }
  SmallArray<double, 256> bezier(order * components);
  for (int set = 0; set < count; ++set) {
    double* const given = points + set * step;
    std::fill(bezier.begin(), bezier.end(), 0.0);
    for (int m = 0; m < order; ++m) {
      for (int j = 0; j < order; ++j) {
        double const factor = matrix[m * order + j];
        if (factor == 0.0) continue;
        for (int c = 0; c < components; ++c) {
          bezier[m * components + c] += factor * given[j * stride + c];
        }
      }
    }
    for (int m = 0; m < order; ++m) {
      for (int c = 0; c < components; ++c) given[m * stride + c] = bezier[m * components + c];
    }
  }
}

void toBezier(Gk_Partition const& knots, int first, double* points, int stride, int components,
              int count, int step) {
  int const order = knots.degree() + 1;
  SmallArray<double, 400> matrix(order * order);
  bezierMatrix(knots, first, matrix.begin());
  applyBezierMatrix(matrix.begin(), order, points, stride, components, count, step);
}

void halve(double* points, double* second, int order, int stride, int components) {
  int const last = (order - 1) * stride;
  for (int c = 0; c < components; ++c) second[last + c] = points[last + c];
  for (int r = 1; r < order; ++r) {
    for (int j = order - 1; j >= r; --j) {
      for (int c = 0; c < components; ++c) {
        points[j * stride + c] = 0.5 * (points[(j - 1) * stride + c] + points[j * stride + c]);
      }
    }
    for (int c = 0; c < components; ++c) second[(order - 1 - r) * stride + c] = points[last + c];
  }
}

}  // namespace norbel
