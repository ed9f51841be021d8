// Face photos: upload with an optional replace, and display downloads that go one at a time
// through a per-connection cache.
#include "app/isapi/isapi_service.h"

#include "app/isapi/face_queue.h"
#include "app/isapi/json_read.h"
#include "app/isapi/photo_answer.h"
#include "app/isapi/write_answer.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QUrlQuery>

Q_DECLARE_LOGGING_CATEGORY(lcFaces)
Q_LOGGING_CATEGORY(lcFaces, "vantiro.isapi.faces")

namespace {

const IsapiService::Query faceLibrary = {{QStringLiteral("FDID"), QStringLiteral("1")},
                                         {QStringLiteral("faceLibType"), QStringLiteral("blackFD")}};

// Anything shorter is an error page or a placeholder, not a photo.
constexpr qsizetype minFaceBytes = 100;

struct Multipart {
    QByteArray boundary =
        "----vantiro" + QByteArray::number(QDateTime::currentMSecsSinceEpoch() * 1000);
    QByteArray body;

    void part(const QByteArray& disposition, const QByteArray& type, const QByteArray& content)
    {
        body += "--" + boundary + "\r\nContent-Disposition: " + disposition +
                "\r\nContent-Type: " + type + "\r\n\r\n" + content + "\r\n";
    }
    QByteArray finish() { return body + "--" + boundary + "--\r\n"; }
    QByteArray contentType() const { return "multipart/form-data; boundary=" + boundary; }
};

} // namespace

QCoro::Task<> IsapiService::uploadFace(QString employeeNo, QByteArray jpeg, bool replace)
{
    return _requests.guarded<void>([this, employeeNo, jpeg, replace]() -> QCoro::Task<> {
        // Terminals take no second photo of a person, so the old one goes first; a refusal of
        // the new one then leaves the person without any, and the error must say so.
        bool oldRemoved = false;
        if (replace) {
            try {
                co_await _deleteFace(employeeNo);
                oldRemoved = true;
            } catch (const DeviceException&) {
                // Nothing to replace is not a failure.
            }
        }
        const Json record = {{"faceLibType", "blackFD"}, {"FDID", "1"}, {"FPID", sstr(employeeNo)}};
        Multipart form;
        form.part("form-data; name=\"FaceDataRecord\"", "application/json",
                  QByteArray::fromStdString(record.dump()));
        form.part("form-data; name=\"img\"; filename=\"face.jpg\"", "image/jpeg", jpeg);
        const QByteArray contentType = form.contentType();
        const QByteArray body = form.finish();
        const std::function<QCoro::Task<>()> write = [this, contentType,
                                                      body]() -> QCoro::Task<> {
            const Query query = {{QStringLiteral("format"), QStringLiteral("json")}};
            const HttpResponse response = co_await _requests.request(
                "POST", QStringLiteral("/ISAPI/Intelligent/FDLib/FaceDataRecord"), query,
                contentType, body);
            checkWriteAnswer(response);
        };
        // A photo found now is the new one: an old one was removed above.
        const std::function<QCoro::Task<bool>()> made = [this, employeeNo]() {
            return _hasFace(employeeNo);
        };
        _faceCache.erase(employeeNo);
        try {
            co_await _confirmed(write, made);
        } catch (const DeviceException& refused) {
            if (!oldRemoved)
                throw;
            throw FaceReplaceError(refused.message(), refused.statusCode());
        }
        _faceCache.erase(employeeNo);
    });
}

QCoro::Task<> IsapiService::_deleteFace(QString employeeNo)
{
    const Json body = {{"FPID", Json::array({{{"value", sstr(employeeNo)}}})}};
    co_await _requests.write("PUT", QStringLiteral("/ISAPI/Intelligent/FDLib/FDSearch/Delete"), body,
                    faceLibrary);
}

QCoro::Task<std::optional<QByteArray>> IsapiService::faceBytes(PersonRecord person)
{
    return _requests.guarded<std::optional<QByteArray>>(
        [this, person]() -> QCoro::Task<std::optional<QByteArray>> {
            if (auto hit = _faceCache.find(person.employeeNo); hit != _faceCache.end())
                co_return std::optional<QByteArray>(hit->second); // copy, never move the cache
            if (!_faceQueue)
                _faceQueue = std::make_shared<FaceQueue>();
            const auto queue = _faceQueue;
            const FaceQueue::Turn turn = co_await queue->next();
            // The download ahead of this one may have been the same person's.
            if (auto hit = _faceCache.find(person.employeeNo); hit != _faceCache.end())
                co_return std::optional<QByteArray>(hit->second); // copy, never move the cache
            std::optional<QByteArray> photo = co_await _downloadFace(person.faceURL);
            if (!photo) {
                std::optional<QString> url;
                try {
                    url = co_await _lookupFaceUrl(person.employeeNo);
                } catch (const DeviceException&) {
                }
                photo = co_await _downloadFace(url);
            }
            if (photo)
                _faceCache[person.employeeNo] = *photo;
            co_return photo;
        });
}

void IsapiService::clearFaceCache()
{
    _faceCache.clear();
}

QCoro::Task<std::optional<QString>> IsapiService::faceUrl(QString employeeNo)
{
    return _requests.guarded<std::optional<QString>>(
        [this, employeeNo]() { return _lookupFaceUrl(employeeNo); });
}

QCoro::Task<std::optional<QString>> IsapiService::_lookupFaceUrl(QString employeeNo)
{
    const Json body = {{"searchResultPosition", 0},
                       {"maxResults", 1},
                       {"faceLibType", "blackFD"},
                       {"FDID", "1"},
                       {"FPID", sstr(employeeNo)}};
    const Json answer =
        co_await _requests.search(QStringLiteral("/ISAPI/Intelligent/FDLib/FDSearch"), body);
    const Json& matches = jsonMember(answer, "MatchList");
    if (!matches.is_array() || matches.empty() || !matches.front().is_object() ||
        !matches.front().contains("faceURL"))
        co_return std::nullopt;
    co_return jsonText(matches.front(), "faceURL");
}

QCoro::Task<std::optional<QByteArray>> IsapiService::_downloadFace(std::optional<QString> url)
{
    if (!url || url->isEmpty())
        co_return std::nullopt;
    // A terminal names itself by the address it believes it has (often another port, or the
    // address before DHCP moved it); only the path means anything, and it is asked of the
    // configured terminal, so a photo link never sends our login to another host.
    const QUrl link(*url);
    Query query;
    for (const auto& [key, value] : QUrlQuery(link).queryItems(QUrl::FullyDecoded))
        query.emplace_back(key, value);
    try {
        const HttpResponse response =
            co_await _requests.request("GET", link.path(QUrl::FullyDecoded), query);
        if (response.status == 200 && response.body.size() >= minFaceBytes &&
            isJpegAnswer(response))
            co_return response.body;
        qCDebug(lcFaces) << "face download answered" << response.status;
    } catch (const AuthFailedException&) {
        throw;
    } catch (const std::exception& error) {
        qCDebug(lcFaces) << "face download failed:" << error.what();
    }
    co_return std::nullopt;
}
