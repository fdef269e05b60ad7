#include <norbel/surfaces/gk_snapsys.h>

Gk_SnapSys::Gk_SnapSys(double posTol, double vecTol, bool orthoSnap)
    : posTol_(posTol), vecTol_(vecTol), orthoSnap_(orthoSnap) {
  KVORPoint3D const directions[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0},
                                    {0, 1, 1}, {1, 0, 1}, {1, 1, 1}};
  for (KVORPoint3D const& direction : directions) {
    snapperStack_.push(new KVORUnitVectorSnapper3D(direction.Normalize()));
  }
  snapperStack_.push(new KVORPointSnapper3D(KVORPoint3D()));
  snapperStack_.setCntl(this);
}

double Gk_SnapSys::getVecTol() const { return vecTol_; }

double Gk_SnapSys::getPosTol() const { return posTol_; }

bool Gk_SnapSys::isOrthoSnap() const { return orthoSnap_; }

void Gk_SnapSys::pushSnapper(KVORSnapper3D* snapper) {
  if (!snapper) return;
  snapper->setCntl(this);
  snapperStack_.push(snapper);
}

bool Gk_SnapSys::snapPoint(KVORPoint3D* point) { return snapperStack_.snapPoint(point); }

bool Gk_SnapSys::snapUnitVector(KVORPoint3D* vector) {
  return snapperStack_.snapUnitVector(vector);
}
