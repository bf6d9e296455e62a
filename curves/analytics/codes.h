// The numeric codes the analytics engine reads (date rules, day counts, frequencies, units,
// curve-building methods) and the status codes it answers. docs/analytics.md states what each
// one computes.
#pragma once

#include <cstdint>

namespace kvfin::analytics {

// Every operation answers one of these; 0 is success.
enum Status : std::int16_t {
  kOk = 0,
  kBadCode = 1,        // a code outside its table (rule, day count, frequency, unit, method)
  kBadDate = 2,        // a date that is not finite, out of range, or out of order
  kBadInput = 3,       // a number that is not finite or out of its range, a table of wrong shape
  kNoFit = 4,          // no discount factor fits an instrument, or the fit does not converge
  kTooLarge = 5,       // more rows or periods than the engine takes
  kUnsupported = 6,    // an operation or layout the engine does not offer
};

// Business-day conventions (date rules).
enum DateRule : int {
  kRuleNone = 1,
  kFollowing = 2,
  kPrevious = 3,
  kModFollowing = 4,
  kEomNone = 5,
  kEomFollowing = 6,
  kEomPrevious = 7,
  kWed3PrevDay2 = 8,
  kEomModFollowing = 9,
  kWed3 = 10,
  kEomNoLeap = 11,
};

enum DayCount : int { kAct365 = 1, kAct360 = 2, kActAct = 3, k30360 = 4, k30E360 = 5 };

enum Frequency : int {
  kAnnual = 1,
  kSemiAnnual = 2,
  kQuarterly = 3,
  kMonthly = 4,
  kBiWeekly = 5,
  kWeekly = 6,
  kDay35 = 7,
  kDay28 = 8,
  kDay21 = 9,
  kDay42 = 10,
};

// Units of the date roll.
enum Unit : int { kUnitDays = 1, kUnitWeeks = 3, kUnitMonths = 4, kUnitYears = 5 };

// How a rate turns into a discount factor (compounding codes).
enum Compounding : int {
  kCompAnnual = 1,
  kCompSemiAnnual = 2,
  kCompQuarterly = 3,
  kCompMonthly = 4,
  kCompDaily = 5,
  kCompContinuous = 6,
  kCompSimple = 7,
  kCompDiscount = 8,
};

// Interpolation between money-market pillars, and of discount-factor tables.
enum Interpolation : int { kLinearDiscount = 1, kLinearZero = 2, kExponential = 3 };

// Interpolation of the swap part of a curve.
enum SwapInterpolation : int {
  kConstForward = 1,
  kLinearSwapRates = 2,
  kLinearForward = 3,
  kLinearForwardV2 = 4,
  kQuadForward = 5,
};

// How the futures strip joins the deposits.
enum FuturesSplice : int { kPrevSpot = 1, kNextForward = 2 };

}  // namespace kvfin::analytics
