// The monotone convex curve (Hagan and West) on small examples worked out by hand: node
// forwards from the segments' averages, the quadratic shapes inside segments, and the
// properties the method promises (forwards continuous and positive, pillars repriced).
#include <gtest/gtest.h>

#include <vector>

#include "curves/analytics/curve.h"

using namespace kvfin::analytics;

namespace {

Curve monotoneConvex(const std::vector<double>& times, const std::vector<double>& forwards) {
  Curve c;
  c.reset(times.size(), kExtendForward);
  for (double t : times) c.addNode(t, Segment::MonotoneConvex);
  for (std::size_t i = 0; i < forwards.size(); ++i) c.setSegment(i + 1, forwards[i], nullptr);
  c.finish();
  return c;
}

// The instantaneous forward from -ln DF: one-sided second-order differences, so that a node's
// forward is read from the left (side -1) or from the right (side +1) of it.
double forward(const Curve& c, double t, int side) {
  const double h = 1e-5 * side;
  return (-3 * c.logDiscount(t) + 4 * c.logDiscount(t + h) - c.logDiscount(t + 2 * h)) / (2 * h);
}

TEST(AnalyticsMonotoneConvex, HandExampleFollowsHaganWest) {
  // Yearly segments with average forwards 2%, 5%, 3%. Node forwards: interior ones the average
  // of their neighbours (3.5%, 4%), the end ones f0 = 2% - (3.5% - 2%) / 2 = 1.25% and
  // f3 = 3% - (4% - 3%) / 2 = 2.5%. In the middle segment g0 = -1.5%, g1 = -1% (both below
  // the average: the region with eta = g1 / (g0 + g1) = 0.4 and A = -g0 g1 / (g0 + g1) = 0.6%),
  // so at t = 1.2 the forward is 5% + A + (g0 - A) (1/2)^2 = 5.075% and
  // -ln DF = 2% + 5% x 0.2 + A 0.2 + (g0 - A) (0.4^3 - 0.2^3) / (3 x 0.4^2) = 2.875%.
  Curve c = monotoneConvex({1, 2, 3}, {0.02, 0.05, 0.03});
  struct Node { double t, f; };
  for (const Node& n : {Node{0, 0.0125}, Node{1, 0.035}, Node{2, 0.04}, Node{3, 0.025}}) {
    if (n.t > 0) {
      EXPECT_NEAR(forward(c, n.t, -1), n.f, 1e-9) << "left of " << n.t;
    }
    if (n.t < 3) {
      EXPECT_NEAR(forward(c, n.t, +1), n.f, 1e-9) << "right of " << n.t;
    }
  }
  EXPECT_NEAR(forward(c, 1.2, +1), 0.05075, 1e-9);
  EXPECT_NEAR(c.logDiscount(1.2), 0.02875, 1e-15);
  // Pillars reprice: -ln DF is the sum of the averages.
  EXPECT_NEAR(c.logDiscount(1), 0.02, 1e-16);
  EXPECT_NEAR(c.logDiscount(2), 0.07, 1e-16);
  EXPECT_NEAR(c.logDiscount(3), 0.10, 1e-16);
}

TEST(AnalyticsMonotoneConvex, SteepCurveKeepsForwardsPositive) {
  // 1% then 10%: the interior node's average 5.5% is bounded to twice the smaller neighbour
  // (2%), which keeps the first segment's forward between 0.5% and 2%; unbounded, the first
  // node's forward would be 1% - (5.5% - 1%) / 2 = -1.25%.
  Curve c = monotoneConvex({1, 2}, {0.01, 0.10});
  EXPECT_NEAR(forward(c, 1, -1), 0.02, 1e-9);
  EXPECT_NEAR(forward(c, 1, +1), 0.02, 1e-9);
  EXPECT_NEAR(forward(c, 0, +1), 0.005, 1e-9);
  EXPECT_NEAR(forward(c, 2, -1), 0.14, 1e-9);
  EXPECT_NEAR(c.logDiscount(2), 0.11, 1e-16);
}

TEST(AnalyticsMonotoneConvex, ForwardsContinuousAndPositiveOnAnUnevenCurve) {
  const std::vector<double> times = {0.25, 0.5, 1, 2, 3, 5, 7, 10, 30};
  const std::vector<double> forwards = {0.02, 0.03, 0.031, 0.05, 0.045, 0.04, 0.042, 0.041, 0.001};
  Curve c = monotoneConvex(times, forwards);
  double sum = 0, previous = 0;
  for (std::size_t i = 0; i < times.size(); ++i) {
    sum += forwards[i] * (times[i] - previous);
    previous = times[i];
    EXPECT_NEAR(c.logDiscount(times[i]), sum, 1e-15) << "pillar " << times[i];
    if (i + 1 < times.size()) {
      EXPECT_NEAR(forward(c, times[i], -1), forward(c, times[i], +1), 1e-8) << "node " << times[i];
    }
  }
  for (int k = 1; k < 3000; ++k) EXPECT_GT(forward(c, k / 100.0, +1), 0.0) << k / 100.0;
}

}  // namespace
