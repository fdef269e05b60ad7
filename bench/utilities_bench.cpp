/*
 * Measures how name mapping and curve ordering scale with their input, after checking the larger
 * size against a known answer. mapAll() serves both the check and the timed runs of the mapper,
 * which differ in what they do with a target. The sequencer is checked against PlainSequencer on a
 * scattered polyline.
 */
#include <norbel/utilities/KVORCurveSequencer.h>
#include <norbel/utilities/KVORNameMapper.h>

#include <memory>
#include <string>
#include <vector>

#include "harness.h"
#include "support/random.h"
#include "support/segments.h"

namespace bench {
namespace {

std::vector<std::string> sourceNames(int count) {
  std::vector<std::string> sources;
  for (int i = 0; i < count; ++i) sources.push_back("model/part" + std::to_string(i) + ".prt");
  return sources;
}

/// Maps all names with a new mapper, and shows `use` each index and target.
template <class Use>
void mapAll(std::vector<std::string> const& sources, Use use) {
  KVORNameMapper mapper;
  mapper.SetNewDirectoryName("out");
  mapper.SetNewExtension("stp");
  for (std::size_t i = 0; i < sources.size(); ++i) {
    char* target = nullptr;
    mapper.MapFileName(sources[i].c_str(), target, nullptr, true);
    // The temporary frees the array once `use` returns, so `use` must not keep the pointer.
    use(i, std::unique_ptr<char[]>(target).get());
  }
}

Side mapping(int count) {
  // The names are made once, in the capture, so that a run spends no time on building them.
  return {static_cast<double>(count), [sources = sourceNames(count)] {
            mapAll(sources, [](std::size_t, char const* target) { keep(target); });
          }};
}

Row const mapNamesRow("utilities/map-names-100000-vs-1000", 4.0, Heap::kAny, [] {
  bool right = true;
  mapAll(sourceNames(100'000), [&](std::size_t i, char const* target) {
    // A null target counts as wrong and is not compared. For i = 7, model/part7.prt must become
    // out/part7.stp.
    right &= target && target == "out/part" + std::to_string(i) + ".stp";
  });
  return Workload{right, mapping(100'000), mapping(1'000)};
});

constexpr double kJoinTolerance = 0.01;

KVORCurveSequencer::Curves scatteredPolyline(int sides) {
  Random random;
  std::vector<KVORPoint3D> corners;
  for (int i = 0; i <= sides; ++i) corners.push_back(KVORPoint3D(i, 0, 0) + random.point<3>(0.4));
  return scatteredSides(corners, kJoinTolerance / 5, random);
}

Side ordering(int sides) {
  // Both sizes report 1 as their amount, where mapping() reports its number of names.
  return {1.0, [curves = scatteredPolyline(sides)] {
            keep(KVORCurveSequencer(curves, kJoinTolerance).order());
          }};
}

Row const orderSegmentsRow("utilities/order-segments-4000-vs-1000", 24.0, Heap::kAny, [] {
  auto const curves = scatteredPolyline(4'000);
  Ordering const expected = PlainSequencer<3>(curves, kJoinTolerance).ordering();
  KVORCurveSequencer sequencer(curves, kJoinTolerance);
  // Agreement is not enough: the reference itself must come out with a single entry.
  bool const right = expected.size() == 1 && orderingOf<3>(sequencer) == expected;
  return Workload{right, ordering(4'000), ordering(1'000)};
});

}  // namespace
}  // namespace bench
