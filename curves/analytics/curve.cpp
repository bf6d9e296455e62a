#include "curves/analytics/curve.h"

#include <algorithm>
#include <cmath>

namespace kvfin::analytics {

void Curve::reset(std::size_t capacity, int extension) {
  for (auto* v : {&t_, &L_, &fd_, &f_}) {
    v->clear();
    v->reserve(capacity + 1);
    v->push_back(0.0);
  }
  seg_.clear();
  seg_.reserve(capacity + 1);
  seg_.push_back(Segment::LogLinear);
  active_ = 0;
  extension_ = extension;
}

void Curve::addNode(double t, Segment segment) {
  t_.push_back(t);
  L_.push_back(0.0);
  fd_.push_back(0.0);
  f_.push_back(0.0);
  seg_.push_back(segment);
}

std::size_t Curve::segmentOf(double t) const {
  // First active node at or after t.
  auto end = t_.begin() + static_cast<long>(active_) + 1;
  auto it = std::lower_bound(t_.begin() + 1, end, t);
  return static_cast<std::size_t>(it - t_.begin());
}

void Curve::setSegment(std::size_t i, double fd, const double* ahead) {
  fd_[i] = fd;
  L_[i] = L_[i - 1] + fd * (t_[i] - t_[i - 1]);
  if (seg_[i] == Segment::MonotoneConvex) {
    // Node i-1 depends on fd[i], node i on fd[i+1] (or is the end node); node 0 on node 1.
    if (i >= 2) refreshMonotoneConvex(i - 1, ahead);
    refreshMonotoneConvex(i, ahead);
    if (i <= 2) refreshMonotoneConvex(0, ahead);
  } else {
    refreshNodeForward(i, ahead);
  }
}

void Curve::adoptFitted(const Curve& other, std::size_t count) {
  for (std::size_t j = 0; j < count; ++j) {
    L_[j] = other.L_[j];
    fd_[j] = other.fd_[j];
    f_[j] = other.f_[j];
  }
}

void Curve::finish() {
  active_ = t_.size() - 1;
  for (std::size_t j = 0; j <= active_; ++j)
    if (seg_[j == 0 ? 1 : j] == Segment::MonotoneConvex) refreshMonotoneConvex(j, nullptr);
}

// Instantaneous forward at the right end of segment i, for the non-monotone-convex kinds.
void Curve::refreshNodeForward(std::size_t i, const double*) {
  const double h = t_[i] - t_[i - 1];
  switch (seg_[i]) {
    case Segment::LogLinear:
      f_[i] = fd_[i];
      break;
    case Segment::LinearDiscount: {
      double d0 = std::exp(-L_[i - 1]), d1 = std::exp(-L_[i]);
      f_[i] = (d0 - d1) / (h * d1);
      break;
    }
    case Segment::LinearZero: {
      double z1 = L_[i] / t_[i];
      double z0 = i == 1 ? z1 : L_[i - 1] / t_[i - 1];
      f_[i] = z1 + t_[i] * (z1 - z0) / h;
      break;
    }
    case Segment::LinearForward:
      if (i == 1) f_[0] = fd_[1];
      f_[i] = 2.0 * fd_[i] - f_[i - 1];
      break;
    case Segment::MonotoneConvex:
      break;
  }
}

// Hagan and West: node j's forward from the average forwards on either side, bounded to keep
// forwards positive when those averages are not negative.
void Curve::refreshMonotoneConvex(std::size_t j, const double* ahead) {
  const std::size_t last = active_;
  auto fdAt = [&](std::size_t k, bool& known) -> double {
    known = true;
    if (k <= last) return fd_[k];
    if (ahead != nullptr && k < t_.size()) return ahead[k];
    known = false;
    return 0.0;
  };
  auto interior = [&](std::size_t k, double fdk, double fdk1) {
    double w = (t_[k] - t_[k - 1]) / (t_[k + 1] - t_[k - 1]);
    double v = w * fdk1 + (1.0 - w) * fdk;
    if (fdk >= 0.0 && fdk1 >= 0.0) v = std::clamp(v, 0.0, 2.0 * std::min(fdk, fdk1));
    return v;
  };
  if (j == 0) {
    bool known;
    double fd2 = fdAt(2, known);
    if (!known) {
      f_[0] = fd_[1];  // one segment: flat
      return;
    }
    double f1 = interior(1, fd_[1], fd2);
    double v = fd_[1] - 0.5 * (f1 - fd_[1]);
    if (fd_[1] >= 0.0) v = std::clamp(v, 0.0, 2.0 * fd_[1]);
    f_[0] = v;
    return;
  }
  bool known;
  double next = fdAt(j + 1, known);
  if (known) {
    f_[j] = interior(j, fd_[j], next);
    return;
  }
  if (j == 1) {
    f_[1] = fd_[1];
    return;
  }
  double prev = interior(j - 1, fd_[j - 1], fd_[j]);
  double v = fd_[j] - 0.5 * (prev - fd_[j]);
  if (fd_[j] >= 0.0) v = std::clamp(v, 0.0, 2.0 * fd_[j]);
  f_[j] = v;
}

// Integral over [0, x] (in units of the segment's length) of g = f - fd in segment i.
double Curve::mcIntegral(std::size_t i, double x) const {
  const double g0 = f_[i - 1] - fd_[i], g1 = f_[i] - fd_[i];
  if (g0 == 0.0 || g1 == 0.0 ||
      (g0 < 0.0 && -0.5 * g0 <= g1 && g1 <= -2.0 * g0) ||
      (g0 > 0.0 && -0.5 * g0 >= g1 && g1 >= -2.0 * g0)) {
    double x2 = x * x, x3 = x2 * x;
    return g0 * (x - 2.0 * x2 + x3) + g1 * (x3 - x2);
  }
  if ((g0 < 0.0 && g1 > -2.0 * g0) || (g0 > 0.0 && g1 < -2.0 * g0)) {
    double eta = (g1 + 2.0 * g0) / (g1 - g0);
    double r = g0 * x;
    if (x > eta) {
      double u = x - eta, w = 1.0 - eta;
      r += (g1 - g0) * u * u * u / (3.0 * w * w);
    }
    return r;
  }
  if ((g0 > 0.0 && g1 < 0.0) || (g0 < 0.0 && g1 > 0.0)) {
    double eta = 3.0 * g1 / (g1 - g0);
    if (x < eta) {
      double u = eta - x;
      return g1 * x + (g0 - g1) * (eta * eta * eta - u * u * u) / (3.0 * eta * eta);
    }
    return g1 * x + (g0 - g1) * eta / 3.0;
  }
  double eta = g1 / (g1 + g0);
  double a = -g0 * g1 / (g0 + g1);
  if (x <= eta) {
    double u = eta - x;
    return a * x + (g0 - a) * (eta * eta * eta - u * u * u) / (3.0 * eta * eta);
  }
  double u = x - eta, w = 1.0 - eta;
  return a * x + (g0 - a) * eta / 3.0 + (g1 - a) * u * u * u / (3.0 * w * w);
}

double Curve::logDiscount(double t, std::size_t i) const {
  if (t <= 0.0 || active_ == 0) return 0.0;
  if (i > active_) {
    const std::size_t n = active_;
    if (extension_ == kExtendZero) return L_[n] / t_[n] * t;
    return L_[n] + f_[n] * (t - t_[n]);
  }
  const double t0 = t_[i - 1], h = t_[i] - t0, x = (t - t0) / h;
  switch (seg_[i]) {
    case Segment::LogLinear:
      return L_[i - 1] + fd_[i] * (t - t0);
    case Segment::LinearDiscount: {
      double d0 = std::exp(-L_[i - 1]), d1 = std::exp(-L_[i]);
      return -std::log(d0 + (d1 - d0) * x);
    }
    case Segment::LinearZero: {
      double z1 = L_[i] / t_[i];
      double z0 = i == 1 ? z1 : L_[i - 1] / t0;
      return (z0 + (z1 - z0) * x) * t;
    }
    case Segment::LinearForward:
      return L_[i - 1] + h * x * (f_[i - 1] + 0.5 * (f_[i] - f_[i - 1]) * x);
    case Segment::MonotoneConvex:
      return L_[i - 1] + h * (fd_[i] * x + mcIntegral(i, x));
  }
  return 0.0;
}

namespace {

// Rows between exact anchors of a stepped run: the rounding of a step factor and of each
// product adds at most kAnchorEvery (about 2e-16 each) to a row's relative error.
constexpr long kAnchorEvery = 32;

// e^-x for |x| <= kSeriesLimit from the series of cosh and sinh, cut where the next term is
// below 1e-20 of the result.
constexpr double kSeriesLimit = 0.02;
double expNegSmall(double x) {
  const double w = x * x;
  const double c = 1.0 + w * (1.0 / 2 + w * (1.0 / 24 + w * (1.0 / 720 + w * (1.0 / 40320))));
  const double s = x * (1.0 + w * (1.0 / 6 + w * (1.0 / 120 + w * (1.0 / 5040 + w * (1.0 / 362880)))));
  return c - s;
}

// Writes rows (date, discount factor) for the days from..to; `finite` turns false on a
// discount factor that is not finite.
struct RowWriter {
  double* row;
  std::size_t stride;
  double firstDate;
  bool finite = true;
  void put(long d, double df) {
    row[0] = firstDate + static_cast<double>(d);
    row[1] = df;
    row += stride;
    finite &= (df - df) == 0.0;
  }
  // exp(-(a + b t)) at t = d / 365 for d = from..to: each row its block's anchor times a
  // power of the day's factor (the powers built by products, so rows do not wait on each other).
  void stepped(double a, double b, long from, long to) {
    double power[kAnchorEvery];
    power[0] = 1.0;
    const double step = std::exp(-b / 365.0);
    const long n = std::min(kAnchorEvery, to - from + 1);
    for (long j = 1; j < n; ++j) power[j] = power[j - 1] * step;
    finite &= (step - step) == 0.0;
    for (long d = from; d <= to; d += kAnchorEvery) {
      const double anchor = std::exp(-(a + b * (static_cast<double>(d) / 365.0)));
      finite &= (anchor - anchor) == 0.0;
      const long m = std::min(kAnchorEvery, to - d + 1);
      const double date = firstDate + static_cast<double>(d);
      double* o = row;
      if (stride == 2) {  // the usual two columns: a constant stride the compiler can vectorise
        for (long j = 0; j < m; ++j) {
          o[2 * j] = date + static_cast<double>(j);
          o[2 * j + 1] = anchor * power[j];
        }
      } else {
        for (long j = 0; j < m; ++j) {
          o[static_cast<std::size_t>(j) * stride] = date + static_cast<double>(j);
          o[static_cast<std::size_t>(j) * stride + 1] = anchor * power[j];
        }
      }
      row = o + static_cast<std::size_t>(m) * stride;
    }
  }
};

}  // namespace

bool Curve::dailyDiscounts(long lastDay, double firstDate, double shift, double* rows,
                           std::size_t stride) const {
  RowWriter w{rows, stride, firstDate};
  if (lastDay < 0) return true;
  w.put(0, 1.0);  // the value date
  long d = 1;
  std::size_t seg = segmentOf(1.0 / 365.0);
  while (d <= lastDay) {
    // The days of this segment: up to the last one at or before its node (all days beyond
    // the last node).
    long last = lastDay;
    if (seg <= active_) {
      const double tn = t_[seg];
      long nd = static_cast<long>(std::floor(tn * 365.0));
      while (static_cast<double>(nd + 1) / 365.0 <= tn) ++nd;
      while (nd >= d && static_cast<double>(nd) / 365.0 > tn) --nd;
      last = std::min(lastDay, nd);
    }
    if (last >= d) {
      if (seg > active_) {
        // Beyond the last node -ln DF is linear in t under either extension.
        const std::size_t n = active_;
        if (extension_ == kExtendZero) w.stepped(0.0, L_[n] / t_[n] + shift, d, last);
        else w.stepped(L_[n] - f_[n] * t_[n], f_[n] + shift, d, last);
      } else if (seg_[seg] == Segment::LogLinear) {
        w.stepped(L_[seg - 1] - fd_[seg] * t_[seg - 1], fd_[seg] + shift, d, last);
      } else if (seg_[seg] == Segment::LinearDiscount && shift == 0.0) {
        const double t0 = t_[seg - 1], h = t_[seg] - t0;
        const double d0 = std::exp(-L_[seg - 1]), d1 = std::exp(-L_[seg]);
        for (long k = d; k <= last; ++k)
          w.put(k, d0 + (d1 - d0) * ((static_cast<double>(k) / 365.0 - t0) / h));
      } else {
        // Each row from its block's anchor: e^-(L(t) - L(anchor)) by its series while the
        // change is small, which it is over a block at any usual forward.
        for (long a = d; a <= last; a += kAnchorEvery) {
          const long stop = std::min(last, a + kAnchorEvery - 1);
          const double ta = static_cast<double>(a) / 365.0;
          const double La = logDiscount(ta, seg) + shift * ta;
          const double anchor = std::exp(-La);
          w.put(a, anchor);
          for (long k = a + 1; k <= stop; ++k) {
            const double t = static_cast<double>(k) / 365.0;
            const double delta = logDiscount(t, seg) + shift * t - La;
            w.put(k, std::fabs(delta) <= kSeriesLimit ? anchor * expNegSmall(delta)
                                                      : std::exp(-(La + delta)));
          }
        }
      }
      d = last + 1;
    }
    ++seg;
  }
  return w.finite;
}

}  // namespace kvfin::analytics
