#pragma once

#include <QString>
#include <QTemporaryDir>

// Where the program puts the files it writes for the operator (backups, exports).
class Locations {
public:
    virtual ~Locations() = default;
    // The user's Downloads folder, or "" when the platform names none.
    virtual QString downloads() const = 0;
    virtual QString temporary() const = 0;

    // Downloads, else the temporary folder: a file is never left unsaved for want of a folder.
    QString saveFolder() const;
};

class SystemLocations final : public Locations {
public:
    QString downloads() const override;
    QString temporary() const override;
};

// Fixed folders: tests and demos keep their files out of the user's Downloads.
class FixedLocations final : public Locations {
public:
    FixedLocations(QString downloads, QString temporary)
        : _downloads(std::move(downloads)), _temporary(std::move(temporary))
    {
    }
    QString downloads() const override { return _downloads; }
    QString temporary() const override { return _temporary; }

private:
    QString _downloads;
    QString _temporary;
};

// A fresh temporary folder holding both, removed with this object: tests and the screenshot
// harness leave nothing behind.
class ScratchLocations final : public Locations {
public:
    QString downloads() const override { return _dir.filePath(QStringLiteral("Downloads")); }
    QString temporary() const override { return _dir.path(); }

private:
    QTemporaryDir _dir;
};
