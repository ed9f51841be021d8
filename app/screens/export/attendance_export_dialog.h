#pragma once

#include "app/export/export_source.h"
#include "app/export/export_table.h"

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

    void setSource(ExportSource source);
    // The same, as a page hands its exportSource() through QML.
    Q_INVOKABLE void takeSource(const QVariant& source);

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
    ExportSource _source;
    int _format = 0;
    int _content = 2;
    bool _saving = false;
    QString _errorText;
    QString _savedPath;
};
