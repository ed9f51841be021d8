/*
 * Tests IsapiService and the answer checks it relies on. The first part builds HttpResponses by
 * hand and runs jsonAnswer, checkXmlAnswer and xmlElementText on them: each case either passes or
 * throws a DeviceException whose message and status code are compared. The second part starts the
 * simulated terminal through TerminalTest, seeds its state or sets faults on paths, makes a client
 * with serviceFor, and checks both results and the requests the terminal recorded. It covers
 * device identity, error texts, query encoding, shared login rejection, learning the terminal's
 * UTC offset, local time, capacity figures and how capacity fails, status parsing, and door
 * commands.
 */
#include "app/isapi/isapi_service.h"

#include "tests/isapi/terminal_fixture.h"

#include <QDateTime>

using testing_support::runTask;

namespace {

// ---- result checks, on answers made up here

HttpResponse answer(int status, const char* body)
{
    // No headers: the checks here decide from status and body alone.
    return HttpResponse{status, {}, QByteArray(body)};
}

// One answer and what the check makes of it: success, or the operator's text.
struct AnswerCase {
    const char* name;
    int status;
    const char* body;
    // A null pointer means the check must pass; anything else is the exact text the
    // DeviceException must carry.
    const char* error; // nullptr: success
};

void PrintTo(const AnswerCase& c, std::ostream* out)
{
    *out << c.name;
}

// A check that returns counts as success; a DeviceException must match both text and status.
// ASSERT_NE returns from this helper when a failure was not expected.
void expectOutcome(const std::function<void(const HttpResponse&)>& check, const AnswerCase& c)
{
    try {
        check(answer(c.status, c.body));
        EXPECT_EQ(c.error, nullptr) << "no failure";
    } catch (const DeviceException& e) {
        ASSERT_NE(c.error, nullptr) << e.message().toStdString();
        EXPECT_EQ(e.message(), QString::fromUtf8(c.error));
        EXPECT_EQ(e.statusCode(), c.status);
    }
}

using JsonCase = AnswerCase;
using XmlCase = AnswerCase;

class JsonCheck : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(JsonCheck, SucceedsOrExplains)
{
    expectOutcome([](const HttpResponse& r) { jsonAnswer(r); }, GetParam());
}

// Status 1 and a missing statusCode both pass, and a non-JSON body passes with 200. With
// statusCode 4 the answer fails even under HTTP 200, and known subStatusCodes become operator
// sentences. When subStatusCode and errorMsg are the same text it appears once, and "sub -
// statusString" is used when errorMsg is absent. Texts of "ok" are dropped, which leaves the
// generic HTTP-status message.
INSTANTIATE_TEST_SUITE_P(
    Answers, JsonCheck,
    ::testing::Values(
        JsonCase{"StatusOne", 200, R"({"statusCode":1,"statusString":"OK"})", nullptr},
        JsonCase{"NoStatusCode", 200, R"({"UserInfoCount":{"userNumber":3}})", nullptr},
        JsonCase{"NotJsonWith200", 200, "<html>ok</html>", nullptr},
        JsonCase{"NotJsonWith500", 500, "<html>oops</html>", "The device returned HTTP 500."},
        JsonCase{"RefusalDespite200", 200,
                 R"({"statusCode":4,"statusString":"Invalid Operation",)"
                 R"("subStatusCode":"employeeNoAlreadyExist","errorMsg":"employeeNo"})",
                 "That Employee ID already exists on the device."},
        JsonCase{"CardTaken", 400,
                 R"({"statusCode":6,"subStatusCode":"cardNoAlreadyExist","errorMsg":"cardNo"})",
                 "That card is already registered on the device (to this person or someone else)."},
        JsonCase{"CardInvalid", 400, R"({"statusCode":6,"subStatusCode":"cardNoError"})",
                 "The device did not accept that card number."},
        JsonCase{"SameTextOnce", 400,
                 R"({"statusCode":6,"subStatusCode":"badJsonContent","errorMsg":"badJsonContent"})",
                 "badJsonContent"},
        JsonCase{"StatusStringWhenNoErrorMsg", 200,
                 R"({"statusCode":4,"statusString":"Invalid Operation",)"
                 R"("subStatusCode":"notSupport"})",
                 "notSupport - Invalid Operation"},
        JsonCase{"OkTextsDropped", 403, R"({"statusCode":4,"subStatusCode":"ok","errorMsg":"ok"})",
                 "The device returned HTTP 403."},
        JsonCase{"HttpFailureWithoutStatusCode", 401, R"({"foo":1})",
                 "The device returned HTTP 401."}),
    [](const auto& info) { return std::string(info.param.name); });

class XmlCheck : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(XmlCheck, SucceedsOrExplains)
{
    // The check function is passed directly; it only throws and returns nothing of interest.
    expectOutcome(checkXmlAnswer, GetParam());
}

// Unlike the JSON check, "ok" texts are kept here ("ok - OK"). A web page fails even with 200, and
// a leading newline and doctype do not hide it.
INSTANTIATE_TEST_SUITE_P(
    Answers, XmlCheck,
    ::testing::Values(
        XmlCase{"StatusOne", 200, "<ResponseStatus><statusCode>1</statusCode></ResponseStatus>",
                nullptr},
        XmlCase{"NoStatusCode", 200, "<DeviceInfo><model>X</model></DeviceInfo>", nullptr},
        XmlCase{"Refusal", 400,
                "<ResponseStatus><statusCode>4</statusCode><statusString>Invalid Operation"
                "</statusString><subStatusCode>badXmlContent</subStatusCode></ResponseStatus>",
                "badXmlContent - Invalid Operation"},
        XmlCase{"OkIsKept", 200,
                "<ResponseStatus><statusCode>4</statusCode><statusString>OK</statusString>"
                "<subStatusCode>ok</subStatusCode></ResponseStatus>",
                "ok - OK"},
        XmlCase{"HtmlPage", 404, "<html><body>Not Found</body></html>",
                "The device returned HTTP 404."},
        XmlCase{"HtmlPageWith200", 200,
                "\n<!DOCTYPE html>\n<html><head><title>Document Error</title></head></html>",
                "The device answered with a web page instead of a result."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ElementText, ReadsTheFirstPlainElement)
{
    const QString xml = QStringLiteral(
        "<a xmlns=\"x\"><model version=\"2\"> VT-1 </model><model>second</model>"
        "<isapi:serial>no</isapi:serial><outer><inner>1</inner></outer><empty/></a>");
    // The first "model" wins and its text is trimmed. The prefixed "isapi:serial" is not matched,
    // "outer" holding an element gives empty text, "mode" does not match "model" as a prefix, and
    // a self-closed element is empty.
    EXPECT_EQ(xmlElementText(xml, QStringLiteral("model")), QStringLiteral("VT-1"));
    EXPECT_EQ(xmlElementText(xml, QStringLiteral("serial")), QString());
    EXPECT_EQ(xmlElementText(xml, QStringLiteral("outer")), QString());
    EXPECT_EQ(xmlElementText(xml, QStringLiteral("inner")), QStringLiteral("1"));
    EXPECT_EQ(xmlElementText(xml, QStringLiteral("mode")), QString());
    EXPECT_EQ(xmlElementText(xml, QStringLiteral("empty")), QString());
    // Attributes end with their tag: an unfinished tag does not reach into the next one.
    EXPECT_EQ(xmlElementText(QStringLiteral("<statusCode <b>4</statusCode><statusCode>1"
                                                 "</statusCode>"),
                                 QStringLiteral("statusCode")),
              QStringLiteral("1"));
}

// ---- against the simulated terminal

class IsapiServiceTest : public TerminalTest {};

TEST_F(IsapiServiceTest, DeviceInfoReadsTheIdentity)
{
    startTerminal();
    // Removes every hardwareVersion entry from the simulator's identity list, so a missing field
    // must come back as an empty string.
    device().info.erase(std::remove_if(device().info.begin(), device().info.end(),
                                       [](const auto& e) {
                                           return e.first == QStringLiteral("hardwareVersion");
                                       }),
                        device().info.end());
    const DeviceInfo info = runTask(serviceFor(terminal())->deviceInfo());
    EXPECT_EQ(info.model, QStringLiteral("VT-K1A341"));
    EXPECT_EQ(info.serial, QStringLiteral("VT-K1A3412024011599WRJ12345678"));
    EXPECT_EQ(info.firmware, QStringLiteral("V3.2.30"));
    EXPECT_EQ(info.mac, QStringLiteral("02:5a:10:3c:7e:01"));
    EXPECT_EQ(info.deviceType, QStringLiteral("ACS"));
    EXPECT_EQ(info.hardwareVersion, QString());
    EXPECT_EQ(info.firmwareReleasedDate, QStringLiteral("build 230615"));
}

TEST_F(IsapiServiceTest, FailedAnswersBecomeTheOperatorsText)
{
    startTerminal();
    SimFault serverError;
    serverError.serverError = true;
    // With the fault in place, a 500 becomes the generic operator text and keeps its status code.
    terminal().setFault(QStringLiteral("/ISAPI/System/deviceInfo"), serverError);
    auto service = serviceFor(terminal());
    try {
        runTask(service->deviceInfo());
        FAIL() << "no failure";
    } catch (const DeviceException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("The device returned HTTP 500."));
        EXPECT_EQ(e.statusCode(), 500);
    }
    const QString search = QStringLiteral("/ISAPI/AccessControl/UserInfo/Search");
    // A GET to the search path is refused by the terminal, and its own subStatusCode becomes the
    // message.
    EXPECT_EQ(messageOf(service->requests().json("GET", search)),
              QStringLiteral("methodNotAllowed"));
    SimFault malformed;
    malformed.malformed = true;
    terminal().setFault(QStringLiteral("/ISAPI/AccessControl/UserInfo/Count"), malformed);
    // A garbled answer to a JSON read gives an empty object here instead of an exception; the door
    // test at the end of the file holds the opposite for a command.
    EXPECT_EQ(runTask(service->requests().json("GET", QStringLiteral("/ISAPI/AccessControl/UserInfo/Count"))),
              Json::object());
}

TEST_F(IsapiServiceTest, QueryValuesAreEncodedAndSigned)
{
    startTerminal();
    auto service = serviceFor(terminal());
    // The value holds &, =, a space, +, / and ?, plus a non-ASCII letter; it must decode back
    // exactly, and format=json is still added.
    const QString awkward = QStringLiteral("a&b=c d+e/é?");
    runTask(service->requests().json("GET", QStringLiteral("/ISAPI/AccessControl/UserInfo/Count"),
                           std::nullopt, {{QStringLiteral("name"), awkward}}));
    const QUrlQuery seen(terminal().requests().back().query);
    EXPECT_EQ(seen.queryItemValue(QStringLiteral("format")), QStringLiteral("json"));
    EXPECT_EQ(seen.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded), awkward);
}

TEST_F(IsapiServiceTest, RejectedLoginIsNotRepeatedByAnyService)
{
    startTerminal();
    // Each serviceFor makes a separate client with the given password.
    auto first = serviceFor(terminal(), QStringLiteral("wrong"));
    EXPECT_THROW(runTask(first->deviceInfo()), AuthFailedException);
    const size_t sent = terminal().requests().size();

    // The second client has the same wrong credentials and fails without sending anything, as the
    // unchanged request count shows, for capacity as well as device info.
    auto second = serviceFor(terminal(), QStringLiteral("wrong"));
    EXPECT_THROW(runTask(second->deviceInfo()), AuthFailedException);
    EXPECT_THROW(runTask(second->capacity()), AuthFailedException);
    EXPECT_EQ(terminal().requests().size(), sent);

    // The right password still reaches the terminal while the wrong one stays blocked.
    auto corrected = serviceFor(terminal());
    EXPECT_NO_THROW(runTask(corrected->deviceInfo()));
    EXPECT_GT(terminal().requests().size(), sent);

    // The operator's retry lets the same credentials reach the terminal once more.
    const size_t before = terminal().requests().size();
    first->allowRetry();
    EXPECT_THROW(runTask(second->deviceInfo()), AuthFailedException); // second's client: failed
    EXPECT_THROW(runTask(first->deviceInfo()), AuthFailedException);
    // Two rejected logins in total means exactly one of the two calls after the retry reached the
    // terminal.
    EXPECT_EQ(terminal().failedLogins(), 2);
    EXPECT_GT(terminal().requests().size(), before);
}

struct OffsetCase {
    const char* name;
    // Minutes east of UTC, the text "Z", or null for a terminal that reports no clock offset.
    nlohmann::ordered_json utcOffset;
    const char* expected; // nullptr: this computer's offset
};

void PrintTo(const OffsetCase& c, std::ostream* out)
{
    *out << c.name;
}

class DeviceOffset : public TerminalTest, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(DeviceOffset, IsLearnedOnceAndKept)
{
    startTerminal();
    terminal().seed({{"device", {{"utcOffset", GetParam().utcOffset}}}});
    auto service = serviceFor(terminal());
    // The offset is in seconds: for example −16200 gives 4 hours and 1800 / 60 = 30 minutes, so
    // "-04:30".
    const int computer = QDateTime::currentDateTime().offsetFromUtc();
    const QString expected =
        GetParam().expected ? QString::fromUtf8(GetParam().expected)
                            : QString::asprintf("%c%02d:%02d", computer < 0 ? '-' : '+',
                                                std::abs(computer) / 3600,
                                                std::abs(computer) % 3600 / 60);
    EXPECT_EQ(runTask(service->requests().deviceOffset()), expected);

    // The terminal now reports 180 minutes, but the service answers with what it learned first and
    // sends nothing, so the offset is read once per service.
    terminal().seed({{"device", {{"utcOffset", 180}}}});
    terminal().clearRequests();
    EXPECT_EQ(runTask(service->requests().deviceOffset()), expected);
    EXPECT_TRUE(terminal().requests().empty());
}

// 330 minutes gives "+05:30", −270 gives "-04:30", "Z" gives "+00:00", and a null offset falls
// back to this computer's.
INSTANTIATE_TEST_SUITE_P(
    Clocks, DeviceOffset,
    ::testing::Values(OffsetCase{"HalfHourEast", 330, "+05:30"},
                      OffsetCase{"West", -270, "-04:30"}, OffsetCase{"Zulu", "Z", "+00:00"},
                      OffsetCase{"NoClock", nullptr, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IsapiServiceTest, LocalTimeIsTheTerminalsOwnText)
{
    startTerminal();
    terminal().seed({{"device", {{"utcOffset", 120}}}});
    auto service = serviceFor(terminal());
    const auto local = runTask(service->deviceLocalTime());
    ASSERT_TRUE(local);
    EXPECT_TRUE(local->endsWith(QStringLiteral("+02:00"))) << local->toStdString();
    // Unlike deviceOffset, the local time is read again on each call, so the new null shows at
    // once as no value.
    terminal().seed({{"device", {{"utcOffset", nullptr}}}});
    EXPECT_FALSE(runTask(service->deviceLocalTime()));
}

// Unless a figure is fixed, the counts are what the terminal holds when asked.
TEST_F(IsapiServiceTest, CapacityCountsWhatTheTerminalHolds)
{
    startTerminal();
    // Two users, one photo, one card, three fingerprints (two of them for person "1") and two
    // events, which are the counts checked below.
    terminal().seed(
        {{"people", {{"users", {{{"employeeNo", "1"}, {"name", "Ann"}},
                                {{"employeeNo", "2"}, {"name", "Ben"}}}}}},
         {"faces", {{"photos", {{"1", QByteArray("\xff\xd8\xff\xd9").toBase64().toStdString()}}}}},
         {"credentials", {{"cards", {{{"employeeNo", "2"}, {"cardNo", "3141592653"}}}},
                          {"fingerprints", {{{"employeeNo", "1"}, {"fingerPrintID", 1}, {"fingerData", "AAAA"}},
                                            {{"employeeNo", "1"}, {"fingerPrintID", 2}, {"fingerData", "AAAA"}},
                                            {{"employeeNo", "2"}, {"fingerPrintID", 1}, {"fingerData", "AAAA"}}}}}},
         {"events", {{"list", {{{"employeeNo", "1"}, {"time", "2025-03-17T08:05:15"}, {"major", 5}, {"minor", 75}},
                               {{"employeeNo", "2"}, {"time", "2025-03-17T08:06:15"}, {"major", 5}, {"minor", 75}}}}}}});
    const auto service = serviceFor(terminal());
    DeviceCapacity capacity = runTask(service->capacity());
    ASSERT_TRUE(capacity.users && capacity.faces && capacity.cards && capacity.fingerprints &&
                capacity.events);
    EXPECT_EQ(capacity.users->used, 2);
    EXPECT_EQ(capacity.faces->used, 1);
    EXPECT_EQ(capacity.cards->used, 1);
    EXPECT_EQ(capacity.fingerprints->used, 3);
    EXPECT_EQ(capacity.events->used, 2);

    // The count after deleting drops to 1, so figures are not kept between capacity calls.
    runTask(service->deleteUser(QStringLiteral("2")));
    capacity = runTask(service->capacity());
    EXPECT_EQ(capacity.users->used, 1);
}

TEST_F(IsapiServiceTest, CapacityReadsEveryFigure)
{
    startTerminal();
    // The event total comes as text here and must still read as 1234; a 330-minute offset sets the
    // time zone of the query below.
    terminal().seed({{"device",
                      {{"eventTotalAsText", true},
                       {"utcOffset", 330},
                       {"capacity",
                        {{"users", 12}, {"faces", 8}, {"fingerprints", 5}, {"events", 1234}}}}}});
    const DeviceCapacity capacity = runTask(serviceFor(terminal())->capacity());
    ASSERT_TRUE(capacity.users && capacity.faces && capacity.cards && capacity.fingerprints &&
                capacity.events);
    EXPECT_EQ(capacity.users->used, 12);
    EXPECT_EQ(capacity.users->max, 3000);
    EXPECT_EQ(capacity.faces->used, 8);
    EXPECT_EQ(capacity.faces->max, 3000);
    EXPECT_EQ(capacity.cards->max, 5000);
    EXPECT_EQ(capacity.fingerprints->used, 5);
    EXPECT_EQ(capacity.fingerprints->max, 5000);
    EXPECT_EQ(capacity.events->used, 1234);
    // The event figure comes without a maximum.
    EXPECT_FALSE(capacity.events->max);

    // The event total asks for every event from 2010 to the end of today, on the terminal's
    // clock.
    const auto& seen = terminal().requests();
    const auto total = std::find_if(seen.begin(), seen.end(), [](const RecordedRequest& r) {
        return r.path == QStringLiteral("/ISAPI/AccessControl/AcsEventTotalNum");
    });
    ASSERT_NE(total, seen.end());
    const Json cond = Json::parse(total->body.toStdString())["AcsEventTotalNumCond"];
    // Major 0 asks for events of every kind; both times carry "+05:30" learned from the 330-minute
    // offset.
    EXPECT_EQ(cond["major"], 0);
    EXPECT_EQ(cond["startTime"], "2010-01-01T00:00:00+05:30");
    EXPECT_EQ(cond["endTime"],
              sstr(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
                   QStringLiteral("T23:59:59+05:30")));
}

TEST_F(IsapiServiceTest, CapacityWithoutFiguresLeavesThemOut)
{
    startTerminal();
    // A null figure drops that whole entry, while a null maximum leaves the entry without its max.
    // Users keep a max of 500 even with usersMax null.
    terminal().seed({{"device",
                      {{"capacity",
                        {{"users", 120},
                         {"usersMax", nullptr},
                         {"faces", nullptr},
                         {"cardsMax", nullptr},
                         {"events", nullptr}}}}}});
    DeviceCapacity capacity = runTask(serviceFor(terminal())->capacity());
    ASSERT_TRUE(capacity.users);
    EXPECT_EQ(capacity.users->used, 120);
    EXPECT_EQ(capacity.users->max, 500);
    EXPECT_FALSE(capacity.faces);
    ASSERT_TRUE(capacity.cards);
    EXPECT_FALSE(capacity.cards->max);
    EXPECT_FALSE(capacity.events);

    terminal().seed({{"device", {{"capacity", {{"users", nullptr}}}}}});
    // A new client reads again, and with users null the users entry is gone as well.
    capacity = runTask(serviceFor(terminal())->capacity());
    EXPECT_FALSE(capacity.users);
}

TEST_F(IsapiServiceTest, CapacityFailsWholeOnTransportFailure)
{
    startTerminal();
    SimFault drop;
    drop.drop = true;
    // A failed transport on one count fails the whole capacity call with the SocketError instead
    // of leaving that figure out.
    terminal().setFault(QStringLiteral("/ISAPI/AccessControl/CardInfo/Count"), drop);
    EXPECT_THROW(runTask(serviceFor(terminal())->capacity()), SocketError);
}

// Only the terminal's refusal of one read makes a figure "not reported"; what stops every read
// from being trusted fails the whole call.
class CapacityFailure;

struct CapacityFailureCase {
    const char* name;
    // Starts the terminal as the case needs it and returns the client to ask.
    std::function<std::unique_ptr<IsapiService>(CapacityFailure&)> start;
    const char* message;
};

void PrintTo(const CapacityFailureCase& c, std::ostream* out)
{
    *out << c.name;
}

class CapacityFailure : public TerminalTest,
                        public ::testing::WithParamInterface<CapacityFailureCase> {
public:
    // Gives the case lambdas access to startTerminal, and defaults the password to the fixture's
    // own.
    TerminalSimulator& start(SimSettings settings = {}) { return startTerminal(settings); }
    std::unique_ptr<IsapiService> service(const TerminalSimulator& sim,
                                          std::optional<QString> pass = std::nullopt,
                                          std::shared_ptr<CertificateTrust> trust = nullptr)
    {
        return serviceFor(sim, pass.value_or(password), std::move(trust));
    }
};

TEST_P(CapacityFailure, FailsTheWholeCall)
{
    auto service = GetParam().start(*this);
    const QString message = messageOf(service->capacity());
    // Only the start of the message is compared, since it may carry more detail after it.
    EXPECT_TRUE(message.startsWith(QString::fromUtf8(GetParam().message))) << message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Causes, CapacityFailure,
    ::testing::Values(
        CapacityFailureCase{"CertificateChanged",
                            [](CapacityFailure& f) {
                                const auto& sim = f.start(SimSettings{.https = true});
                                // The client is given a trust that expects another certificate
                                // than the one the terminal serves.
                                return f.service(sim, std::nullopt,
                                                 std::make_shared<ExpectedCertificateTrust>(
                                                     QString(64, QLatin1Char('0'))));
                            },
                            "The terminal's certificate is not trusted."},
        CapacityFailureCase{"EveryAnswerOverTheSizeLimit",
                            [](CapacityFailure& f) {
                                auto& sim = f.start();
                                // An empty path applies the fault to every path; each answer is
                                // one byte over the client's body limit.
                                sim.setFault(QString(),
                                             SimFault{.oversizedBytes = DigestClient::bodyLimit + 1});
                                return f.service(sim);
                            },
                            "The device sent an answer"},
        CapacityFailureCase{"NoDigestOffered",
                            [](CapacityFailure& f) {
                                // The terminal offers only Basic authentication.
                                const auto& sim = f.start(SimSettings{.basicOnly = true});
                                return f.service(sim);
                            },
                            "The device did not offer Digest authentication."},
        CapacityFailureCase{"LoginRejected",
                            [](CapacityFailure& f) {
                                const auto& sim = f.start();
                                return f.service(sim, QStringLiteral("wrong"));
                            },
                            "The device rejected the username or password."}),
    [](const auto& info) { return std::string(info.param.name); });

struct StatusCase {
    const char* name;
    nlohmann::ordered_json status;
    std::optional<double> cpu;
    std::optional<double> memory;
    // Expected CPU and memory percentages and uptime in seconds; `present` false means the whole
    // status must be absent.
    std::optional<qint64> uptime;
    bool present = true;
    bool htmlPage = false; // answered 200 with the web server's page instead
};

void PrintTo(const StatusCase& c, std::ostream* out)
{
    *out << c.name;
}

class StatusParsing : public TerminalTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(StatusParsing, ReadsWhatParses)
{
    startTerminal();
    terminal().seed({{"device", {{"status", GetParam().status}}}});
    device().statusAsHtmlPage = GetParam().htmlPage;
    // systemStatus gives an optional: fields that fail to parse are left out, and the status is
    // absent when nothing parses.
    const auto status = runTask(serviceFor(terminal())->systemStatus());
    ASSERT_EQ(status.has_value(), GetParam().present);
    if (!status)
        return;
    EXPECT_EQ(status->cpu.has_value(), GetParam().cpu.has_value());
    if (status->cpu && GetParam().cpu) {
        // Compared with a tolerance because memory is a computed percentage.
        EXPECT_NEAR(*status->cpu, *GetParam().cpu, 1e-6);
    }
    EXPECT_EQ(status->memory.has_value(), GetParam().memory.has_value());
    if (status->memory && GetParam().memory) {
        EXPECT_NEAR(*status->memory, *GetParam().memory, 1e-6);
    }
    EXPECT_EQ(status->uptime, GetParam().uptime);
}

// Memory is used / (used + available) × 100: 120.5 / 512 in Full; in MixedUnits 96 MB against
// 294912 KB = 288 MB gives 96 / 384 = 25%; in UptimeInWords 1.5 GB = 1536 MB against 512 MiB gives
// 1536 / 2048 = 75%. "120MB" against "391" leaves memory out but keeps the CPU figure. Zero over
// zero gives no memory figure. "3 days, 04:12:09" is 259200 + 15129 = 274329 seconds.
INSTANTIATE_TEST_SUITE_P(
    Firmware, StatusParsing,
    ::testing::Values(
        StatusCase{"Full",
                   {{"cpuUtilization", "41.200001"},
                    {"memoryUsage", " 120.5"},
                    {"memoryAvailable", "391.5"},
                    {"deviceUpTime", "86400"}},
                   41.200001, 120.5 / 512.0 * 100.0, 86400},
        StatusCase{"LocalizedUptimeAndUnits",
                   {{"cpuUtilization", "7"},
                    {"memoryUsage", "120MB"},
                    {"memoryAvailable", "391"},
                    {"deviceUpTime", "3 Tage"}},
                   7.0, std::nullopt, std::nullopt},
        StatusCase{"NothingParses", {{"deviceUpTime", "gestern"}}, std::nullopt, std::nullopt,
                   std::nullopt, false},
        StatusCase{"ZeroMemory",
                   {{"memoryUsage", "0"}, {"memoryAvailable", "0"}, {"deviceUpTime", "5"}},
                   std::nullopt, std::nullopt, 5},
        StatusCase{"NotServed", nullptr, std::nullopt, std::nullopt, std::nullopt, false},
        StatusCase{"HtmlPage", {{"cpuUtilization", "7"}}, std::nullopt, std::nullopt,
                   std::nullopt, false, true},
        StatusCase{"MixedUnitsAndClockUptime",
                   {{"cpuUtilization", "41.2 %"},
                    {"memoryUsage", " 96 MB"},
                    {"memoryAvailable", "294912 KB"},
                    {"deviceUpTime", "3 days, 04:12:09"}},
                   41.2, 25.0, 3 * 86400 + 4 * 3600 + 12 * 60 + 9},
        StatusCase{"UptimeInWords",
                   {{"memoryUsage", "1.5GB"},
                    {"memoryAvailable", "512 MiB"},
                    {"deviceUpTime", "2 Days 3 Hours 5 Minutes"}},
                   std::nullopt, 75.0, 2 * 86400 + 3 * 3600 + 5 * 60}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IsapiServiceTest, DoorCommandIsSentAsXml)
{
    startTerminal();
    auto service = serviceFor(terminal());
    runTask(service->doorCommand(QStringLiteral("open")));
    runTask(service->doorCommand(QStringLiteral("close")));
    // The simulator records each command it accepted, in order.
    EXPECT_EQ(device().doorCommands, texts({"open", "close"}));
    // The terminal refuses a command containing markup, and the count of recorded commands stays
    // at two.
    EXPECT_EQ(messageOf(service->doorCommand(QStringLiteral("<cmd>open"))),
              QStringLiteral("badXmlContent - Invalid Operation"));
    EXPECT_EQ(device().doorCommands.size(), 2u);
}

// "Door opened" only when the terminal said so: an answer cut short and garbled is a failure.
TEST_F(IsapiServiceTest, DoorAnswerThatCannotBeReadIsNoSuccess)
{
    startTerminal();
    terminal().setFault(QStringLiteral("/ISAPI/AccessControl/RemoteControl/door/1"),
                        SimFault{.malformed = true});
    // A garbled answer to a command is a failure, unlike the JSON read earlier that gave an empty
    // object.
    EXPECT_EQ(messageOf(serviceFor(terminal())->doorCommand(QStringLiteral("open"))),
              QStringLiteral("The device sent an answer that could not be read."));
}

} // namespace
