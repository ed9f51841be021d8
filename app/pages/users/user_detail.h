#pragma once

#include "app/isapi/person_record.h"

#include <QDateTime>
#include <QVariantMap>

#include <optional>

class ShiftBook;

// The texts of one person's profile on the Users page: header pills, date tiles, credential and
// detail rows. Keys are the names the view binds to.
QVariantMap userDetail(const PersonRecord& person, const QDateTime& now,
                       std::optional<int> cardCount, const ShiftBook* book);
