#pragma once

#include "app/isapi/isapi_service.h"

#include <qcoro/qcorotask.h>

// The writes only a restore makes. They send a terminal's records back as a backup keeps them,
// with every access field they hold, where the user form and the enrolment screens write only
// the fields they edit.
class IsapiRestore {
public:
    explicit IsapiRestore(IsapiService& service) : _requests(service.requests()) {}

    // Adds the person, or with `replace` writes over the person with that employee number. The
    // validity times are local ("yyyy-MM-ddTHH:mm:ss") and go in the form the terminal takes.
    QCoro::Task<> writeUser(Json userInfo, bool replace);
    QCoro::Task<> addCard(Json cardInfo);
    QCoro::Task<> saveFingerprint(Json fingerPrintCfg);

private:
    IsapiRequests& _requests;
};
