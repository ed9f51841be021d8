/*
 * Builds the map of texts, flags and pills that one person's profile binds to. Small helpers
 * format dates, pills, gender and empty values, and userDetail puts them together from a single
 * access status taken at the given time. The shift label and value are added after the map is
 * built, and come from the shift book only when one holding shifts is given.
 */
#include "app/pages/users/user_detail.h"

#include "app/pages/users/user_rules.h"
#include "app/shifts/shift_book.h"
#include "app/ui/pal.h"

#include <QLocale>

namespace {

// Always formats in US English, whatever the system locale: an abbreviated month, the day without
// a leading zero, a comma and the four-digit year. Only the date part of the timestamp is used.
QString dateText(const QDateTime& at)
{
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(at.date(), QStringLiteral("MMM d, yyyy"));
}

// A pill is a map with the keys "text", "tone" and "icon". The tone goes in as the Pal::Tone enum
// value.
QVariantMap pill(const QString& text, Pal::Tone tone, const QString& icon)
{
    return {{QStringLiteral("text"), text},
            {QStringLiteral("tone"), tone},
            {QStringLiteral("icon"), icon}};
}

// The blocked case breaks out to the return after the switch. So does any value outside the listed
// cases, so such a value also shows the red "Blocked" pill.
QVariantMap statusPill(AccessStatus status)
{
    switch (status) {
    case AccessStatus::active:
        return pill(QStringLiteral("Access active"), Pal::Good, QStringLiteral("check"));
    case AccessStatus::notYetValid:
        return pill(QStringLiteral("Not valid yet"), Pal::Warn, QStringLiteral("schedule"));
    case AccessStatus::expired:
        return pill(QStringLiteral("Access expired"), Pal::Bad, QStringLiteral("event"));
    case AccessStatus::blocked:
        break;
    }
    return pill(QStringLiteral("Blocked"), Pal::Bad, QStringLiteral("block"));
}

// Only the exact lower-case values "male" and "female" are recognised. Any other value, including
// an empty one or "Male", reads "Not set".
QString genderText(const QString& gender)
{
    if (gender == QLatin1String("male"))
        return QStringLiteral("Male");
    if (gender == QLatin1String("female"))
        return QStringLiteral("Female");
    return QStringLiteral("Not set");
}

// Detail rows show "-" in place of an empty value.
QString orDash(const QString& value)
{
    return value.isEmpty() ? QStringLiteral("-") : value;
}

} // namespace

// The status is computed once, so the status pill, startsWarn and expiresBad always agree. An
// empty cardCount means the counts are not known yet: cardText reads "Checking…" and cardAction
// "Add". For expiresText, with the current year Y, an end date in year Y+5 or later reads "Never",
// while one in year Y+4 shows its date. The comparison uses calendar years only.
QVariantMap userDetail(const PersonRecord& person, const QDateTime& now,
                       std::optional<int> cardCount, const ShiftBook* book)
{
    const AccessStatus status = person.status(now);
    const int fingers = person.numOfFP;
    QVariantMap detail{
        {QStringLiteral("employeeNo"), person.employeeNo},
        {QStringLiteral("name"), user_rules::displayName(person.name)},
        {QStringLiteral("rawName"), person.name},
        {QStringLiteral("idLine"), QString(QStringLiteral("ID ") + person.employeeNo + QStringLiteral(" · ")
                                           + user_rules::levelText(person))},
        {QStringLiteral("person"),
         QVariantMap{{QStringLiteral("employeeNo"), person.employeeNo},
                     {QStringLiteral("name"), person.name},
                     {QStringLiteral("numOfFace"), person.numOfFace},
                     {QStringLiteral("faceURL"), person.faceURL.value_or(QString())}}},
        {QStringLiteral("numOfFP"), fingers},
        {QStringLiteral("status"), int(status)},
        {QStringLiteral("statusPill"), statusPill(status)},
        {QStringLiteral("facePill"),
         person.numOfFace > 0
             ? pill(QStringLiteral("Face enrolled"), Pal::Good, QStringLiteral("face"))
             : pill(QStringLiteral("No face"), Pal::Warn, QStringLiteral("warning"))},
        {QStringLiteral("fingerPill"),
         fingers > 0 ? pill(QString::number(fingers)
                                + QString(fingers == 1 ? QStringLiteral(" fingerprint")
                                                       : QStringLiteral(" fingerprints")),
                            Pal::Good, QStringLiteral("fingerprint"))
                     : pill(QStringLiteral("No fingerprint"), Pal::Muted,
                            QStringLiteral("fingerprint"))},
        {QStringLiteral("startsText"),
         person.beginTime ? dateText(*person.beginTime) : QStringLiteral("No start date")},
        {QStringLiteral("startsWarn"), status == AccessStatus::notYetValid},
        // Days before it are not counted as absences in the person's attendance.
        {QStringLiteral("accessStart"), person.beginTime ? QVariant(*person.beginTime) : QVariant()},
        // An end far in the future is how terminals store "no end".
        {QStringLiteral("expiresText"),
         !person.endTime || person.endTime->date().year() >= now.date().year() + 5
             ? QStringLiteral("Never")
             : dateText(*person.endTime)},
        {QStringLiteral("expiresBad"), status == AccessStatus::expired},
        {QStringLiteral("faceText"), person.numOfFace > 0 ? QStringLiteral("Enrolled on the device")
                                                          : QStringLiteral("Not enrolled")},
        {QStringLiteral("fingerText"), fingers > 0 ? QString(QString::number(fingers) + QStringLiteral(" enrolled"))
                                                   : QStringLiteral("None enrolled")},
        {QStringLiteral("fingerAction"), fingers > 0 ? QStringLiteral("Manage") : QStringLiteral("Add")},
        {QStringLiteral("cardText"),
         !cardCount       ? QStringLiteral("Checking…")
         : *cardCount > 0 ? QString(QString::number(*cardCount) + QStringLiteral(" registered"))
                          : QStringLiteral("None registered")},
        {QStringLiteral("cardAction"),
         cardCount && *cardCount > 0 ? QStringLiteral("Manage") : QStringLiteral("Add")},
        {QStringLiteral("rows"),
         QVariantList{
             QVariantList{QStringLiteral("Employee ID"), orDash(person.employeeNo)},
             QVariantList{QStringLiteral("Name"), orDash(person.name)},
             QVariantList{QStringLiteral("Gender"), genderText(person.gender)},
             QVariantList{QStringLiteral("Access level"), user_rules::levelText(person)},
         }},
    };
    // Stays empty unless a book with at least one shift is given and assignedShiftId returns a
    // value for this person.
    std::optional<QString> own;
    // Without a book, or with a book that holds no shifts, the shift row shows "-".
    QString shiftValue = QStringLiteral("-");
    if (book && !book->shifts().empty()) {
        own = book->assignedShiftId(person.employeeNo);
        // The person's shift for today's date, shown as its name, " · " and its time range label.
        const Shift& shift = book->shiftFor(person.employeeNo, now.date());
        shiftValue = shift.name + QStringLiteral(" · ") + shift.timeRangeLabel();
    }
    // "Shift (default)" marks a person with no shift of their own, including when there is no
    // book. An empty ownShiftId goes with that label.
    detail[QStringLiteral("shiftLabel")] = own ? QStringLiteral("Shift") : QStringLiteral("Shift (default)");
    detail[QStringLiteral("shiftValue")] = shiftValue;
    detail[QStringLiteral("ownShiftId")] = own.value_or(QString());
    return detail;
}
