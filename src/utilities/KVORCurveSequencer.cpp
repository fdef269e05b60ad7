#include <norbel/utilities/KVORCurveSequencer.h>

#include <algorithm>
#include <iterator>
#include <span>
#include <utility>

#include "utilities/negligible_gap.h"

namespace {

using crvChainHandle = KVORCurveSequencer::crvChainHandle;

constexpr int kNoChain = -1;

/// Stricter than `closed()`: a chain whose ends are merely near may still lack a short curve.
bool isFinished(crvChainHandle const& chain) {
  return norbel::isNegligibleGap(chain->length(), chain->tolerance());
}

bool accepts(crvChainHandle const& receiver, crvChainHandle const& chain, compareInfo& join) {
  return receiver != chain && !isFinished(receiver) && receiver->compareChain(chain, join);
}

std::span<crvChainHandle const> inRange(std::span<crvChainHandle const> chains, int from, int to) {
  int const count = static_cast<int>(chains.size());
  if (to < 1 || to > count) to = count;
  if (from < 0 || from > to) from = 0;
  return chains.subspan(from, to - from);
}

}  // namespace

KVORCurveSequencer::KVORCurveSequencer(Curves curves, double tolerance)
    : curves_(std::move(curves)), tolerance_(tolerance) {}

KVORCurveSequencer::~KVORCurveSequencer() = default;

int KVORCurveSequencer::order() {
  init();
  for (KVORSequenceBaseCurveHandle const& curve : curves_) {
    if (curve.IsValid()) place(new crvLink(curve, true));
  }
  mergeChains();
  measureEndGaps();
  return static_cast<int>(chains_.size());
}

void KVORCurveSequencer::init() {
  resetCrvDir();
  chains_.clear();
  maxJoinGap_ = minEndGap_ = maxEndGap_ = kNoGap;
}

void KVORCurveSequencer::resetCrvDir() {
  for (crvChainHandle const& chain : chains_) {
    for (crvLinkHandle const& link : chain->links()) {
      if (!link->isForward()) link->reverse();
    }
  }
}

/// Gives the curve to the newest chain that it meets, or to a chain of its own.
void KVORCurveSequencer::place(crvLinkHandle const& link) {
  compareInfo join;
  auto const receiver = std::find_if(chains_.rbegin(), chains_.rend(), [&](auto const& chain) {
    return !isFinished(chain) && chain->compareLink(link, join);
  });
  if (receiver != chains_.rend()) {
    (*receiver)->add(link, join);
    maxJoinGap_ = std::max(maxJoinGap_, join.minDist);
  } else {
    crvChainHandle const chain = new crvChain(tolerance_);
    chain->add(link, {});
    chains_.push_back(chain);
  }
}

/// Again and again merges the earliest chain, the first aside, that another one accepts. A merge
/// changes only its receiver, so a chain that all have refused need only be shown to that one;
/// this keeps the work quadratic.
void KVORCurveSequencer::mergeChains() {
  std::vector<char> refused(chains_.size(), false);
  for (int i = 1; i < std::ssize(chains_);) {
    int const receiver = refused[i] ? kNoChain : mergeIntoAnother(i);
    if (receiver == kNoChain) {
      refused[i++] = true;
      continue;
    }

    refused[receiver] = false;
    for (int k = 1; k < std::ssize(chains_); ++k) {
      compareInfo join;
      if (refused[k] && accepts(chains_[receiver], chains_[k], join)) refused[k] = false;
    }
    chains_.erase(chains_.begin() + i);
    refused.erase(refused.begin() + i);
    i = 1;
  }
}

/// Adds the curves of a chain to the earliest chain that accepts them, and returns its index.
int KVORCurveSequencer::mergeIntoAnother(int index) {
  compareInfo join;
  auto const receiver = std::ranges::find_if(
      chains_, [&](auto const& chain) { return accepts(chain, chains_[index], join); });
  if (receiver == chains_.end()) return kNoChain;

  (*receiver)->addChain(chains_[index], join);
  maxJoinGap_ = std::max(maxJoinGap_, join.minDist);
  return static_cast<int>(receiver - chains_.begin());
}

void KVORCurveSequencer::measureEndGaps() {
  if (chains_.size() == 1) {
    minEndGap_ = maxEndGap_ = chains_[0]->length();
  } else if (chains_.size() == 2) {
    compareInfo join;
    chains_[0]->compareChain(chains_[1], join);
    if (join.mustReverse) chains_[1]->reverse();
    minEndGap_ = join.minDist;
    maxEndGap_ = join.otherDist;
  }
}

KVORCurveSequencer::Curves KVORCurveSequencer::getFlatSeq(int from, int to) const {
  Curves curves;
  for (crvChainHandle const& chain : inRange(chains_, from, to)) {
    for (crvLinkHandle const& link : chain->links()) curves.add(link->getCurve());
  }
  return curves;
}

KVORCurveSequencer::Curves KVORCurveSequencer::getPosCurve(int from, int to, int pos) const {
  Curves curves;
  for (crvChainHandle const& chain : inRange(chains_, from, to)) {
    curves.add(chain->getLinkCurve(pos));
  }
  return curves;
}
