/*
 * Implements one terminal's device operations on top of IsapiRequests: device info and status read
 * from XML, storage capacity built from a fixed series of JSON reads, and the remote door command.
 * Each public operation runs its body inside the requests' login guard. Capacity reads the eight
 * figures of figureReads one after another, then the event total, and pairs the figures by
 * position into used and maximum. A read the terminal refuses with a status becomes a missing
 * figure, while a failure without a status fails the whole call. The destructor closes the
 * requests before the members are destroyed.
 */
#include "app/isapi/isapi_service.h"

#include "app/isapi/status_figures.h"
#include "app/isapi/write_answer.h"

namespace {

// The xmlns written into the door command's XML body.
const QString isapiNamespace = QStringLiteral("http://www.isapi.org/ver20/XMLSchema");

// The storage figures, read one after the other: used and maximum of users, faces, cards and
// fingerprints.
struct FigureRead {
    const char* path;
    std::vector<const char*> keys;
    // Read with FDID=1 and faceLibType=blackFD added to the query.
    bool faceLibrary = false; // asks about face library "1"
};

const std::vector<FigureRead>& figureReads()
{
    // Built once on the first call. Where several keys are listed, _firstInt tries them in this
    // order at each level of the answer.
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

const std::vector<const char*> eventTotalKeys{"totalNum"};

// The terminal answered and refused (or lacks) the read: the figure is simply not reported.
// Failures made up on this side carry no status (a certificate that changed, an answer over
// the size limit, no Digest on offer) and must fail the whole call, not read as "not reported".
bool answeredRefusal(const DeviceException& error)
{
    // True for any failure that carries a status code, whatever the code.
    return error.statusCode().has_value();
}

} // namespace

IsapiService::IsapiService(DeviceConfig config, const AppServices& services,
                           std::shared_ptr<CertificateTrust> trust)
    : _requests(std::move(config), services, std::move(trust))
{
}

IsapiService::~IsapiService()
{
    // Requests in flight fail while this service is still whole, not half destroyed.
    close();
}

// ---- device operations

QCoro::Task<DeviceInfo> IsapiService::deviceInfo()
{
    // Unlike systemStatus, a status other than 200 is an error here, and it carries the status, so
    // callers treat it as an answered refusal.
    return _requests.guarded<DeviceInfo>([this]() -> QCoro::Task<DeviceInfo> {
        const HttpResponse response =
            co_await _requests.request("GET", QStringLiteral("/ISAPI/System/deviceInfo"));
        if (response.status != 200)
            throw DeviceException(httpStatusText(response.status), response.status);
        const QString xml = QString::fromUtf8(response.body);
        co_return DeviceInfo{xmlElementText(xml, QStringLiteral("model")),
                             xmlElementText(xml, QStringLiteral("serialNumber")),
                             xmlElementText(xml, QStringLiteral("firmwareVersion")),
                             xmlElementText(xml, QStringLiteral("macAddress")),
                             xmlElementText(xml, QStringLiteral("deviceType")),
                             xmlElementText(xml, QStringLiteral("hardwareVersion")),
                             xmlElementText(xml, QStringLiteral("firmwareReleasedDate"))};
    });
}

QCoro::Task<std::optional<SystemStatus>> IsapiService::systemStatus()
{
    return _requests.guarded<std::optional<SystemStatus>>(
        [this]() -> QCoro::Task<std::optional<SystemStatus>> {
            const HttpResponse response =
                co_await _requests.request("GET", QStringLiteral("/ISAPI/System/status"));
            if (response.status != 200)
                co_return std::nullopt;
            const QString xml = QString::fromUtf8(response.body);
            const auto element = [&xml](const char* name) {
                return xmlElementText(xml, QString::fromLatin1(name));
            };
            SystemStatus status;
            status.uptime = StatusFigures::uptimeSeconds(element("deviceUpTime"));
            status.cpu = StatusFigures::percent(element("cpuUtilization"));
            status.memory =
                StatusFigures::memoryInUse(element("memoryUsage"), element("memoryAvailable"));
            // A status whose three figures all fail to read counts as no status at all.
            if (!status.cpu && !status.memory && !status.uptime)
                co_return std::nullopt;
            co_return status;
        });
}

QCoro::Task<DeviceCapacity> IsapiService::capacity()
{
    return _requests.guarded<DeviceCapacity>([this]() -> QCoro::Task<DeviceCapacity> {
        const Query faceLibrary{{QStringLiteral("FDID"), QStringLiteral("1")},
                                {QStringLiteral("faceLibType"), QStringLiteral("blackFD")}};
        const Query none;
        // Always ends up with eight entries: each read yields a value or none, or throws and ends
        // the call.
        std::vector<std::optional<qint64>> figures;
        for (const FigureRead& read : figureReads())
            figures.push_back(co_await _intFrom(QString::fromLatin1(read.path), read.keys,
                                                read.faceLibrary ? faceLibrary : none));
        const auto events = co_await _eventTotal();

        DeviceCapacity capacity;
        // Users fall back to a maximum of 500 when the terminal gives none: a userNumber of 12
        // with no maximum becomes {12, 500}. Events never have a maximum.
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
        const Json result = co_await _requests.json("GET", std::move(path), std::nullopt, std::move(query));
        // An answer that holds none of the keys also gives none.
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
            // The count runs from the start of 2010 to the end of today by this computer's date.
            // An offset of "+02:00" gives "2010-01-01T00:00:00+02:00", and an empty one gives the
            // bare time.
            const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
            const Json body = {
                {"AcsEventTotalNumCond",
                 {{"major", 0},
                  {"minor", 0},
                  {"startTime", sstr(QStringLiteral("2010-01-01T00:00:00") + offset)},
                  {"endTime", sstr(today + QStringLiteral("T23:59:59") + offset)}}}};
            co_return co_await _requests.search(QStringLiteral("/ISAPI/AccessControl/AcsEventTotalNum"),
                                       body);
        };
        // If the terminal refuses startTime or endTime in this form, the form is flipped and the
        // read runs once more.
        const Json result = co_await _requests.inTimeForm(_requests.eventTimes(), read);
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
    // At each object the listed keys are tried first, in order, then the children depth-first. So
    // {"Count":{"userNumber":12}} gives 12, and a key whose value looseInteger cannot read lets
    // the search go on.
    if (value.is_object()) {
        for (const char* key : keys)
            if (value.contains(key))
                if (auto found = looseInteger(value[key]))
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
    // A negative maximum is dropped, so the fallback applies: used 3, maximum -1 and fallback 500
    // give {3, 500}.
    if (max && *max < 0)
        max.reset();
    return CapacityItem{*used, max ? max : fallbackMax};
}

QCoro::Task<> IsapiService::doorCommand(QString cmd)
{
    return _requests.guarded<void>([this, cmd]() -> QCoro::Task<> {
        // cmd is HTML-escaped before it goes into the XML, so "<" is sent as "&lt;" and cannot
        // break the element.
        const QString body = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                            "<RemoteControlDoor version=\"2.0\" xmlns=\"") +
                             isapiNamespace + QStringLiteral("\"><cmd>") + cmd.toHtmlEscaped() +
                             QStringLiteral("</cmd></RemoteControlDoor>");
        const HttpResponse response =
            co_await _requests.request("PUT", QStringLiteral("/ISAPI/AccessControl/RemoteControl/door/1"),
                              {}, "application/xml", body.toUtf8());
        // Both checks must pass: the answer must read as XML, and it must say the command was
        // done.
        checkXmlAnswer(response);
        // The door moved only if the terminal says so: an answer that cannot be read is not
        // taken as done.
        checkWriteAnswer(response);
    });
}
