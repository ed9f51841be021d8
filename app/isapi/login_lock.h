#pragma once

#include <QLockFile>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>

// One login at a time per terminal address, across every program of this user: the app and
// any number of command-line runs started together would otherwise each spend a login attempt
// with the same wrong password before any of them could store the refusal, and a terminal
// locks the account after a few. Whoever holds the lock asks the stored refusals, logs in and
// stores the answer; the others wait and then find that answer.
namespace LoginLock {

// Longer than any honest login, which its time-outs bound: then the holder hangs.
inline constexpr std::chrono::minutes maxWait{2};

// Waits, without blocking the event loop, until this program holds the lock of `address`
// (loginAddress()). None when the lock file cannot be made at all (a folder that cannot be
// written): then there is nothing to share with other programs either. Throws VantiroError
// after maxWait.
QCoro::Task<std::unique_ptr<QLockFile>> take(QString address);

QString folder();

} // namespace LoginLock
