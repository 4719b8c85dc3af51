#pragma once
// XKCalendarStaff: the model of a month grid for calendar controls. For a year and month of the
// Gregorian calendar it gives the empty cells before day 1, the number of days, the number of
// week rows and the day shown in each cell, with weeks starting on Sunday or on Monday. The
// spacing and day count follow every change of year, month or week start at once.

#include <memory>

#include "core/Object.h"

class XKCalendarStaff : public core::Object {
public:
    XKCalendarStaff(int year, int month) { setYearMonth(year, month); }
    static std::shared_ptr<XKCalendarStaff> calendarWithYear(int year, int month);

    int year() const { return year_; }
    int month() const { return month_; }
    void setYearMonth(int year, int month);
    bool weekStartsFromSunday() const { return weekStartsFromSunday_; }
    void setWeekStartsFromSunday(bool b);

    // Empty cells before day 1 in the first row, and the days of the month.
    int spacing() const { return spacing_; }
    int dayCount() const { return dayCount_; }
    void calcSpacing();
    int rowCount() const;
    // The day shown in a cell (row and column from 0), 0 for the cells before day 1 and after the
    // last day.
    int dateOfRow(int row, int column) const;

    // 0 Sunday to 6 Saturday.
    static int dayOfWeek(int year, int month, int day);
    static bool isLeapYear(int year);

private:
    int year_ = 0;
    int month_ = 1;
    int spacing_ = 0;
    int dayCount_ = 0;
    bool weekStartsFromSunday_ = true;
};
