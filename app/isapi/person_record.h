#pragma once

#include "app/json.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <string_view>

// Reads a terminal time: the first 19 characters (yyyy-MM-ddTHH:mm:ss) as local time, any offset
// after them ignored; none for shorter or unparsable texts.
std::optional<QDateTime> parseDeviceTime(const Json& value);
std::optional<QDateTime> parseDeviceTime(const QString& value);
// A local time as terminals read it (yyyy-MM-ddTHH:mm:ss); never empty for a time with a date.
QString deviceTimeText(const QDateTime& time);

enum class AccessStatus { active, notYetValid, expired, blocked };

// The status's name as the CLI and files write it ("notYetValid").
QString accessStatusName(AccessStatus status);

// One user as read from the terminal.
struct PersonRecord {
    QString employeeNo;
    QString name;
    QString userType = QStringLiteral("normal");
    QString gender = QStringLiteral("unknown");
    std::optional<QDateTime> beginTime;
    std::optional<QDateTime> endTime;
    int numOfFace = 0;
    bool localUIRight = false;
    std::optional<QString> faceURL;
    int numOfFP = 0;

    static PersonRecord fromJson(const Json& userInfo);
    AccessStatus status(const QDateTime& now) const;
};

// Fills a PersonRecord from its fields as forEachField or a streaming page read hands them over.
struct PersonReader {
    using Record = PersonRecord;
    PersonRecord record;
    void take(std::string_view key, const Json& value);
};

// The values of a user to add or modify.
struct PersonDraft {
    QString employeeNo;
    QString name;
    QString gender = QStringLiteral("unknown");
    QString userType = QStringLiteral("normal");
    QDateTime beginTime;
    QDateTime endTime;
    bool localUIRight = false;
};

// A fingerprint template as the terminal returned it, passed back unchanged when saving.
struct CapturedFinger {
    QString fingerData;
};
