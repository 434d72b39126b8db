/*
 * Tells whether a date as HTTP headers write it lies in the past, by comparing it with the clock
 * field by field in UTC.
 */
#include "WWW/hooks.h"
#include "base/text.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <optional>

namespace {

/// Year, month from 1, day, hour, minute, second: in this order, dates compare as they should.
using Date = std::array<int, 6>;

constexpr size_t maxDateLength = 80;

/// 0 when the name is not a month's.
int monthNumber(std::string_view name)
{
    constexpr std::string_view months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int month = 0; month < std::ssize(months); ++month)
        if (equalsIgnoringCase(name, months[month]))
            return month + 1;
    return 0;
}

// Two-digit years are split at 40: 21 becomes 2021, 39 becomes 2039 and 40 becomes 1940. A year of
// 100 or more is kept.
int fullYear(int year)
{
    constexpr int firstYearOfLastCentury = 40;
    if (year < firstYearOfLastCentury)
        return 2000 + year;
    return year < 100 ? 1900 + year : year;
}

/// Reads "Wed, 09 Jun 2021 10:18:14 GMT" and "Wednesday, 09-Jun-21 10:18:14 GMT".
std::optional<Date> parseDate(std::string_view text)
{
    const std::string rest(afterFirst(text, ',').substr(0, maxDateLength));
    int day, year, hour, minute, second;
    char month[4], zone[4], beforeDay, beforeHour, beforeZone;
    constexpr int fieldCount = 10;
    // The skipped %*c takes the blank or the '-' around the month, so one format reads both forms.
    // Skipped fields are not counted by sscanf(), which leaves ten.
    if (std::sscanf(rest.c_str(), "%c%2d%*c%3s%*c%4d%c%2d:%2d:%2d%c%3s", &beforeDay, &day, month, &year,
                    &beforeHour, &hour, &minute, &second, &beforeZone, zone) != fieldCount)
        return std::nullopt;
    if (std::string_view(month).size() != 3 || !isBlank(beforeDay) || !isBlank(beforeHour) ||
        !isBlank(beforeZone) || !equalsIgnoringCase(zone, "GMT"))
        return std::nullopt;
    return Date{fullYear(year), monthNumber(month), day, hour, minute, second};
}

Date currentDate()
{
    const std::time_t seconds = std::time(nullptr);
    std::tm utc{};
    // UTC, because parseDate() accepts GMT dates only. The tm counts years from 1900 and months
    // from 0, unlike Date.
    gmtime_r(&seconds, &utc);
    return {1900 + utc.tm_year, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec};
}

} // namespace

// Gives 1 for a date that is now or still to come, -1 for a past one and 0 for one that cannot be
// read.
int ckdatcmp(std::string_view date)
{
    const std::optional<Date> parsed = parseDate(date);
    if (!parsed)
        return 0;
    return *parsed >= currentDate() ? 1 : -1;
}
