/*
 * Lays a month out as a grid of weeks. calcSpacing works out the blank cells before the first day
 * and the number of days; both setters call it, and the row and date queries only read its
 * results.
 */
#include "controls/XKCalendarStaff.h"

#include <chrono>

std::shared_ptr<XKCalendarStaff> XKCalendarStaff::calendarWithYear(int year, int month) {
    return core::make<XKCalendarStaff>(year, month);
}

void XKCalendarStaff::setYearMonth(int year, int month) {
    year_ = year;
    month_ = month;
    calcSpacing();
}

void XKCalendarStaff::setWeekStartsFromSunday(bool b) {
    weekStartsFromSunday_ = b;
    calcSpacing();
}

bool XKCalendarStaff::isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The proleptic Gregorian calendar, so that the answer depends on no time zone or locale; a
// month outside 1 to 12 counts on from the year's months as a calendar date would.
int XKCalendarStaff::dayOfWeek(int year, int month, int day) {
    using namespace std::chrono;
    const long long months = static_cast<long long>(year) * 12 + (month - 1);
    // Rounds down for negative counts too: month 0 of year 0 gives -1, which becomes December of
    // year -1.
    const long long y = months >= 0 ? months / 12 : (months - 11) / 12;
    const unsigned m = unsigned(months - y * 12) + 1;
    const sys_days d{std::chrono::year(int(y)) / std::chrono::month(m) / std::chrono::day(unsigned(day))};
    return int(weekday(d).c_encoding());
}

void XKCalendarStaff::calcSpacing() {
    const int first = dayOfWeek(year_, month_, 1);
    // Sunday is 0, so a Monday start turns it into 6 blanks and Monday into none.
    spacing_ = weekStartsFromSunday_ ? first : (first + 6) % 7;
    switch (month_) {
    case 2: dayCount_ = isLeapYear(year_) ? 29 : 28; break;
    case 4: case 6: case 9: case 11: dayCount_ = 30; break;
    default: dayCount_ = 31; break;
    }
}

// Rounds up: 6 blanks and 31 days need 6 rows.
int XKCalendarStaff::rowCount() const { return (spacing_ + dayCount_ + 6) / 7; }

int XKCalendarStaff::dateOfRow(int row, int column) const {
    const int i = row * 7 + column;
    // Blank cells give 0, never a date.
    if (i < spacing_ || i >= spacing_ + dayCount_) return 0;
    return i - spacing_ + 1;
}
