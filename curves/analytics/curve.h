// The curve a bootstrap builds: nodes at pillar times (years of 365 days from the value date),
// each node's discount factor held as L = -ln DF, and for every segment between two nodes the
// way it is interpolated. A segment's one free number is its average forward rate fd (so that
// L[i] = L[i-1] + fd[i] * (t[i] - t[i-1])); the interpolation gives the shape inside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvfin::analytics {

enum class Segment : std::uint8_t {
  LinearDiscount,  // discount factor linear in time
  LinearZero,      // continuously compounded zero rate linear in time
  LogLinear,       // constant instantaneous forward
  LinearForward,   // instantaneous forward linear in time, continuous at the nodes
  MonotoneConvex,  // Hagan and West's monotone convex forwards (positive when fd >= 0)
};

// Beyond the last node: 1 constant instantaneous forward, 2 constant zero rate.
enum Extension : int { kExtendForward = 1, kExtendZero = 2 };

class Curve {
 public:
  // Node 0 at time 0 (discount factor 1); capacity nodes after it, kept without reallocation.
  void reset(std::size_t capacity, int extension);
  // Appends a node at time t whose segment (from the previous node) is interpolated so.
  void addNode(double t, Segment segment);
  std::size_t nodes() const { return t_.size(); }  // including node 0
  double time(std::size_t i) const { return t_[i]; }
  double averageForward(std::size_t i) const { return fd_[i]; }
  double logDiscountAt(std::size_t i) const { return L_[i]; }

  // Nodes after `active` are not yet part of the curve (a bootstrap fills them in order).
  void setActive(std::size_t active) { active_ = active; }
  std::size_t active() const { return active_; }
  // Sets segment i's average forward and refreshes what depends on it. With `ahead`, a
  // monotone convex node looks at the next segment's average forward from `ahead` (an earlier
  // pass of the bootstrap) instead of treating node i as the last one.
  void setSegment(std::size_t i, double fd, const double* ahead);
  // Takes the fitted state of nodes 0..count-1 (-ln DF, average and node forwards) from
  // `other`: for a curve whose nodes and segments up to there are those of `other`, in a kind
  // whose nodes depend only on the nodes before them, it is what fitting them in order gives.
  void adoptFitted(const Curve& other, std::size_t count);
  // Makes every node active and recomputes the monotone convex node forwards from the final
  // average forwards on both sides.
  void finish();

  // The segment that holds time t among the active nodes (active + 1 beyond the last node).
  std::size_t segmentOf(double t) const;
  // -ln DF at time t >= 0, evaluated in segment `seg` (from segmentOf).
  double logDiscount(double t, std::size_t seg) const;
  double logDiscount(double t) const { return logDiscount(t, segmentOf(t)); }

  // Rows of (date, discount factor) for the whole days d = 0..last from the value date
  // (`firstDate` is day 0's date), `stride` doubles apart from `rows` on: discount factor
  // exp(-(L(t) + shift t)) at t = d / 365. Where -ln DF is linear in t the rows step by one
  // factor a day, re-anchored by an exact value every few rows so the rounding does not build
  // up (they agree with one exp a row to about 1e-14, relative); discount factors linear in
  // time are written directly. Answers false when a discount factor is not finite.
  bool dailyDiscounts(long last, double firstDate, double shift, double* rows,
                      std::size_t stride) const;

 private:
  void refreshNodeForward(std::size_t i, const double* ahead);
  void refreshMonotoneConvex(std::size_t j, const double* ahead);
  double mcIntegral(std::size_t i, double x) const;

  std::vector<double> t_, L_, fd_, f_;
  std::vector<Segment> seg_;
  std::size_t active_ = 0;
  int extension_ = kExtendForward;
};

}  // namespace kvfin::analytics
