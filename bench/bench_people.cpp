// Reading a full terminal: 10,000 users and 100,000 events through IsapiService against the
// simulated terminal on loopback, beside, in the same run:
// - the same number of plain keep-alive GETs of pages of the same size with Qt's HTTP client;
// - the same GETs over the terminal connection the program uses (the bare round trips);
// - the read's very searches sent again over that connection, their answers left unread: the
//   terminal's own work and the round trips. A read should cost at most 2 times these.
// Reading the pages' text into records is timed alone, in MB/s (target: 100 or more), and memory
// should grow with what is kept. And the face photo preparation of a 12-megapixel camera
// picture, which should take under 1.5 s.

#include "app/isapi/http_connection.h"
#include "app/isapi/isapi_service.h"
#include "app/platform/app_services.h"
#include "app/isapi/search_page.h"
#include "bench/process_memory.h"
#include "bench/plain_gets.h"
#include "app/isapi/face_jpeg.h"
#include "tests/support/run_task.h"
#include "tools/terminal-sim/events_module.h"
#include "tools/terminal-sim/people_module.h"
#include "tools/terminal-sim/terminal_simulator.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>

#include <qcoro/qcoronetworkreply.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kUsers = 10000;
constexpr int kEvents = 100000;
constexpr int kPage = 30;
constexpr std::chrono::seconds kBudget{120};
const QDate kDay(2025, 3, 17);
const QByteArray kUserSearch =
    R"({"UserInfoSearchCond":{"searchID":"1","searchResultPosition":0,"maxResults":30}})";
const QByteArray kEventSearch =
    R"({"AcsEventCond":{"searchID":"1","searchResultPosition":0,"maxResults":30,"major":0,)"
    R"("minor":0,"startTime":"2025-03-17T00:00:00+01:00","endTime":"2025-03-17T23:59:59+01:00"}})";

// The same GETs over the program's own terminal connection.
QCoro::Task<int> connectionGets(QUrl url, int count, QDeadlineTimer deadline)
{
    HttpConnection connection(nullptr);
    const ExchangeLimits limits{std::chrono::seconds(15), std::chrono::seconds(8), 1 << 24};
    int done = 0;
    for (; done < count && !deadline.hasExpired(); ++done) {
        HttpRequest request{"GET", url, {}, std::nullopt, RequestKind::byMethod};
        const HttpResponse response = co_await connection.exchange(std::move(request), limits);
        if (response.status != 200 || response.body.isEmpty())
            throw std::runtime_error("GET over the terminal connection failed");
    }
    co_return done;
}

// The very searches a read sent, as the terminal recorded them, sent again over the program's own
// terminal connection with nothing done to the answers: the terminal's own work and the round
// trips, below which no read can go.
QCoro::Task<> sameRequests(std::vector<RecordedRequest> requests, QUrl base)
{
    HttpConnection connection(nullptr);
    const ExchangeLimits limits{std::chrono::seconds(15), std::chrono::seconds(8), 1 << 24};
    for (const RecordedRequest& sent : requests) {
        QUrl url = base;
        url.setPath(sent.path);
        url.setQuery(sent.query);
        HttpRequest request{sent.method, url, {{"Content-Type", "application/json"}}, sent.body,
                            RequestKind::search};
        const HttpResponse response = co_await connection.exchange(std::move(request), limits);
        if (response.status != 200 || response.body.isEmpty())
            throw std::runtime_error("a search over the terminal connection failed");
    }
}

QCoro::Task<QByteArray> fetch(std::shared_ptr<QNetworkAccessManager> http, QUrl url,
                              QByteArray body)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    std::unique_ptr<QNetworkReply> reply(http->post(request, body));
    co_await reply.get();
    if (reply->error() != QNetworkReply::NoError)
        throw std::runtime_error("the first search page failed");
    co_return reply->readAll();
}

// A terminal full of people and scans; every search page is also served by a plain GET path.
struct FullTerminal {
    FullTerminal()
        : terminal([] {
              SimSettings settings;
              settings.open = true; // both sides unsigned: what is measured is the reading
              return settings;
          }())
    {
        auto& people = terminal.module<PeopleModule>();
        for (int i = 1; i <= kUsers; ++i)
            people.add({{"employeeNo", std::to_string(i)},
                        {"name", "Person " + std::to_string(i)},
                        {"gender", i % 2 ? "female" : "male"}});
        auto& events = terminal.module<EventsModule>();
        for (int i = 0; i < kEvents; ++i)
            events.add(QString::number(1 + i % kUsers), QStringLiteral("Person"),
                       QDateTime(kDay, QTime(0, 0)).addMSecs(qint64(i) * 860), 5,
                       i % 40 ? 75 : 76);
        terminal.start();
        userPage = servePage("/bench/users", "/ISAPI/AccessControl/UserInfo/Search", kUserSearch);
        eventPage = servePage("/bench/events", "/ISAPI/AccessControl/AcsEvent", kEventSearch);
    }
    // The plain page is the simulator's own answer to the first search page, byte for byte, so
    // both sides move exactly the same bytes and differ only in what reading does with them.
    QByteArray servePage(const char* path, const char* searchPath, const QByteArray& search)
    {
        auto http = std::make_shared<QNetworkAccessManager>();
        QUrl first = url(searchPath);
        first.setQuery(QStringLiteral("format=json"));
        const QByteArray body = testing_support::runTask(fetch(http, first, search), kBudget);
        const SimResponse page{200, "application/json; charset=\"UTF-8\"", body, {}, false, false};
        terminal.routes().answer("GET", QString::fromLatin1(path),
                                 [page](const SimRequest&) { return page; });
        return body;
    }
    QUrl url(const char* path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:") + QString::number(terminal.port()) +
                    QString::fromLatin1(path));
    }
    // The searches at `path` the terminal saw since the last call.
    std::vector<RecordedRequest> searchesSent(const char* path)
    {
        std::vector<RecordedRequest> sent;
        for (const RecordedRequest& request : terminal.requests())
            if (request.path == QLatin1String(path))
                sent.push_back(request);
        terminal.clearRequests();
        return sent;
    }
    std::unique_ptr<IsapiService> service() const
    {
        DeviceConfig config;
        config.id = QStringLiteral("bench");
        config.host = QStringLiteral("127.0.0.1");
        config.port = terminal.port();
        return std::make_unique<IsapiService>(config, AppServices::instance());
    }

    TerminalSimulator terminal;
    QByteArray userPage;
    QByteArray eventPage;
};

// What one read is compared with: the same number of GETs of its first page, through Qt's HTTP
// client and over the program's own terminal connection.
// And the read's own searches again over that connection, unread (target: a read within 2x).
struct Baselines {
    qint64 plainNs = 0;
    qint64 connectionNs = 0;
    qint64 sameRequestsNs = 0;
};

Baselines baselines(std::shared_ptr<QNetworkAccessManager> http, const QUrl& url, int pages,
                    QDeadlineTimer deadline, std::vector<RecordedRequest> searches)
{
    QElapsedTimer clock;
    clock.start();
    testing_support::runTask(plainGets(http, url, pages, deadline), kBudget);
    Baselines result;
    result.plainNs = clock.nsecsElapsed();
    clock.restart();
    testing_support::runTask(connectionGets(url, pages, deadline), kBudget);
    result.connectionNs = clock.nsecsElapsed();
    clock.restart();
    testing_support::runTask(sameRequests(std::move(searches), url), kBudget);
    result.sameRequestsNs = clock.nsecsElapsed();
    return result;
}

// The client's reading alone: the first page read `pages` times, as a long read reads pages.
template <typename Reader>
qint64 readingNs(const QByteArray& body, const char* root, const char* list, int pages)
{
    QElapsedTimer clock;
    clock.start();
    const HttpResponse response{200, {}, body};
    for (int i = 0; i < pages; ++i)
        benchmark::DoNotOptimize(readSearchPage<Reader>(response, root, list).records.data());
    return clock.nsecsElapsed();
}

void report(benchmark::State& state, const char* what, size_t kept, qint64 readNs,
            Baselines base, int requests, qint64 growthKiB, qint64 parseNs, qint64 pageBytes)
{
    const qint64 plainNs = base.plainNs;
    const qint64 connectionNs = base.connectionNs;
    const std::string name(what);
    const double ratio = double(readNs) / double(plainNs);
    state.counters[name + "_read_ms"] = double(readNs) / 1e6;
    state.counters[name + "_plain_ms"] = double(plainNs) / 1e6;
    state.counters[name + "_vs_plain"] = ratio;
    state.counters[name + "_connection_gets_ms"] = double(connectionNs) / 1e6;
    state.counters[name + "_reading_pages_ms"] = double(parseNs) / 1e6;
    state.counters[name + "_same_requests_ms"] = double(base.sameRequestsNs) / 1e6;
    state.counters[name + "_vs_same_requests"] = double(readNs) / double(base.sameRequestsNs);
    state.counters[name + "_vs_same_target"] = 2;
    // Bytes per nanosecond are thousands of MB per second.
    state.counters[name + "_reading_MBps"] = double(pageBytes) * requests * 1e3 / double(parseNs);
    state.counters[name + "_reading_target_MBps"] = 100;
    state.counters[name + "_requests"] = requests;
    state.counters[name + "_peak_growth_KiB"] = double(growthKiB);
    std::printf("%zu %s in %d requests: %.0f ms (plain GETs %.0f ms, ratio %.2f); peak memory "
                "+%lld KiB (%.0f bytes per record), peak now %lld KiB\n",
                kept, what, requests, double(readNs) / 1e6, double(plainNs) / 1e6, ratio,
                growthKiB, kept ? double(growthKiB) * 1024.0 / double(kept) : 0.0, peakResidentKiB());
    std::printf("  of which reading the pages' text into records: %.0f ms (%.0f%%); the same GETs "
                "over the program's terminal connection: %.0f ms\n",
                double(parseNs) / 1e6, 100.0 * double(parseNs) / double(readNs),
                double(connectionNs) / 1e6);
    if (ratio > 1.5)
        std::printf("  above the 1.5x target\n");
}

void ReadTerminalAgainstPlainGets(benchmark::State& state)
{
    FullTerminal full;
    auto http = std::make_shared<QNetworkAccessManager>();
    for (auto _ : state) {
        const QDeadlineTimer deadline(kBudget);
        auto service = full.service();
        QElapsedTimer clock;
        full.terminal.clearRequests();

        qint64 before = peakResidentKiB();
        clock.start();
        const auto users = testing_support::runTask(service->allUsers(), kBudget);
        const qint64 usersNs = clock.nsecsElapsed();
        const qint64 usersGrowth = peakResidentKiB() - before;
        const int userPages = (kUsers + kPage - 1) / kPage;
        const Baselines userBase =
            baselines(http, full.url("/bench/users"), userPages, deadline,
                      full.searchesSent("/ISAPI/AccessControl/UserInfo/Search"));
        report(state, "users", users.size(), usersNs, userBase, userPages,
               usersGrowth,
               readingNs<PersonReader>(full.userPage, "UserInfoSearch", "UserInfo", userPages),
               full.userPage.size());

        before = peakResidentKiB();
        clock.restart();
        const EventResult events =
            testing_support::runTask(service->fetchEvents(kDay, kDay, kEvents + kPage), kBudget);
        const qint64 eventsNs = clock.nsecsElapsed();
        const qint64 eventsGrowth = peakResidentKiB() - before;
        const int eventPages = (kEvents + kPage - 1) / kPage;
        const Baselines eventBase =
            baselines(http, full.url("/bench/events"), eventPages, deadline,
                      full.searchesSent("/ISAPI/AccessControl/AcsEvent"));
        report(state, "events", events.events.size(), eventsNs, eventBase,
               eventPages, eventsGrowth,
               readingNs<AccessEventReader>(full.eventPage, "AcsEvent", "InfoList", eventPages),
               full.eventPage.size());

        if (users.size() != size_t(kUsers) || events.events.size() != size_t(kEvents))
            state.SkipWithError("the terminal was not read completely");
    }
}

BENCHMARK(ReadTerminalAgainstPlainGets)->Iterations(1)->Unit(benchmark::kMillisecond);

// A camera-sized picture: gradients with fine grain, as a real photo compresses.
QByteArray cameraPhoto()
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QRandomGenerator random(12);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = int(random.bounded(24u));
            line[x] = qRgb((x / 16 + grain) & 0xff, (y / 12 + grain) & 0xff, (x + y) / 28 & 0xff);
        }
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 92);
    return jpeg;
}

void PrepareTwelveMegapixelFace(benchmark::State& state)
{
    const QByteArray photo = cameraPhoto();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const QByteArray jpeg = prepareFaceJpeg(photo);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        benchmark::DoNotOptimize(jpeg.data());
        state.counters["prepare_ms"] = ms;
        std::printf("12-megapixel photo (%lld bytes) prepared in %.0f ms: %lld bytes%s\n",
                    qint64(photo.size()), ms, qint64(jpeg.size()),
                    ms > 1500 ? " (above the 1.5 s target)" : "");
    }
}

BENCHMARK(PrepareTwelveMegapixelFace)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
