// The search-page reader of users and of events (the streaming read and, for anything it does
// not take, the tree read), and the error text of a refused JSON answer.
#include "app/errors.h"
#include "app/isapi/access_event.h"
#include "app/isapi/answer_checks.h"
#include "app/isapi/person_record.h"
#include "app/isapi/search_page.h"
#include "fuzz/fuzz_target.h"

VANTIRO_FUZZ_TARGET(search_page)
{
    const HttpResponse answer{200, {}, fuzzBytes(data, size)};
    try {
        readSearchPage<PersonReader>(answer, "UserInfoSearch", "UserInfo");
    } catch (const DeviceException&) {
    }
    try {
        readSearchPage<AccessEventReader>(answer, "AcsEvent", "InfoList");
    } catch (const DeviceException&) {
    }
    const HttpResponse refusal{400, {}, answer.body};
    try {
        jsonAnswer(refusal);
        fuzzFailure("an answer with HTTP 400 was taken");
    } catch (const DeviceException&) {
    }
    return 0;
}
