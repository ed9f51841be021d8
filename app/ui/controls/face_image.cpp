/*
 * Paints a person's face photo in a circle, fetched through the session's current service. Setting
 * the controller or the person calls _refresh, which compares a key of URL, face count and service
 * generation with the last one and hands a started download to the _load coroutine; a token bumped
 * per load lets only the latest result reach _finish.
 */
#include "app/ui/controls/face_image.h"

#include "app/session/device_session.h"
#include "app/isapi/isapi_service.h"

#include <QPainter>
#include <QPainterPath>

FaceImage::FaceImage(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // A painted item is not redrawn on resize by itself.
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

QObject* FaceImage::controller() const
{
    return _controller.data();
}

void FaceImage::setController(QObject* controller)
{
    auto* desktop = qobject_cast<DeviceSession*>(controller);
    if (desktop == _controller)
        return;
    if (_controller)
        disconnect(_controller, nullptr, this, nullptr);
    _controller = desktop;
    if (desktop) {
        // A new connection means a new service: a photo of the old one must not linger.
        connect(desktop, &DeviceSession::changed, this, [this] { _refresh(true); });
    }
    emit controllerChanged();
    // A failed photo is retried here only when the key changed, such as a new service generation.
    _refresh(true);
}

void FaceImage::setPerson(const QVariantMap& person)
{
    _person = person;
    emit personChanged();
    // A fresh record retries a failed load even with an unchanged key.
    _refresh(false);
}

FaceKey FaceImage::_keyNow() const
{
    return {_person.value(QStringLiteral("faceURL")).toString(),
            _person.value(QStringLiteral("numOfFace")).toInt(),
            _controller && _controller->service() ? _controller->generation() : -1};
}

void FaceImage::_refresh(bool sameRecord)
{
    const FaceKey key = _keyNow();
    // The first call always loads.
    if (_started && !faceReloadNeeded(_loadedFor, key, _failed, sameRecord))
        return;
    _started = true;
    _loadedFor = key;
    const int token = ++_token;
    const std::shared_ptr<IsapiService> service =
        _controller ? _controller->sharedService() : nullptr;
    if (key.numOfFace <= 0 || !service) {
        // No faces is no failure; faces without a service count as failed, so the avatar shows its
        // fallback.
        _finish(false, key.numOfFace > 0, {});
        return;
    }
    PersonRecord record;
    record.employeeNo = _person.value(QStringLiteral("employeeNo")).toString();
    record.name = _person.value(QStringLiteral("name")).toString();
    record.numOfFace = key.numOfFace;
    if (!key.faceUrl.isEmpty())
        record.faceURL = key.faceUrl;
    _finish(true, false, {});
    // The download starts here, while the service is known to be alive; the coroutine below
    // only awaits it and never touches the service again.
    _load(token, service->faceBytes(record));
}

QCoro::Task<> FaceImage::_load(int token, QCoro::Task<std::optional<QByteArray>> download)
{
    QPointer<FaceImage> self(this);
    std::optional<QByteArray> bytes;
    try {
        bytes = co_await std::move(download);
    } catch (...) {
        bytes.reset();
    }
    // The item may have been destroyed during the await, so self is checked before any member is
    // read; a newer token marks the result stale.
    if (!self || token != _token)
        co_return;
    QImage image;
    if (bytes)
        image.loadFromData(*bytes);
    // A thrown download, missing bytes or undecodable data all end as a null image, which counts
    // as failed.
    _finish(false, image.isNull(), image);
}

void FaceImage::_finish(bool loading, bool failed, QImage image)
{
    _loading = loading;
    _failed = failed;
    _image = std::move(image);
    emit stateChanged();
    update();
}

void FaceImage::paint(QPainter* painter)
{
    if (_image.isNull())
        return;
    const QRectF box = boundingRect();
    QPainterPath circle;
    circle.addEllipse(box);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setClipPath(circle);
    // Cover the circle: scale the shorter side to fit and centre the rest.
    const QSizeF size = QSizeF(_image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    // A 200x100 image in a 50x50 box becomes 100x50, starting 25 left of the box; the clip cuts
    // the overflow.
    const QRectF target(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2,
                        size.width(), size.height());
    painter->drawImage(target, _image);
}
