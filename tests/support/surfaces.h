#pragma once

#include <norbel/surfaces/gk_basesurf.h>

#include <gtest/gtest.h>

#include <vector>

#include "support/nets.h"

// Sample input

/// A rotation about a slanting axis, a uniform scale and a translation, after a mirror if asked.
KVORMorph3D skewMorph(double scale = 1.0, bool mirror = false);

/// 5 × 4 unevenly spaced parameters, all strictly inside `span`.
std::vector<KVORPoint2D> sampleParameters(Gk_Span const& span);

/// A frame in which every element is far from anything that a surface would write.
Gk_Flat3 dirtyFrame(int size);

// Checks that hold for every kind of surface

/// Whether dirty frames of every size from 0 to `order` + 1 get the point, and every element of
/// total order up to `order` matches the central difference of the one below it. The tolerance is
/// relative for elements longer than 1.
testing::AssertionResult frameMatchesDifferences(Gk_BaseSurface3 const& surface,
                                                 KVORPoint2D const& uv, int order = 2,
                                                 double tol = 1e-6);

/// Whether `invert` of the point `height` above S(uv) finds S(uv) again, by whichever parameters,
/// the same with no frame as with dirty ones, and fills these with that point and its tangents.
testing::AssertionResult invertsBack(Gk_BaseSurface3 const& surface, KVORPoint2D const& uv,
                                     double height = 0.0, double tol = 1e-9);

/// Whether `actual` is `expected`, moved by `morph`, at the sample parameters of `span`.
testing::AssertionResult sameSurface(Gk_BaseSurface3 const& actual, Gk_BaseSurface3 const& expected,
                                     Gk_Span const& span, KVORMorph3D const& morph = KVORMorph3D(),
                                     double tol = 1e-12);

/// Whether the net is not empty, and its points at and between all breaks lie on the surface.
testing::AssertionResult netLiesOn(KVORBSplineNetDef3D const& net, Gk_BaseSurface3 const& surface,
                                   double tol = 1e-9);

/// The same for a net that has the surface's parameters: equal parameters give equal points.
testing::AssertionResult netFollows(KVORBSplineNetDef3D const& net, Gk_BaseSurface3 const& surface,
                                    double tol = 1e-12);
