/*
 * Holds one process-wide settings object. load reads the stored work rule and theme from the
 * preferences store, and update changes the theme and writes every value back. Both emit changed.
 * The work rule is never edited here; the singleton also hands it to ShiftBook as the seed for a
 * terminal without stored shifts.
 */
#include "app/session/app_settings.h"

#include "app/platform/app_services.h"
#include "app/shifts/shift.h"
#include "app/shifts/shift_book.h"

#include <QStringList>

#include <algorithm>

namespace {
const QString kStart = QStringLiteral("work_start");
const QString kGrace = QStringLiteral("work_grace");
const QString kDays = QStringLiteral("work_days");
const QString kTheme = QStringLiteral("theme_mode");
} // namespace

AppSettings& AppSettings::instance()
{
    // The lambda runs once, on the first call. The seed source refers to the static instance
    // itself, so each seed reads the values current at that moment.
    static AppSettings* settings = [] {
        static AppSettings instance;
        // A terminal without stored shifts gets its first one from the legacy work rule.
        ShiftBook::setSeedSource([] {
            return ShiftSeed{instance.startMinutes(), instance.graceMinutes(), instance.workDays()};
        });
        return &instance;
    }();
    return *settings;
}

QCoro::Task<> AppSettings::load()
{
    // Each value is taken as soon as it is read, so a failure part-way keeps what was read.
    try {
        auto& prefs = *AppServices::instance().prefs;
        if (auto v = prefs.value(kStart))
            _startMinutes = v->toInt();
        if (auto v = prefs.value(kGrace))
            _graceMinutes = v->toInt();
        // Entries that are not integers are dropped. A stored list with none of them gives an
        // empty set of days, not the default weekdays.
        if (auto v = prefs.value(kDays)) {
            QSet<int> days;
            for (const QString& text : v->toStringList()) {
                bool ok = false;
                const int day = text.toInt(&ok);
                if (ok)
                    days.insert(day);
            }
            _workDays = days;
        }
        const int theme = prefs.value(kTheme).value_or(QVariant(0)).toInt();
        // Out-of-range themes are clamped: 5 becomes dark (2) and -1 becomes system (0).
        _themeMode = std::clamp(theme, 0, 2);
    } catch (const std::exception&) {
    }
    // Emitted even after a failed read, so listeners see whatever values were kept.
    emit changed();
    co_return;
}

void AppSettings::update(int themeMode)
{
    _themeMode = std::clamp(themeMode, 0, 2);
    emit changed();
    _save();
}

void AppSettings::_save()
{
    try {
        auto& prefs = *AppServices::instance().prefs;
        prefs.setValue(kStart, _startMinutes);
        prefs.setValue(kGrace, _graceMinutes);
        // A QSet has no defined order, so days are sorted before writing: {5, 1, 3} is stored as
        // "1", "3", "5".
        QList<int> sorted(_workDays.begin(), _workDays.end());
        std::sort(sorted.begin(), sorted.end());
        QStringList days;
        for (int day : sorted)
            days << QString::number(day);
        prefs.setValue(kDays, days);
        prefs.setValue(kTheme, _themeMode);
    } catch (const std::exception&) {
    }
}

QString AppSettings::clockLabel(int minutes)
{
    return ::clockLabel(minutes);
}
