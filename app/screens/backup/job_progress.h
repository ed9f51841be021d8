#pragma once

#include "app/backup/backup_types.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The latest progress of a running backup or restore as its screen shows it, and the cancel the
// screen's button asks for.
class JobProgress : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the backup and restore screens")
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(double fraction READ fraction NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(bool stopping READ stopping NOTIFY changed)

public:
    // A backup also counts what it read without knowing the whole ("12 so far"); a restore
    // always knows how many people it writes.
    enum class Counting { soFar, ofTotal };

    explicit JobProgress(Counting counting, QObject* parent = nullptr)
        : QObject(parent), _counting(counting)
    {
    }

    // Back to "Starting" for a new run.
    void reset();
    void update(const BackupProgress& progress);
    void setStopping();

    // "Stopping…" once the operator asked to stop, else the job's own label.
    QString label() const;
    // Below 0 when the job cannot say how far it is (the bar then moves without a value).
    double fraction() const;
    QString countText() const;
    bool stopping() const { return _stopping; }

signals:
    void changed();

private:
    Counting _counting;
    BackupProgress _progress{QStringLiteral("Starting"), 0, std::nullopt};
    bool _stopping = false;
};
