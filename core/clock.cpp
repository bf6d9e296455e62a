/*
 * Computes the time as a day number and derives the date and the seconds count from it. Now()
 * prefers this thread's fixed value over the system clock, and Today, Timer and Pause follow that
 * same choice.
 */
#include "core/clock.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <optional>
#include <thread>

#include "core/day_number.h"

namespace kvfin {

namespace {
thread_local std::optional<double> fixedNow;

double systemNow() {
  using namespace std::chrono;
  // One reading serves both the whole seconds and the fraction, so the two belong to the same
  // instant.
  auto now = system_clock::now();
  std::time_t seconds = system_clock::to_time_t(now);
  double fraction =
      duration_cast<microseconds>(now.time_since_epoch()).count() % 1000000 / 1e6;
  std::tm local{};
  localtime_r(&seconds, &local);
  long day = DayNumberFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  double secondsOfDay = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
  // 18:00 gives 64800 / 86400 = 0.75.
  return static_cast<double>(day) + secondsOfDay / 86400.0;
}
}  // namespace

double Now() { return fixedNow ? *fixedNow : systemNow(); }

double Today() { return std::floor(Now()); }

double Timer() {
  double now = Now();
  return (now - std::floor(now)) * 86400.0;
}

void Pause(double seconds) {
  if (seconds <= 0) return;
  if (fixedNow) {
    *fixedNow += seconds / 86400.0;
    return;
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void SetFixedClock(double dayNumber) { fixedNow = dayNumber; }

void ClearFixedClock() { fixedNow.reset(); }

}  // namespace kvfin
