#include "PrivateInterfaces/bezier_pieces.h"

#include <norbel/base/small_array.h>

#include <algorithm>

namespace norbel {

namespace {

// Point m of the Bézier form of the span [a, b] is the blossom at a^(p−m) b^m. De Boor's triangle
// at a, read down its last column, gives the blossoms at a^(p−j) and the j knots after the span:
// the control points over knots whose first p equal a. The triangle at b over those, read down its
// diagonal, gives the Bézier points. Both run in place, in p(p + 1) steps. `Components` is the
// count of numbers a point when it is known at compile time, and 0 otherwise.
template <int Components>
void spanToBezier(double const* t, int p, double* points, int stride, int components) {
  int const count = Components > 0 ? Components : components;
  double const a = t[p - 1];
  double const b = t[p];
  auto const blend = [&](int into, int other, double alpha) {
    double* const x = points + into * stride;
    double const* const y = points + other * stride;
    for (int c = 0; c < count; ++c) x[c] += alpha * (y[c] - x[c]);
  };
  // Place k of level r holds the triangle's entry k + r, so that the last column stays behind.
  for (int r = 1; r <= p; ++r) {
    for (int k = 0; k <= p - r; ++k) {
      int const i = k + r;
      blend(k, k + 1, (a - t[i - 1]) / (t[i + p - r] - t[i - 1]));
    }
  }
  for (int r = 1; r <= p; ++r) {
    for (int j = p; j >= r; --j) blend(j, j - 1, (t[j + p - r] - b) / (t[j + p - r] - a));
  }
}

}  // namespace

void toBezier(Gk_Partition const& knots, int first, double* points, int stride, int components) {
  int const p = knots.degree();
  SmallArray<double, 64> t(2 * p);
  for (int m = 0; m < 2 * p; ++m) t[m] = knots.knot(first + m);
  switch (components) {
    case 3: spanToBezier<3>(t.begin(), p, points, stride, components); break;
    case 4: spanToBezier<4>(t.begin(), p, points, stride, components); break;
    default: spanToBezier<0>(t.begin(), p, points, stride, components);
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

/// `Order` is the order when it is known at compile time, and 0 otherwise.
template <int Components, int Order = 0>
void applyFixed(double const* matrix, int givenOrder, double* points, int stride, int count,
                int step) {
  int const order = Order > 0 ? Order : givenOrder;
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
  if (components == 4 && order == 4) {
    // Bicubic spans, the most common, with every loop unrolled.
    applyFixed<4, 4>(matrix, order, points, stride, count, step);
    return;
  }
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

namespace {

/// De Casteljau's halving with `components` known when it is one of a few small counts, so that
/// the loop over them unrolls.
template <int kFixed>
void halveEach(double* points, double* second, int order, int stride, int dynamic) {
  int const components = kFixed > 0 ? kFixed : dynamic;
  int const last = (order - 1) * stride;
  for (int c = 0; c < components; ++c) second[last + c] = points[last + c];
  for (int r = 1; r < order; ++r) {
    for (int j = order - 1; j >= r; --j) {
      double* const into = points + j * stride;
      double const* const before = into - stride;
      for (int c = 0; c < components; ++c) into[c] = 0.5 * (before[c] + into[c]);
    }
    for (int c = 0; c < components; ++c) second[(order - 1 - r) * stride + c] = points[last + c];
  }
}

/// De Casteljau's split at `at`, as `halveEach` is at the middle.
template <int kFixed>
void splitEach(double* points, double* second, int order, int stride, int dynamic, double at) {
  int const components = kFixed > 0 ? kFixed : dynamic;
  int const last = (order - 1) * stride;
  double const before = 1.0 - at;
  for (int c = 0; c < components; ++c) second[last + c] = points[last + c];
  for (int r = 1; r < order; ++r) {
    for (int j = order - 1; j >= r; --j) {
      double* const into = points + j * stride;
      double const* const previous = into - stride;
      for (int c = 0; c < components; ++c) into[c] = before * previous[c] + at * into[c];
    }
    for (int c = 0; c < components; ++c) second[(order - 1 - r) * stride + c] = points[last + c];
  }
}

}  // namespace

void split(double* points, double* second, int order, int stride, int components, double at) {
  switch (components) {
    case 1: return splitEach<1>(points, second, order, stride, components, at);
    case 2: return splitEach<2>(points, second, order, stride, components, at);
    case 4: return splitEach<4>(points, second, order, stride, components, at);
    default: return splitEach<0>(points, second, order, stride, components, at);
  }
}

void halve(double* points, double* second, int order, int stride, int components) {
  switch (components) {
    case 1: return halveEach<1>(points, second, order, stride, components);
    case 2: return halveEach<2>(points, second, order, stride, components);
    case 4: return halveEach<4>(points, second, order, stride, components);
    default: return halveEach<0>(points, second, order, stride, components);
  }
}

}  // namespace norbel
