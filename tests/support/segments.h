/*
 * Supplies input for the curve sequencer and a plain model to check its result against.
 * `scatteredSides` turns a polyline into shuffled segments, whose ids and reversal counts identify
 * them afterwards. `orderingOf` runs the sequencer and `PlainSequencer` works on copies, and both
 * give an `Ordering` that can be compared.
 */
#pragma once

#include <norbel/utilities/KVORCurveSequencer.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "support/random.h"

/// A converter's curve for the sequencer, which counts the reversals that it is told of.
template <int Dim>
struct Segment : KVORSequenceBaseCurve {
  using Point = norbel::Point<Dim>;

  Segment(int id, Point const& start, Point const& end) : id(id), start(start), end(end) {}

  // Runs from `start` at t = 2 to `end` at t = 3, with the midpoint at 2.5. Reversals do not
  // affect it.
  KVORPoint* pointAt(double t) override { return new Point((3.0 - t) * start + (t - 2.0) * end); }
  void reverse() override { ++reversals; }
  Link* makeLink() override { return new norbel::PointLink<Dim>; }
  Gk_Domain domain() override { return {2.0, 3.0}; }

  /// The ends in the sense in which the segment is run.
  Point const& from() const { return reversals % 2 ? end : start; }
  Point const& to() const { return reversals % 2 ? start : end; }

  int id;
  Point start, end;
  int reversals = 0;
};

template <int Dim>
Segment<Dim>& asSegment(KVORSequenceBaseCurveHandle const& curve) {
  // The cast is to a reference, so a curve of another type or dimension throws instead of giving
  // null.
  return dynamic_cast<Segment<Dim>&>(*curve);
}

/// The sides of a polyline, shuffled and flipped at random, each coordinate off by up to `noise`.
template <int Dim>
KVORCurveSequencer::Curves scatteredSides(std::vector<norbel::Point<Dim>> const& corners,
                                          double noise, Random& random) {
  KVORCurveSequencer::Curves sides;
  for (int i = 0; i + 1 < std::ssize(corners); ++i) {
    // Each side gets its own noise, so a shared corner may split by up to twice `noise` in each
    // coordinate.
    auto start = corners[i] + random.point<Dim>(noise);
    auto end = corners[i + 1] + random.point<Dim>(noise);
    if (random.integer(0, 1)) std::swap(start, end);
    sides.add(new Segment<Dim>(i, start, end));
  }
  random.shuffle(sides);
  return sides;
}

/// Chain by chain, the id of each segment and the number of its reversals.
using Ordering = std::vector<std::vector<std::pair<int, int>>>;

template <int Dim>
Ordering orderingOf(KVORCurveSequencer& sequencer) {
  // `order` must run before the chains are read, and its result is their number.
  Ordering ordering(sequencer.order());
  for (int i = 0; i < std::ssize(ordering); ++i) {
    for (auto const& curve : sequencer.getFlatSeq(i, i + 1)) {
      ordering[i].emplace_back(asSegment<Dim>(curve).id, asSegment<Dim>(curve).reversals);
    }
  }
  return ordering;
}

/// The sequencer's rules followed by brute force, on copies of the segments.
template <int Dim>
class PlainSequencer {
 public:
  PlainSequencer(KVORCurveSequencer::Curves const& curves, double tolerance) : tol_(tolerance) {
    for (auto const& curve : curves) {
      Chain piece{asSegment<Dim>(curve)};
      auto const takes = [&](Chain& chain) { return join(chain, piece); };
      // The newest chain is tried first, and the search stops at the first that takes the piece.
      if (std::none_of(chains_.rbegin(), chains_.rend(), takes)) chains_.push_back(piece);
    }
    while (mergeOnce()) {
    }
    // Two chains that stay apart are still given matching directions.
    if (chains_.size() == 2 && mustTurn(chains_[0], chains_[1])) turn(chains_[1]);
  }

  Ordering ordering() const {
    Ordering ordering;
    for (Chain const& chain : chains_) {
      ordering.emplace_back();
      for (auto const& segment : chain) ordering.back().emplace_back(segment.id, segment.reversals);
    }
    return ordering;
  }

 private:
  using Chain = std::deque<Segment<Dim>>;

  static double gap(Chain const& first, Chain const& next) {
    return first.back().to().DistanceTo(next.front().from());
  }

  static void turn(Chain& chain) {
    std::reverse(chain.begin(), chain.end());
    for (auto& segment : chain) segment.reverse();
  }

  // `es` and `se` are the gaps as the piece lies, `ss` and `ee` those after turning it. The
  // smaller sum is preferred unless only the other way is within tolerance. For a chain from 0 to
  // 1 and a piece from 2 to 1, both sums are 2, but only `ee` = 0 fits, so the piece is turned.
  bool mustTurn(Chain const& chain, Chain const& piece) const {
    double const es = gap(chain, piece), se = gap(piece, chain);
    double const ss = chain.front().from().DistanceTo(piece.front().from());
    double const ee = chain.back().to().DistanceTo(piece.back().to());
    if (ss + ee >= se + es) return std::min(se, es) > tol_ && std::min(ss, ee) <= tol_;
    return std::min(ss, ee) <= tol_ || std::min(se, es) > tol_;
  }

  bool join(Chain& chain, Chain& piece) const {
    // A chain whose ends already meet is closed and takes nothing more.
    if (gap(chain, chain) <= 0.001 * tol_) return false;
    if (mustTurn(chain, piece)) {
      if (chain.front().from().DistanceTo(piece.front().from()) > tol_ &&
          chain.back().to().DistanceTo(piece.back().to()) > tol_) {
        return false;
      }
      // The piece is turned only when `ss` or `ee` is within tolerance. These become the gaps
      // below, so a refused piece is never left turned.
      turn(piece);
    }
    double const after = gap(chain, piece), before = gap(piece, chain);
    if (std::min(after, before) > tol_) return false;
    // A near tie goes to the end: with a tolerance of 1, gaps of 0.3005 after and 0.3 before still
    // append.
    chain.insert(after - before <= 0.001 * tol_ ? chain.end() : chain.begin(), piece.begin(),
                 piece.end());
    return true;
  }

  bool mergeOnce() {
    for (std::size_t i = 1; i < chains_.size(); ++i) {
      for (std::size_t j = 0; j < chains_.size(); ++j) {
        if (j == i || !join(chains_[j], chains_[i])) continue;
        // Erasing shifts the indices, so the search starts afresh. Each merge removes a chain, so
        // the repetition ends.
        chains_.erase(chains_.begin() + i);
        return true;
      }
    }
    return false;
  }

  double tol_;
  std::deque<Chain> chains_;
};
