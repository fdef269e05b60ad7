#pragma once

#include <norbel/bspline/KVORBSplineDef.h>

#include <string>
#include <vector>

#include "support/random.h"

// Splines whose domain is a few millionths long or less, at parameters where a double holds that
// length in few digits: near ±50, near 0 and near 1e6. Their breaks crowd within a few knot
// tolerances of each other, so every edit on them lands near a break or an end.

/// A parameter near ±50, 0 or 1e6.
double shortDomainCentre(Random& random);

/// Degree p; a domain 1e-9 … 1e-5 long from `start`; inner breaks of multiplicity 1 to p, many of
/// them 1.2 to 5 knot tolerances after the one before; each end clamped or continued by p − 1
/// outer knots at the same crowding.
Gk_Partition shortDomainKnots(Random& random, int p, double start);

/// The knots of a closed spline of degree p in wrapped form: `period` holds the knots of one period
/// from the start of the domain on, `end` is the end of the domain, and p − 1 outer knots at each
/// end repeat the knots one period away, to the last digit of a double.
Gk_Partition closedKnots(int p, std::vector<double> const& period, double end);

/// Such knots over a domain 1e-9 … 1e-5 long from `start`, with inner breaks of multiplicity 1 to
/// p − 1 crowded as above.
Gk_Partition shortClosedKnots(Random& random, int p, double start);

/// A parameter of the kinds that edits are asked for on such knots: at a break, within the knot
/// tolerance of one, between two breaks that lie within it of both, at an end within
/// `Gk_Def::FuzzReal`, beyond an end, and between the breaks.
double requestNear(Random& random, Gk_Partition const& knots);

/// A spline on those knots whose control points lie within `size` of the origin, with weights 0.3
/// to 3 when rational. Rows have three points.
template <class Kind>
norbel::BSplineDef<Kind> shortDomainSpline(Random& random, Gk_Partition const& knots, double size,
                                           bool rational);

/// A closed spline on knots from `shortClosedKnots`, flagged periodic, whose control points repeat
/// after one period.
template <class Kind>
norbel::BSplineDef<Kind> shortClosedSpline(Random& random, Gk_Partition const& knots, double size,
                                           bool rational);

/// The largest Cartesian coordinate of the control points, at least 1: the size against which
/// rounding is measured.
template <class Kind>
double sizeOf(norbel::BSplineDef<Kind> const& spline);

/// The breaks, to the last digit.
std::string exactBreaks(Gk_Partition const& knots);
