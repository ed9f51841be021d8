/*
 * Tests the device page model, first through its uptime formatter alone, then through loads
 * against a connected simulated terminal. Before each load the tests edit the terminal's device
 * module to change what it reports. loadedPage builds a fresh page, points it at the fixture's
 * controller and waits until loading ends, so every check sees a finished load. Terminal faults
 * slow, refuse or drop requests to cover failed refreshes, a failed first load, door commands
 * running one at a time, and answers that arrive after the page is gone. The last test checks that
 * disconnecting leaves the device saved.
 */
#include "app/pages/device/device_page.h"
#include "tests/ui/connected_fixture.h"
#include "tools/terminal-sim/device_module.h"

#include <QSignalSpy>

using testing_support::runEventsFor;
using testing_support::waitUntil;

using namespace Qt::StringLiterals;

namespace {

// One uptime input in seconds, paired with the text expected for it.
struct UptimeCase {
    qint64 seconds;
    const char* text;
};

class UptimeTextTest : public ::testing::TestWithParam<UptimeCase> {};

TEST_P(UptimeTextTest, CountsWholeUnits)
{
    EXPECT_EQ(DevicePageModel::uptimeText(GetParam().seconds), QString::fromUtf8(GetParam().text));
}

// The cases sit on unit edges and drop any remainder: 3599 seconds gives 59m, and 90061 = 86400 +
// 3600 + 60 + 1 gives 1d 1h 1m with the last second dropped.
INSTANTIATE_TEST_SUITE_P(Edges, UptimeTextTest,
                         ::testing::Values(UptimeCase{59, "0m"}, UptimeCase{3599, "59m"},
                                           UptimeCase{3600, "1h 0m"}, UptimeCase{86399, "23h 59m"},
                                           UptimeCase{90061, "1d 1h 1m"}));

// Returns the first row whose label matches, or an empty map, so a missing row reads as empty
// values.
QVariantMap rowNamed(const QVariantList& rows, const QString& label)
{
    for (const QVariant& row : rows)
        if (row.toMap().value(QStringLiteral("label")).toString() == label)
            return row.toMap();
    return {};
}

// Collects one field from each row in order, the label by default, so whole lists of labels or
// values can be compared at once.
QStringList labels(const QVariantList& rows, const char* key = "label")
{
    QStringList list;
    for (const QVariant& row : rows)
        list << row.toMap().value(QString::fromLatin1(key)).toString();
    return list;
}

class DevicePageTest : public ConnectedTest {
protected:
    DeviceModule& device() { return terminal().module<DeviceModule>(); }

    // A page over the connected terminal, loaded to the end.
    std::unique_ptr<DevicePageModel> loadedPage()
    {
        auto page = std::make_unique<DevicePageModel>();
        page->setController(controller.get());
        page->load();
        // A timeout is recorded without stopping the test, and the page is returned either way.
        EXPECT_TRUE(waitUntil([&] { return !page->loading(); }));
        return page;
    }
};

TEST_F(DevicePageTest, ShowsIdentityClockAndAddress)
{
    const auto page = loadedPage();
    ASSERT_TRUE(page->hasInfo());
    EXPECT_FALSE(page->failed());
    EXPECT_EQ(page->subtitle(), QStringLiteral("Lobby · 127.0.0.1"));
    EXPECT_EQ(page->modelTitle(), QStringLiteral("VT-K1A341"));
    const QVariantList rows = page->infoRows();
    // The info rows must come in this fixed order.
    EXPECT_EQ(labels(rows), (QStringList{u"Model"_s, u"Serial number"_s, u"Firmware"_s, u"Hardware"_s,
                                         u"Device type"_s, u"MAC address"_s, u"Device time"_s, u"Address"_s}));
    // The firmware row joins the version and the build.
    EXPECT_EQ(rowNamed(rows, u"Firmware"_s)[u"value"_s], QStringLiteral("V3.2.30 · build 230615"));
    EXPECT_EQ(rowNamed(rows, u"Address"_s)[u"value"_s],
              QStringLiteral("http://127.0.0.1:%1").arg(fixture.port()));
    // The terminal's own clock, read as local time and written out in full.
    const QString time = rowNamed(rows, u"Device time"_s)[u"value"_s].toString();
    // The pattern accepts abbreviated weekday and month names, the day, a four-digit year and
    // 12-hour time, with a plain or no-break space before AM or PM.
    EXPECT_TRUE(QRegularExpression(QStringLiteral(
                    R"(^[A-Z][a-z]{2}, [A-Z][a-z]{2} \d{1,2}, \d{4} · \d\d:\d\d:\d\d[ \x{00a0}][AP]M$)"))
                    .match(time)
                    .hasMatch())
        << time.toStdString();
}

TEST_F(DevicePageTest, MissingFieldsAndModelFallBack)
{
    // Removing these fields shows each fallback: a generic model title, a dash in the model row,
    // the firmware version alone, and no hardware row.
    std::erase_if(device().info, [](const auto& item) {
        return item.first == QLatin1String("model") || item.first == QLatin1String("hardwareVersion") ||
               item.first == QLatin1String("firmwareReleasedDate");
    });
    device().utcOffsetMinutes.reset(); // the clock is not answered
    const auto page = loadedPage();
    EXPECT_FALSE(page->failed());
    EXPECT_EQ(page->modelTitle(), QStringLiteral("Hikvision terminal"));
    const QVariantList rows = page->infoRows();
    EXPECT_EQ(rowNamed(rows, u"Model"_s)[u"value"_s], QStringLiteral("-"));
    EXPECT_EQ(rowNamed(rows, u"Firmware"_s)[u"value"_s], QStringLiteral("V3.2.30"));
    EXPECT_TRUE(rowNamed(rows, u"Hardware"_s).isEmpty());
    EXPECT_EQ(rowNamed(rows, u"Device time"_s)[u"value"_s], QStringLiteral("-"));
}

TEST_F(DevicePageTest, CapacityMetersAndMethodPillsFollowWhatWasReported)
{
    // Users 250 of 500 give fraction 0.5 and faces 450 of 500 give 0.9; events have no maximum, so
    // the value is the count alone and a negative fraction means no bar.
    device().figures = {{QStringLiteral("users"), 250}, {QStringLiteral("usersMax"), 500},
                        {QStringLiteral("faces"), 450}, {QStringLiteral("facesMax"), 500},
                        {QStringLiteral("events"), 1200}};
    const auto page = loadedPage();
    ASSERT_TRUE(page->capacityReported());
    const QVariantList rows = page->capacityRows();
    EXPECT_EQ(labels(rows), (QStringList{u"Users"_s, u"Faces"_s, u"Events stored"_s}));
    EXPECT_EQ(labels(rows, "value"), (QStringList{u"250 / 500"_s, u"450 / 500"_s, u"1200"_s}));
    EXPECT_DOUBLE_EQ(rowNamed(rows, u"Users"_s)[u"fraction"_s].toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(rowNamed(rows, u"Faces"_s)[u"fraction"_s].toDouble(), 0.9);
    EXPECT_LT(rowNamed(rows, u"Events stored"_s)[u"fraction"_s].toDouble(), 0); // no bar
    // Only face figures were reported, so face reads Supported and the other methods read Not
    // reported.
    EXPECT_EQ(labels(page->methodPills()),
              (QStringList{u"Face · Supported"_s, u"Card · Not reported"_s, u"Fingerprint · Not reported"_s}));
}

TEST_F(DevicePageTest, NoCapacityReportedHidesTheMethods)
{
    // With no figures at all, capacity counts as loaded but not reported, and no method pills
    // appear.
    device().figures.clear();
    const auto page = loadedPage();
    EXPECT_TRUE(page->capacityLoaded());
    EXPECT_FALSE(page->capacityReported());
    EXPECT_TRUE(page->methodPills().isEmpty());
}

TEST_F(DevicePageTest, HealthShowsOnlyReportedValues)
{
    // Only two status values are given, so only CPU and uptime rows appear; 41.6 is shown rounded
    // to 42%, while the bar keeps the exact 0.416.
    device().status = std::map<QString, QString>{{QStringLiteral("cpuUtilization"), QStringLiteral("41.6")},
                                                 {QStringLiteral("deviceUpTime"), QStringLiteral("90061")}};
    auto page = loadedPage();
    ASSERT_TRUE(page->hasStatus());
    const QVariantList rows = page->healthRows();
    EXPECT_EQ(labels(rows), (QStringList{u"CPU"_s, u"Uptime"_s}));
    EXPECT_EQ(labels(rows, "value"), (QStringList{u"42%"_s, u"1d 1h 1m"_s}));
    EXPECT_NEAR(rowNamed(rows, u"CPU"_s)[u"fraction"_s].toDouble(), 0.416, 1e-9);

    // When the terminal answers no status at all, a fresh page reports none.
    device().status.reset();
    page = loadedPage();
    EXPECT_FALSE(page->hasStatus());
}

TEST_F(DevicePageTest, AFailedRefreshKeepsWhatIsShown)
{
    const auto page = loadedPage();
    SimFault drop;
    drop.drop = true;
    // An empty path puts the fault on every request, and dropped answers after a good load must
    // keep the info rows while setting failed and the error text.
    terminal().setFault(QString(), drop);
    page->load();
    ASSERT_TRUE(waitUntil([&] { return !page->loading(); }));
    EXPECT_TRUE(page->hasInfo());
    EXPECT_TRUE(page->failed());
    EXPECT_FALSE(page->errorText().isEmpty());
    EXPECT_FALSE(page->infoRows().isEmpty());
}

TEST_F(DevicePageTest, AFailedFirstLoadShowsTheErrorAndRetryRecovers)
{
    SimFault drop;
    drop.drop = true;
    terminal().setFault(QString(), drop);
    // loadedPage still returns once loading ends, here after a failure.
    const auto page = loadedPage();
    EXPECT_FALSE(page->hasInfo());
    EXPECT_TRUE(page->failed());
    terminal().clearFaults();
    // retry starts a new load, which succeeds now that the faults are cleared.
    page->retry();
    ASSERT_TRUE(waitUntil([&] { return !page->loading(); }));
    EXPECT_TRUE(page->hasInfo());
    EXPECT_FALSE(page->failed());
}

TEST_F(DevicePageTest, DoorCommandRunsOneAtATimeAndSaysHowItWent)
{
    auto page = loadedPage();
    SimFault slow;
    // The latency keeps the first command in flight, so the second sendDoor is ignored and the
    // terminal records only open.
    slow.latency = std::chrono::milliseconds(150);
    terminal().setFault(QStringLiteral("/ISAPI/AccessControl/RemoteControl/door/*"), slow);
    QSignalSpy toasts(page.get(), &DevicePageModel::toast);
    page->sendDoor(QStringLiteral("open"));
    EXPECT_EQ(page->doorCommand(), QStringLiteral("open"));
    page->sendDoor(QStringLiteral("close")); // both buttons are disabled meanwhile
    ASSERT_TRUE(waitUntil([&] { return !toasts.isEmpty(); }));
    // A toast carries the message and a flag that is false on success and true on failure.
    EXPECT_EQ(toasts.takeFirst(), (QVariantList{QStringLiteral("Door opened"), false}));
    EXPECT_EQ(page->doorCommand(), QString());
    EXPECT_EQ(device().doorCommands, (std::vector<QString>{QStringLiteral("open")}));

    SimFault refused;
    refused.serverError = true;
    // A refused command still clears doorCommand and toasts a non-empty message with the failure
    // flag set.
    terminal().setFault(QStringLiteral("/ISAPI/AccessControl/RemoteControl/door/*"), refused);
    page->sendDoor(QStringLiteral("close"));
    ASSERT_TRUE(waitUntil([&] { return !toasts.isEmpty(); }));
    const QVariantList failed = toasts.takeFirst();
    EXPECT_TRUE(failed.at(1).toBool());
    EXPECT_FALSE(failed.at(0).toString().isEmpty());
    EXPECT_EQ(page->doorCommand(), QString());
}

TEST_F(DevicePageTest, ResultsAfterThePageClosedAreDropped)
{
    SimFault slow;
    slow.latency = std::chrono::milliseconds(100);
    // Every request is slowed, so the load and the door command are both pending when the page is
    // destroyed.
    terminal().setFault(QString(), slow);
    auto page = std::make_unique<DevicePageModel>();
    page->setController(controller.get());
    page->load();
    page->sendDoor(QStringLiteral("open"));
    page.reset();
    // The door command still reaches the terminal; running events for another 300 ms lets the late
    // answers arrive with no page left to take them.
    EXPECT_TRUE(waitUntil([&] { return device().doorCommands.size() == 1; }));
    runEventsFor(std::chrono::milliseconds(300));
}

TEST_F(DevicePageTest, DisconnectNamesTheDeviceAndLeavesItSaved)
{
    const auto page = loadedPage();
    EXPECT_EQ(page->disconnectText(),
              QStringLiteral("You will go back to all devices. \"Lobby\" stays saved."));
    // Disconnecting ends the session and clears its config, while the device list keeps its one
    // saved entry.
    page->disconnectDevice();
    ASSERT_TRUE(waitUntil([&] { return !controller->config(); }));
    EXPECT_EQ(controller->devices().size(), 1u);
}

} // namespace
