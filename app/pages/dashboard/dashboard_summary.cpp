/*
 * Builds the dashboard's figure tiles, today's shift list, the follow-up lists and the attention
 * notes from one Analytics snapshot. Each public builder returns plain maps of strings, numbers
 * and Pal tones. The small helpers here are shared between the builders for names, the cutoff
 * label and the not-in word. followUp() is the only builder that takes a second input, the
 * selected tab, so the page can refresh that section alone.
 */
#include "app/pages/dashboard/dashboard_summary.h"

#include "app/ui/figure_texts.h"
#include "app/shifts/analytics.h"
#include "app/ui/pal.h"

#include <QColor>

using namespace figure_texts;

namespace dashboard {

namespace {

// Each follow-up list shows at most this many people, while the tab titles still give the full
// counts.
constexpr int followUpRows = 8;

QString nameOrId(const PersonRecord& person)
{
    // A person with no name shows as "ID " plus the employee number, e.g. "ID 1042".
    return person.name.isEmpty() ? QStringLiteral("ID ") + person.employeeNo : person.name;
}

QString cutoffLabel(const Analytics& a)
{
    // The late cutoff is the default shift's start plus its late allowance.
    return clockLabel(a.defaultShift.start + a.defaultShift.late);
}

int notInCount(const Analytics& a)
{
    // On a day off nobody is expected, so the count is 0 rather than the list size.
    return a.isWorkDay ? int(a.notIn.size()) : 0;
}

QString notInWord(const Analytics& a)
{
    return a.beforeCutoff ? QStringLiteral("Not in yet") : QStringLiteral("Absent");
}

// Every tile starts with no badge and sense 0; only presentTile fills these in.
QVariantMap tile(QString label, QString value, QString caption, Pal::Tone tone, QString icon)
{
    return {{QStringLiteral("label"), label},     {QStringLiteral("value"), value},
            {QStringLiteral("caption"), caption}, {QStringLiteral("tone"), tone},
            {QStringLiteral("icon"), icon},       {QStringLiteral("badge"), QString()},
            {QStringLiteral("sense"), 0}};
}

QVariantMap presentTile(const Analytics& a)
{
    QVariantMap t = tile(QStringLiteral("Present today"), QString::number(a.presentToday),
                         QStringLiteral("of %1 expected").arg(a.expected.size()), Pal::Good,
                         QStringLiteral("people"));
    // Example: 12 present today against 9 yesterday gives the badge "+3 vs yesterday" with sense
    // 1. 7 against 9 gives "-2 vs yesterday" with sense -1, the minus coming from QString::number.
    // Two empty days get no badge at all.
    const int change = a.presentToday - a.yesterdayPresent;
    if (a.presentToday == 0 && a.yesterdayPresent == 0)
        return t;
    if (change == 0) {
        t[QStringLiteral("badge")] = QStringLiteral("Same as yesterday");
        return t;
    }
    t[QStringLiteral("badge")] = QString((change > 0 ? QStringLiteral("+") : QString()) +
                                         QString::number(change) + QStringLiteral(" vs yesterday"));
    t[QStringLiteral("sense")] = change > 0 ? 1 : -1;
    return t;
}

QVariantMap lateTile(const Analytics& a)
{
    QString caption = QStringLiteral("After ") + cutoffLabel(a);
    // With two or more shifts, the caption names the default shift, because the cutoff comes from
    // that shift alone.
    if (a.book.shifts().size() >= 2)
        caption += QStringLiteral(" (default shift)");
    return tile(QStringLiteral("Late arrivals"), QString::number(a.lateToday.size()), caption,
                Pal::Warn, QStringLiteral("schedule"));
}

QVariantMap notInTile(const Analytics& a)
{
    QString caption;
    // There are three cases. A day off shows "-" and says so. Before the cutoff, the tile counts
    // toward the cutoff time in Accent with an hourglass. After it, the same count reads as
    // absences in Bad.
    if (!a.isWorkDay)
        caption = QStringLiteral("Not a work day");
    else if (a.beforeCutoff)
        caption = QStringLiteral("Until ") + cutoffLabel(a);
    else
        caption = QStringLiteral("Expected but no scan today");
    return tile(notInWord(a), a.isWorkDay ? QString::number(a.notIn.size()) : QStringLiteral("-"),
                caption, a.beforeCutoff ? Pal::Accent : Pal::Bad,
                a.beforeCutoff ? QStringLiteral("hourglass") : QStringLiteral("personOff"));
}

QVariantMap rejectedTile(const Analytics& a)
{
    // The tone turns Bad from the first rejected scan on.
    const auto n = a.rejectedToday.size();
    return tile(QStringLiteral("Rejected scans"), QString::number(n),
                n > 0 ? QStringLiteral("Failed verifications today")
                      : QStringLiteral("No failed verifications today"),
                n > 0 ? Pal::Bad : Pal::Good, QStringLiteral("lock"));
}

// One follow-up row: the avatar data, a display name, the ID text and a coloured pill.
QVariantMap row(const PersonRecord& person, QString pill, Pal::Tone tone)
{
    return {{QStringLiteral("person"), avatarOf(person)},
            {QStringLiteral("name"), nameOrId(person)},
            {QStringLiteral("idText"), QString(QStringLiteral("ID ") + person.employeeNo)},
            {QStringLiteral("pill"), pill},
            {QStringLiteral("tone"), tone}};
}

QVariantList lateRows(const Analytics& a)
{
    QVariantList rows;
    for (const LateEntry& late : a.lateToday) {
        // Stops at followUpRows, so 8 rows are shown even with 20 late people.
        if (rows.size() == followUpRows)
            break;
        PersonRecord person;
        person.employeeNo = late.employeeNo;
        person.name = late.name;
        // A person the terminal still lists brings their photo; a stranger gets an initial.
        if (const auto known = a.userById.find(late.employeeNo); known != a.userById.end()) {
            // The stored record supplies the photo fields and the rest of the person's data. The
            // name from the late entry still wins when it has one.
            person = *known->second;
            if (!late.name.isEmpty())
                person.name = late.name;
        } else {
            person.numOfFace = 0;
        }
        rows.append(row(person, QStringLiteral("%1 min late").arg(late.minutes), Pal::Warn));
    }
    return rows;
}

QVariantList notInRows(const Analytics& a)
{
    QVariantList rows;
    for (const Analytics::Person person : a.notIn) {
        if (rows.size() == followUpRows)
            break;
        // The pill repeats the not-in word and is Muted before the cutoff, Bad after it.
        rows.append(row(*person, notInWord(a), a.beforeCutoff ? Pal::Muted : Pal::Bad));
    }
    return rows;
}

QVariantMap line(QString icon, QString title, QString detail, Pal::Tone tone)
{
    return {{QStringLiteral("icon"), icon},
            {QStringLiteral("title"), title},
            {QStringLiteral("detail"), detail},
            {QStringLiteral("tone"), tone}};
}

// Names the first three people whose access period is ending and counts the rest, so five give "A,
// B, C and 2 more", followed by the end date of the first entry in a.expiring. It reads front(),
// so it must only run on a non-empty list, which needsAttention ensures.
QString expiringDetail(const Analytics& a)
{
    QStringList names;
    for (size_t i = 0; i < a.expiring.size() && i < 3; ++i)
        names.append(nameOrId(*a.expiring[i]));
    QString detail = names.join(QStringLiteral(", "));
    if (a.expiring.size() > 3)
        detail += QStringLiteral(" and %1 more").arg(a.expiring.size() - 3);
    return detail + QStringLiteral(" · first ends ") +
           usLocale().toString(a.expiring.front()->endTime->date(), QStringLiteral("MMM d"));
}

} // namespace

// Carries only what an avatar needs; a missing face URL becomes an empty string.
QVariantMap avatarOf(const PersonRecord& person)
{
    return {{QStringLiteral("employeeNo"), person.employeeNo},
            {QStringLiteral("name"), person.name},
            {QStringLiteral("numOfFace"), person.numOfFace},
            {QStringLiteral("faceURL"), person.faceURL.value_or(QString())}};
}

// The four tiles in this order: present, late, not in, rejected.
QVariantList tiles(const Analytics& a)
{
    return {presentTile(a), lateTile(a), notInTile(a), rejectedTile(a)};
}

QVariantMap shiftsToday(const Analytics& a)
{
    QVariantList rows;
    // Shifts with nobody expected today are skipped. A shift missing from presentByShift counts as
    // 0 present, giving e.g. "0 of 5".
    for (const Shift& shift : a.book.shifts()) {
        const auto expected = a.expectedByShift.find(shift.id);
        if (expected == a.expectedByShift.end() || expected->second <= 0)
            continue;
        const auto present = a.presentByShift.find(shift.id);
        QString hours = clockLabel(shift.start) + QStringLiteral(" - ") + clockLabel(shift.end);
        // An end at or before the start means the shift runs past midnight, e.g. 10 PM to 6 AM, so
        // the hours gain "(+1 day)".
        if (shift.end <= shift.start)
            hours += QStringLiteral(" (+1 day)");
        rows.append(QVariantMap{
            {QStringLiteral("name"), shift.name},
            {QStringLiteral("color"), QColor::fromRgba(shift.color)},
            {QStringLiteral("figure"),
             QStringLiteral("%1 of %2")
                 .arg(present == a.presentByShift.end() ? 0 : present->second)
                 .arg(expected->second)},
            {QStringLiteral("hours"), hours}});
    }
    // The list is marked shown only when the book has two or more shifts. The `empty` text is
    // always sent, for when no row remains.
    return {{QStringLiteral("shown"), a.book.shifts().size() >= 2},
            {QStringLiteral("rows"), rows},
            {QStringLiteral("empty"), QStringLiteral("No shift runs today.")}};
}

QVariantMap followUp(const Analytics& a, int tab)
{
    // Tab titles carry the full counts, e.g. "Late (11)", even though at most followUpRows rows
    // are listed. The second title reads 0 on a day off.
    const QStringList tabs{
        QStringLiteral("Late (%1)").arg(a.lateToday.size()),
        notInWord(a) + QStringLiteral(" (%1)").arg(notInCount(a)),
    };
    QVariantList rows;
    QString empty;
    // Tab 0 is the late list; any other tab is the not-in list, which stays empty on a day off
    // with its own message.
    if (tab == 0) {
        rows = lateRows(a);
        empty = QStringLiteral("Nobody has arrived late today.");
    } else if (!a.isWorkDay) {
        empty = QStringLiteral("Today is not a work day.");
    } else {
        rows = notInRows(a);
        empty = QStringLiteral("Everyone expected is in.");
    }
    // `empty` is set only when there are no rows to show.
    return {{QStringLiteral("tabs"), tabs},
            {QStringLiteral("rows"), rows},
            {QStringLiteral("empty"), rows.isEmpty() ? empty : QString()}};
}

// Notes come in a fixed order, each only when its condition holds: rejected scans, access periods
// ending within 30 days, expired users, users without a face photo, and nearly full user storage.
QVariantList needsAttention(const Analytics& a)
{
    QVariantList lines;
    if (!a.rejectedToday.empty()) {
        // The first entry of rejectedToday is presented as the latest. Its detail adds the name
        // when the scan carries one.
        const AccessEvent& latest = a.rejectedToday.front();
        QString detail = QStringLiteral("Latest: ") + latest.label() + QStringLiteral(" at ") +
                         usLocale().toString(latest.time.time(), QStringLiteral("h:mm AP"));
        if (!latest.name.isEmpty())
            detail += QStringLiteral(" · ") + latest.name;
        lines.append(line(QStringLiteral("warning"),
                          counted(qint64(a.rejectedToday.size()), QStringLiteral("rejected scan")) +
                              QStringLiteral(" today"),
                          detail, Pal::Bad));
    }
    if (!a.expiring.empty())
        lines.append(line(QStringLiteral("schedule"),
                          counted(qint64(a.expiring.size()), QStringLiteral("access period")) +
                              QStringLiteral(" ending within 30 days"),
                          expiringDetail(a), Pal::Warn));
    if (a.expiredCount > 0)
        lines.append(line(QStringLiteral("personOff"),
                          counted(a.expiredCount, QStringLiteral("expired user")),
                          QStringLiteral("They can no longer open the door. Renew or remove them."),
                          Pal::Bad));
    // Every user not enrolled with a face counts here, so 50 users with 42 faces give a count of
    // 8.
    if (const int noFace = a.totalUsers - a.withFace; noFace > 0)
        lines.append(line(QStringLiteral("face"),
                          counted(noFace, QStringLiteral("user")) +
                              QStringLiteral(" without a face photo"),
                          QStringLiteral("They have to use a card or fingerprint."), Pal::Accent));
    const auto& capacity = a.overview.capacity;
    if (capacity && capacity->users) {
        const auto fraction = capacity->users->fraction();
        // Warns from 85% full: 1700 of 2000 users gives 0.85 and "Terminal user storage is 85%
        // full". A capacity with no fraction adds no note.
        if (fraction && *fraction >= 0.85)
            lines.append(line(
                QStringLiteral("sensor"),
                QStringLiteral("Terminal user storage is %1% full").arg(qRound(*fraction * 100)),
                QStringLiteral("%1 of %2 users stored.")
                    .arg(capacity->users->used)
                    .arg(*capacity->users->max),
                Pal::Warn));
    }
    return lines;
}

QString truncationNote(const Analytics& a)
{
    // Empty unless the loaded events were capped or live scans made join report truncation.
    if (!a.overview.truncated)
        return {};
    return QStringLiteral("The terminal holds more events than were loaded, so older days may be "
                          "incomplete. Choose a shorter period for exact numbers.");
}

} // namespace dashboard
