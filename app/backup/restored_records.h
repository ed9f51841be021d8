#pragma once

#include "app/backup/backup_archive.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <string>

// What a restore sends for a backup's person, cards and templates: the terminal's own records
// as the backup keeps them, so that door rights, schedules, switched-off validity, groups,
// verify modes and duress credentials come back as they were.

// The person's UserInfo. The fields this app reads come from `entry.user`; every other field
// of the record goes as it is, except the counts and the photo link a terminal reports but
// refuses to be sent. Validity the backup lacks runs from today for ten years, as the
// terminal's own form fills it in; door rights it lacks are door 1 on schedule 1, as the user
// form writes them.
Json restoredUser(const BackupEntry& entry, const QDateTime& now);
// A card's CardInfo, keeping its type ("hijackCard" for a duress card).
Json restoredCard(const QString& employeeNo, const QString& cardNo, const Json& record);
// A template's FingerPrintCfg, keeping its type ("hijackFP" for a duress finger).
Json restoredFingerprint(const QString& employeeNo, const Json& record);
// The finger a template record is for; 1 when it names none.
int fingerOf(const Json& record);

// The field of a written UserInfo that a terminal's refusal names, when the person can be
// written without it or with less; none for a refusal of anything else.
std::optional<std::string> narrowableField(const Json& userInfo, const QString& refusal);
// Makes the named field safer in `userInfo`: door rights and schedules lose their highest door,
// any other field is left out (the terminal's own default applies). False when nothing is left
// to take away.
bool narrow(Json& userInfo, const std::string& field);
// How the field was changed, for the operator: `doorRight for doors 1,2 refused, written for
// door 1`, or `belongGroup "2" refused, written without it`.
QString narrowingText(const Json& before, const Json& after, const std::string& field);
