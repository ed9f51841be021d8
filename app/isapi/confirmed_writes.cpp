// Writes whose answer was lost: what the terminal holds afterwards says whether it made them.
#include "app/isapi/isapi_service.h"

QCoro::Task<> IsapiService::_confirmed(std::function<QCoro::Task<>()> write,
                                       std::function<QCoro::Task<bool>()> made)
{
    // The first copy may have been acted on, so a second goes only once a read shows it was
    // not; a second lost answer leaves the question to the operator.
    for (int copies = 1;; ++copies) {
        try {
            co_await write();
            co_return;
        } catch (const AnswerLostError&) {
            if (copies == 2)
                throw;
        }
        bool done = false;
        try {
            done = co_await made();
        } catch (const AuthFailedException&) {
            throw;
        } catch (const VantiroError&) {
            throw AnswerLostError(); // the state could not be read either
        }
        if (done)
            co_return;
    }
}

QCoro::Task<bool> IsapiService::personExists(QString employeeNo)
{
    return _requests.guarded<bool>([this, employeeNo]() { return _personExists(employeeNo); });
}

QCoro::Task<bool> IsapiService::_personExists(QString employeeNo)
{
    const std::optional<Json> found = co_await _findUserInfo(std::move(employeeNo));
    co_return found.has_value();
}

QCoro::Task<bool> IsapiService::_hasFace(QString employeeNo)
{
    const std::optional<QString> url = co_await _lookupFaceUrl(std::move(employeeNo));
    co_return url && !url->isEmpty();
}
