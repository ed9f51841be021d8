/*
 * Sends a restored user, card or fingerprint to the terminal, each inside the requests' guard.
 * Cards and fingerprints are posted as given. A user's validity times first get a UTC offset
 * appended, and the writer is handed to `inTimeForm` with `validityTimes()`.
 */
#include "app/isapi/restore_api.h"

namespace {

const std::vector<const char*> validityFields{"beginTime", "endTime"};

Json withValidityOffset(Json userInfo, const QString& offset) {
    const auto valid = userInfo.find("Valid");
    if (offset.isEmpty() || valid == userInfo.end() || !valid->is_object())
        return userInfo;
    for (const char* field : validityFields) {
        const auto time = valid->find(field);
        if (time != valid->end() && time->is_string())
            *time = time->get<std::string>().substr(0, 19) + sstr(offset);
    }
    return userInfo;
}

} // namespace

QCoro::Task<> IsapiRestore::writeUser(Json userInfo, bool replace) {
    return _requests.guarded<void>([this, userInfo, replace]() -> QCoro::Task<> {
        // The write takes the offset as a parameter, so it can be repeated with whatever offset
        // `inTimeForm` passes.
        const std::function<QCoro::Task<>(QString)> write = [this, userInfo,
                                                             replace](QString offset) {
            // `replace` selects PUT to the Modify path; otherwise a POST to the Record path adds
            // the person.
            const QByteArray method = replace ? "PUT" : "POST";
            const QString path = replace ? QStringLiteral("/ISAPI/AccessControl/UserInfo/Modify")
                                         : QStringLiteral("/ISAPI/AccessControl/UserInfo/Record");
            return _requests.write(method, path,
                                   Json{{"UserInfo", withValidityOffset(userInfo, offset)}});
        };
        co_await _requests.inTimeForm(_requests.validityTimes(), write);
    });
}

QCoro::Task<> IsapiRestore::addCard(Json cardInfo) {
    return _requests.guarded<void>([this, cardInfo]() -> QCoro::Task<> {
        const Json body = {{"CardInfo", cardInfo}};
        co_await _requests.write("POST", QStringLiteral("/ISAPI/AccessControl/CardInfo/Record"),
                                 body);
    });
}

QCoro::Task<> IsapiRestore::saveFingerprint(Json fingerPrintCfg) {
    return _requests.guarded<void>([this, fingerPrintCfg]() -> QCoro::Task<> {
        const Json body = {{"FingerPrintCfg", fingerPrintCfg}};
        co_await _requests.write("POST", QStringLiteral("/ISAPI/AccessControl/FingerPrint/SetUp"),
                                 body);
    });
}
