/*
 * Writes arcs and curves as text in two forms: labelled fields to a formatter, or sampled points
 * to a file. In both, the curve writes its own header and then hands each arc that is present to
 * the arc's matching dump. Files are opened for appending, so repeated dumps add to what is there.
 */
#include <norbel/base/KVORStreamFormatter.h>
#include <norbel/polynomials/vave_pp_crv.h>

#include <cstdio>

#include "polynomials/arc_geometry.h"
#include "polynomials/dump_file.h"

using namespace norbel;

namespace {

constexpr char kArcDumpFile[] = "vave_pp_arc.txt";
constexpr char kCurveDumpFile[] = "vave_pp_crv.txt";

// Without values it writes just the line end, which dump uses to set off an arc.
template <class... Values>
void writeLine(KVORStreamFormatter& out, Values const&... values) {
  (out << ... << values) << KVORStreamFormatter::endLine();
}

void writePoint(std::FILE* file, VAVE_Point const& point) {
  if (point.m_Dim == 2) {
    std::fprintf(file, "%.10lf\t%.10lf\n", point[0], point[1]);
  } else {
    std::fprintf(file, "%.10lf\t%.10lf\t%.10lf\n", point[0], point[1], point[2]);
  }
}

}  // namespace

void VAVE_PP_Arc::dump(KVORStreamFormatter& out) const {
  writeLine(out, "m_StartParam\t: ", m_StartParam);
  writeLine(out, "m_EndParam\t\t: ", m_EndParam);
  writeLine(out, "m_Degree\t\t: ", m_Degree);
  writeLine(out, "m_Dim\t\t\t: ", m_Dim);
  writeLine(out, "m_IsRational\t: ", m_IsRational ? 1 : 0);
  // The coefficients are numbered straight through: degree 3 with m_Dim 3 gives 12 lines, 0 to 11.
  for (int i = 0; i < (m_Degree + 1) * m_Dim; ++i) {
    writeLine(out, "m_pCoeffs\t\t: ", i, m_pCoeffs[i]);
  }
  writeLine(out, "Start Point    : ", startOf(*this));
  writeLine(out, "End Point      : ", endOf(*this));

  VAVE_Point derivative(m_Dim);
  EvalDeriv(m_StartParam, 1, &derivative);
  writeLine(out, "Start Point Derivative\t: ", derivative);
  EvalDeriv(m_EndParam, 1, &derivative);
  writeLine(out, "End Point Derivative\t: ", derivative);
  writeLine(out);
}

void VAVE_PP_Arc::dump(int segments, std::FILE* file) const {
  // Holds a file only when the caller passed none, so the caller's file stays open for the next
  // arc.
  DumpFile const ownFile(file ? nullptr : std::fopen(kArcDumpFile, "a+"));
  if (!file) file = ownFile.get();
  if (!file || segments < 0) return;

  writePoint(file, startOf(*this));
  // With 4 segments the fractions are 0.25, 0.5, 0.75 and 1, five points with the start; 0
  // segments leave the start alone.
  for (int i = 0; i < segments; ++i) writePoint(file, pointAtFraction(*this, (i + 1.0) / segments));
}

void VAVE_PP_Crv::dump(KVORStreamFormatter& out) const {
  writeLine(out, "m_NumArcs\t\t: ", NumArcs());
  writeLine(out, "EndCond_Type\t: ", static_cast<int>(EndCond_Type));
  for (auto const& arc : m_pArcs) {
    if (arc) arc->dump(out);
  }
}

void VAVE_PP_Crv::dump(int segments) const {
  DumpFile const file(std::fopen(kCurveDumpFile, "a+"));
  if (!file) return;

  std::fprintf(file.get(), "\nm_NumArcs\t\t: %d", NumArcs());
  std::fprintf(file.get(), "\nEndCond_Type\t: %d\n", static_cast<int>(EndCond_Type));
  for (auto const& arc : m_pArcs) {
    if (arc) arc->dump(segments, file.get());
    // Written for a null arc too, so the blocks still follow the arc indices.
    std::fputc('\n', file.get());
  }
}
