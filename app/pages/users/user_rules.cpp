/*
 * Plain functions that turn person records into display texts and propose the next employee
 * number. They keep no state of their own.
 */
#include "app/pages/users/user_rules.h"

#include <algorithm>

namespace user_rules {

QString levelText(const PersonRecord& person)
{
    if (person.userType == QLatin1String("blackList"))
        return QStringLiteral("Blocked");
    if (person.userType == QLatin1String("visitor"))
        return QStringLiteral("Visitor");
    return person.localUIRight ? QStringLiteral("Admin") : QStringLiteral("Normal");
}

QString displayName(const QString& name)
{
    return name.isEmpty() ? QStringLiteral("(no name)") : name;
}

// Non-digit and empty numbers are skipped. Leading zeros are stripped but the last digit is kept,
// so "000" becomes "0". Longer digit strings win, and equal lengths compare as text. For example,
// "0099" becomes "99" and gives "100".
QString nextEmployeeNo(const std::vector<PersonRecord>& people)
{
    // Employee numbers are at most 32 characters: compare as digit strings, so that numbers past
    // 64 bits neither overflow nor get skipped.
    QString largest;
    for (const auto& person : people) {
        const QString& no = person.employeeNo;
        if (no.isEmpty() || !std::all_of(no.begin(), no.end(), [](QChar c) {
                return c >= u'0' && c <= u'9';
            }))
            continue;
        qsizetype first = 0;
        while (first < no.size() - 1 && no[first] == u'0')
            ++first;
        const QString digits = no.mid(first);
        if (digits.size() > largest.size()
            || (digits.size() == largest.size() && digits > largest))
            largest = digits;
    }
    if (largest.isEmpty())
        return QStringLiteral("1");
    // Decimal increment with carry.
    QString next = largest;
    // Trailing nines turn to zeros until a smaller digit is raised: "199" gives "200". When every
    // digit was 9, a "1" is put in front: "999" gives "1000".
    for (qsizetype i = next.size() - 1; i >= 0; --i) {
        if (next[i] != u'9') {
            next[i] = QChar(next[i].unicode() + 1);
            return next;
        }
        next[i] = u'0';
    }
    return u'1' + next;
}

} // namespace user_rules
