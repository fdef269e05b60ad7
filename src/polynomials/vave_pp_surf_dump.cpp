#include <norbel/polynomials/vave_pp_surf.h>

#include <cstdio>

#include "polynomials/dump_file.h"
#include "polynomials/patch_geometry.h"

using namespace norbel;
using namespace norbel::patches;

namespace {

constexpr char kContinuityFile[] = "continuity.txt";
constexpr char kSeparator[] =
    "---------------------------------------------------------------------------------------\n";

void writeTangent(std::FILE* file, Direction direction, VAVE_Point tangent, int i, int j, int v) {
  char const name = direction == kU ? 'u' : 'v';
  double const length = tangent.Length();
  tangent.Normalize();
  std::fprintf(file,
               "u-index = %d, v-index = %d \t, %c-len = %lf \t, "
               "%c-deriv = %lf %lf %lf at u = %d, v = %d\n",
               i, j, name, length, name, tangent[0], tangent[1], tangent[2], i, v);
}

}  // namespace

void VAVE_PP_Surf::checkContinuity() {
  DumpFile const file(std::fopen(kContinuityFile, "w"));
  for (int i = 0; i < m_NumU; ++i) {
    for (int border = 1; border < m_NumV; ++border) {
      KVORPoint2D const corner(i, border);
      for (Direction direction : {kU, kV}) {
        for (int j : {border - 1, border}) {
          VAVE_PP_Patch const* const patch = patchAt(i, j);
          VAVE_Point const tangent = patch ? tangentAt(*patch, direction, corner) : VAVE_Point(3);
          if (file) writeTangent(file.get(), direction, tangent, i, j, border);
        }
      }
      if (file) std::fputs(kSeparator, file.get());
    }
  }
}
