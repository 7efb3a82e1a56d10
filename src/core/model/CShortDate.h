#pragma once

#include <ctime>
#include <string>
#include <string_view>

struct CServices;
class Profile;

// The user's short date form for the dates of the file information.
// A pattern names day, month and year by the letters d, m and y (either case)
// in their order of appearance; its last other character is the separator.
class CShortDate {
public:
    // The profile value "Settings"/"ShortDate" when set, else the locale's form.
    static std::string Pattern(const Profile& profile);
    // The locale's date format (LC_TIME of the environment) as a pattern;
    // empty (day.month.year) when the environment sets no date locale (C/POSIX).
    static std::string LocalePattern();
    // Converts a strftime date format ("%d.%m.%Y") to a pattern ("dd.MM.yyyy").
    static std::string FromStrftime(std::string_view format);
    // Each element with at least two digits; an empty pattern means d.m.y.
    static std::string Format(int year, int month, int day, std::string_view pattern);
    static std::string Today(const CServices& services);
};
