#pragma once

#include <QString>
#include <QStringList>

// Shows a file the program just wrote, selected in the platform's file manager, so that the
// operator can move or send it at once.
class FileManager {
public:
    virtual ~FileManager() = default;
    // Fire and forget: a file manager that cannot be started costs the operator nothing but
    // the convenience, so failures are not reported.
    virtual void showSelected(const QString& path) = 0;
};

// Explorer on Windows; on Linux the freedesktop FileManager1 service, or the folder opened
// with the desktop's default handler when no file manager answers; the folder elsewhere.
class SystemFileManager final : public FileManager {
public:
    void showSelected(const QString& path) override;
};

// Remembers what it was asked to show: tests and the screenshot harness never start a real
// file manager.
class RecordingFileManager final : public FileManager {
public:
    void showSelected(const QString& path) override { _shown << path; }
    const QStringList& shown() const { return _shown; }

private:
    QStringList _shown;
};
