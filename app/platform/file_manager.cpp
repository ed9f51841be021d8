/*
 * Shows one file selected in the platform's file manager, with the method chosen at compile time:
 * Explorer's select switch on Windows, an asynchronous D-Bus ShowItems call on other Unix systems
 * except macOS, and the enclosing folder everywhere else. On Linux the folder is opened instead
 * whenever the session bus is unreachable or the call ends in an error.
 */
#include "app/platform/file_manager.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#if defined(Q_OS_WIN)
#include <QProcess>
#elif defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#endif

namespace {

void openFolderOf(const QString& path)
{
    // absolutePath() is the folder holding the file, so a relative path is resolved against the
    // working directory before it becomes a file URL.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

} // namespace

void SystemFileManager::showSelected(const QString& path)
{
#if defined(Q_OS_WIN)
    // Explorer reads "/select," and the path as one argument.
    QProcess::startDetached(QStringLiteral("explorer.exe"),
                            {QStringLiteral("/select,") + QDir::toNativeSeparators(path)});
#elif defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolderOf(path);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of file URIs and a startup id; the empty string sends no startup id.
    call << QStringList{QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString()}
         << QString();
    // Asynchronous: a file manager that is slow to start must not freeze the window.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [path](QDBusPendingCallWatcher* finished) {
                         if (finished->isError())
                             openFolderOf(path);
                         finished->deleteLater();
                     });
#else
    openFolderOf(path);
#endif
}
