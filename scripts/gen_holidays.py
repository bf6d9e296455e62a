#!/usr/bin/env python3
"""Generates the library's holiday calendars from the published holiday rules.

For each calendar it writes, into data/holidays/ (or the folder given as the first argument):
  NAME.CAL   the calendar file read by LoadHolidayFile (layout in docs/calendars.md)
  NAME.json  the calendar document of the holiday database read by LoadHolidayCalendar

Calendars: NYB (New York banks: US federal holidays), USD (the same days as NYB), NYX (New
York Stock Exchange), GBP (London: bank holidays of England and Wales), EUR (TARGET2), JPY
(Tokyo: Japanese national holidays and bank holidays). Only weekdays are listed: a holiday on
a Saturday or Sunday is either moved by its calendar's observance rule or left out, since
weekends are never business days.

Standard library only; the output is the same on every run.
"""
import datetime as dt
import json
import os
import sys

FIRST_YEAR, LAST_YEAR = 2000, 2060
DAY_ZERO = dt.date(1899, 12, 30)
MON, TUE, WED, THU, FRI, SAT, SUN = range(7)


def day_number(d):
    return (d - DAY_ZERO).days


def nth_weekday(year, month, weekday, n):
    """The n-th weekday of a month (n = -1: the last one)."""
    if n > 0:
        first = dt.date(year, month, 1)
        return first + dt.timedelta(days=(weekday - first.weekday()) % 7 + 7 * (n - 1))
    last = dt.date(year + month // 12, month % 12 + 1, 1) - dt.timedelta(days=1)
    return last - dt.timedelta(days=(last.weekday() - weekday) % 7)


def easter_sunday(year):
    """Gregorian Easter Sunday (the anonymous Gregorian algorithm)."""
    a, b, c = year % 19, year // 100, year % 100
    d, e = b // 4, b % 4
    f = (b + 8) // 25
    g = (b - f + 1) // 3
    h = (19 * a + b - d - g + 15) % 30
    i, k = c // 4, c % 4
    l = (32 + 2 * e + 2 * i - h - k) % 7
    m = (a + 11 * h + 22 * l) // 451
    month = (h + l - 7 * m + 114) // 31
    day = (h + l - 7 * m + 114) % 31 + 1
    return dt.date(year, month, day)


def nearest_weekday(d):
    """US federal observance: Saturday to the Friday before, Sunday to the Monday after."""
    if d.weekday() == SAT:
        return d - dt.timedelta(days=1)
    if d.weekday() == SUN:
        return d + dt.timedelta(days=1)
    return d


def next_monday_if_weekend(d):
    while d.weekday() >= SAT:
        d += dt.timedelta(days=1)
    return d


# --- United States -------------------------------------------------------------------------

def us_federal(year):
    """Federal holidays (5 U.S.C. 6103) with the Friday/Monday observance of Executive Order
    11582; Juneteenth from 2022, the first year banks and markets closed for it."""
    days = [
        (nearest_weekday(dt.date(year, 1, 1)), "New Year's Day"),
        (nth_weekday(year, 1, MON, 3), "Martin Luther King Jr. Day"),
        (nth_weekday(year, 2, MON, 3), "Washington's Birthday"),
        (nth_weekday(year, 5, MON, -1), "Memorial Day"),
        (nearest_weekday(dt.date(year, 7, 4)), "Independence Day"),
        (nth_weekday(year, 9, MON, 1), "Labor Day"),
        (nth_weekday(year, 10, MON, 2), "Columbus Day"),
        (nearest_weekday(dt.date(year, 11, 11)), "Veterans Day"),
        (nth_weekday(year, 11, THU, 4), "Thanksgiving Day"),
        (nearest_weekday(dt.date(year, 12, 25)), "Christmas Day"),
    ]
    if year >= 2022:
        days.append((nearest_weekday(dt.date(year, 6, 19)), "Juneteenth"))
    return days


# One-off closings of the New York Stock Exchange, announced by the exchange.
NYSE_CLOSINGS = [
    (dt.date(2001, 9, 11), "September 11 attacks"),
    (dt.date(2001, 9, 12), "September 11 attacks"),
    (dt.date(2001, 9, 13), "September 11 attacks"),
    (dt.date(2001, 9, 14), "September 11 attacks"),
    (dt.date(2004, 6, 11), "National day of mourning for President Reagan"),
    (dt.date(2007, 1, 2), "National day of mourning for President Ford"),
    (dt.date(2012, 10, 29), "Hurricane Sandy"),
    (dt.date(2012, 10, 30), "Hurricane Sandy"),
    (dt.date(2018, 12, 5), "National day of mourning for President George H. W. Bush"),
    (dt.date(2025, 1, 9), "National day of mourning for President Carter"),
]


def nyse(year):
    """NYSE Rule 7.2: a Sunday holiday moves to Monday, a Saturday holiday to Friday, except New
    Year's Day on a Saturday (the Friday closes a month and a year: no closing)."""
    new_year = dt.date(year, 1, 1)
    days = [
        (new_year + dt.timedelta(days=1) if new_year.weekday() == SUN else new_year, "New Year's Day"),
        (nth_weekday(year, 1, MON, 3), "Martin Luther King Jr. Day"),
        (nth_weekday(year, 2, MON, 3), "Washington's Birthday"),
        (easter_sunday(year) - dt.timedelta(days=2), "Good Friday"),
        (nth_weekday(year, 5, MON, -1), "Memorial Day"),
        (nearest_weekday(dt.date(year, 7, 4)), "Independence Day"),
        (nth_weekday(year, 9, MON, 1), "Labor Day"),
        (nth_weekday(year, 11, THU, 4), "Thanksgiving Day"),
        (nearest_weekday(dt.date(year, 12, 25)), "Christmas Day"),
    ]
    if year >= 2022:
        days.append((nearest_weekday(dt.date(year, 6, 19)), "Juneteenth"))
    days += [(d, why) for d, why in NYSE_CLOSINGS if d.year == year]
    return days


# --- United Kingdom ------------------------------------------------------------------------

# Bank holidays moved or added by royal proclamation.
UK_MOVED = {  # (year, usual holiday) -> the day it was moved to
    (2002, "Spring Bank Holiday"): dt.date(2002, 6, 4),
    (2012, "Spring Bank Holiday"): dt.date(2012, 6, 4),
    (2020, "Early May Bank Holiday"): dt.date(2020, 5, 8),
    (2022, "Spring Bank Holiday"): dt.date(2022, 6, 2),
}
UK_ADDED = [
    (dt.date(2002, 6, 3), "Golden Jubilee"),
    (dt.date(2011, 4, 29), "Royal Wedding"),
    (dt.date(2012, 6, 5), "Diamond Jubilee"),
    (dt.date(2022, 6, 3), "Platinum Jubilee"),
    (dt.date(2022, 9, 19), "State Funeral of Queen Elizabeth II"),
    (dt.date(2023, 5, 8), "Coronation of King Charles III"),
]


def uk(year):
    """England and Wales (Banking and Financial Dealings Act 1971): a holiday on a weekend is
    substituted by the next weekday that is not itself a holiday."""
    easter = easter_sunday(year)
    days = [
        (next_monday_if_weekend(dt.date(year, 1, 1)), "New Year's Day"),
        (easter - dt.timedelta(days=2), "Good Friday"),
        (easter + dt.timedelta(days=1), "Easter Monday"),
        (nth_weekday(year, 5, MON, 1), "Early May Bank Holiday"),
        (nth_weekday(year, 5, MON, -1), "Spring Bank Holiday"),
        (nth_weekday(year, 8, MON, -1), "Summer Bank Holiday"),
    ]
    days = [(UK_MOVED.get((year, name), d), name) for d, name in days]
    christmas = dt.date(year, 12, 25)
    if christmas.weekday() == FRI:      # Boxing Day on Saturday
        days += [(christmas, "Christmas Day"), (dt.date(year, 12, 28), "Boxing Day")]
    elif christmas.weekday() == SAT:
        days += [(dt.date(year, 12, 27), "Christmas Day"), (dt.date(year, 12, 28), "Boxing Day")]
    elif christmas.weekday() == SUN:
        days += [(dt.date(year, 12, 27), "Christmas Day"), (dt.date(year, 12, 26), "Boxing Day")]
    else:
        days += [(christmas, "Christmas Day"), (dt.date(year, 12, 26), "Boxing Day")]
    days += [(d, why) for d, why in UK_ADDED if d.year == year]
    return days


# --- TARGET2 -------------------------------------------------------------------------------

def target(year):
    """TARGET2 closing days: no weekend observance; 31 December 2001 closed as well."""
    easter = easter_sunday(year)
    days = [
        (dt.date(year, 1, 1), "New Year's Day"),
        (easter - dt.timedelta(days=2), "Good Friday"),
        (easter + dt.timedelta(days=1), "Easter Monday"),
        (dt.date(year, 5, 1), "Labour Day"),
        (dt.date(year, 12, 25), "Christmas Day"),
        (dt.date(year, 12, 26), "Christmas Holiday"),
    ]
    if year == 2001:
        days.append((dt.date(2001, 12, 31), "Year-end closing"))
    return days


# --- Japan ---------------------------------------------------------------------------------

def equinox_day(year, base):
    """The equinox day by the usual approximation of the National Astronomical Observatory of
    Japan (base 20.8431 for March, 23.2488 for September); each year's day is fixed officially
    in February of the year before, and the approximation has matched those announcements."""
    return int(base + 0.242194 * (year - 1980) - (year - 1980) // 4)


def japan_national(year):
    """National holidays (Act on National Holidays) before substitute and in-between days."""
    days = [
        (dt.date(year, 1, 1), "New Year's Day"),
        (nth_weekday(year, 1, MON, 2), "Coming of Age Day"),
        (dt.date(year, 2, 11), "National Foundation Day"),
        (dt.date(year, 3, equinox_day(year, 20.8431)), "Vernal Equinox Day"),
        (dt.date(year, 4, 29), "Showa Day" if year >= 2007 else "Greenery Day"),
        (dt.date(year, 5, 3), "Constitution Memorial Day"),
        (dt.date(year, 5, 5), "Children's Day"),
        (dt.date(year, 9, equinox_day(year, 23.2488)), "Autumnal Equinox Day"),
        (dt.date(year, 11, 3), "Culture Day"),
        (dt.date(year, 11, 23), "Labour Thanksgiving Day"),
    ]
    if year >= 2007:
        days.append((dt.date(year, 5, 4), "Greenery Day"))
    if year <= 2018:
        days.append((dt.date(year, 12, 23), "Emperor's Birthday"))
    elif year >= 2020:
        days.append((dt.date(year, 2, 23), "Emperor's Birthday"))
    # Marine Day, Mountain Day and Sports Day; 2020 and 2021 moved for the Olympic Games.
    marine = {2020: dt.date(2020, 7, 23), 2021: dt.date(2021, 7, 22)}
    sports = {2020: dt.date(2020, 7, 24), 2021: dt.date(2021, 7, 23)}
    mountain = {2020: dt.date(2020, 8, 10), 2021: dt.date(2021, 8, 8)}
    days.append((marine.get(year, dt.date(year, 7, 20) if year <= 2002 else nth_weekday(year, 7, MON, 3)), "Marine Day"))
    if year >= 2016:
        days.append((mountain.get(year, dt.date(year, 8, 11)), "Mountain Day"))
    days.append((dt.date(year, 9, 15) if year <= 2002 else nth_weekday(year, 9, MON, 3), "Respect for the Aged Day"))
    days.append((sports.get(year, nth_weekday(year, 10, MON, 2)), "Sports Day"))
    if year == 2019:
        days += [(dt.date(2019, 4, 30), "Day before the Enthronement"),
                 (dt.date(2019, 5, 1), "Enthronement Day"),
                 (dt.date(2019, 10, 22), "Enthronement Ceremony")]
    return days


def japan(year):
    """Tokyo banks: national holidays, a substitute holiday for one on a Sunday (the next day
    that is not a holiday), a day between two holidays, and the bank holidays 2 and 3 January
    and 31 December."""
    named = {}
    for d, name in japan_national(year):
        named.setdefault(d, name)
    national = set(named)
    for d, name in sorted(named.items()):
        if d.weekday() == SUN:
            sub = d + dt.timedelta(days=1)
            while sub in named:
                sub += dt.timedelta(days=1)
            named[sub] = "Substitute Holiday"
    for d in sorted(national):
        between = d + dt.timedelta(days=1)
        if between not in named and between + dt.timedelta(days=1) in national:
            named[between] = "Citizens' Holiday"
    for d, name in [(dt.date(year, 1, 2), "Bank Holiday"), (dt.date(year, 1, 3), "Bank Holiday"),
                    (dt.date(year, 12, 31), "Bank Holiday")]:
        named.setdefault(d, name)
    return list(named.items())


CALENDARS = {
    "NYB": us_federal,
    "USD": us_federal,
    "NYX": nyse,
    "GBP": uk,
    "EUR": target,
    "JPY": japan,
}


def holidays(rule):
    """The weekday holidays of FIRST_YEAR..LAST_YEAR in date order, one name per day."""
    found = {}
    for year in range(FIRST_YEAR - 1, LAST_YEAR + 2):
        for d, name in rule(year):
            if FIRST_YEAR <= d.year <= LAST_YEAR and d.weekday() < SAT:
                found.setdefault(d, name)
    return sorted(found.items())


def calendar_file(name, days):
    lines = ["# %s holidays %d-%d (weekdays only), generated by scripts/gen_holidays.py" % (name, FIRST_YEAR, LAST_YEAR),
             "# One line per year: heading H+YYYY, then +DDDDD for each holiday's day number, then +;",
             "# after the first blank, the same days as dates. See docs/calendars.md."]
    for year in range(FIRST_YEAR, LAST_YEAR + 1):
        in_year = [d for d, _ in days if d.year == year]
        field = "H+%04d" % year + "".join("+%05d" % day_number(d) for d in in_year) + "+"
        lines.append(field + " " + " ".join(d.isoformat() for d in in_year))
    return "\n".join(lines) + "\n"


def calendar_document(name, days):
    doc = {"_id": name}
    for d, why in days:
        doc["hday_%d" % day_number(d)] = "%s %s" % (d.isoformat(), why)
    return json.dumps(doc, indent=1) + "\n"


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", "holidays")
    os.makedirs(out, exist_ok=True)
    for name, rule in CALENDARS.items():
        days = holidays(rule)
        with open(os.path.join(out, name + ".CAL"), "w", newline="\n") as f:
            f.write(calendar_file(name, days))
        with open(os.path.join(out, name + ".json"), "w", newline="\n") as f:
            f.write(calendar_document(name, days))
        print("%s: %d holidays" % (name, len(days)))


if __name__ == "__main__":
    main()
