// Cards and fingerprints: searches, enrolment and the capture requests that wait for the reader.
#include "app/isapi/isapi_service.h"

#include "app/isapi/json_read.h"
#include "app/isapi/search_page.h"

#include <QRegularExpression>

#include <algorithm>

#include <set>

using namespace std::chrono_literals;

namespace {

// Read in pages by _cardPages; every card query in this file goes through it.
const QString cardSearchPath = QStringLiteral("/ISAPI/AccessControl/CardInfo/Search");
// captureCard asks this with GET, then POST, then PUT, each with a 45-second limit for the card to
// be presented.
const QString captureCardPath = QStringLiteral("/ISAPI/AccessControl/CaptureCardInfo");
const QByteArray isapiNamespace = "http://www.isapi.org/ver20/XMLSchema";

// Far beyond the largest terminal's card memory. A terminal reporting more is misbehaving, and
// following its total would keep the screen waiting for hours.
constexpr qint64 maxCardsRead = 1000000;

// Wraps `content` in an element called `name` that carries version 2.0 and the ISAPI namespace,
// behind an XML declaration. With no content the element is empty, as in the card capture request.
QByteArray xmlRoot(const QByteArray& name, const QByteArray& content = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + name + " version=\"2.0\" xmlns=\"" +
           isapiNamespace + "\">" + content + "</" + name + ">";
}

// Matched on the lower-cased message, so "No Match" and "NO MATCH" both count.
bool isNoMatch(const DeviceException& error)
{
    return error.message().toLower().contains(QLatin1String("no match"));
}

// Some firmware answers the capture in JSON despite the XML request.
QString jsonCardNo(const QString& body)
{
    // Takes the first quoted "cardNo" string value. A number written without quotes does not
    // match, and no match gives an empty string.
    static const QRegularExpression pattern(QStringLiteral(R"re("cardNo"\s*:\s*"([^"]+)")re"));
    const auto match = pattern.match(body);
    return match.hasMatch() ? match.captured(1) : QString();
}

// The finger slot an entry of a fingerprint answer names.
std::optional<int> slotNamed(const Json& entry)
{
    // fingerPrintID is tried before fingerNo, and the first that reads as a whole number from 1 to
    // 10 wins. An entry with fingerPrintID 12 and fingerNo 2 names slot 2.
    for (const char* key : {"fingerPrintID", "fingerNo"}) {
        bool ok = false;
        const int slot = jsonText(entry, key).toInt(&ok); // a number, or one written as text
        if (ok && slot >= 1 && slot <= 10)
            return slot;
    }
    return std::nullopt;
}

// The occupied slots a fingerprint answer reports when asked for slot `asked`. Some firmware
// answers one fingerprint per call whatever slot was asked for, so the slot is the one the
// answer names; only an answer that names none is taken to be about the slot asked for.
std::set<int> fingersNamed(const Json& info, int asked)
{
    std::set<int> named;
    const Json& list = jsonMember(info, "FingerPrintList");
    if (list.is_array())
        for (const Json& entry : list)
            if (const auto slot = slotNamed(entry))
                named.insert(*slot);
    // The answer itself may name a slot beside its list or instead of it.
    if (const auto slot = slotNamed(info))
        named.insert(*slot);
    // An answer counts as a fingerprint when its status reads "ok" in any case, or when it carries
    // data. Asked for slot 3, {"status":"OK"} with no slot named gives {3}, while an answer naming
    // fingerPrintID 1 gives {1} only.
    const bool found = jsonText(info, "status").toLower() == QLatin1String("ok") ||
                       !jsonText(info, "fingerData").isEmpty();
    if (named.empty() && found)
        named.insert(asked);
    return named;
}

} // namespace

// Pages through the card search from position 0, handing to `take` each entry whose card number
// seen.fresh accepts. It stops when `cap` positions are passed, when the terminal reports no
// match, or when morePages says the list is done. The tally records each page's handed count and
// reported total, and `onPage` hears the running count after each page.
QCoro::Task<SearchTally> IsapiService::_cardPages(std::optional<QString> employeeNo,
                                                  qsizetype cap,
                                                  std::function<void(const Json&)> take,
                                                  PageProgress onPage)
{
    SearchTally tally;
    SeenKeys seen;
    qsizetype position = 0;
    qsizetype handed = 0;
    while (position < cap) {
        // Up to 30 entries per page. With cap 200 and full pages, requests start at positions 0,
        // 30, ..., 180, seven in all, and the position then stands at 210.
        Json cond = {{"searchID", "1"}, {"searchResultPosition", position}, {"maxResults", 30}};
        // Without an employee number the search covers every person's cards.
        if (employeeNo)
            cond["EmployeeNoList"] = Json::array({{{"employeeNo", sstr(*employeeNo)}}});
        Json answer;
        try {
            const Json body = {{"CardInfoSearchCond", cond}};
            answer = co_await _requests.search(cardSearchPath, body);
        } catch (const DeviceException& error) {
            // Terminals report an empty card list as a refusal.
            if (isNoMatch(error))
                break;
            // Any other refusal leaves the search unfinished and reaches the caller.
            throw;
        }
        const Json& root = searchRoot(answer, "CardInfoSearch");
        const qsizetype length = pageLength(root, "CardInfo");
        // handed - before is then this page's count of newly handed entries, used by the tally,
        // the stop test and the progress.
        const qsizetype before = handed;
        for (const Json* entry : searchEntries(root, "CardInfo")) {
            if (seen.fresh(jsonText(*entry, "cardNo"))) {
                take(*entry);
                ++handed;
            }
        }
        // The position moves by the page's length as pageLength reports it, which includes entries
        // skipped as already seen.
        position += length;
        const std::optional<qint64> total = jsonNumber(jsonMember(root, "totalMatches"));
        // A missing total counts as 0 and passes; only a reported total above a million stops the
        // search.
        if (total.value_or(0) > maxCardsRead)
            throw DeviceException(
                QStringLiteral("The device reported %1 cards, more than any terminal holds.")
                    .arg(*total));
        tally.page(handed - before, total);
        if (onPage)
            onPage(handed, total);
        if (!morePages(handed - before, position, total, jsonText(root, "responseStatusStrg")))
            break;
    }
    co_return tally;
}

// Returns only the card numbers and drops cardSearch's tally; entries without a cardNo member were
// already left out there.
QCoro::Task<std::vector<QString>> IsapiService::cardsFor(QString employeeNo)
{
    auto searching = cardSearch(std::move(employeeNo));
    SearchResult<QString> search = co_await searching;
    co_return std::move(search.records);
}

QCoro::Task<SearchResult<QString>> IsapiService::cardSearch(QString employeeNo)
{
    using Result = SearchResult<QString>;
    return _requests.guarded<Result>([this, employeeNo]() -> QCoro::Task<Result> {
        Result result;
        const std::optional<QString> person = employeeNo;
        const std::function<void(const Json&)> take = [&result](const Json& entry) {
            if (entry.contains("cardNo"))
                result.records.push_back(jsonText(entry, "cardNo"));
        };
        // Capped at 200 positions, so reading a person's list stops once the position reaches 200.
        auto pages = _cardPages(person, 200, take);
        result.tally = co_await pages;
        co_return result;
    });
}

QCoro::Task<std::map<QString, int>> IsapiService::cardCounts()
{
    // Counts cards per employee number: two entries for "12" give counts["12"] == 2. Entries
    // without employeeNo are not counted.
    return _requests.guarded<std::map<QString, int>>([this]() -> QCoro::Task<std::map<QString, int>> {
        // Read to the terminal's total: a count that stopped early would look like the whole.
        std::map<QString, int> counts;
        const std::optional<QString> everyone;
        const std::function<void(const Json&)> take = [&counts](const Json& entry) {
            if (entry.contains("employeeNo"))
                ++counts[jsonText(entry, "employeeNo")];
        };
        co_await _cardPages(everyone, maxCardsRead, take);
        co_return counts;
    });
}

QCoro::Task<std::optional<QString>> IsapiService::cardHolder(QString cardNo)
{
    return _requests.guarded<std::optional<QString>>(
        [this, cardNo]() -> QCoro::Task<std::optional<QString>> {
            // The card search filters by person only, so the card is looked for among
            // everyone's.
            std::optional<QString> holder;
            const std::optional<QString> everyone;
            // The first entry whose card number equals cardNo exactly gives the holder, and later
            // duplicates are ignored. Reading goes on to the end of the list even after a match.
            const std::function<void(const Json&)> take = [&holder, cardNo](const Json& entry) {
                if (!holder && jsonText(entry, "cardNo") == cardNo)
                    holder = jsonText(entry, "employeeNo");
            };
            co_await _cardPages(everyone, maxCardsRead, take);
            co_return holder;
        });
}

// Sends the card through _confirmed. If the answer to the write is lost, the card is looked for
// among the person's cards before any second copy goes out.
QCoro::Task<> IsapiService::addCard(QString employeeNo, QString cardNo)
{
    return _requests.guarded<void>([this, employeeNo, cardNo]() -> QCoro::Task<> {
        const Json body = {{"CardInfo",
                             {{"employeeNo", sstr(employeeNo)},
                              {"cardNo", sstr(cardNo)},
                              {"cardType", "normalCard"}}}};
        const std::function<QCoro::Task<>()> write = [this, body]() {
            return _requests.write("POST", QStringLiteral("/ISAPI/AccessControl/CardInfo/Record"), body);
        };
        const std::function<QCoro::Task<bool>()> made = [this, employeeNo,
                                                         cardNo]() -> QCoro::Task<bool> {
            // Reads through cardsFor, so only the person's first 200 search positions are looked
            // at.
            const std::vector<QString> cards = co_await cardsFor(employeeNo);
            co_return std::find(cards.begin(), cards.end(), cardNo) != cards.end();
        };
        co_await _confirmed(write, made);
    });
}

QCoro::Task<> IsapiService::deleteCard(QString cardNo)
{
    // Sent once, with no confirmation read.
    return _requests.guarded<void>([this, cardNo]() -> QCoro::Task<> {
        const Json body = {
            {"CardInfoDelCond", {{"CardNoList", Json::array({{{"cardNo", sstr(cardNo)}}})}}}};
        co_await _requests.write("PUT", QStringLiteral("/ISAPI/AccessControl/CardInfo/Delete"), body);
    });
}

QCoro::Task<QString> IsapiService::captureCard()
{
    return _requests.guarded<QString>([this]() -> QCoro::Task<QString> {
        // Firmware versions disagree on the method of this request; the refusals tell which.
        std::optional<DeviceException> refused;
        // Each method gets its own request. A 405 status or a methodNotAllowed body moves on to
        // the next method, while any other answer decides the outcome. When all three are refused,
        // the last refusal is thrown.
        for (const QByteArray& method : {QByteArray("GET"), QByteArray("POST"), QByteArray("PUT")}) {
            // Temporaries stay out of the co_await expression: g++ 12 destroys some twice.
            QByteArray contentType;
            std::optional<QByteArray> request;
            // GET goes without a body or content type; POST and PUT carry an empty CardInfoCap
            // document.
            if (method != "GET") {
                contentType = "application/xml";
                request = xmlRoot("CardInfoCap");
            }
            const HttpResponse response =
                co_await _requests.request(method, captureCardPath, {}, contentType, request, 45s);
            if (response.status == 405 || response.body.contains("methodNotAllowed")) {
                refused.emplace(
                    QStringLiteral("This terminal does not support reading cards from the app."),
                    response.status);
                continue;
            }
            checkXmlAnswer(response);
            const QString body = QString::fromUtf8(response.body);
            // The XML cardNo element is read first, and the JSON form only when that is empty.
            QString cardNo = xmlElementText(body, QStringLiteral("cardNo"));
            if (cardNo.isEmpty())
                cardNo = jsonCardNo(body);
            if (cardNo.isEmpty())
                throw DeviceException(QStringLiteral(
                    "No card was read. Hold the card against the terminal and try again."));
            co_return cardNo;
        }
        throw *refused;
    });
}

QCoro::Task<CapturedFinger> IsapiService::captureFingerprint(int fingerNo)
{
    return _requests.guarded<CapturedFinger>([this, fingerNo]() -> QCoro::Task<CapturedFinger> {
        // The terminal holds the request open until a finger is placed.
        const QByteArray body = xmlRoot(
            "CaptureFingerPrintCond", "<fingerNo>" + QByteArray::number(fingerNo) + "</fingerNo>");
        // Waits up to 75 seconds for the finger. The fingerData text of the XML answer is returned
        // as the template, and an answer without it is refused.
        const HttpResponse response =
            co_await _requests.request("POST", QStringLiteral("/ISAPI/AccessControl/CaptureFingerPrint"), {},
                              "application/xml", body, 75s);
        checkXmlAnswer(response);
        const QString data = xmlElementText(QString::fromUtf8(response.body), QStringLiteral("fingerData"));
        if (data.isEmpty())
            throw DeviceException(QStringLiteral("The terminal returned no fingerprint data."));
        co_return CapturedFinger{data};
    });
}

QCoro::Task<> IsapiService::saveFingerprint(QString employeeNo, QString fingerData, int fingerNo)
{
    return _requests.guarded<void>([this, employeeNo, fingerData, fingerNo]() -> QCoro::Task<> {
        // The template is written under fingerPrintID `fingerNo` in a single write, with no
        // confirmation read.
        const Json body = {{"FingerPrintCfg",
                             {{"employeeNo", sstr(employeeNo)},
                              {"enableCardReader", {1}},
                              {"fingerPrintID", fingerNo},
                              {"fingerType", "normalFP"},
                              {"fingerData", sstr(fingerData)}}}};
        co_await _requests.write("POST", QStringLiteral("/ISAPI/AccessControl/FingerPrint/SetUp"), body);
    });
}

QCoro::Task<> IsapiService::deleteFingerprint(QString employeeNo, int fingerNo)
{
    return _requests.guarded<void>([this, employeeNo, fingerNo]() -> QCoro::Task<> {
        // Deletes by employee number, naming the one slot `fingerNo`.
        const Json body = {{"FingerPrintDelete",
                             {{"mode", "byEmployeeNo"},
                              {"EmployeeNoDetail",
                               {{"employeeNo", sstr(employeeNo)},
                                {"enableCardReader", {1}},
                                {"fingerPrintID", {fingerNo}}}}}}};
        co_await _requests.write("PUT", QStringLiteral("/ISAPI/AccessControl/FingerPrint/Delete"), body);
    });
}

QCoro::Task<std::vector<int>> IsapiService::fingerprintSlots(QString employeeNo, int expected)
{
    // Asks slots 1 to 10 with one request each and unions the slots each answer names. A terminal
    // that refuses every slot therefore yields an empty list. With `expected` above 0, reading
    // stops once that many slots are found: expecting 2 with slots 1 and 3 occupied takes three
    // requests.
    return _requests.guarded<std::vector<int>>([this, employeeNo,
                                     expected]() -> QCoro::Task<std::vector<int>> {
        std::set<int> occupied;
        for (int finger = 1; finger <= 10; ++finger) {
            try {
                const Json cond = {{"FingerPrintCond",
                                    {{"searchID", "1"},
                                     {"employeeNo", sstr(employeeNo)},
                                     {"cardReaderNo", 1},
                                     {"fingerPrintID", finger}}}};
                // Despite its name this reads a template from the terminal.
                const Json answer = co_await _requests.search(
                    QStringLiteral("/ISAPI/AccessControl/FingerPrintUpload"), cond);
                const Json& info = jsonMember(answer, "FingerPrintInfo");
                if (info.is_object()) {
                    for (const int named : fingersNamed(info, finger))
                        occupied.insert(named);
                }
            } catch (const DeviceException&) {
                // An empty slot is reported as a refusal by some firmware.
            }
            if (expected > 0 && int(occupied.size()) >= expected)
                break;
        }
        // The set gives the slots in ascending order, without duplicates.
        co_return std::vector<int>(occupied.begin(), occupied.end());
    });
}
