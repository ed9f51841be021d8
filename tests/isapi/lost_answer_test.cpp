// A write is sent once: when its answer is lost the terminal may have acted on it, so only
// requests that read go again, and the service reads what the terminal holds to carry on.
#include "app/isapi/digest_client.h"
#include "app/isapi/isapi_service.h"
#include "app/error_text.h"
#include "tests/isapi/terminal_fixture.h"
#include "tools/terminal-sim/credentials_module.h"
#include "tools/terminal-sim/faces_module.h"
#include "tools/terminal-sim/people_module.h"

#include <functional>

using testing_support::runTask;

namespace {

class LostAnswerTest : public TerminalTest {
protected:
    // Counts the requests the terminal received on path, which is how a test sees whether a write
    // went out again.
    int copiesOf(const QString& path)
    {
        int copies = 0;
        for (const auto& request : terminal().requests())
            copies += request.path == path ? 1 : 0;
        return copies;
    }
    PeopleModule& people() { return terminal().module<PeopleModule>(); }
};

// Faults are set on, and requests counted against, these paths without the ?format=json query that
// is added when sending.
const QString personRecord = QStringLiteral("/ISAPI/AccessControl/UserInfo/Record");
const QString personSearch = QStringLiteral("/ISAPI/AccessControl/UserInfo/Search");
const QString cardRecord = QStringLiteral("/ISAPI/AccessControl/CardInfo/Record");
const QString faceRecord = QStringLiteral("/ISAPI/Intelligent/FDLib/FaceDataRecord");
const QString faceSearch = QStringLiteral("/ISAPI/Intelligent/FDLib/FDSearch");
const QString doorCommand = QStringLiteral("/ISAPI/AccessControl/RemoteControl/door/1");

// Employee 70 is not on the terminal beforehand, so this body is a genuine add.
const QByteArray newPerson = R"({"UserInfo": {"employeeNo": "70", "name": "Ola",
    "userType": "normal", "Valid": {"enable": true, "beginTime": "2024-01-01T00:00:00",
    "endTime": "2030-12-31T23:59:59"}}})";
const QByteArray searchBody = R"({"UserInfoSearchCond": {"searchID": "1",
    "searchResultPosition": 0, "maxResults": 30}})";

// Every request below goes on a kept-alive connection, where a lost answer used to send a
// second copy whatever the request was.
TEST_F(LostAnswerTest, OnlyRequestsThatReadGoAgainAfterALostAnswer)
{
    struct Case {
        const char* name;
        QByteArray method;
        QString path;
        QByteArray body;
        // search marks a POST that only reads, so it may go again like a GET. byMethod leaves the
        // choice to the HTTP method, and under it a POST or PUT goes only once.
        RequestKind kind;
        SimFault fault;
        bool answered; // else AnswerLostError
        int copies;    // what the terminal received
    };
    // dropTimes closes the connection once without answering. loseAnswer lets the terminal act but
    // sends no answer, and cutShort breaks the answer off. Reads end answered after 2 copies,
    // while writes reach the terminal once and throw AnswerLostError.
    const Case cases[] = {
        {"a GET met by a closing connection", "GET", QStringLiteral("/ISAPI/System/time"), {},
         RequestKind::byMethod, SimFault{.dropTimes = 1}, true, 2},
        {"a search met by a closing connection", "POST", personSearch, searchBody,
         RequestKind::search, SimFault{.dropTimes = 1}, true, 2},
        {"a search whose answer the terminal lost", "POST", personSearch, searchBody,
         RequestKind::search, SimFault{.loseAnswer = true, .times = 1}, true, 2},
        {"a person add met by a closing connection", "POST", personRecord, newPerson,
         RequestKind::byMethod, SimFault{.dropTimes = 1}, false, 1},
        {"a person add the terminal made and did not answer", "POST", personRecord, newPerson,
         RequestKind::byMethod, SimFault{.loseAnswer = true, .times = 1}, false, 1},
        {"a card write whose answer was cut short", "POST", cardRecord,
         R"({"CardInfo": {"employeeNo": "1", "cardNo": "900", "cardType": "normalCard"}})",
         RequestKind::byMethod, SimFault{.cutShort = true, .times = 1}, false, 1},
        {"a door command met by a closing connection", "PUT", doorCommand,
         "<RemoteControlDoor><cmd>open</cmd></RemoteControlDoor>", RequestKind::byMethod,
         SimFault{.dropTimes = 1}, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& sim = startTerminal();
        // Employee 1 exists so that the card write has a person to belong to.
        sim.module<PeopleModule>().add({{"employeeNo", "1"}, {"name", "Ann"}});
        DigestClient client(QStringLiteral("admin"), password);
        const QUrl deviceInfo = urlFor(sim, QStringLiteral("/ISAPI/System/deviceInfo"));
        // The deviceInfo GET first opens and authenticates a kept-alive connection, so the faulted
        // request goes out on an open one. The fault is set only afterwards, so this warm-up is
        // not hit.
        ASSERT_EQ(runTask(client.send("GET", deviceInfo)).status, 200);
        sim.setFault(c.path, c.fault);
        const QUrl url = urlFor(sim, c.path + QStringLiteral("?format=json"));
        if (c.answered) {
            EXPECT_EQ(runTask(client.send(c.method, url, {}, c.body, std::nullopt, c.kind)).status,
                      200);
        } else {
            EXPECT_THROW(runTask(client.send(c.method, url, {}, c.body, std::nullopt, c.kind)),
                         AnswerLostError);
        }
        int copies = 0;
        for (const auto& request : sim.requests())
            copies += request.path == c.path ? 1 : 0;
        EXPECT_EQ(copies, c.copies);
    }
}

// After a lost answer the service reads whether the terminal made the change: made, the
// write is done; not made, it goes once more.
TEST_F(LostAnswerTest, AddsAndUploadsCarryOnFromWhatTheTerminalHolds)
{
    // JPEG start and end markers around 400 filler bytes.
    const QByteArray jpeg = QByteArray("\xff\xd8\xff\xe0") + QByteArray(400, 'j') + "\xff\xd9";
    // Same person and validity as newPerson, added through the service instead.
    PersonDraft draft{QStringLiteral("70"), QStringLiteral("Ola")};
    draft.beginTime = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
    draft.endTime = QDateTime(QDate(2030, 12, 31), QTime(23, 59, 59));
    using Write = std::function<QCoro::Task<>(IsapiService&)>;
    struct Case {
        const char* name;
        QString path;
        SimFault fault;
        Write write;
        std::function<bool(TerminalSimulator&)> done;
        int copies;
    };
    const auto personThere = [](TerminalSimulator& sim) {
        return sim.module<PeopleModule>().find(QStringLiteral("70")) != nullptr;
    };
    // When the answer to an add is lost, the service finds person 70 on the terminal and stops at
    // 1 copy. A dropped add leaves 70 missing, so the add goes again for 2. The photo and card
    // cases check that employee 1 holds the photo and exactly one card.
    const Case cases[] = {
        {"a person added whose answer was lost", personRecord,
         SimFault{.loseAnswer = true, .times = 1},
         [draft](IsapiService& s) { return s.addUser(draft); }, personThere, 1},
        {"a person add the terminal never saw", personRecord, SimFault{.drop = true, .times = 1},
         [draft](IsapiService& s) { return s.addUser(draft); }, personThere, 2},
        {"a photo saved whose answer was lost", faceRecord,
         SimFault{.loseAnswer = true, .times = 1},
         [jpeg](IsapiService& s) { return s.uploadFace(QStringLiteral("1"), jpeg, false); },
         [](TerminalSimulator& sim) {
             return sim.module<FacesModule>().photos.contains(QStringLiteral("1"));
         },
         1},
        {"a card saved whose answer was lost", cardRecord,
         SimFault{.loseAnswer = true, .times = 1},
         [](IsapiService& s) { return s.addCard(QStringLiteral("1"), QStringLiteral("900")); },
         [](TerminalSimulator& sim) {
             return sim.module<CredentialsModule>().cardsOf(QStringLiteral("1")) == 1;
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& sim = startTerminal();
        sim.module<PeopleModule>().add({{"employeeNo", "1"}, {"name", "Ann"}});
        sim.setFault(c.path, c.fault);
        const auto service = serviceFor(sim);
        EXPECT_NO_THROW(runTask(c.write(*service)));
        EXPECT_TRUE(c.done(sim));
        int copies = 0;
        for (const auto& request : sim.requests())
            copies += request.path == c.path ? 1 : 0;
        EXPECT_EQ(copies, c.copies);
    }
}

TEST_F(LostAnswerTest, AWriteWhoseOutcomeCannotBeReadSaysTheTerminalMayHaveMadeIt)
{
    startTerminal();
    people().add({{"employeeNo", "1"}, {"name", "Ann"}});
    // Neither fault sets times, so every face write loses its answer and every face search is
    // dropped. The service cannot learn whether the photo was saved.
    terminal().setFault(faceRecord, SimFault{.loseAnswer = true});
    terminal().setFault(faceSearch, SimFault{.drop = true});
    const auto service = serviceFor(terminal());
    const QByteArray jpeg = QByteArray("\xff\xd8\xff\xe0") + QByteArray(400, 'j') + "\xff\xd9";
    try {
        runTask(service->uploadFace(QStringLiteral("1"), jpeg, false));
        ADD_FAILURE() << "the upload reported success";
    } catch (const AnswerLostError& error) {
        // With the outcome unknown, the error must say the change may have been made.
        EXPECT_EQ(describeError(error, QStringLiteral("127.0.0.1")),
                  QStringLiteral("The device's answer to a change was lost, so the device may "
                                 "have made the change. Check the device before trying again."));
    }
    // Not knowing whether the photo was saved, the service must not send it again.
    EXPECT_EQ(copiesOf(faceRecord), 1);
}

} // namespace
