/*
 * Makes chosen people fail by replacing the handlers for person writes, face uploads, face
 * searches, photo downloads and fingerprint queries. Each replacement either answers a refusal
 * itself or passes the request to the handler it replaced. seed() fills three sets of employee
 * numbers and the empty-fingerprint mode. The wrappers read these on every request, so a later
 * seed takes effect without installing again. install() looks up handlers already registered, so
 * the routes it wraps must exist before it runs; it also needs the faces module to tie a photo
 * path back to its person.
 */
#include "tools/terminal-sim/person_faults_module.h"

#include "tools/terminal-sim/faces_module.h"
#include "tools/terminal-sim/sim_paging.h"
#include "tools/terminal-sim/terminal_simulator.h"

#include <QRegularExpression>
#include <QUrl>

#include <stdexcept>

using Json = nlohmann::ordered_json;

namespace {

SimResponse deviceError()
{
    return SimResponse::jsonError(500, 3, QStringLiteral("Device Error"),
                                  QStringLiteral("deviceError"));
}

// The handler now answering `method` `path`, to be wrapped.
SimHandler existing(const SimRoutes& routes, const QByteArray& method, const QString& path)
{
    // Whether the path is known at all is not needed here. A null handler means there is nothing
    // to wrap, and that is thrown at install time.
    bool known = false;
    const SimHandler* handler = routes.find(method, path, &known);
    if (!handler)
        throw std::logic_error("no handler to wrap for " + path.toStdString());
    return *handler;
}

QString userInfoEmployeeNo(const SimRequest& request)
{
    // A body that is not a JSON object, or that has no UserInfo, gives an empty employee number.
    const Json body = request.json();
    return body.is_object() ? simText(body.value("UserInfo", Json()), "employeeNo") : QString();
}

// The person of a multipart face upload, read from its JSON part without taking the form apart.
QString uploadEmployeeNo(const SimRequest& request)
{
    // Takes the first "FPID":"..." pair in the raw body, so {"FPID":"7"} gives 7. With no match,
    // captured(1) is empty. The expression is built once and shared by every call.
    static const QRegularExpression fpid(QStringLiteral(R"re("FPID"\s*:\s*"([^"]*)")re"));
    return fpid.match(QString::fromUtf8(request.body)).captured(1);
}

std::set<QString> peopleOf(const Json& seed, const char* key)
{
    std::set<QString> people;
    // A missing key means nobody fails that way, while a present key that is not a list is a seed
    // error. Repeated numbers collapse in the set.
    if (!seed.contains(key))
        return people;
    if (!seed[key].is_array())
        throw std::invalid_argument(std::string("\"personFaults.") + key +
                                    "\" must be a list of employee numbers");
    for (const Json& item : seed[key])
        people.insert(simText(item));
    return people;
}

} // namespace

bool PersonFaultsModule::_photoOfFailingPerson(const QString& path) const
{
    // A person with no stored photo is skipped; only the path part of the stored URL is compared
    // with the request path. The cost grows with the number of faceReads people, not with the
    // number of photos.
    for (const QString& employeeNo : faceReads)
        if (_faces->photos.contains(employeeNo) &&
            QUrl(_faces->faceUrl(employeeNo)).path() == path)
            return true;
    return false;
}

void PersonFaultsModule::install(SimRoutes& routes, TerminalSimulator& terminal)
{
    _faces = &terminal.module<FacesModule>();

    // If `fails` is true, `answer()` is sent and the replaced handler never runs; otherwise the
    // request and its reply go on unchanged. The replaced handler is copied into the new one, so
    // wrapping a route twice chains both.
    const auto refuseFor = [&routes](QByteArray method, QString path,
                                     std::function<bool(const SimRequest&)> fails,
                                     std::function<SimResponse()> answer) {
        const SimHandler inner = existing(routes, method, path);
        routes.add(method, path,
                   [inner, fails = std::move(fails), answer = std::move(answer)](
                       const SimRequest& request, SimReply reply) {
                       if (fails(request))
                           reply.send(answer());
                       else
                           inner(request, std::move(reply));
                   });
    };

    // Adding and modifying share one test, keyed on UserInfo.employeeNo, and one refusal,
    // checkUser naming employeeNo.
    const auto refusedWrite = [this](const SimRequest& request) {
        return personWrites.contains(userInfoEmployeeNo(request));
    };
    const auto refusal = [] { return simRefusal("checkUser", "employeeNo"); };
    refuseFor("POST", QStringLiteral("/ISAPI/AccessControl/UserInfo/Record"), refusedWrite,
              refusal);
    refuseFor("PUT", QStringLiteral("/ISAPI/AccessControl/UserInfo/Modify"), refusedWrite,
              refusal);

    refuseFor(
        "POST", QStringLiteral("/ISAPI/Intelligent/FDLib/FaceDataRecord"),
        [this](const SimRequest& request) {
            return faceUploads.contains(uploadEmployeeNo(request));
        },
        [] { return simRefusal("faceLibraryFull", "img"); });

    refuseFor(
        "POST", QStringLiteral("/ISAPI/Intelligent/FDLib/FDSearch"),
        [this](const SimRequest& request) {
            // The face search carries FPID at the top of its JSON body, so a faceReads person
            // fails both here and on photo download.
            return faceReads.contains(simText(request.json(), "FPID"));
        },
        deviceError);

    // Photo downloads are answered by a prefix route; wrapping it keeps the prefix.
    const SimHandler download = existing(routes, "GET", QStringLiteral("/LOCALS/pic/enrlFace/0"));
    // The concrete path ending in 0 only serves to find the handler behind the prefix. The wrapper
    // is registered under the pattern itself, so it covers every photo path.
    routes.add("GET", QStringLiteral("/LOCALS/pic/enrlFace/*"),
               [this, download](const SimRequest& request, SimReply reply) {
                   if (_photoOfFailingPerson(request.path))
                       reply.send(deviceError());
                   else
                       download(request, std::move(reply));
               });

    const QString fingerQuery = QStringLiteral("/ISAPI/AccessControl/FingerPrintUpload");
    const SimHandler fingers = existing(routes, "POST", fingerQuery);
    routes.add("POST", fingerQuery, [this, fingers](const SimRequest& request, SimReply reply) {
        // In status mode the replaced handler's own answer, FingerPrintInfo with status NoFP, is
        // already the wanted one.
        if (emptyFinger == EmptyFinger::status) {
            fingers(request, std::move(reply));
            return;
        }
        // Otherwise the replaced handler answers into this wrapper's reply, which sees the
        // finished response before the client's reply, captured by copy, gets it.
        fingers(request, SimReply([this, reply](SimResponse response) {
                    // Parsing without exceptions means a body that is not JSON gives a non-object.
                    // Such a response goes out untouched, as does any status other than NoFP.
                    const Json body = Json::parse(response.body.constBegin(),
                                                  response.body.constEnd(), nullptr, false);
                    const Json info = body.is_object() ? body.value("FingerPrintInfo", Json())
                                                       : Json();
                    if (simText(info, "status") != QLatin1String("NoFP")) {
                        reply.send(std::move(response));
                        return;
                    }
                    // noFP keeps a 200-coded refusal with sub-status NoFP. notExist turns it into
                    // a 400 badParameters refusal whose message says the fingerprint does not
                    // exist.
                    reply.send(emptyFinger == EmptyFinger::noFP
                                   ? SimResponse::jsonError(200, 6,
                                                            QStringLiteral("Invalid Content"),
                                                            QStringLiteral("NoFP"))
                                   : SimResponse::jsonError(
                                         400, 6, QStringLiteral("Invalid Content"),
                                         QStringLiteral("badParameters"),
                                         QStringLiteral("fingerprint does not exist")));
                }));
    });
}

void PersonFaultsModule::seed(const Json& seed)
{
    if (!seed.is_object())
        throw std::invalid_argument("\"personFaults\" must be an object");
    // Every seed replaces all three sets, so a list left out is emptied rather than kept from
    // before.
    faceReads = peopleOf(seed, "faceReads");
    faceUploads = peopleOf(seed, "faceUploads");
    personWrites = peopleOf(seed, "personWrites");
    // emptyFinger defaults to status when absent; any text other than the three names is refused.
    const QString empty = simText(seed.value("emptyFinger", Json("status")));
    if (empty == QLatin1String("status"))
        emptyFinger = EmptyFinger::status;
    else if (empty == QLatin1String("noFP"))
        emptyFinger = EmptyFinger::noFP;
    else if (empty == QLatin1String("notExist"))
        emptyFinger = EmptyFinger::notExist;
    else
        throw std::invalid_argument("\"personFaults.emptyFinger\" is status, noFP or notExist");
}

QString PersonFaultsModule::seedHelp() const
{
    return QStringLiteral(
        "  \"personFaults\": {\n"
        "    \"faceReads\": [\"7\", ...],     these people's photos answer a device error\n"
        "    \"faceUploads\": [...],        their photo uploads are refused\n"
        "    \"personWrites\": [...],       adding or modifying them is refused\n"
        "    \"emptyFinger\": \"status\"      or \"noFP\" / \"notExist\": an empty fingerprint\n"
        "                                 slot answered as a refusal saying so\n"
        "  }\n");
}
