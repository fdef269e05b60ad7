/*
 * Implements the plain geometry of lines and ellipses for both dimensions: moving them by a morph,
 * printing them and deriving a few quantities. Positions and vectors take separate ways through a
 * morph. What rests on a vector product is limited to 3D.
 */
#include <norbel/base/gk_def.h>
#include <norbel/curves/KVORCurveDef.h>

namespace norbel {

template <int Dim>
void LineDef<Dim>::apply(Morph<Dim> const& morph) {
  rootPoint_ = morph.mapPosition(rootPoint_);
  // The direction is not normalised afterwards, because its length sets how fast the parameter
  // runs along the line.
  direction_ = morph.mapVector(direction_);
}

template <int Dim>
void LineDef<Dim>::dump(KVORStreamFormatter& out) const {
  out << out.margin() << "Line : " << out.endLine();
  Indent const indent(out);
  out << out.margin() << "RootPoint: " << rootPoint_ << out.endLine();
  out << out.margin() << "Direction: " << direction_ << out.endLine();
}

template <int Dim>
bool EllipseDef<Dim>::isCircle() const {
  return Gk_Func::equal(majorRadius(), minorRadius(), Gk_Def::FuzzPos);
}

template <int Dim>
double EllipseDef<Dim>::radiusRatio() const {
  // Nearly equal radii give exactly 1, which also spares two zero radii a division; radii 4 and 2
  // give 0.5.
  return isCircle() ? 1.0 : minorRadius() / majorRadius();
}

template <int Dim>
void EllipseDef<Dim>::apply(Morph<Dim> const& morph) {
  center_ = morph.mapPosition(center_);
  majorAxis_ = morph.mapVector(majorAxis_);
  minorAxis_ = morph.mapVector(minorAxis_);
}

template <int Dim>
void EllipseDef<Dim>::dump(KVORStreamFormatter& out) const {
  out << out.margin() << "Ellipse: " << out.endLine();
  Indent const indent(out);
  out << out.margin() << "Center: " << center_ << out.endLine();
  out << out.margin() << "Major: " << majorAxis_ << out.endLine();
  out << out.margin() << "Minor: " << minorAxis_ << out.endLine();
}

template class LineDef<2>;
template class LineDef<3>;
template class EllipseDef<2>;
template class EllipseDef<3>;

// These come last because clang 14 would instantiate them for 2D too, despite their constraint.

template <int Dim>
Point<Dim> LineDef<Dim>::intersectPlanarLines(Point<Dim> const& normal, LineDef const& first,
                                              LineDef const& second) requires(Dim == 3) {
  // Where a line pierces the plane that holds the other line and the normal.
  auto const pierce = [&](LineDef const& line, LineDef const& other) {
    // This is the normal of the plane to be pierced. The lines must not be parallel, or the
    // divisor below is zero.
    Point<Dim> const across = Point<Dim>::VectorProduct(normal, other.direction_);
    double const s = ((other.rootPoint_ - line.rootPoint_) * across) / (line.direction_ * across);
    return line.rootPoint_ + s * line.direction_;
  };
  // Lines at different heights along the normal yield two points, and their midpoint favours
  // neither. With normal z, a line along x through the origin and one along y through (2, −1, 1)
  // give (2, 0, 0) and (2, 0, 1), hence (2, 0, 0.5).
  return 0.5 * (pierce(first, second) + pierce(second, first));
}

template <int Dim>
Point<Dim> EllipseDef<Dim>::normal() const requires(Dim == 3) {
  // Major axis first, so the ellipse runs counterclockwise about its normal; parallel axes would
  // leave no vector to normalise.
  return Point<Dim>::VectorProduct(majorAxis_, minorAxis_).Normalize();
}

template KVORPoint3D LineDef<3>::intersectPlanarLines(KVORPoint3D const&, LineDef const&,
                                                      LineDef const&);
template KVORPoint3D EllipseDef<3>::normal() const;

}  // namespace norbel
