/*
 * Simulates a terminal's card and fingerprint store behind ISAPI-style HTTP routes, plus the two
 * capture requests that hold their reply until something is presented. install registers handlers
 * that read and change `cards`, `fingerprints` and `fingerTypes`, and looks up the PeopleModule
 * the enrolment routes check employee numbers against, so it must run before any request arrives.
 * A capture parks its reply in `_pending` through _wait, which arms a give-up timer and, when an
 * automatic value is seeded, a present timer. Either timer, presentCard or presentFinger then
 * answers through _complete, and answered entries are pruned afterwards. seed replaces only the
 * sections its JSON names.
 */
#include "tools/terminal-sim/credentials_module.h"

#include "tools/terminal-sim/people_module.h"
#include "tools/terminal-sim/terminal_simulator.h"

#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <stdexcept>

using Json = nlohmann::ordered_json;

namespace {

// One path, registered below for GET, POST and PUT alike.
const QString captureCardPath = QStringLiteral("/ISAPI/AccessControl/CaptureCardInfo");

// Callers pass content that is already escaped and ends in a newline, so the closing root tag
// starts its own line.
QByteArray xmlDocument(const QByteArray& root, const QByteArray& content)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root +
           " version=\"2.0\" xmlns=\"http://www.isapi.org/ver20/XMLSchema\">\n" + content + "</" +
           root + ">\n";
}

// Card numbers as terminals accept them: case-sensitive letters, digits and hyphens.
bool validCardNo(const QString& cardNo)
{
    // Compiled once and anchored at both ends, so "AB-12" passes while "AB 12", an empty string or
    // 21 digits fail.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9-]{1,20}$"));
    return pattern.match(cardNo).hasMatch();
}

// The types terminals know; any other is refused.
bool knownCardType(const QString& type)
{
    static const QStringList types{
        QStringLiteral("normalCard"), QStringLiteral("patientCard"), QStringLiteral("hijackCard"),
        QStringLiteral("patrolCard"), QStringLiteral("superCard"),   QStringLiteral("blackListCard"),
        QStringLiteral("visitorCard"), QStringLiteral("dismissingCard")};
    return types.contains(type);
}

// The fingerprint counterpart of knownCardType: SetUp refuses any other type with badParameters,
// and seed throws on it.
bool knownFingerType(const QString& type)
{
    static const QStringList types{QStringLiteral("normalFP"), QStringLiteral("hijackFP"),
                                   QStringLiteral("patrolFP"), QStringLiteral("superFP"),
                                   QStringLiteral("dismissingFP")};
    return types.contains(type);
}

// A type left out is the normal one, as terminals take it.
QString typeIn(const Json& record, const char* key, const char* normal)
{
    // Presence of the key decides, not its value: a key that is present is read through simText
    // and must then pass the known-type check.
    return record.contains(key) ? simText(record, key) : QString::fromLatin1(normal);
}

Json member(const Json& body, const char* key)
{
    // Yields a null Json when the body is not an object or lacks the key, so one is_object check
    // covers both cases and nested calls never index a non-object.
    return body.is_object() ? body.value(key, Json()) : Json();
}

} // namespace

// One parked capture request: `finger` separates fingerprint captures from card captures, and
// `fingerNo` is echoed back in the fingerprint answer; each is shared so the timer lambdas can
// hold only weak references.
struct CredentialsModule::Pending {
    SimReply reply;
    bool finger;
    int fingerNo;
};

CredentialsModule::CredentialsModule() = default;
CredentialsModule::~CredentialsModule() = default;

int CredentialsModule::cardsOf(const QString& employeeNo) const
{
    return cards.countOf(employeeNo);
}

int CredentialsModule::fingerprintsOf(const QString& employeeNo) const
{
    // An employee with no entry has no templates; otherwise the count is the number of occupied
    // slots.
    const auto found = fingerprints.find(employeeNo);
    return found == fingerprints.end() ? 0 : int(found->second.size());
}

// Only types other than "normalFP" are stored, so a missing person or slot means a normal finger.
QString CredentialsModule::fingerTypeOf(const QString& employeeNo, int slot) const
{
    const auto person = fingerTypes.find(employeeNo);
    if (person != fingerTypes.end())
        if (const auto type = person->second.find(slot); type != person->second.end())
            return type->second;
    return QStringLiteral("normalFP");
}

// Dropping the slot first clears a stale type: replacing a hijackFP template in slot 2 with a
// normal one would otherwise leave fingerTypes still saying hijackFP.
void CredentialsModule::_setFinger(const QString& employeeNo, int slot, const QString& data,
                                   const QString& type)
{
    _dropFinger(employeeNo, slot);
    fingerprints[employeeNo][slot] = data;
    if (type != QLatin1String("normalFP"))
        fingerTypes[employeeNo][slot] = type;
}

// Clears the slot in both maps and erases person entries left empty, so finding an employee in
// `fingerprints` means at least one template is stored, which the Delete and Upload routes rely
// on.
void CredentialsModule::_dropFinger(const QString& employeeNo, int slot)
{
    for (auto* byPerson : {&fingerprints, &fingerTypes}) {
        const auto person = byPerson->find(employeeNo);
        if (person == byPerson->end())
            continue;
        person->second.erase(slot);
        if (person->second.empty())
            byPerson->erase(person);
    }
}

// Removes whole person entries from both fingerprint maps; captures still waiting are left alone.
void CredentialsModule::forget(const QSet<QString>& employeeNos)
{
    cards.eraseHolders(employeeNos);
    for (const QString& employeeNo : employeeNos) {
        fingerprints.erase(employeeNo);
        fingerTypes.erase(employeeNo);
    }
}

int CredentialsModule::pendingCaptures() const
{
    // Answered entries can linger until the next prune, so only unanswered ones are counted.
    return int(std::count_if(_pending.begin(), _pending.end(),
                             [](const auto& p) { return !p->reply.answered(); }));
}

void CredentialsModule::presentCard(const QString& cardNo)
{
    _complete(false, cardNo);
}

void CredentialsModule::presentFinger(const QString& fingerData)
{
    _complete(true, fingerData);
}

// Answers every unanswered capture of the requested kind at once. A card capture with no value
// gets an empty cardNo, a fingerprint capture with no value gets a deviceError status, and
// presented values are HTML-escaped before they go into the XML.
void CredentialsModule::_complete(bool finger, const std::optional<QString>& value)
{
    for (const auto& pending : _pending) {
        if (pending->finger != finger || pending->reply.answered())
            continue;
        if (!finger) {
            // A terminal that gives up answers without a number.
            pending->reply.send(SimResponse::xml(xmlDocument(
                "CardInfo", "<cardNo>" + value.value_or(QString()).toHtmlEscaped().toUtf8() +
                                "</cardNo>\n")));
        } else if (value) {
            // The quality value is a fixed constant; the slot number comes from the original
            // capture request.
            pending->reply.send(SimResponse::xml(xmlDocument(
                "CaptureFingerPrint",
                "<fingerData>" + value->toHtmlEscaped().toUtf8() + "</fingerData>\n<fingerNo>" +
                    QByteArray::number(pending->fingerNo) +
                    "</fingerNo>\n<fingerPrintQuality>82</fingerPrintQuality>\n")));
        } else {
            pending->reply.send(SimResponse::xmlStatus(200, 3, QStringLiteral("Device Error"),
                                                       QStringLiteral("deviceError")));
        }
    }
    // Pruning happens after the loop because erasing from `_pending` inside the range-for would
    // invalidate its iterators.
    std::erase_if(_pending, [](const auto& p) { return p->reply.answered(); });
}

void CredentialsModule::_wait(SimReply reply, bool finger, int fingerNo)
{
    // `_pending` holds the only strong reference; once an answered entry is pruned, the timer
    // lambda's weak lock fails and it does nothing.
    const auto pending = std::make_shared<Pending>(Pending{std::move(reply), finger, fingerNo});
    _pending.push_back(pending);
    const std::weak_ptr<Pending> weak = pending;
    // Parenting the timer to `_timers` ties it to this module: when the module and its QObject are
    // destroyed, Qt drops the pending callback, so `this` is never used after destruction.
    QTimer::singleShot(captureWait, _timers.get(), [this, weak] {
        if (const auto p = weak.lock(); p && !p->reply.answered()) {
            if (p->finger)
                p->reply.send(SimResponse::xmlStatus(200, 3, QStringLiteral("Device Error"),
                                                     QStringLiteral("deviceError")));
            else
                p->reply.send(SimResponse::xml(xmlDocument("CardInfo", "<cardNo></cardNo>\n")));
        }
        // This also sweeps up entries that a presentation answered in the meantime.
        std::erase_if(_pending, [](const auto& q) { return q->reply.answered(); });
    });
    // The automatic value is copied now, so a later seed does not change this capture; when it
    // fires it goes through _complete and answers every waiting capture of this kind. With the
    // defaults, 300 ms beats the 45000 ms give-up.
    const std::optional<QString> automatic = finger ? autoFinger : autoCard;
    if (automatic)
        QTimer::singleShot(autoPresentAfter, _timers.get(),
                           [this, finger, automatic] { _complete(finger, automatic); });
}

void CredentialsModule::install(SimRoutes& routes, TerminalSimulator& terminal)
{
    // Record and SetUp dereference `_people`, so this must be set before any route can run.
    _people = &terminal.module<PeopleModule>();

    routes.answer("POST", QStringLiteral("/ISAPI/AccessControl/CardInfo/Search"),
                  [this](const SimRequest& request) {
                      const Json cond = member(request.json(), "CardInfoSearchCond");
                      // A search without searchID is refused as bad content, even if it lists
                      // employees.
                      if (!cond.is_object() || !cond.contains("searchID"))
                          return simRefusal("badJsonContent", "CardInfoSearchCond");
                      QSet<QString> wanted;
                      // A missing EmployeeNoList becomes an empty array, which leaves `wanted`
                      // empty and matches every card.
                      for (const Json& item : cond.value("EmployeeNoList", Json::array()))
                          wanted.insert(simText(item, "employeeNo"));
                      // Without a list of people every card matches, in the order of enrolment.
                      std::vector<qsizetype> matches;
                      if (!wanted.isEmpty())
                          matches = cards.positionsOf(wanted);
                      const qint64 size = wanted.isEmpty() ? cards.size() : qint64(matches.size());
                      // With the flag cleared, an empty result is answered as an empty page
                      // instead of a refusal.
                      if (size == 0 && noMatchAsRefusal)
                          return SimResponse::jsonError(200, 4, QStringLiteral("No Match"),
                                                        QStringLiteral("noMatch"),
                                                        QStringLiteral("No Match"));
                      // With a filter, `matches` holds positions into `cards`; for example, if
                      // employee 7's cards sit at positions 2 and 5, page place 1 reads cards[5].
                      const auto entry = [&](qint64 place) {
                          const SimCard& card =
                              cards[wanted.isEmpty() ? place : matches[size_t(place)]];
                          return Json{{"employeeNo", card.employeeNo.toStdString()},
                                      {"cardNo", card.cardNo.toStdString()},
                                      {"leaderCard", ""},
                                      {"cardType", card.cardType.toStdString()}};
                      };
                      return SimResponse::json(
                          {{"CardInfoSearch",
                            simSearchPage("CardInfo", size, cond, cardPaging, entry)}});
                  });

    // The checks run in a fixed order and the first failure decides the answer: an unknown
    // employee with a malformed card number is refused as employeeNoNotExist.
    routes.answer("POST", QStringLiteral("/ISAPI/AccessControl/CardInfo/Record"),
                  [this](const SimRequest& request) {
                      const Json info = member(request.json(), "CardInfo");
                      if (!info.is_object())
                          return simRefusal("badJsonContent", "CardInfo");
                      const QString employeeNo = simText(info, "employeeNo");
                      const QString cardNo = simText(info, "cardNo");
                      if (!_people->find(employeeNo))
                          return simRefusal("employeeNoNotExist", "employeeNo");
                      if (!validCardNo(cardNo))
                          return simRefusal("cardNoInvalid", "cardNo");
                      const QString type = typeIn(info, "cardType", "normalCard");
                      if (!knownCardType(type))
                          return simRefusal("badParameters", "cardType");
                      // Real firmware reports this refusal with HTTP 200.
                      if (cards.containsNumber(cardNo))
                          return simRefusal("cardNoAlreadyExist", "cardNo", 200);
                      // New cards go at the end, which is the enrolment order that an unfiltered
                      // search pages through.
                      cards.push_back({cardNo, employeeNo, type});
                      return simJsonOk();
                  });

    // Numbers that are not stored are ignored, so the request succeeds as long as CardNoList is an
    // array.
    routes.answer("PUT", QStringLiteral("/ISAPI/AccessControl/CardInfo/Delete"),
                  [this](const SimRequest& request) {
                      const Json cond = member(request.json(), "CardInfoDelCond");
                      if (!cond.is_object() || !cond.value("CardNoList", Json()).is_array())
                          return simRefusal("badJsonContent", "CardInfoDelCond");
                      QSet<QString> gone;
                      for (const Json& item : cond["CardNoList"])
                          gone.insert(simText(item, "cardNo"));
                      cards.eraseNumbers(gone);
                      return simJsonOk();
                  });

    for (const QByteArray& method : {QByteArray("GET"), QByteArray("POST"), QByteArray("PUT")}) {
        routes.add(method, captureCardPath, [this, method](const SimRequest&, SimReply reply) {
            // Only GET is refused when the flag is set; POST and PUT still wait for a card.
            if (method == "GET" && refuseCaptureGet) {
                reply.send(SimResponse::jsonError(405, 4, QStringLiteral("Invalid Operation"),
                                                  QStringLiteral("methodNotAllowed")));
                return;
            }
            // The card capture ignores the request body; the slot number 0 is never used for
            // cards.
            _wait(std::move(reply), false, 0);
        });
    }

    // The slot is taken from the raw XML with a pattern that allows whitespace, so "<fingerNo> 3
    // </fingerNo>" gives 3; without a match the request is refused at once and nothing is parked.
    routes.add("POST", QStringLiteral("/ISAPI/AccessControl/CaptureFingerPrint"),
               [this](const SimRequest& request, SimReply reply) {
                   static const QRegularExpression finger(
                       QStringLiteral("<fingerNo>\\s*(\\d+)\\s*</fingerNo>"));
                   const auto match = finger.match(QString::fromUtf8(request.body));
                   if (!match.hasMatch()) {
                       reply.send(SimResponse::xmlStatus(400, 6, QStringLiteral("Invalid Content"),
                                                         QStringLiteral("badXmlContent")));
                       return;
                   }
                   _wait(std::move(reply), true, match.captured(1).toInt());
               });

    routes.answer("POST", QStringLiteral("/ISAPI/AccessControl/FingerPrint/SetUp"),
                  [this](const SimRequest& request) {
                      const Json cfg = member(request.json(), "FingerPrintCfg");
                      if (!cfg.is_object())
                          return simRefusal("badJsonContent", "FingerPrintCfg");
                      const QString employeeNo = simText(cfg, "employeeNo");
                      const Json& id = cfg.value("fingerPrintID", Json());
                      const QString data = simText(cfg, "fingerData");
                      if (!_people->find(employeeNo))
                          return simRefusal("employeeNoNotExist", "employeeNo");
                      // The slot must be an integer from 1 to 10; a string "3" is refused just
                      // like 11.
                      if (!id.is_number_integer() || id.get<int>() < 1 || id.get<int>() > 10)
                          return simRefusal("badParameters", "fingerPrintID");
                      if (data.isEmpty())
                          return simRefusal("badParameters", "fingerData");
                      const QString type = typeIn(cfg, "fingerType", "normalFP");
                      if (!knownFingerType(type))
                          return simRefusal("badParameters", "fingerType");
                      // A template already stored in this slot is replaced, together with its
                      // type.
                      _setFinger(employeeNo, id.get<int>(), data, type);
                      return SimResponse::json(
                          {{"FingerPrintStatus",
                            {{"status", "success"},
                             {"StatusList", Json::array({{{"id", 1},
                                                          {"cardReaderRecvStatus", 1},
                                                          {"errorMsg", "success"}}})}}}});
                  });

    // An unknown employee still gets an OK; a missing or non-array fingerPrintID means every slot,
    // while an array names slots, skipping entries that are not integers and slots that are not
    // stored.
    routes.answer("PUT", QStringLiteral("/ISAPI/AccessControl/FingerPrint/Delete"),
                  [this](const SimRequest& request) {
                      const Json detail =
                          member(member(request.json(), "FingerPrintDelete"), "EmployeeNoDetail");
                      if (!detail.is_object())
                          return simRefusal("badJsonContent", "FingerPrintDelete");
                      const QString employeeNo = simText(detail, "employeeNo");
                      const auto person = fingerprints.find(employeeNo);
                      if (person != fingerprints.end()) {
                          const Json ids = detail.value("fingerPrintID", Json());
                          // Slots are collected first because _dropFinger can erase the person
                          // entry, which would invalidate `person` while its map is being walked.
                          std::vector<int> fingers;
                          if (!ids.is_array())
                              for (const auto& [finger, data] : person->second)
                                  fingers.push_back(finger);
                          for (const Json& id : ids.is_array() ? ids : Json::array())
                              if (id.is_number_integer())
                                  fingers.push_back(id.get<int>());
                          for (const int finger : fingers)
                              _dropFinger(employeeNo, finger);
                      }
                      return simJsonOk();
                  });

    routes.answer("POST", QStringLiteral("/ISAPI/AccessControl/FingerPrintUpload"),
                  [this](const SimRequest& request) {
                      // The count goes up before validation, so malformed requests are counted
                      // too.
                      ++fingerprintQueries;
                      const Json cond = member(request.json(), "FingerPrintCond");
                      if (!cond.is_object())
                          return simRefusal("badJsonContent", "FingerPrintCond");
                      const QString employeeNo = simText(cond, "employeeNo");
                      const Json& id = cond.value("fingerPrintID", Json());
                      // The default answer is NoFP, with the searchID echoed back.
                      Json info = {{"searchID", simText(cond, "searchID").toStdString()},
                                   {"status", "NoFP"}};
                      const auto person = fingerprints.find(employeeNo);
                      // With slots 2 and 5 stored and slot 3 asked for, find gives NoFP, while
                      // lower_bound answers with slot 5 and reports fingerPrintID 5.
                      if (person != fingerprints.end() && id.is_number_integer()) {
                          // Some firmware answers with the first fingerprint from the slot
                          // asked for on, naming the slot it comes from.
                          const auto slot = nextFingerAnswered
                                                ? person->second.lower_bound(id.get<int>())
                                                : person->second.find(id.get<int>());
                          if (slot != person->second.end()) {
                              info["status"] = "OK";
                              info["FingerPrintList"] =
                                  Json::array({{{"cardReaderNo", 1},
                                                {"fingerPrintID", slot->first},
                                                {"fingerType",
                                                 fingerTypeOf(employeeNo, slot->first).toStdString()},
                                                {"fingerData", slot->second.toStdString()}}});
                          }
                      }
                      return SimResponse::json({{"FingerPrintInfo", info}});
                  });
}

// Each section replaces its lists only when its key is present; an invalid entry throws after the
// list has been cleared, leaving the entries already read from that list in place.
void CredentialsModule::seed(const Json& seed)
{
    if (!seed.is_object())
        throw std::invalid_argument("\"credentials\" must be an object");
    if (seed.contains("cards")) {
        cards.clear();
        for (const Json& card : seed["cards"]) {
            if (!validCardNo(simText(card, "cardNo")) || simText(card, "employeeNo").isEmpty())
                throw std::invalid_argument("every card needs an employeeNo and a valid cardNo");
            const QString type = typeIn(card, "cardType", "normalCard");
            if (!knownCardType(type))
                throw std::invalid_argument("unknown cardType");
            cards.push_back({simText(card, "cardNo"), simText(card, "employeeNo"), type});
        }
    }
    if (seed.contains("fingerprints")) {
        fingerprints.clear();
        fingerTypes.clear();
        for (const Json& finger : seed["fingerprints"]) {
            // A missing or non-integer fingerPrintID becomes 0 and is rejected by the range check
            // below.
            const int id = finger.value("fingerPrintID", Json(0)).is_number_integer()
                               ? finger["fingerPrintID"].get<int>()
                               : 0;
            if (id < 1 || id > 10 || simText(finger, "fingerData").isEmpty())
                throw std::invalid_argument("fingerprints need fingerPrintID 1-10 and fingerData");
            const QString type = typeIn(finger, "fingerType", "normalFP");
            if (!knownFingerType(type))
                throw std::invalid_argument("unknown fingerType");
            // A later entry for the same employee and slot replaces an earlier one.
            _setFinger(simText(finger, "employeeNo"), id, simText(finger, "fingerData"), type);
        }
    }
    if (seed.contains("capture")) {
        const Json& capture = seed["capture"];
        // Durations that are missing keep their current values.
        captureWait = std::chrono::milliseconds(capture.value("waitMs", qint64(captureWait.count())));
        autoPresentAfter = std::chrono::milliseconds(
            capture.value("presentAfterMs", qint64(autoPresentAfter.count())));
        // A present key set to null turns the automatic card off, any other value turns it on with
        // that card, and a missing key leaves it as it is.
        if (capture.contains("card"))
            autoCard = capture["card"].is_null() ? std::nullopt
                                                 : std::optional(simText(capture["card"]));
        if (capture.contains("fingerData"))
            autoFinger = capture["fingerData"].is_null()
                             ? std::nullopt
                             : std::optional(simText(capture["fingerData"]));
        refuseCaptureGet = capture.value("refuseGet", refuseCaptureGet);
    }
    if (seed.contains("paging"))
        cardPaging.seed(seed["paging"]);
    // A missing flag keeps its current value.
    noMatchAsRefusal = seed.value("noMatchAsRefusal", noMatchAsRefusal);
}

// Help text showing the accepted shape of the "credentials" section.
QString CredentialsModule::seedHelp() const
{
    return QStringLiteral(
        "  \"credentials\": {\n"
        "    \"cards\": [{\"employeeNo\": \"1\", \"cardNo\": \"3141592653\",\n"
        "               \"cardType\": \"normalCard\" | \"hijackCard\" | ...}, ...],\n"
        "    \"fingerprints\": [{\"employeeNo\": \"1\", \"fingerPrintID\": 1,\n"
        "                      \"fingerType\": \"normalFP\" | \"hijackFP\" | ...,\n"
        "                      \"fingerData\": \"<base64 template>\"}, ...],\n"
        "    \"capture\": {\"waitMs\": 45000, \"card\": \"1234\" | null,\n"
        "                \"fingerData\": \"...\" | null, \"presentAfterMs\": 300,\n"
        "                \"refuseGet\": false},  card/fingerData: presented by themselves\n"
        "    \"paging\": {...}, \"noMatchAsRefusal\": true\n"
        "  }\n");
}
