#include "app/isapi/isapi_service.h"

#include "app/isapi/account_locks.h"
#include "app/isapi/json_read.h"
#include "app/isapi/login_address.h"
#include "app/isapi/status_figures.h"
#include "app/isapi/write_answer.h"
#include "app/platform/app_services.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRegularExpression>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QString httpStatusText(int status)
{
    return QStringLiteral("The device returned HTTP ") + QString::number(status) +
           QLatin1Char('.');
}

std::optional<qint64> integerOf(const Json& value)
{
    if (value.is_number_integer())
        return jsonNumber(value);
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (std::abs(number) < double(std::numeric_limits<qint64>::max()))
            return qint64(number);
        return std::nullopt;
    }
    if (value.is_string()) {
        bool ok = false;
        const qint64 parsed = qstr(value.get<std::string>()).trimmed().toLongLong(&ok);
        if (ok)
            return parsed;
    }
    return std::nullopt;
}

QString offsetOf(int seconds)
{
    const int minutes = std::abs(seconds) / 60;
    return QString::asprintf("%c%02d:%02d", seconds < 0 ? '-' : '+', minutes / 60, minutes % 60);
}

const QString isapiNamespace = QStringLiteral("http://www.isapi.org/ver20/XMLSchema");

// The storage figures, read one after the other: used and maximum of users, faces, cards and
// fingerprints.
struct FigureRead {
    const char* path;
    std::vector<const char*> keys;
    bool faceLibrary = false; // asks about face library "1"
};

const std::vector<FigureRead>& figureReads()
{
    static const std::vector<FigureRead> reads{
        {"/ISAPI/AccessControl/UserInfo/Count", {"userNumber"}},
        {"/ISAPI/AccessControl/UserInfo/capabilities", {"maxRecordNum"}},
        {"/ISAPI/Intelligent/FDLib/Count", {"recordDataNumber"}, true},
        // Access terminals name their face limit FDRecordDataMaxNum.
        {"/ISAPI/Intelligent/FDLib/capabilities",
         {"maxRecordNum", "maxFaceNum", "maxFacePicNum", "FDRecordDataMaxNum"}},
        {"/ISAPI/AccessControl/CardInfo/Count", {"cardNumber"}},
        {"/ISAPI/AccessControl/CardInfo/capabilities", {"maxRecordNum"}},
        {"/ISAPI/AccessControl/FingerPrint/Count",
         {"fingerPrintNumber", "fingerprintNumber", "fingerPrintNum", "fingerprintNum"}},
        {"/ISAPI/AccessControl/FingerPrint/capabilities", {"maxRecordNum", "maxFingerPrintNum"}},
    };
    return reads;
}

bool isHtmlPage(const QString& body)
{
    const QString start = body.left(512).trimmed().left(14).toLower();
    return start.startsWith(QLatin1String("<!doctype html")) ||
           start.startsWith(QLatin1String("<html"));
}

const std::vector<const char*> eventTotalKeys{"totalNum"};
const std::vector<const char*> eventTimeFields{"startTime", "endTime"};

// The terminal answered and refused (or lacks) the read: the figure is simply not reported.
// Failures made up on this side carry no status (a certificate that changed, an answer over
// the size limit, no Digest on offer) and must fail the whole call, not read as "not reported".
bool answeredRefusal(const DeviceException& error)
{
    return error.statusCode().has_value();
}

} // namespace

IsapiService::IsapiService(DeviceConfig config, std::shared_ptr<CertificateTrust> trust)
    : _config(std::move(config)),
      _client(std::make_unique<DigestClient>(_config.username, _config.password, std::move(trust)))
{
    _client->setOnLoginProven([this] {
        if (const auto turn = std::exchange(_loginTurn, nullptr))
            turn->unlock(); // the operation that took it may run for long yet
    });
}

IsapiService::~IsapiService()
{
    // Requests in flight fail while this service is still whole, not half destroyed.
    close();
}

void IsapiService::close()
{
    _client->close();
}

void IsapiService::allowRetry()
{
    rejectedCredentials().erase(_credKey());
    RejectedLogins(AppServices::instance().prefs).remove(_login());
    _retryAllowed = true; // even where the stored refusal could not be removed
    _client->reset();
}

RejectedLogins::Login IsapiService::_login() const
{
    const QString address = loginAddress(_config.host, _config.port);
    return {_config.id.isEmpty() ? address : _config.id, _config.username, _config.password,
            address};
}

bool IsapiService::_rejectedBefore() const
{
    return !_retryAllowed && RejectedLogins(AppServices::instance().prefs).contains(_login());
}

void IsapiService::_refuseKnownFailure() const
{
    if (rejectedCredentials().contains(_credKey()) || _rejectedBefore())
        throw RejectedBeforeException();
    // Even the operator's retry waits: the terminal refuses every password until then.
    const AppServices& services = AppServices::instance();
    const QDateTime now = services.clock ? services.clock->now() : QDateTime::currentDateTime();
    if (const auto until = AccountLocks(services.prefs)
                               .lockedUntil(_login().address, _config.username, now))
        throw AccountLockedException(*until);
}

void IsapiService::_remember(const AuthFailedException& refusal) const
{
    const AppServices& services = AppServices::instance();
    if (!refusal.accountLocked()) {
        RejectedLogins(services.prefs).add(_login());
        return;
    }
    // The refusal of a locked account says nothing about the password, which may be the right
    // one once the lock ends; only the end is kept.
    if (const auto left = refusal.lockTimeLeft()) {
        const QDateTime now = services.clock ? services.clock->now() : QDateTime::currentDateTime();
        AccountLocks(services.prefs).add(_login().address, _config.username, now.addSecs(left->count()));
    }
}

QString IsapiService::_credKey() const
{
    const QString material = _config.baseUrl() + QLatin1Char('|') + _config.username +
                             QLatin1Char('|') + _config.password;
    return QString::fromLatin1(
        QCryptographicHash::hash(material.toUtf8(), QCryptographicHash::Sha1).toHex());
}

// ---- request core

QUrl IsapiService::_uri(const QString& path, const Query& query) const
{
    QUrl url(_config.baseUrl());
    url.setPath(path);
    if (!query.empty()) {
        // Encoded by hand: values such as names may hold "&", "=" or "+".
        QByteArray encoded;
        for (const auto& [key, value] : query) {
            if (!encoded.isEmpty())
                encoded += '&';
            encoded += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
        }
        url.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
    }
    return url;
}

QCoro::Task<HttpResponse> IsapiService::_request(QByteArray method, QString path, Query query,
                                                 QByteArray contentType,
                                                 std::optional<QByteArray> body,
                                                 std::optional<std::chrono::milliseconds> timeout,
                                                 RequestKind kind)
{
    DigestClient::Headers headers{{"Accept", "*/*"}};
    if (!contentType.isEmpty())
        headers.insert("Content-Type", contentType);
    std::exception_ptr failure;
    try {
        auto sent = _client->send(std::move(method), _uri(path, query), std::move(headers),
                                  std::move(body), timeout, kind);
        HttpResponse response = co_await sent;
        if (_outcomes)
            _outcomes(nullptr);
        co_return response;
    } catch (const TimeoutError&) {
        failure = std::current_exception();
        // A request given its own time waits on a person (a card or finger to present): its
        // running out says nothing about the terminal.
        if (timeout)
            throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (_outcomes)
        _outcomes(failure);
    std::rethrow_exception(failure);
}

QCoro::Task<Json> IsapiService::_json(QByteArray method, QString path, std::optional<Json> body,
                                      Query extraQuery)
{
    const HttpResponse response = co_await _jsonExchange(std::move(method), std::move(path),
                                                         std::move(body), std::move(extraQuery));
    co_return _parseJson(response);
}

QCoro::Task<Json> IsapiService::_search(QString path, Json body)
{
    const HttpResponse response = co_await _searchExchange(std::move(path), std::move(body));
    co_return _parseJson(response);
}

QCoro::Task<HttpResponse> IsapiService::_searchExchange(QString path, Json body)
{
    const QByteArray method("POST");
    const std::optional<Json> request(std::move(body));
    const Query none;
    co_return co_await _jsonExchange(method, std::move(path), request, none, RequestKind::search);
}

QCoro::Task<HttpResponse> IsapiService::_jsonExchange(QByteArray method, QString path,
                                                      std::optional<Json> body, Query extraQuery,
                                                      RequestKind kind)
{
    Query query{{QStringLiteral("format"), QStringLiteral("json")}};
    query.insert(query.end(), extraQuery.begin(), extraQuery.end());
    std::optional<QByteArray> bytes;
    QByteArray contentType;
    if (body) {
        bytes = QByteArray::fromStdString(body->dump());
        contentType = "application/json";
    }
    co_return co_await _request(std::move(method), std::move(path), std::move(query), contentType,
                                bytes, std::nullopt, kind);
}

Json IsapiService::_parseJson(const HttpResponse& response)
{
    // Decoding through QString replaces malformed UTF-8 rather than failing on it.
    const std::string text = QString::fromUtf8(response.body).toStdString();
    std::optional<Json> parsed = readJsonTree(text);
    Json object;
    if (parsed && parsed->is_object())
        object = std::move(*parsed);

    const bool httpOk = response.status >= 200 && response.status <= 299;
    const bool statusOk = !object.is_object() || !object.contains("statusCode") ||
                          integerOf(object["statusCode"]) == 1;
    if (!httpOk || !statusOk)
        throw DeviceException(_describe(object, response), response.status);
    if (!object.is_object())
        return Json::object();
    return object;
}

QString IsapiService::_describe(const Json& object, const HttpResponse& response)
{
    if (!object.is_object())
        return httpStatusText(response.status);

    QStringList parts;
    const auto take = [&](const char* key) {
        if (!object.contains(key) || object[key].is_null())
            return false;
        const QString text = jsonText(object[key]);
        if (!text.isEmpty() && text != QStringLiteral("ok") && !parts.contains(text))
            parts << text;
        return true;
    };
    take("subStatusCode");
    if (!take("errorMsg"))
        take("statusString");
    const QString joined = parts.join(QStringLiteral(" - "));

    static const std::pair<const char*, const char*> known[] = {
        {"employeeNoAlreadyExist", "That Employee ID already exists on the device."},
        {"cardNoAlreadyExist",
         "That card is already registered on the device (to this person or someone else)."},
        {"cardNoInvalid", "The device did not accept that card number."},
        {"cardNoError", "The device did not accept that card number."},
    };
    for (const auto& [marker, message] : known)
        if (joined.contains(QLatin1String(marker)))
            return QString::fromUtf8(message);
    return joined.isEmpty() ? httpStatusText(response.status) : joined;
}

bool IsapiService::_timeRefused(const DeviceException& error,
                                const std::vector<const char*>& fields)
{
    // The terminal's errorMsg names the field it could not take.
    const QString& text = error.message();
    if (!error.statusCode() || !text.contains(QLatin1String("badJsonContent")))
        return false;
    return std::any_of(fields.begin(), fields.end(), [&text](const char* field) {
        return text.contains(QLatin1String(field));
    });
}

void IsapiService::_checkXml(const HttpResponse& response)
{
    const QString body = QString::fromUtf8(response.body);
    const QString status = _tag(body, QStringLiteral("statusCode"));
    const bool ok = response.status >= 200 && response.status <= 299;
    // The web server in front of the terminal answers some paths with an HTML page, even with
    // 200; that page says nothing was done.
    if (ok && isHtmlPage(body))
        throw DeviceException(
            QStringLiteral("The device answered with a web page instead of a result."),
            response.status);
    if (ok && (status.isEmpty() || status == QStringLiteral("1")))
        return;

    QStringList parts;
    for (const QString& value : {_tag(body, QStringLiteral("subStatusCode")),
                                 _tag(body, QStringLiteral("statusString"))})
        if (!value.isEmpty() && !parts.contains(value))
            parts << value;
    throw DeviceException(parts.isEmpty() ? httpStatusText(response.status)
                                          : parts.join(QStringLiteral(" - ")),
                          response.status);
}

QString IsapiService::_tag(const QString& xml, const QString& name)
{
    // Compiling a pattern costs far more than matching it, and the names are few. Attributes
    // cannot run past the tag's end or into the next tag: a body of unfinished tags would
    // otherwise be searched to its end from each of them.
    thread_local std::map<QString, QRegularExpression> patterns;
    auto pattern = patterns.find(name);
    if (pattern == patterns.end()) {
        const QString escaped = QRegularExpression::escape(name);
        const QString text = QLatin1Char('<') + escaped +
                             QStringLiteral(R"((?:\s[^<>]*)?>([^<]*)</)") + escaped +
                             QLatin1Char('>');
        pattern = patterns.emplace(name, QRegularExpression(text)).first;
    }
    const auto match = pattern->second.match(xml);
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

QCoro::Task<QString> IsapiService::_deviceOffset()
{
    // A copy: co_return of a non-const lvalue moves from it, which would empty the cache.
    if (_offset)
        co_return QString(*_offset);
    QString offset = offsetOf(QDateTime::currentDateTime().offsetFromUtc());
    try {
        const auto local = co_await deviceLocalTime();
        static const QRegularExpression trailingOffset(QStringLiteral(R"([+-]\d\d:\d\d$)"));
        if (local) {
            const auto match = trailingOffset.match(*local);
            if (match.hasMatch())
                offset = match.captured();
            else if (local->endsWith(QLatin1Char('Z')))
                offset = QStringLiteral("+00:00");
        }
    } catch (const AuthFailedException&) {
        throw;
    } catch (const std::exception&) {
        // A terminal whose clock cannot be read gets this computer's offset.
    }
    _offset = offset;
    co_return offset;
}

// ---- device operations

QCoro::Task<DeviceInfo> IsapiService::deviceInfo()
{
    return _guard<DeviceInfo>([this]() -> QCoro::Task<DeviceInfo> {
        const HttpResponse response =
            co_await _request("GET", QStringLiteral("/ISAPI/System/deviceInfo"));
        if (response.status != 200)
            throw DeviceException(httpStatusText(response.status), response.status);
        const QString xml = QString::fromUtf8(response.body);
        co_return DeviceInfo{_tag(xml, QStringLiteral("model")),
                             _tag(xml, QStringLiteral("serialNumber")),
                             _tag(xml, QStringLiteral("firmwareVersion")),
                             _tag(xml, QStringLiteral("macAddress")),
                             _tag(xml, QStringLiteral("deviceType")),
                             _tag(xml, QStringLiteral("hardwareVersion")),
                             _tag(xml, QStringLiteral("firmwareReleasedDate"))};
    });
}

QCoro::Task<std::optional<QString>> IsapiService::deviceLocalTime()
{
    return _guard<std::optional<QString>>([this]() -> QCoro::Task<std::optional<QString>> {
        const HttpResponse response =
            co_await _request("GET", QStringLiteral("/ISAPI/System/time"));
        if (response.status != 200)
            co_return std::nullopt;
        const QString local = _tag(QString::fromUtf8(response.body), QStringLiteral("localTime"));
        co_return local.isEmpty() ? std::nullopt : std::optional<QString>(local);
    });
}

QCoro::Task<std::optional<SystemStatus>> IsapiService::systemStatus()
{
    return _guard<std::optional<SystemStatus>>(
        [this]() -> QCoro::Task<std::optional<SystemStatus>> {
            const HttpResponse response =
                co_await _request("GET", QStringLiteral("/ISAPI/System/status"));
            if (response.status != 200)
                co_return std::nullopt;
            const QString xml = QString::fromUtf8(response.body);
            const auto element = [&xml](const char* name) {
                return _tag(xml, QString::fromLatin1(name));
            };
            SystemStatus status;
            status.uptime = StatusFigures::uptimeSeconds(element("deviceUpTime"));
            status.cpu = StatusFigures::percent(element("cpuUtilization"));
            status.memory =
                StatusFigures::memoryInUse(element("memoryUsage"), element("memoryAvailable"));
            if (!status.cpu && !status.memory && !status.uptime)
                co_return std::nullopt;
            co_return status;
        });
}

QCoro::Task<DeviceCapacity> IsapiService::capacity()
{
    return _guard<DeviceCapacity>([this]() -> QCoro::Task<DeviceCapacity> {
        const Query faceLibrary{{QStringLiteral("FDID"), QStringLiteral("1")},
                                {QStringLiteral("faceLibType"), QStringLiteral("blackFD")}};
        const Query none;
        std::vector<std::optional<qint64>> figures;
        for (const FigureRead& read : figureReads())
            figures.push_back(co_await _intFrom(QString::fromLatin1(read.path), read.keys,
                                                read.faceLibrary ? faceLibrary : none));
        const auto events = co_await _eventTotal();

        DeviceCapacity capacity;
        capacity.users = _item(figures[0], figures[1], 500);
        capacity.faces = _item(figures[2], figures[3]);
        capacity.cards = _item(figures[4], figures[5]);
        capacity.fingerprints = _item(figures[6], figures[7]);
        capacity.events = _item(events, std::nullopt);
        co_return capacity;
    });
}

QCoro::Task<std::optional<qint64>> IsapiService::_intFrom(QString path,
                                                          std::vector<const char*> keys,
                                                          Query query)
{
    try {
        const Json result = co_await _json("GET", std::move(path), std::nullopt, std::move(query));
        co_return _firstInt(result, keys);
    } catch (const DeviceException& refusal) {
        if (!answeredRefusal(refusal))
            throw;
        co_return std::nullopt; // a figure this terminal does not report
    }
}

QCoro::Task<std::optional<qint64>> IsapiService::_eventTotal()
{
    try {
        const std::function<QCoro::Task<Json>(QString)> read =
            [this](QString offset) -> QCoro::Task<Json> {
            const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
            const Json body = {
                {"AcsEventTotalNumCond",
                 {{"major", 0},
                  {"minor", 0},
                  {"startTime", sstr(QStringLiteral("2010-01-01T00:00:00") + offset)},
                  {"endTime", sstr(today + QStringLiteral("T23:59:59") + offset)}}}};
            co_return co_await _search(QStringLiteral("/ISAPI/AccessControl/AcsEventTotalNum"),
                                       body);
        };
        const Json result = co_await _inTimeForm(&_eventTimesWithOffset, eventTimeFields, read);
        co_return _firstInt(result, eventTotalKeys);
    } catch (const DeviceException& refusal) {
        if (!answeredRefusal(refusal))
            throw;
        co_return std::nullopt;
    }
}

// Recursive: trees come from readJsonTree, which bounds their depth.
std::optional<qint64> IsapiService::_firstInt(const Json& value,
                                              const std::vector<const char*>& keys)
{
    if (value.is_object()) {
        for (const char* key : keys)
            if (value.contains(key))
                if (auto found = integerOf(value[key]))
                    return found;
        for (const auto& [key, child] : value.items())
            if (auto found = _firstInt(child, keys))
                return found;
    } else if (value.is_array()) {
        for (const auto& child : value)
            if (auto found = _firstInt(child, keys))
                return found;
    }
    return std::nullopt;
}

std::optional<CapacityItem> IsapiService::_item(std::optional<qint64> used,
                                                std::optional<qint64> max,
                                                std::optional<qint64> fallbackMax)
{
    // A negative figure is no figure: shown as a count it would read "-3".
    if (!used || *used < 0)
        return std::nullopt;
    if (max && *max < 0)
        max.reset();
    return CapacityItem{*used, max ? max : fallbackMax};
}

QCoro::Task<> IsapiService::doorCommand(QString cmd)
{
    return _guard<void>([this, cmd]() -> QCoro::Task<> {
        const QString body = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                            "<RemoteControlDoor version=\"2.0\" xmlns=\"") +
                             isapiNamespace + QStringLiteral("\"><cmd>") + cmd.toHtmlEscaped() +
                             QStringLiteral("</cmd></RemoteControlDoor>");
        const HttpResponse response =
            co_await _request("PUT", QStringLiteral("/ISAPI/AccessControl/RemoteControl/door/1"),
                              {}, "application/xml", body.toUtf8());
        _checkXml(response);
        // The door moved only if the terminal says so: an answer that cannot be read is not
        // taken as done.
        checkWriteAnswer(response);
    });
}
