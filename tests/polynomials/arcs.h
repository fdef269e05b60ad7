#pragma once

#include <norbel/polynomials/vave_pp_crv.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <ostream>
#include <vector>

#include "support/random.h"

using ControlPoints = std::vector<VAVE_Point>;

VAVE_Point pt(std::initializer_list<double> coords);

/// Whether the dimensions agree and the distance is at most `tol`.
testing::AssertionResult isNear(VAVE_Point const& actual, VAVE_Point const& expected,
                                double tol = 1e-12);

std::ostream& operator<<(std::ostream& out, VAVE_Point const& point);

/// The Bezier curve at s, by repeated interpolation.
VAVE_Point deCasteljau(ControlPoints points, double s);

/// The control points of the derivative by s.
ControlPoints hodograph(ControlPoints const& points);

/// Uniform in [−1, 1] in every coordinate.
ControlPoints randomControlPoints(Random& random, int degree, int dim);

ControlPoints controlPointsOf(VAVE_Bez_CntrPts const& bezier);

VAVE_PP_Arc bezierArc(ControlPoints const& points, double start = 0.0, double end = 1.0,
                      bool rational = false);

/// Piece i runs from joint i to joint i + 1; a piece without points is a missing arc.
VAVE_PP_Crv bezierCurve(std::vector<ControlPoints> const& pieces, std::vector<double> const& joints,
                        bool rational = false);

VAVE_PP_Crv polyline(ControlPoints const& corners, std::vector<double> const& joints);

/// Exactly (x, x²/4, 0), with x as its parameter.
VAVE_PP_Crv parabola(std::vector<double> const& joints);

/// Four quadratic arcs inside the square [−1, 1]², smooth all round, over the joints 0, 1, 3, 4, 6.
/// It starts at (1, 0); a third coordinate is 0.
std::vector<ControlPoints> roundedSquarePieces(int dim);
VAVE_PP_Crv roundedSquare(std::vector<ControlPoints> const& pieces = roundedSquarePieces(3),
                          bool rational = false);

/// The distance from the end of arc i to the start of the next, or across the seam.
double gapAfter(VAVE_PP_Crv const& curve, int i);

/// Takes over an object that the library has made with `new`.
template <class T>
std::unique_ptr<T> owned(T* object) {
  return std::unique_ptr<T>(object);
}

/// Copies and frees an array that the library has made with `new[]`.
template <class T>
std::vector<T> takeArray(T* array, int count) {
  std::unique_ptr<T[]> const owner(array);
  return {array, array + count};
}
