/*
 * Searches the computer's networks for terminals in two ways at once: run() starts the multicast
 * search (sadp) and the address scan (scan) on one shared Search, waits for both, then ends it.
 * Both paths report through Search::report, which reaches the service only while that Search is
 * still its current one. _report keeps one entry per host: it emits found the first time and
 * identified when a later answer fills in a serial, MAC or model. discover() supersedes an earlier
 * search by marking it cancelled, so that search's coroutines stop at their next check of
 * current().
 */
#include "app/isapi/discovery_service.h"

#include "app/isapi/probe.h"

#include <QHash>
#include <QLoggingCategory>
#include <QNetworkDatagram>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUdpSocket>

#include <qcoro/qcorotimer.h>

#include <vector>

Q_LOGGING_CATEGORY(lcDiscovery, "vantiro.discovery", QtInfoMsg)

// Shared by the coroutines of one search, so that they may outlive the service that started it.
struct DiscoveryService::Search {
    // Becomes null when the service is destroyed, after which report, end and current do nothing.
    QPointer<DiscoveryService> owner;
    DiscoveryService::Options options;
    bool cancelled = false;
    QHash<QString, DiscoveredDevice> reported; // by host
    QList<QHostAddress> candidates;
    // Index into candidates shared by every scan worker; each worker takes the next address and
    // advances it, so no address is probed twice.
    qsizetype next = 0;
    // Finished probes so far, for the progress signal.
    int probed = 0;

    void report(const DiscoveredDevice& device)
    {
        // Does not check cancelled; _report drops what a cancelled search brings.
        if (owner && owner->_search.get() == this)
            owner->_report(*this, device);
    }
    // A search superseded by a newer one ends silently: the newer one reports its own end.
    void end()
    {
        // Does not check cancelled either, so a cancelled but not superseded search still emits
        // finished.
        if (owner && owner->_search.get() == this) {
            owner->_running = false;
            emit owner->finished();
        }
    }
    bool current() const { return owner && owner->_search.get() == this && !cancelled; }
};

namespace {

using Search = std::shared_ptr<DiscoveryService::Search>;

// A slice short enough that a cancelled search does not linger in its waits.
constexpr std::chrono::milliseconds slice{100};

QCoro::Task<> pause(Search search, std::chrono::milliseconds total)
{
    // Sleeps in slices and stops as soon as the search is no longer current, e.g. total 250 ms
    // waits 100, 100, then 50.
    for (auto waited = std::chrono::milliseconds(0); waited < total && search->current();
         waited += slice) {
        auto sleeping = QCoro::sleepFor(std::min(slice, total - waited));
        co_await sleeping;
    }
}

} // namespace

// The address of a multicast answer is probed, to learn whether its web server speaks HTTPS.
static QCoro::Task<> resolveSadp(Search search, DiscoveredDevice device)
{
    // Both probes are created before either is awaited, so HTTP and HTTPS are asked at the same
    // time.
    auto plain = Probe::one(device.host, false, device.port);
    auto secure = Probe::one(device.host, true, search->options.httpsPort);
    const std::optional<DiscoveredDevice> overHttp = co_await plain;
    const std::optional<DiscoveredDevice> overHttps = co_await secure;
    // The HTTP answer wins when both come; when neither does, the device keeps the port and scheme
    // from its multicast answer.
    const std::optional<DiscoveredDevice> answered = overHttp ? overHttp : overHttps;
    if (answered) {
        device.port = answered->port;
        device.https = answered->https;
    }
    if (search->current())
        search->report(device);
}

static QCoro::Task<> sadp(Search search)
{
    const NetworkScope& scope = search->options.scope;
    const QList<QNetworkInterface> interfaces = scope.interfaces();
    if (scope.isPinned() && interfaces.isEmpty())
        co_return; // nothing in scope to send on
    QUdpSocket socket;
    const auto sharing = QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint;
    // When the SADP port is taken, any free port is tried; when both binds fail, the multicast
    // search ends at once.
    if (!socket.bind(QHostAddress::AnyIPv4, search->options.sadpPort, sharing) &&
        !socket.bind(QHostAddress::AnyIPv4, 0, sharing))
        co_return;
    if (scope.isPinned()) {
        for (const QNetworkInterface& i : interfaces)
            socket.joinMulticastGroup(Sadp::group, i);
    } else {
        socket.joinMulticastGroup(Sadp::group);
    }
    std::vector<QCoro::Task<>> resolutions;
    QSet<QString> seen;
    // The handler captures locals by reference, which holds because it is disconnected before they
    // go out of scope.
    const auto connection = QObject::connect(&socket, &QUdpSocket::readyRead, [&] {
        while (socket.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = socket.receiveDatagram(Sadp::datagramLimit);
            const std::optional<DiscoveredDevice> device = Sadp::parse(datagram.data());
            // seen keeps each host to a single resolution per search, however often it answers.
            if (!device || seen.contains(device->host))
                continue;
            seen.insert(device->host);
            resolutions.push_back(resolveSadp(search, *device));
        }
    });
    const QByteArray probe = Sadp::probe();
    // With the defaults this sends 3 probes 2000 ms apart, listening about 6 s in all.
    for (int sent = 0; sent < search->options.sadpSends && search->current(); ++sent) {
        if (scope.isPinned()) {
            for (const QNetworkInterface& i : interfaces) {
                socket.setMulticastInterface(i);
                socket.writeDatagram(probe, Sadp::group, search->options.sadpPort);
            }
        } else {
            socket.writeDatagram(probe, Sadp::group, search->options.sadpPort);
        }
        auto waiting = pause(search, search->options.sadpInterval);
        co_await waiting;
    }
    QObject::disconnect(connection);
    socket.close();
    // Resolutions still running are awaited, so multicastEnded comes after their reports.
    for (QCoro::Task<>& resolution : resolutions)
        co_await resolution;
    if (search->current())
        emit search->owner->multicastEnded();
}

static QCoro::Task<> scanWorker(Search search)
{
    while (search->current() && search->next < search->candidates.size()) {
        const QString host = search->candidates.at(search->next++).toString();
        auto probing = Probe::address(host, search->options.httpPort, search->options.httpsPort);
        const std::optional<DiscoveredDevice> device = co_await probing;
        // The search may have been superseded or cancelled during the probe; its result is then
        // neither counted nor reported.
        if (!search->current())
            co_return;
        ++search->probed;
        if (search->owner)
            emit search->owner->progress(search->probed, int(search->candidates.size()));
        if (device)
            search->report(*device);
    }
}

static QCoro::Task<> scan(Search search)
{
    search->candidates = search->options.scope.candidates();
    if (search->owner)
        emit search->owner->progress(0, int(search->candidates.size()));
    std::vector<QCoro::Task<>> workers;
    // With 48 workers and fewer candidates, the surplus workers find no address left and end at
    // once.
    for (int i = 0; i < search->options.workers; ++i)
        workers.push_back(scanWorker(search));
    for (QCoro::Task<>& worker : workers)
        co_await worker;
}

static QCoro::Task<> run(Search search)
{
    // Both run side by side; end() comes only after both are over.
    auto multicast = sadp(search);
    auto addresses = scan(search);
    co_await multicast;
    co_await addresses;
    search->end();
}

DiscoveryService::DiscoveryService(QObject* parent) : DiscoveryService(Options{}, parent) { }

DiscoveryService::DiscoveryService(Options options, QObject* parent)
    : QObject(parent), _options(std::move(options))
{
}

DiscoveryService::~DiscoveryService()
{
    // Its coroutines hold the Search and stop at their next current() check.
    if (_search)
        _search->cancelled = true;
}

void DiscoveryService::discover()
{
    // The replaced search's end() no longer emits finished, because _search points at the new one.
    if (_search)
        _search->cancelled = true;
    _search = std::make_shared<Search>();
    _search->owner = this;
    _search->options = _options;
    _running = true;
    // Started on the next turn of the loop, so that a search with nothing to do still reports
    // its end after the caller has connected to it.
    QTimer::singleShot(0, this, [search = _search] { run(search); });
}

void DiscoveryService::cancel()
{
    if (_search)
        _search->cancelled = true;
}

void DiscoveryService::_report(Search& search, const DiscoveredDevice& device)
{
    // Once cancelled, a search neither reports new devices nor fills in known ones.
    if (search.cancelled)
        return;
    const auto known = search.reported.find(device.host);
    if (known == search.reported.end()) {
        search.reported.insert(device.host, device);
        qCDebug(lcDiscovery).noquote() << "found" << device.host << device.port << device.model;
        emit found(device);
        return;
    }
    DiscoveredDevice& reported = *known;
    bool learns = false;
    for (auto field :
         {&DiscoveredDevice::serial, &DiscoveredDevice::mac, &DiscoveredDevice::model}) {
        // Only empty fields are filled in; a value already known is kept even when a later answer
        // differs.
        if ((reported.*field).isEmpty() && !(device.*field).isEmpty()) {
            reported.*field = device.*field;
            learns = true;
        }
    }
    if (!learns)
        return;
    qCDebug(lcDiscovery).noquote() << "identified" << reported.host;
    emit identified(reported);
}
