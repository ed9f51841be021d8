#pragma once

#include "app/isapi/access_event.h"
#include "app/isapi/device_records.h"
#include "app/isapi/person_record.h"
#include "app/shifts/shift.h"
#include "app/shifts/shift_attendance.h"
#include "app/shifts/shift_book.h"

#include <QDate>
#include <QDateTime>

#include <array>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

// The dashboard's loaded data set of one terminal.
struct Overview {
    std::vector<PersonRecord> users;
    std::vector<AccessEvent> events; // newest first
    bool truncated = false;
    // Cards per person; empty when the count could not be read.
    std::unordered_map<QString, int, QStringHash> cardCounts;
    std::optional<DeviceCapacity> capacity;
    std::optional<SystemStatus> status;
    QDateTime loadedAt;
    int days = 7;
};

struct TrendDay {
    QDate date;
    int onTime = 0;
    int late = 0;
};

struct LateEntry {
    QString name;
    QString employeeNo;
    int minutes = 0;
};

// Every figure of the dashboard, computed once from one data set; the dashboard builds a new one
// on every rebuild, so nothing here is cached or updated. It runs on the UI thread at each
// rebuild, so people are referred to, not copied: the overview must outlive it.
class Analytics {
public:
    using Person = const PersonRecord*;

    // `now` defaults to the process-wide clock; the book must be loaded.
    Analytics(const Overview& overview, const ShiftBook& book, QDateTime now = appNow());

    const Overview& overview;
    const ShiftBook& book;
    QDateTime now;
    QDate today;
    Shift defaultShift;
    std::unordered_map<QString, Person, QStringHash> userById;
    std::vector<Person> expected;
    std::vector<ShiftDay> shiftDays;
    std::vector<TrendDay> trend;
    int presentToday = 0;
    int yesterdayPresent = 0;
    std::vector<LateEntry> lateToday;
    int onTimeToday = 0;
    std::vector<Person> notIn;
    std::vector<Person> absentNow;
    bool isWorkDay = false;
    bool beforeCutoff = false;
    std::optional<double> attendanceRate;
    std::map<QString, int> expectedByShift;
    std::map<QString, int> presentByShift;
    std::array<int, 24> hoursToday{};
    std::array<double, 24> hoursAvg{};
    std::map<AccessMethod, int> methodCounts;
    std::vector<AccessEvent> rejectedToday;
    std::vector<AccessEvent> recent;
    std::vector<Person> expiring;
    int expiredCount = 0;
    int totalUsers = 0;
    int withFace = 0;
    int withFp = 0;
    int withCard = 0;
    std::optional<int> avgArrivalMinutes;
    std::optional<double> punctuality;

private:
    void _attendance();
    void _scans(int attendanceDays);
    void _users();
};
