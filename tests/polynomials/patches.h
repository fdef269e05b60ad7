#pragma once

#include <norbel/polynomials/vave_pp_surf.h>

#include <functional>
#include <memory>
#include <vector>

#include "arcs.h"

/// Entry [i][j] has the u index i and the v index j.
using BezierNet = std::vector<ControlPoints>;

/// The Bezier surface at (s, t), or its derivative of these orders, by repeated interpolation.
VAVE_Point deCasteljau(BezierNet const& net, double s, double t, int sOrder = 0, int tOrder = 0);

BezierNet randomNet(Random& random, int uDegree, int vDegree, int dim = 3);

/// The net with u and v exchanged.
BezierNet exchanged(BezierNet const& net);

/// Rational when the points have four coordinates.
std::unique_ptr<VAVE_PP_Patch> bezierPatch(BezierNet const& net, VAVE_Interval u = {0, 1},
                                           VAVE_Interval v = {0, 1});

/// Patch (i, j) lies between the borders i and i + 1 in u, and j and j + 1 in v. An empty net is a
/// missing patch.
VAVE_PP_Surf bezierSurface(std::vector<double> const& uBorders, std::vector<double> const& vBorders,
                           std::function<BezierNet(int i, int j)> const& netOf);

/// Random patches of these degrees, which the surface has snapped together.
VAVE_PP_Surf randomSurface(std::vector<double> const& uBorders, std::vector<double> const& vBorders,
                           int uDegree = 3, int vDegree = 3, int dim = 3);

/// `roundedSquare()` swept by (0, 0, 1) over [0, 1] and on by (0, 0, 2) over [1, 3]. It runs round
/// in u, or else in v. The control points `bump` of the end of the seam move by `gap`.
VAVE_PP_Surf tube(bool roundInU, double gap = 0.0, std::vector<int> const& bump = {0, 1, 2});

/// Of a patch or a surface.
template <class Surface>
VAVE_Point pointOf(Surface const& surface, double u, double v) {
  return *owned(surface.Eval(u, v));
}
