#include <norbel/base/KVORHashMap.h>
#include <norbel/exchange/KVORShellResolver.h>

#include <utility>
#include <vector>

#include "exchange/topology_walk.h"

namespace {

using Id = KVORIdentifier;
using Faces = KVORDynamicArray<Id>;

void addNeighbours(KVORBRepExporter* exporter, Id const& face, Faces& neighbours) {
  if (!exporter) return;
  norbel::kLoopsOfFace.forEachUnchecked(*exporter, face, [&](Id const& loop) {
    norbel::kCoedgesOfLoop.forEachUnchecked(*exporter, loop, [&](Id const& coedge) {
      Id partner, partnerLoop, neighbour;
      exporter->GetCoedgePartner(coedge, partner);
      if (!partner.IsValid()) return;
      exporter->GetLoopFromCoedge(partner, partnerLoop);
      exporter->GetFaceFromLoop(partnerLoop, neighbour);
      neighbours.add(neighbour);
    });
  });
}

/// The given faces that no shell has taken yet. Of a face that is given more than once, the
/// earliest occurrence is taken first.
class LooseFaces {
 public:
  explicit LooseFaces(Faces const& faces)
      : faces_(faces),
        stocks_(2 * faces.size(), 0.75F, nullptr,
                [](Id const* a, Id const* b) { return *a == *b; }),
        occurrences_(faces.size()),
        count_(faces.size()) {
    for (int i = faces.size() - 1; i >= 0; --i) {
      if (stocks_.Add(faces[i], {i, kNone})) continue;
      occurrences_[i].next = std::exchange(stocks_.Find(faces[i])->earliest, i);
    }
  }

  bool empty() const { return count_ == 0; }

  Id const& first() {
    while (occurrences_[first_].taken) ++first_;
    return faces_[first_];
  }

  /// Takes an occurrence of the face, if one is left. True when that is the shell's first.
  bool take(Id const& face, int shell) {
    Stock* const stock = stocks_.Find(face);
    if (!stock || stock->earliest == kNone) return false;
    Occurrence& occurrence = occurrences_[stock->earliest];
    occurrence.taken = true;
    stock->earliest = occurrence.next;
    --count_;
    return std::exchange(stock->lastShell, shell) != shell;
  }

 private:
  static constexpr int kNone = -1;

  struct Stock {
    int earliest;  ///< The index of the face's first occurrence that is left.
    int lastShell;
  };
  struct Occurrence {
    int next = kNone;  ///< The index of the next occurrence of the same face.
    bool taken = false;
  };

  Faces faces_;
  KVORHashMap<Id, Stock> stocks_;
  std::vector<Occurrence> occurrences_;
  int count_;
  int first_ = 0;
};

Faces growShell(KVORBRepExporter* exporter, LooseFaces& loose, int number) {
  Faces shell{loose.first()};
  loose.take(shell.front(), number);

  Faces neighbours;
  for (int i = 0; i < shell.size() && !loose.empty(); ++i) {
    neighbours.clear();
    addNeighbours(exporter, shell[i], neighbours);
    for (Id const& neighbour : neighbours) {
      if (loose.take(neighbour, number)) shell.add(neighbour);
    }
  }
  return shell;
}

}  // namespace

KVORShellResolver::KVORShellResolver(KVORBRepExporter* exporter, Faces& faces)
    : exporter_(exporter) {
  LooseFaces loose(faces);
  while (!loose.empty()) shells_.add(growShell(exporter, loose, shells_.size()));
  faces.clear();
}

Faces KVORShellResolver::GetShell(int index) const {
  return index >= 0 && index < shells_.size() ? shells_[index] : Faces();
}

Faces KVORShellResolver::GetConnectedFaces(Id const& face) const {
  Faces neighbours;
  addNeighbours(exporter_, face, neighbours);
  return neighbours;
}
