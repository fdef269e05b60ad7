/*
 * Measures how well the arcs of a contour hold together, by the jumps between neighbours and by
 * the deviation within an arc, and prints either one only above its tolerance.
 */
#include <norbel/base/gk_def.h>
#include <norbel/manifold/gk_contour.h>

#include <algorithm>

double Gk_Contour::deviation(int count) const {
  double largest = 0.0;
  for (Gk_JordonHandle const& arc : getJordonList()) {
    largest = std::max(arc->deviation(count), largest);
  }
  return largest;
}

double Gk_Contour::computeJump() const {
  KVORDynamicArray<Gk_JordonHandle> const arcs = getJordonList();
  if (arcs.empty()) return -1.0;

  double largest = 0.0;
  // Starting from the last arc counts the closing joint too; a lone arc is measured from its end
  // to its own start. An empty contour has given -1 by now, below any distance, so dump prints no
  // jump for it.
  Gk_Jordon const* previous = arcs.back();
  for (Gk_Jordon const* arc : arcs) {
    largest = std::max(largest, previous->end().DistanceTo(arc->start()));
    previous = arc;
  }
  return largest;
}

void Gk_Contour::dump(KVORStreamFormatter& out) const {
  constexpr int kEndsAndMiddle = 3;
  out << out.margin() << "Contour : " << out.label(this) << out.endLine();
  norbel::Indent const indent(out);
  for (Gk_JordonHandle const& arc : getJordonList()) arc->dump(out);

  if (double const jump = computeJump(); jump > Gk_Def::FuzzPos) {
    out << out.margin() << "Jump : " << jump << out.endLine();
  }
  if (double const gap = deviation(kEndsAndMiddle); gap > Gk_Def::FuzzReal) {
    out << out.margin() << "Deviation : " << gap << out.endLine();
  }
}
