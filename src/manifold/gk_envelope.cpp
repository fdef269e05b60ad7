/*
 * Prints an envelope with its regions indented beneath it; its bounding box is merely reset, so no
 * region adds to it.
 */
#include <norbel/manifold/gk_envelope.h>

KVOIResult Gk_Envelope::GetBoundingBox(KVORBox3D& box) const { return box.Reset(); }

void Gk_Envelope::dump(KVORStreamFormatter& out) const {
  out << out.margin() << "Envelope : " << out.endLine();
  norbel::Indent const indent(out);
  KVORDynamicArray<Gk_RegionHandle> const regions = getRegionList();
  out << "Regions ( " << regions.size() << " ) : " << out.endLine();
  for (Gk_RegionHandle const& region : regions) region->dump(out);
}
