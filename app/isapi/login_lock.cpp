#include "app/isapi/login_lock.h"

#include "app/errors.h"
#include "app/platform/preferences_store.h"

#include <QDir>
#include <QElapsedTimer>
#include <QUrl>

#include <qcoro/qcorotimer.h>

namespace {

constexpr std::chrono::milliseconds kPoll{50};
// A lock file older than this is broken open even when its program still runs.
constexpr std::chrono::minutes kStale{5};

} // namespace

QString LoginLock::folder()
{
    return SettingsPreferences::folder() + QStringLiteral("/logins");
}

QCoro::Task<std::unique_ptr<QLockFile>> LoginLock::take(QString address)
{
    const QString dir = folder();
    QDir().mkpath(dir);
    const QString name = QString::fromLatin1(QUrl::toPercentEncoding(address, "-_.").replace('%', '+'));
    auto lock = std::make_unique<QLockFile>(dir + QLatin1Char('/') + name + QStringLiteral(".lock"));
    lock->setStaleLockTime(std::chrono::duration_cast<std::chrono::milliseconds>(kStale).count());
    QElapsedTimer waited;
    waited.start();
    // The lock file also tells a holder that died (its process is gone) from one that works.
    while (!lock->tryLock(0)) {
        if (lock->error() != QLockFile::LockFailedError)
            co_return std::unique_ptr<QLockFile>();
        if (waited.elapsed() > std::chrono::milliseconds(maxWait).count())
            throw VantiroError(QStringLiteral("Another Vantiro program has been logging in to this "
                                              "device for minutes; try again later."));
        auto pause = QCoro::sleepFor(kPoll);
        co_await pause;
    }
    co_return std::move(lock);
}
