/*
 * Tests lockReport and lockTimeLeft, which turn a device's refused-login body into a sentence for
 * the user and into the time the lock still holds. Most cases pass only the inner fields, which
 * userCheck wraps in a 401 userCheck XML answer. Plain cases pass the body as it is, to cover
 * devices that answer with a line of text. Each case sets the expected sentence and the seconds
 * left, or -1 when the body gives no time.
 */
#include "app/isapi/lock_report.h"

#include <gtest/gtest.h>

namespace {

struct LockCase {
    const char* name;
    const char* body; // the fields of a userCheck answer, unless `plain`
    const char* report;
    bool plain = false;
    long long lockSeconds = -1; // how long the lock holds as read; -1 for not said
};

void PrintTo(const LockCase& c, std::ostream* out)
{
    *out << c.name;
}

// The fields go between statusString and the closing tag, so the reader must find them after the
// status elements.
QByteArray userCheck(const char* fields)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userCheck version=\"2.0\" "
                      "xmlns=\"http://www.isapi.org/ver20/XMLSchema\">\n"
                      "<statusValue>401</statusValue><statusString>Unauthorized</statusString>") +
           fields + "</userCheck>\n";
}

class LockReport : public ::testing::TestWithParam<LockCase> {};

TEST_P(LockReport, SaysHowLongOrHowManyAttempts)
{
    const QByteArray body =
        GetParam().plain ? QByteArray(GetParam().body) : userCheck(GetParam().body);
    EXPECT_EQ(lockReport(body), QString::fromUtf8(GetParam().report));
    const auto left = lockTimeLeft(body);
    // The optional duration is compared through its count so that no time meets -1. The count is
    // in seconds: 30 minutes reads as 1800.
    EXPECT_EQ(left ? left->count() : -1, GetParam().lockSeconds);
}

// Attempts come from retryLoginTime, singular at 1 and "No" at 0. unlockTime is in seconds and is
// rounded up to whole minutes, so 61 gives 2 and 5 gives 1. A lock with no time gives the bare
// sentence, and element prefixes are ignored. Bodies without these fields, or with an unreadable
// count, give an empty report. Plain text is quoted only up to its first line break, and a time in
// minutes or seconds in it also sets lockTimeLeft. HTML pages and empty bodies give nothing.
INSTANTIATE_TEST_SUITE_P(
    Answers, LockReport,
    ::testing::Values(
        LockCase{"AttemptsLeft",
                 "<lockStatus>unlock</lockStatus><unlockTime>0</unlockTime>"
                 "<retryLoginTime>3</retryLoginTime>",
                 "3 attempts are left before the device locks the account."},
        LockCase{"OneAttemptLeft", "<lockStatus>unlock</lockStatus><retryLoginTime>1</retryLoginTime>",
                 "1 attempt is left before the device locks the account."},
        LockCase{"NoAttemptsLeft", "<retryLoginTime>0</retryLoginTime>",
                 "No attempts are left before the device locks the account."},
        LockCase{"LockedForHalfAnHour",
                 "<lockStatus>lock</lockStatus><unlockTime>1800</unlockTime>"
                 "<retryLoginTime>0</retryLoginTime>",
                 "The account is locked for another 30 minutes.", false, 1800},
        LockCase{"LastSecondsRoundUp", "<lockStatus>lock</lockStatus><unlockTime>61</unlockTime>",
                 "The account is locked for another 2 minutes.", false, 61},
        LockCase{"UnderAMinute", "<lockStatus>lock</lockStatus><unlockTime>5</unlockTime>",
                 "The account is locked for another 1 minute.", false, 5},
        LockCase{"LockedWithoutTime", "<lockStatus>lock</lockStatus>", "The account is locked."},
        LockCase{"PrefixedElements",
                 "<isapi:lockStatus>lock</isapi:lockStatus><isapi:unlockTime>600"
                 "</isapi:unlockTime>",
                 "The account is locked for another 10 minutes.", false, 600},
        LockCase{"OldFirmwareSaysNothing", "<isActivated>true</isActivated>", ""},
        LockCase{"UnreadableCount", "<retryLoginTime>many</retryLoginTime>", ""},
        LockCase{"PlainText", "User Locked! Please try again after 30 minutes.\r\n",
                 "The device says: User Locked! Please try again after 30 minutes.", true, 1800},
        LockCase{"PlainTextInSeconds", "User Locked! Try again after 90 seconds",
                 "The device says: User Locked! Try again after 90 seconds", true, 90},
        LockCase{"PlainTextFirstLineOnly", "user locked!\nline two\x01",
                 "The device says: user locked!", true},
        LockCase{"HtmlPage", "<html><body>401 Unauthorized</body></html>", "", true},
        LockCase{"Empty", "", "", true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
