// The clock: "now" as a day number in local time, and the running seconds count the platform
// calls Timer. Each thread may fix its clock (tests do), which every date stamp, cache-buster
// and pause then reads.
#pragma once

namespace kvfin {

// The current local date and time as a day number (days since 30 December 1899).
double Now();
// The current date (the whole day number).
double Today();
// Seconds since local midnight, with fractions.
double Timer();
// Waits the given seconds; with a fixed clock, advances the fixed time instead of sleeping.
void Pause(double seconds);

// Fixes this thread's clock at a day number; ClearFixedClock returns to the system clock.
void SetFixedClock(double dayNumber);
void ClearFixedClock();

}  // namespace kvfin
