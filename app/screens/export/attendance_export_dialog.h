#pragma once

#include "app/export/export_table.h"
#include "app/isapi/access_event.h"
#include "app/shifts/shift_attendance.h"

#include <QDate>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <vector>

// The export dialog: writes what a page shows (its scans, its shift days or both) as one
// workbook or as CSV files into the save folder of the app's Locations and shows the first
// file selected in its FileManager.
class AttendanceExportDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString countsText READ countsText NOTIFY changed)
    // 0 Excel, 1 CSV.
    Q_PROPERTY(int format READ format WRITE setFormat NOTIFY changed)
    // 0 every scan, 1 daily summary, 2 both.
    Q_PROPERTY(int content READ content WRITE setContent NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString savedText READ savedText NOTIFY changed)
    Q_PROPERTY(bool saved READ saved NOTIFY changed)

public:
    explicit AttendanceExportDialogModel(QObject* parent = nullptr);

    // What to export; `suffix` goes into the file names after "attendance".
    void setSource(std::vector<AccessEvent> scans, std::vector<ShiftDay> records, QDate first,
                    QDate last, QString suffix);

    QString countsText() const;
    int format() const { return _format; }
    void setFormat(int format);
    int content() const { return _content; }
    void setContent(int content);
    bool saving() const { return _saving; }
    QString errorText() const { return _errorText; }
    QString savedText() const;
    bool saved() const { return !_savedPath.isEmpty(); }
    const QString& savedPath() const { return _savedPath; }

    // The tables of the current content choice, and the name their files start with.
    std::vector<ExportTable> tables() const;
    QString baseName() const;

    QCoro::Task<> save();
    Q_INVOKABLE void saveFile();

signals:
    void changed();

private:
    std::vector<AccessEvent> _scans;
    std::vector<ShiftDay> _records;
    QDate _first;
    QDate _last;
    QString _suffix;
    int _format = 0;
    int _content = 2;
    bool _saving = false;
    QString _errorText;
    QString _savedPath;
};
