/*
 * Reads what a terminal's refusal of a login says about the account's lock. Each public reader
 * first looks for the plain-text "user locked" wording, in any case. Only when that is absent is
 * the body read as XML for the userCheck fields. lockReport words the result for the operator,
 * reportsLockedAccount answers yes or no, and lockTimeLeft gives the remaining time.
 */
#include "app/isapi/lock_report.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <optional>

namespace {

// A terminal's own text is shown, so it is kept to one short printable line.
constexpr qsizetype maxQuotedLength = 160;

QString counted(qint64 count, const char* one, const char* many)
{
    // Picks the singular only for exactly one: counted(1, "minute.", "minutes.") gives "1
    // minute.", and 3 gives "3 minutes.".
    return QString::number(count) + QLatin1Char(' ') + QLatin1String(count == 1 ? one : many);
}

QString plainTextReport(const QByteArray& body)
{
    // Trimming before taking section 0 skips leading blank lines, so the first line with text is
    // quoted.
    QString line = QString::fromUtf8(body).trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
    // Drops characters that are not printable, such as tabs or a stray '\r', so the quote stays on
    // one line.
    line.removeIf([](QChar c) { return !c.isPrint(); });
    return QStringLiteral("The device says: ") + line.left(maxQuotedLength);
}

struct UserCheck {
    QString lockStatus;
    std::optional<qint64> unlockSeconds;
    std::optional<qint64> attemptsLeft;
};

std::optional<qint64> number(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    // Text that is not a number, or is negative, gives none, so a garbled field counts as unknown.
    return ok && value >= 0 ? std::optional<qint64>(value) : std::nullopt;
}

UserCheck readUserCheck(const QByteArray& body)
{
    UserCheck check;
    QXmlStreamReader xml(body);
    // Prefixes are read past rather than resolved: firmware writes them without declaring them.
    xml.setNamespaceProcessing(false);
    // Fields are matched at any depth, and a later element of the same name overwrites an earlier
    // one. On malformed XML, atEnd() turns true, so the fields read so far are kept.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView qualified = xml.qualifiedName();
        // Keeps the part after the last colon, so "x:lockStatus" gives "lockStatus". With no
        // colon, lastIndexOf gives -1 and mid(0) keeps the whole name.
        const QStringView name = qualified.mid(qualified.lastIndexOf(QLatin1Char(':')) + 1);
        if (name == QLatin1String("lockStatus"))
            check.lockStatus = xml.readElementText().trimmed();
        else if (name == QLatin1String("unlockTime"))
            check.unlockSeconds = number(xml.readElementText());
        else if (name == QLatin1String("retryLoginTime"))
            check.attemptsLeft = number(xml.readElementText());
    }
    return check;
}

bool saysUserLocked(const QByteArray& body)
{
    return body.toLower().contains("user locked");
}

} // namespace

bool reportsLockedAccount(const QByteArray& body)
{
    return saysUserLocked(body) || readUserCheck(body).lockStatus == QLatin1String("lock");
}

QString lockReport(const QByteArray& body)
{
    if (saysUserLocked(body))
        return plainTextReport(body);
    const UserCheck check = readUserCheck(body);
    if (check.lockStatus == QLatin1String("lock")) {
        // A missing or zero unlockTime leaves the length of the lock unknown.
        if (!check.unlockSeconds || *check.unlockSeconds == 0)
            return QStringLiteral("The account is locked.");
        // Rounds up to whole minutes: 61 s gives (61+59)/60 = 2, and 60 s gives 1.
        const qint64 minutes = (*check.unlockSeconds + 59) / 60;
        return QStringLiteral("The account is locked for another ") +
               counted(minutes, "minute.", "minutes.");
    }
    // Neither locked nor counting attempts, so there is nothing to report.
    if (!check.attemptsLeft)
        return {};
    if (*check.attemptsLeft == 0)
        return QStringLiteral("No attempts are left before the device locks the account.");
    return counted(*check.attemptsLeft, "attempt is", "attempts are") +
           QStringLiteral(" left before the device locks the account.");
}

std::optional<std::chrono::seconds> lockTimeLeft(const QByteArray& body)
{
    if (saysUserLocked(body)) {
        static const QRegularExpression after(
            QStringLiteral(R"(after\s+(\d{1,6})\s*(second|minute|hour))"),
            QRegularExpression::CaseInsensitiveOption);
        const auto match = after.match(QString::fromUtf8(body));
        // The text says the account is locked but gives no time it can be read from.
        if (!match.hasMatch())
            return std::nullopt;
        const QString unit = match.captured(2).toLower();
        // "after 2 hours" captures "hour", so the scale is 3600 and the result is 7200 s. \d{1,6}
        // keeps the count at six digits at most.
        const qint64 scale = unit == QLatin1String("hour") ? 3600 : unit == QLatin1String("minute") ? 60 : 1;
        return std::chrono::seconds(match.captured(1).toLongLong() * scale);
    }
    const UserCheck check = readUserCheck(body);
    if (check.lockStatus != QLatin1String("lock") || !check.unlockSeconds || *check.unlockSeconds == 0)
        return std::nullopt;
    return std::chrono::seconds(*check.unlockSeconds);
}
