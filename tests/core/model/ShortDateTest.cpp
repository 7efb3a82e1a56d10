/*
 * Tests that CShortDate::Format follows a date pattern's field order and separator, that
 * FromStrftime converts strftime formats into such patterns, and that the C and POSIX locales give
 * an empty pattern, which Format renders as day.month.year.
 */
#include <cstdlib>
#include <gtest/gtest.h>

#include "model/CShortDate.h"

TEST(ShortDate, PatternGivesOrderAndSeparator)
{
    struct Case {
        const char* pattern;
        const char* expected;
    };
    const Case cases[] = {
        { "dd.MM.yyyy", "12.12.2026" },
        { "", "12.12.2026" },
        { "M/d/yy", "03/07/2026" },
        { "yyyy-MM-dd", "2026-03-07" },
        { "d/M/yyyy", "07/03/2026" },
    };
    for (const Case& c : cases) {
        // The 12.12.2026 cases use 12 December and the others 7 March, so day and month differ and
        // the output shows their order.
        int day = std::string(c.expected) == "12.12.2026" ? 12 : 7;
        int month = day == 12 ? 12 : 3;
        EXPECT_EQ(CShortDate::Format(2026, month, day, c.pattern), c.expected) << c.pattern;
    }
    EXPECT_EQ(CShortDate::FromStrftime("%d.%m.%Y"), "dd.MM.yyyy");
    // Both %d and %m become two-digit fields, and %y becomes a four-digit year.
    EXPECT_EQ(CShortDate::FromStrftime("%m/%d/%y"), "MM/dd/yyyy");
    EXPECT_EQ(CShortDate::Format(2026, 3, 7, CShortDate::FromStrftime("%F")), "2026-03-07");
}

TEST(ShortDate, NoDateLocaleGivesDayMonthYear)
{
    // LC_ALL is saved and restored afterwards so later tests run under the original locale.
    const char* was = std::getenv("LC_ALL");
    const std::string saved = was ? was : "";
    for (const char* name : { "C", "POSIX" }) {
        ::setenv("LC_ALL", name, 1);
        EXPECT_EQ(CShortDate::LocalePattern(), "") << name;
    }
    if (was)
        ::setenv("LC_ALL", saved.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
    EXPECT_EQ(CShortDate::Format(2026, 12, 13, ""), "13.12.2026");
}
