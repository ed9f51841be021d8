#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

// App-wide settings: the theme and the legacy work rule that seeds a terminal's default shift.
class AppSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(int themeMode READ themeMode NOTIFY changed)

public:
    enum ThemeMode { system = 0, light = 1, dark = 2 };
    Q_ENUM(ThemeMode)

    static AppSettings& instance();

    int startMinutes() const { return _startMinutes; }
    int graceMinutes() const { return _graceMinutes; }
    QSet<int> workDays() const { return _workDays; }
    int themeMode() const { return _themeMode; }

    QCoro::Task<> load();
    Q_INVOKABLE void update(int themeMode);

    // Minutes after midnight as a 12-hour clock text: 480 → "8:00 AM".
    static QString clockLabel(int minutes);

signals:
    void changed();

private:
    void _save();

    int _startMinutes = 480;
    int _graceMinutes = 15;
    QSet<int> _workDays{1, 2, 3, 4, 5};
    int _themeMode = system;
};
