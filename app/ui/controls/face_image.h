#pragma once

#include "app/ui/controls/face_reload.h"

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

class DeviceSession;
class IsapiService;

// Loads a person's face photo from the connected terminal and paints it as a circle. Failures
// are not reported: the avatar falls back to an icon. Results for an earlier person, another
// connection or a destroyed item are dropped.
class FaceImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // The DeviceSession whose current service serves the photo.
    Q_PROPERTY(QObject* controller READ controller WRITE setController NOTIFY controllerChanged)
    // The person as list models hand it out: employeeNo, name, numOfFace, faceURL.
    Q_PROPERTY(QVariantMap person READ person WRITE setPerson NOTIFY personChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY stateChanged)

public:
    explicit FaceImage(QQuickItem* parent = nullptr);

    QObject* controller() const;
    void setController(QObject* controller);
    QVariantMap person() const { return _person; }
    void setPerson(const QVariantMap& person);
    bool loading() const { return _loading; }
    bool failed() const { return _failed; }
    bool hasImage() const { return !_image.isNull(); }

    void paint(QPainter* painter) override;

signals:
    void controllerChanged();
    void personChanged();
    void stateChanged();

private:
    FaceKey _keyNow() const;
    void _refresh(bool sameRecord);
    QCoro::Task<> _load(int token, QCoro::Task<std::optional<QByteArray>> download);
    void _finish(bool loading, bool failed, QImage image);

    QPointer<DeviceSession> _controller;
    QVariantMap _person;
    FaceKey _loadedFor;
    bool _started = false;
    bool _loading = false;
    bool _failed = false;
    QImage _image;
    int _token = 0;
};
