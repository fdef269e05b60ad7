/*
 * Finds how a curve or a chain of curves meets another chain, and joins them so that the links
 * stay in order from the chain's start to its end. A comparison fills a compareInfo with the end
 * to use, the sense and both gaps; add and addChain then carry it out, so it must describe the
 * chain as it still stands. The chain keeps its two outer points in ends_ and moves one of them
 * with each later join.
 */
#include <norbel/utilities/KVORCurveSequencer.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "PrivateInterfaces/check.h"
#include "utilities/negligible_gap.h"

using norbel::Check;
using norbel::report;
using norbel::require;

using crvLink = KVORCurveSequencer::crvLink;
using crvChain = KVORCurveSequencer::crvChain;

namespace {

constexpr char const* kSource = "KVORCurveSequencer";
constexpr Check kNoEndsToClose{kSource, 259, "a chain without ends is tested for closure"};
constexpr Check kNoEndsForChain{kSource, 353, "two chains are compared, and one has no ends"};
constexpr Check kNoEndsForLink{kSource, 407,
                               "a chain and a curve are compared, and one has no ends"};
constexpr Check kNoEndToMove{kSource, 450, "a chain is appended to one without ends"};
constexpr Check kNoStartToMove{kSource, 457, "a chain is prepended to one without ends"};

// Puts the smaller gap first and notes its end; a tie goes to the chain's end. Gaps of 0.2 at the
// end and 3 at the start give 0.2, 3 and true.
compareInfo nearerJoin(double gapAtEnd, double gapAtStart, bool reversed) {
  if (gapAtEnd <= gapAtStart) return {gapAtEnd, gapAtStart, true, reversed};
  return {gapAtStart, gapAtEnd, false, reversed};
}

/// Finds how `piece` joins `chain`; true when the gap is within the tolerance.
template <class Piece>
bool findJoin(Link& chain, Piece& piece, double tolerance, compareInfo& join) {
  KVORPoint const& chainStart = *chain.startPt();
  KVORPoint const& chainEnd = *chain.endPt();
  KVORPoint const& start = *piece.startPt();
  KVORPoint const& end = *piece.endPt();
  compareInfo const kept =
      nearerJoin(chainEnd.DistanceTo(start), chainStart.DistanceTo(end), false);
  // Reversing the piece swaps its two points, so its end is measured from the chain's end.
  compareInfo const turned =
      nearerJoin(chainEnd.DistanceTo(end), chainStart.DistanceTo(start), true);

  // Along a straight line the sums of the gaps tie or mislead, so a sense that alone meets wins.
  bool const keptMeets = kept.minDist <= tolerance;
  bool const turnedMeets = turned.minDist <= tolerance;
  // On a line, take a chain from 0 to 1 and a piece from 3 to 1. Kept, the gaps are 2 and 1;
  // turned, 0 and 3. Both sums are 3, but only the turned piece meets, so it is turned.
  bool const keep = keptMeets != turnedMeets
                        ? keptMeets
                        : kept.minDist + kept.otherDist <= turned.minDist + turned.otherDist;
  // Filled in even when nothing meets, because measureEndGaps reads the gaps between two chains
  // left apart.
  join = keep ? kept : turned;
  return keptMeets || turnedMeets;
}

// A piece that closes the chain to a loop has nearly equal gaps at both ends, and then goes at the
// end.
bool joinsAtEnd(compareInfo const& join, double tolerance) {
  return join.atEnd || norbel::isNegligibleGap(std::abs(join.minDist - join.otherDist), tolerance);
}

/// Takes a copy, since a chain may be given itself.
template <class Links>
void insertAll(Links& links, typename Links::iterator position, Links added) {
  links.insert(position, std::move_iterator(added.begin()), std::move_iterator(added.end()));
}

}  // namespace

// The argument has been moved from by the time ends_ is made, so this reads curve_, which must be
// initialised first.
crvLink::crvLink(KVORSequenceBaseCurveHandle curve, bool forward)
    : curve_(std::move(curve)), ends_(curve_->makeLink()) {
  using OwnedPoint = std::unique_ptr<KVORPoint>;

  ends_->setForward(forward);
  Gk_Domain const domain = curve_->domain();
  // A backward link starts at the high end of the domain: over 0 to 5, its start is the point at
  // 5.
  if (OwnedPoint const start{curve_->pointAt(forward ? domain.low() : domain.high())}) {
    setStartPt(start.get());
  }
  if (OwnedPoint const end{curve_->pointAt(forward ? domain.high() : domain.low())}) {
    setEndPt(end.get());
  }
}

// Turns the curve object itself and not only this link's ends, which is why resetCrvDir turns
// backward links again before a new run.
void crvLink::reverse() {
  ends_->reverse();
  curve_->reverse();
}

void crvChain::setStartPt(KVORPoint* point) {
  if (ends_ && point) ends_->setStartPt(point);
}

void crvChain::setEndPt(KVORPoint* point) {
  if (ends_ && point) ends_->setEndPt(point);
}

bool crvChain::closed() const {
  return require(startPt() != nullptr, kNoEndsToClose) &&
         startPt()->IsWithinTolerance(*endPt(), tolerance_);
}

// Both the links and their order must turn: A, B becomes reversed B, reversed A.
void crvChain::reverse() {
  if (ends_) ends_->reverse();
  for (crvLinkHandle const& link : links_) link->reverse();
  std::ranges::reverse(links_);
}

bool crvChain::hasPosition(int i) const { return i >= 0 && i < std::ssize(links_); }

KVORSequenceBaseCurveHandle crvChain::getLinkCurve(int i) const {
  return hasPosition(i) ? links_[i]->getCurve() : KVORSequenceBaseCurveHandle();
}

// The negative answer for a position out of range cannot be taken for a length.
double crvChain::getLinklength(int i) const { return hasPosition(i) ? links_[i]->length() : -1.0; }

bool crvChain::compareLink(crvLinkHandle const& link, compareInfo& info) const {
  return require(ends_ && link.IsValid(), kNoEndsForLink) &&
         findJoin(*ends_, *link, tolerance_, info);
}

bool crvChain::compareChain(crvChainHandle const& other, compareInfo& info) const {
  return require(ends_ && other.IsValid() && other->ends_, kNoEndsForChain) &&
         findJoin(*ends_, *other->ends_, tolerance_, info);
}

// The first link sets both ends of the chain and ignores the join; a later one moves only the end
// at which it is added.
bool crvChain::add(crvLinkHandle const& link, compareInfo info) {
  if (!link.IsValid()) return false;
  if (!ends_) ends_.reset(link->getCurve()->makeLink());

  // Must come before the points are read below. If a chain ends at B and the link runs from C to
  // B, turning it first makes C the chain's new end.
  if (!links_.empty() && info.mustReverse) link->reverse();
  bool const atEnd = links_.empty() || joinsAtEnd(info, tolerance_);
  bool const atStart = links_.empty() || !atEnd;
  if (atStart) setStartPt(link->startPt());
  if (atEnd) setEndPt(link->endPt());
  links_.insert(atEnd ? links_.end() : links_.begin(), link);
  return true;
}

bool crvChain::addChain(crvChainHandle const& other, compareInfo info) {
  if (!other.IsValid()) return false;
  if (links_.empty()) {
    appendChain(other);
    return true;
  }

  // Turns the other chain in place, before its outer point is taken over below.
  if (info.mustReverse) other->reverse();
  bool const atEnd = joinsAtEnd(info, tolerance_);
  if (atEnd) {
    appendChain(other);
    setEndPt(other->endPt());
  } else {
    prependChain(other);
    setStartPt(other->startPt());
  }
  if (!ends_) report(atEnd ? kNoEndToMove : kNoStartToMove);
  return true;
}

// Copies handles, so both chains then share the same link objects, and the other keeps its own
// list.
void crvChain::appendChain(crvChainHandle const& other) {
  if (other.IsValid()) insertAll(links_, links_.end(), other->links_);
}

void crvChain::prependChain(crvChainHandle const& other) {
  if (other.IsValid()) insertAll(links_, links_.begin(), other->links_);
}
