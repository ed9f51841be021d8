/*
 * Holds face photos for face library "1" of type blackFD and serves four routes: a multipart
 * upload that adds a photo for a known person, a delete by a list of FPIDs, a search that reports
 * one photo's faceURL, and the download that faceURL points to. Photos are keyed by employee
 * number but URLs name a slot; _slots and _holders map the two ways and are kept in step by
 * faceUrl, forget and seed. The person check of an upload uses the PeopleModule found in install.
 */
#include "tools/terminal-sim/faces_module.h"

#include "tools/terminal-sim/people_module.h"
#include "tools/terminal-sim/sim_paging.h"
#include "tools/terminal-sim/terminal_simulator.h"

#include <QRegularExpression>

#include <stdexcept>

using Json = nlohmann::ordered_json;

namespace {

// Terminals refuse larger face pictures.
constexpr qsizetype maxPhotoBytes = 200 * 1024;

struct FormPart {
    QByteArray name;
    QByteArray content;
};

// The parts of a multipart/form-data body, by their form names.
std::vector<FormPart> formParts(const SimRequest& request)
{
    // The boundary may be quoted; the delimiter is the boundary with "--" in front. Without a
    // boundary the body is not split and the caller sees no parts.
    static const QRegularExpression boundaryPattern(QStringLiteral("boundary=\"?([^\";]+)"));
    const auto match =
        boundaryPattern.match(QString::fromLatin1(request.header("content-type")));
    std::vector<FormPart> parts;
    if (!match.hasMatch())
        return parts;
    const QByteArray delimiter = "--" + match.captured(1).toLatin1();
    qsizetype at = request.body.indexOf(delimiter);
    while (at >= 0) {
        const qsizetype headerStart = at + delimiter.size();
        // A delimiter followed by "--" closes the body.
        if (request.body.mid(headerStart, 2) == "--")
            break;
        const qsizetype headerEnd = request.body.indexOf("\r\n\r\n", headerStart);
        // Content runs to the CRLF before the next delimiter, so that CRLF belongs to the
        // delimiter, not the content; a part without a blank line after its headers or without a
        // following delimiter ends the reading, keeping the parts found so far.
        const qsizetype next = request.body.indexOf(QByteArray("\r\n" + delimiter), headerEnd);
        if (headerEnd < 0 || next < 0)
            break;
        const QByteArray headers = request.body.mid(headerStart, headerEnd - headerStart);
        static const QRegularExpression namePattern(QStringLiteral("name=\"([^\"]*)\""));
        const auto name = namePattern.match(QString::fromLatin1(headers));
        parts.push_back({name.captured(1).toLatin1(),
                         request.body.mid(headerEnd + 4, next - headerEnd - 4)});
        // Goes on at the next delimiter itself, past the CRLF before it.
        at = next + 2;
    }
    return parts;
}

bool faceLibrary(const SimRequest& request)
{
    return request.query.queryItemValue(QStringLiteral("FDID")) == QLatin1String("1") &&
           request.query.queryItemValue(QStringLiteral("faceLibType")) ==
               QLatin1String("blackFD");
}

} // namespace

// Gives the employee a slot on the first call, from a counter that only grows, so a slot freed by
// forget or a reseed is not handed out again. Slot 3 gives ".../0000000003.jpg@WEB000000023757":
// the slot in ten digits, then the slot times 7919 in twelve.
QString FacesModule::faceUrl(const QString& employeeNo)
{
    auto slot = _slots.find(employeeNo);
    if (slot == _slots.end()) {
        slot = _slots.emplace(employeeNo, _nextSlot).first;
        _holders.emplace(_nextSlot++, employeeNo);
    }
    return advertisedOrigin + QStringLiteral("/LOCALS/pic/enrlFace/0/") +
           QStringLiteral("%1").arg(slot->second, 10, 10, QLatin1Char('0')) +
           QStringLiteral(".jpg@WEB") +
           QStringLiteral("%1").arg(qint64(slot->second) * 7919, 12, 10, QLatin1Char('0'));
}

void FacesModule::setPhoto(const QString& employeeNo, QByteArray jpeg)
{
    photos[employeeNo] = std::move(jpeg);
    faceUrl(employeeNo); // assigns the slot
}

void FacesModule::forget(const QString& employeeNo)
{
    // Unknown employees are ignored, so the delete route can pass any FPID through.
    photos.erase(employeeNo);
    if (const auto slot = _slots.find(employeeNo); slot != _slots.end()) {
        _holders.erase(slot->second);
        _slots.erase(slot);
    }
}

void FacesModule::install(SimRoutes& routes, TerminalSimulator& terminal)
{
    _people = &terminal.module<PeopleModule>();

    routes.answer(
        "POST", QStringLiteral("/ISAPI/Intelligent/FDLib/FaceDataRecord"),
        [this](const SimRequest& request) {
            Json record;
            QByteArray image;
            // Only the FaceDataRecord and img parts are used; a later part of the same name
            // overwrites an earlier one.
            for (const FormPart& part : formParts(request)) {
                // Parsing without exceptions yields a discarded value for bad JSON, which is not
                // an object and so is refused below.
                if (part.name == "FaceDataRecord")
                    record = Json::parse(part.content.constBegin(), part.content.constEnd(),
                                         nullptr, false);
                else if (part.name == "img")
                    image = part.content;
            }
            if (!record.is_object() || simText(record, "faceLibType") != QLatin1String("blackFD") ||
                simText(record, "FDID") != QLatin1String("1"))
                return simRefusal("badJsonContent", "FaceDataRecord");
            const QString employeeNo = simText(record, "FPID");
            if (!_people->find(employeeNo))
                return simRefusal("employeeNoNotExist", "FPID");
            // An image must start with the JPEG start-of-image bytes and be at most 200 KiB; a
            // person who already has a face is refused rather than overwritten, so a new photo
            // needs a delete first.
            if (!image.startsWith("\xff\xd8"))
                return simRefusal("pictureFormatError", "img");
            if (image.size() > maxPhotoBytes)
                return simRefusal("pictureSizeExceed", "img");
            if (photos.contains(employeeNo))
                return simRefusal("deviceUserAlreadyExistFace", "FPID");
            setPhoto(employeeNo, image);
            return SimResponse::json({{"statusCode", 1},
                                      {"statusString", "OK"},
                                      {"subStatusCode", "ok"},
                                      {"FPID", employeeNo.toStdString()}});
        });

    routes.answer("PUT", QStringLiteral("/ISAPI/Intelligent/FDLib/FDSearch/Delete"),
                  [this](const SimRequest& request) {
                      const Json body = request.json();
                      if (!faceLibrary(request) || !body.is_object() ||
                          !body.value("FPID", Json()).is_array())
                          return simRefusal("badJsonContent", "FPID");
                      // FPIDs without a photo are skipped; the answer is OK whatever the list
                      // held.
                      for (const Json& item : body["FPID"])
                          forget(simText(item, "value"));
                      return simJsonOk();
                  });

    routes.answer("POST", QStringLiteral("/ISAPI/Intelligent/FDLib/FDSearch"),
                  [this](const SimRequest& request) {
                      const Json body = request.json();
                      if (!body.is_object() || simText(body, "FDID") != QLatin1String("1"))
                          return simRefusal("badJsonContent", "FDID");
                      const QString employeeNo = simText(body, "FPID");
                      Json answer = {{"searchID", simText(body, "searchID").toStdString()},
                                     {"responseStatusStrg", "NO MATCH"},
                                     {"numOfMatches", 0},
                                     {"totalMatches", 0}};
                      // At most one match, since FPID names one employee; the URL uses the slot
                      // setPhoto gave.
                      if (photos.contains(employeeNo)) {
                          answer["responseStatusStrg"] = "OK";
                          answer["numOfMatches"] = 1;
                          answer["totalMatches"] = 1;
                          answer["MatchList"] =
                              Json::array({{{"FPID", employeeNo.toStdString()},
                                            {"faceURL", faceUrl(employeeNo).toStdString()},
                                            {"modelData", ""}}});
                      }
                      return SimResponse::json(answer);
                  });

    routes.answer("GET", QStringLiteral("/LOCALS/pic/enrlFace/*"), [this](const SimRequest& request) {
        static const QRegularExpression slotPattern(QStringLiteral("/(\\d{10})\\.jpg"));
        const auto match = slotPattern.match(request.path);
        // A path without ten digits before ".jpg" gives -1, which no holder has, so it answers 404
        // like an unknown slot or a slot with no photo.
        const int slot = match.hasMatch() ? match.captured(1).toInt() : -1;
        const auto holder = _holders.find(slot);
        const auto photo = holder == _holders.end() ? photos.end() : photos.find(holder->second);
        if (photo == photos.end())
            return SimResponse::htmlError(404);
        // Counted before the HTML choice, so HTML page answers count as downloads too.
        ++downloads;
        if (photosAsHtmlPage) {
            SimResponse page;
            page.contentType = "text/html";
            page.body = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Web "
                        "Service</title></head><body><div id=\"app\">Loading the web "
                        "service, please wait...</div></body></html>\n";
            return page;
        }
        SimResponse response;
        response.contentType = "image/jpeg";
        response.body = photo->second;
        return response;
    });
}

void FacesModule::seed(const Json& seed)
{
    if (!seed.is_object())
        throw std::invalid_argument("\"faces\" must be an object");
    if (seed.contains("photos")) {
        if (!seed["photos"].is_object())
            throw std::invalid_argument("\"faces.photos\" must map employee numbers to JPEG");
        // A photos map replaces all photos and slots; _nextSlot keeps counting, so reseeded photos
        // get new slot numbers.
        photos.clear();
        _slots.clear();
        _holders.clear();
        for (const auto& [employeeNo, data] : seed["photos"].items()) {
            const QByteArray jpeg = QByteArray::fromBase64(simText(data).toLatin1());
            // Unlike an upload, a seeded photo is not checked against the size limit.
            if (!jpeg.startsWith("\xff\xd8"))
                throw std::invalid_argument("face photos must be base64 JPEG");
            setPhoto(QString::fromStdString(employeeNo), jpeg);
        }
    }
    if (seed.contains("advertisedOrigin"))
        advertisedOrigin = simText(seed["advertisedOrigin"]);
    urlInUserInfo = seed.value("urlInUserInfo", urlInUserInfo);
}

QString FacesModule::seedHelp() const
{
    return QStringLiteral(
        "  \"faces\": {\n"
        "    \"photos\": {\"1\": \"<base64 JPEG>\", ...},   by employee number\n"
        "    \"advertisedOrigin\": \"http://192.0.2.10:8080\",  the address written into faceURL\n"
        "    \"urlInUserInfo\": true      false: numOfFace 1 without faceURL\n"
        "  }\n");
}
