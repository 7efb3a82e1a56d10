/*
 * Produces the short date text for the file information. The pattern comes from the profile when
 * that value is set, and otherwise from the environment's LC_TIME date format converted from
 * strftime codes. Format then lays out day, month and year in the pattern's order with its
 * separator, and Today feeds it the service clock's time converted to local time.
 */
#include "model/CShortDate.h"

#include <cctype>
#include <cstdio>
#include <langinfo.h>
#include <locale.h>

#include "base/ProfileKeys.h"
#include "base/Services.h"

std::string CShortDate::Pattern(const Profile& profile)
{
    if (profile.Contains(prof::kSecSettings, prof::kKeyShortDate))
        return profile.GetString(prof::kSecSettings, prof::kKeyShortDate);
    return LocalePattern();
}

std::string CShortDate::LocalePattern()
{
    // Loads only the time category from the environment; if that fails, the empty pattern gives
    // day.month.year.
    locale_t loc = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
    if (!loc)
        return {};
    // The format is copied into a string before freelocale, because the text nl_langinfo_l returns
    // belongs to the locale.
    std::string format = nl_langinfo_l(D_FMT, loc);
    freelocale(loc);
    // No date locale configured (C/POSIX): the program's own day.month.year.
    if (locale_t c = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr))) {
        const bool posix = format == nl_langinfo_l(D_FMT, c);
        freelocale(c);
        if (posix)
            return {};
    }
    return FromStrftime(format);
}

std::string CShortDate::FromStrftime(std::string_view format)
{
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c != '%') {
            out += c;
            continue;
        }
        // A trailing "%" ends the scan and adds nothing.
        if (++i >= format.size())
            break;
        char f = format[i];
        // The modifiers E and O and the glibc flags "-", "_" and "0" are skipped, so "%-d" reads
        // as "%d".
        if (f == 'E' || f == 'O' || f == '-' || f == '_' || f == '0') {
            if (++i >= format.size())
                break;
            f = format[i];
        }
        switch (f) {
        case 'd':
        case 'e':
            out += "dd";
            break;
        case 'm':
            out += "MM";
            break;
        case 'y':
        case 'Y':
            // Two-digit "%y" also becomes four letters; Format prints the year whole in any case.
            out += "yyyy";
            break;
        case 'F':
            out += "yyyy-MM-dd";
            break;
        case 'D':
            out += "MM/dd/yy";
            break;
        // Other codes, like %a, are dropped while the literals around them stay, so "%a %d.%m.%Y"
        // becomes " dd.MM.yyyy".
        default:
            break;
        }
    }
    return out;
}

std::string CShortDate::Format(int year, int month, int day, std::string_view pattern)
{
    std::string order;
    char sep = 0;
    // Records each letter's first appearance, and the separator is the last non-letter:
    // "yyyy-MM-dd" gives the order ymd with "-".
    for (char c : pattern) {
        char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (l == 'd' || l == 'm' || l == 'y') {
            if (order.find(l) == std::string::npos)
                order += l;
        } else {
            sep = c;
        }
    }
    if (pattern.empty()) {
        order = "dmy";
        sep = '.';
    }
    // Letters the pattern lacks are appended in d, m, y order, so "MM/yy" gives the order myd.
    for (char l : std::string_view("dmy"))
        if (order.find(l) == std::string::npos)
            order += l;
    std::string out;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && sep)
            out += sep;
        int v = order[i] == 'd' ? day : order[i] == 'm' ? month : year;
        char buf[16];
        // Each part has at least two digits: day 7 prints as 07, and the year prints whole.
        std::snprintf(buf, sizeof buf, "%02u", static_cast<unsigned>(v));
        out += buf;
    }
    return out;
}

std::string CShortDate::Today(const CServices& services)
{
    std::time_t now = services.clock.Now();
    std::tm tm {};
    // tm_year counts from 1900 and tm_mon from 0, hence the corrections.
    localtime_r(&now, &tm);
    return Format(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, Pattern(services.profile));
}
