/*
 * Gathers snappers for seven fixed directions and one point in a stack and forwards snap requests
 * to it. The object passes itself to the snappers as their controller, which offers the tolerances
 * and the ortho setting through its getters.
 */
#include <norbel/surfaces/gk_snapsys.h>

Gk_SnapSys::Gk_SnapSys(double posTol, double vecTol, bool orthoSnap)
    : posTol(posTol), vecTol(vecTol), orthoSnap(orthoSnap) {
  KVORPoint3D const directions[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0},
                                    {0, 1, 1}, {1, 0, 1}, {1, 1, 1}};
  for (KVORPoint3D const& direction : directions) {
    snapperStack.push(new KVORUnitVectorSnapper3D(direction.Normalize()));
  }
  snapperStack.push(new KVORPointSnapper3D(KVORPoint3D()));
  snapperStack.setCntl(this);
}

double Gk_SnapSys::getVecTol() const { return vecTol; }

double Gk_SnapSys::getPosTol() const { return posTol; }

bool Gk_SnapSys::isOrthoSnap() const { return orthoSnap; }

// A null snapper is ignored. The constructor's setCntl call on the stack came earlier, so a
// snapper added here gets its controller individually.
void Gk_SnapSys::pushSnapper(KVORSnapper3D* snapper) {
  if (!snapper) return;
  snapper->setCntl(this);
  snapperStack.push(snapper);
}

bool Gk_SnapSys::snapPoint(KVORPoint3D* point) { return snapperStack.snapPoint(point); }

bool Gk_SnapSys::snapUnitVector(KVORPoint3D* vector) { return snapperStack.snapUnitVector(vector); }
