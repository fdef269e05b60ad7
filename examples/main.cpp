// Places the corner of a part that was drawn in inches into an assembly in millimetres.

#include <norbel/base/KVORMorph.h>
#include <norbel/base/gk_def.h>

#include <cstdio>

int main() {
  KVORMorph3D const quarterTurn({0, 0, 1}, Gk_Def::KVORPI / 2);
  KVORPoint3D const corner = KVORMorph3D(25.4).multiply(quarterTurn).mapPosition({2, 1, 0.5});
  std::printf("The corner lies at (%.1f, %.1f, %.1f) mm.\n", corner[0], corner[1], corner[2]);
}
