#include <norbel/base/KVORHashMap.h>
#include <norbel/exchange/KVORShellResolver.h>

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "exchange/topology_walk.h"

namespace {

using Id = KVORIdentifier;
using Faces = KVORDynamicArray<Id>;

/// Faces are looked up in batches, so that the cache misses of a large model overlap.
constexpr int kBatchSize = 64;

/// Finds the faces across the edges of a batch of faces. It takes each step for the whole batch
/// before the next, since the queries of one step do not wait for each other's answers.
class NeighbourFinder {
 public:
  explicit NeighbourFinder(KVORBRepExporter* exporter) : exporter_(exporter) {}

  /// In the order of the faces, their loops and their coedges; valid until the next call.
  std::span<Id const> neighboursOf(std::span<Id const> faces) {
    if (!exporter_) return {};
    listChildren(norbel::kLoopsOfFace, faces, loops_);
    listChildren(norbel::kCoedgesOfLoop, loops_, found_);
    follow(&KVORBRepExporter::GetCoedgePartner);
    std::erase_if(found_, [](Id const& partner) { return !partner.IsValid(); });
    follow(&KVORBRepExporter::GetLoopFromCoedge);
    follow(&KVORBRepExporter::GetFaceFromLoop);
    return found_;
  }

 private:
  void listChildren(norbel::Children<int&> const& step, std::span<Id const> parents,
                    std::vector<Id>& children) {
    children.clear();
    for (Id const& parent : parents) {
      step.forEachUnchecked(*exporter_, parent,
                            [&](Id const& child) { children.push_back(child); });
    }
  }

  /// Replaces each entity that was found by the answer to a query about it.
  void follow(KVOIResult (KVORBRepExporter::*query)(Id const&, Id&)) {
    for (Id& entity : found_) (exporter_->*query)(std::exchange(entity, Id()), entity);
  }

  KVORBRepExporter* exporter_;
  std::vector<Id> loops_, found_;
};

/// The given faces that no shell has taken yet. Of a face that is given more than once, the
/// earliest occurrence is taken first.
class LooseFaces {
 public:
  explicit LooseFaces(Faces const& faces)
      : faces_(faces),
        stocks_(faces.size() + faces.size() / 2, 0.75F, nullptr, isSame),
        count_(faces.size()) {
    for (int i = 0; i < count_; ++i) {
      if (i + kBatchSize < count_) expect(faces[i + kBatchSize]);
      if (!stocks_.Add(faces[i], {})) ++stocks_.Find(faces[i])->left;
    }
  }

  bool empty() const { return count_ == 0; }

  /// A hint that the face is about to be looked up.
  void expect(Id const& face) const { stocks_.Prefetch(face); }

  /// The first face that is left.
  Id const& first() {
    while (stocks_.Find(faces_[first_])->takenFromFirstOn > 0) {
      --stocks_.Find(faces_[first_++])->takenFromFirstOn;
    }
    return faces_[first_];
  }

  /// Takes an occurrence of the face, if one is left. True when that is the shell's first.
  bool take(Id const& face, int shell) {
    Stock* const stock = stocks_.Find(face);
    if (!stock || stock->left == 0) return false;
    --stock->left;
    ++stock->takenFromFirstOn;
    --count_;
    return std::exchange(stock->lastShell, shell) != shell;
  }

 private:
  /// The occurrences of one face.
  struct Stock {
    int left = 1;
    int takenFromFirstOn = 0;
    int lastShell = -1;
  };

  static bool isSame(Id const* a, Id const* b) { return *a == *b; }

  Faces faces_;
  KVORHashMap<Id, Stock> stocks_;
  int count_;
  int first_ = 0;
};

Faces growShell(NeighbourFinder& finder, LooseFaces& loose, int number) {
  Faces shell{loose.first()};
  loose.take(shell.front(), number);

  for (int walked = 0; walked < shell.size() && !loose.empty();) {
    int const end = std::min(walked + kBatchSize, shell.size());
    std::span<Id const> const neighbours =
        finder.neighboursOf({shell.begin() + walked, shell.begin() + end});
    walked = end;
    for (Id const& neighbour : neighbours) loose.expect(neighbour);
    for (Id const& neighbour : neighbours) {
      if (loose.take(neighbour, number)) shell.add(neighbour);
    }
  }
  return shell;
}

}  // namespace

KVORShellResolver::KVORShellResolver(KVORBRepExporter* exporter, Faces& faces)
    : exporter_(exporter) {
  NeighbourFinder finder(exporter);
  LooseFaces loose(faces);
  while (!loose.empty()) shells_.add(growShell(finder, loose, shells_.size()));
  faces.clear();
}

Faces KVORShellResolver::GetShell(int index) const {
  return index >= 0 && index < shells_.size() ? shells_[index] : Faces();
}

Faces KVORShellResolver::GetConnectedFaces(Id const& face) const {
  return Faces(NeighbourFinder(exporter_).neighboursOf({&face, 1}));
}
