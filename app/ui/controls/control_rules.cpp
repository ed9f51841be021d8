/*
 * Turns sizes, fractions, errors and access-event fields into the numbers, colours and words the
 * shared controls show. Each method reads only its arguments, except assetUrl, which checks the
 * files beside the program, so bindings may call them in any order and as often as they like.
 */
#include "app/ui/controls/control_rules.h"

#include "app/errors.h"
#include "app/isapi/access_event.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

constexpr double contentMaxWidth = 1480;
constexpr double pageMinMargin = 28;
constexpr double dialogInset = 24;

} // namespace

int ControlRules::gridColumns(double width, double minTile, double gap) const
{
    // A non-positive step would divide by zero or by a negative number, so one column is the
    // fallback.
    if (minTile + gap <= 0)
        return 1;
    // Each column after the first costs a gap, so width + gap is counted in steps of tile + gap:
    // width 1000, minTile 300 and gap 20 give floor(1020 / 320) = 3.
    return std::max(1, static_cast<int>(std::floor((width + gap) / (minTile + gap))));
}

double ControlRules::gridTileWidth(double width, double minTile, double gap) const
{
    return tileWidthFor(width, gridColumns(width, minTile, gap), gap);
}

int ControlRules::evenGridColumns(double width, double minTile, double gap, int count) const
{
    int columns = gridColumns(width, minTile, gap);
    if (count <= 0)
        return columns;
    // Never more columns than tiles, then fewer until no row is short: with the numbers above and
    // count 4, 3 leaves a remainder, so 2. The loop stops at 1 at the latest.
    columns = std::min(columns, count);
    while (count % columns != 0)
        --columns;
    return columns;
}

double ControlRules::tileWidthFor(double width, int columns, double gap) const
{
    columns = std::max(1, columns);
    // The gaps come off first and the rest is split evenly: (1000 - 2 * 20) / 3 = 320. Zero when
    // the gaps alone exceed the width.
    return std::max(0.0, (width - (columns - 1) * gap) / columns);
}

double ControlRules::pageSideMargin(double width) const
{
    // Width 1600 gives (1600 - 1480) / 2 = 60 a side; any width below 1536 gives the minimum 28.
    return std::max(pageMinMargin, (width - contentMaxWidth) / 2);
}

bool ControlRules::splitSideBySide(double width, double breakpoint) const
{
    return width >= breakpoint;
}

double ControlRules::splitFirstWidth(double width, double firstFlex, double secondFlex,
                                     double gap) const
{
    const double flex = firstFlex + secondFlex;
    if (flex <= 0)
        return 0;
    // The gap is taken out before sharing: width 1000, flex 2 and 1, gap 24 give 976 * 2 / 3 ≈
    // 650.7.
    return std::max(0.0, (width - gap) * firstFlex / flex);
}

QUrl ControlRules::assetUrl(const QString& name) const
{
    const QString path =
        QCoreApplication::applicationDirPath() + QStringLiteral("/assets/") + name;
    return QFileInfo::exists(path) ? QUrl::fromLocalFile(path) : QUrl();
}

double ControlRules::dialogExtent(double requested, double available) const
{
    // Requested 600 in 500 available gives min(600, 452) = 452; below 48 available the result is
    // 0, not negative.
    return std::max(0.0, std::min(requested, available - 2 * dialogInset));
}

ControlRules::MeterLevel ControlRules::meterLevel(double fraction) const
{
    // Checked from the top: 0.9 and above is critical, 0.75 up to 0.9 a warning, anything lower
    // normal.
    if (fraction >= 0.9)
        return MeterCritical;
    if (fraction >= 0.75)
        return MeterWarning;
    return MeterNormal;
}

QString ControlRules::initialOf(const QString& name) const
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("?");
    // A name may start with a character outside the basic plane; never split a surrogate pair.
    const int length = trimmed.at(0).isHighSurrogate() && trimmed.size() > 1 ? 2 : 1;
    return trimmed.left(length).toUpper();
}

QString ControlRules::errorTitle(ErrorKind kind) const
{
    switch (kind) {
    case ErrorAuth:
        return QStringLiteral("Login rejected");
    case ErrorUnreachable:
        return QStringLiteral("Can't reach the device");
    case ErrorOther:
        break;
    }
    return QStringLiteral("Something went wrong");
}

QString ControlRules::errorButton(ErrorKind kind) const
{
    return kind == ErrorAuth ? QStringLiteral("Try again anyway") : QStringLiteral("Retry");
}

QString ControlRules::errorNote(ErrorKind kind) const
{
    if (kind != ErrorAuth)
        return {};
    return QStringLiteral(
        "To avoid locking the device, the app stops after one failed login. Use Edit device to "
        "fix the password, or try again if you changed it on the device.");
}

ControlRules::ErrorKind ControlRules::errorKindOf(const std::exception_ptr& error)
{
    // A null pointer cannot be rethrown, so it is classified first.
    if (!error)
        return ErrorOther;
    try {
        // Rethrowing is how the dynamic type behind an exception_ptr is inspected; the catch-all
        // keeps anything from escaping.
        std::rethrow_exception(error);
    } catch (const AuthFailedException&) {
        return ErrorAuth;
    } catch (const TimeoutError&) {
        return ErrorUnreachable;
    } catch (const SocketError&) {
        return ErrorUnreachable;
    } catch (...) {
        return ErrorOther;
    }
}

QColor ControlRules::methodColor(int method, const QColor& accent, const QColor& muted) const
{
    // A value from QML that matches no case leaves the switch like other and gets the muted
    // colour.
    switch (static_cast<AccessMethod>(method)) {
    case AccessMethod::face:
        return accent;
    case AccessMethod::card:
        return QColor(0x8B, 0x5C, 0xF6);
    case AccessMethod::fingerprint:
        return QColor(0x0E, 0xA5, 0xA4);
    case AccessMethod::other:
        break;
    }
    return muted;
}

QString ControlRules::methodIcon(int method) const
{
    switch (static_cast<AccessMethod>(method)) {
    case AccessMethod::face:
        return QStringLiteral("face");
    case AccessMethod::card:
        return QStringLiteral("contactless");
    case AccessMethod::fingerprint:
        return QStringLiteral("fingerprint");
    case AccessMethod::other:
        break;
    }
    return QStringLiteral("sensor");
}

ControlRules::BadgeTone ControlRules::badgeTone(bool failure, const QString& employeeNo) const
{
    // A failed event shows as failure even when it carries an employee number.
    if (failure)
        return BadgeFailure;
    return employeeNo.isEmpty() ? BadgeNeutral : BadgeIdentified;
}

QString ControlRules::scanTitle(const QString& name, const QString& employeeNo) const
{
    if (!name.isEmpty())
        return name;
    if (!employeeNo.isEmpty())
        return QStringLiteral("ID ") + employeeNo;
    return QStringLiteral("Unknown");
}

QString ControlRules::scanSubtitle(const QString& label, const QString& name,
                                   const QString& employeeNo) const
{
    // The ID is added only when the title shows the name, since otherwise the title already reads
    // "ID …": label "Face", name "Ann", ID "42" give "Face · ID 42".
    if (name.isEmpty() || employeeNo.isEmpty())
        return label;
    return label + QStringLiteral(" · ID ") + employeeNo;
}

QString ControlRules::scanClock(const QDateTime& time) const
{
    // A fixed US English locale keeps the AM/PM form the same on every system.
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(time, QStringLiteral("hh:mm:ss AP"));
}

QString ControlRules::scanDay(const QDateTime& time) const
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(time, QStringLiteral("MMM d"));
}
