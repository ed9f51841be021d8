#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

// What a terminal's refusal of a login says about the account's lock, as a sentence for the
// operator: how long the account stays locked, or how many attempts are left before it locks.
// Newer firmware sends an XML userCheck with lockStatus, unlockTime (seconds) and
// retryLoginTime (attempts left); some firmware answers a locked account in plain text
// ("User Locked! ..."). "" when the answer says nothing about it.
QString lockReport(const QByteArray& body);

// Whether the refusal says the account is locked: then it tells nothing about the password,
// which may be the right one.
bool reportsLockedAccount(const QByteArray& body);

// How much longer the account stays locked, when the refusal says it is locked and for how
// long: the userCheck's unlockTime, or the time of a plain-text "... try again after 30 minutes".
std::optional<std::chrono::seconds> lockTimeLeft(const QByteArray& body);
