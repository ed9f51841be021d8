#pragma once

#include <QDateTime>

// The current local time. Attendance, dashboard figures and backups read it; tests pin it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime at) : _at(std::move(at)) {}
    QDateTime now() const override { return _at; }
    void set(QDateTime at) { _at = std::move(at); }

private:
    QDateTime _at;
};
