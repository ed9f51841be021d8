/*
 * Logs in to the simulated terminal's time endpoint with the curl tool instead of the project's
 * own client, for MD5 and SHA-256 Digest and once with a wrong password. Each case starts a
 * terminal with the chosen --algorithm, gives curl the login through its config on stdin, and
 * compares the HTTP status curl prints with the one expected.
 */
#include "tests/e2e/e2e_support.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace e2e;

namespace {

// algorithm is passed to the terminal's --algorithm; expectedStatus is compared as the exact text
// curl writes out.
struct CurlCase {
    const char* algorithm;
    bool rightPassword;
    const char* expectedStatus;
};

// Lets googletest show a case by its algorithm name in failure messages instead of the struct's
// raw bytes.
void PrintTo(const CurlCase& c, std::ostream* out)
{
    *out << c.algorithm;
}

class CurlDigest : public ::testing::TestWithParam<CurlCase> {};

// A standard client logs in to the simulated terminal, so the terminal speaks standard Digest
// and not only the dialect of our own client.
TEST_P(CurlDigest, AuthenticatesWithTheTerminal)
{
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    ASSERT_FALSE(curl.isEmpty()) << "curl is missing; scripts/install-deps installs it";
    TerminalProcess terminal(
        {QStringLiteral("--algorithm"), QString::fromLatin1(GetParam().algorithm)});

    // The login goes in through curl's config on stdin, never on a command line.
    const QString password =
        GetParam().rightPassword ? terminal.password() : QStringLiteral("not-it");
    QProcess process;
    // --output /dev/null drops the body and --write-out %{http_code} prints only the status, so
    // stdout is just the three-digit code; --config - reads options from stdin.
    process.start(curl, {QStringLiteral("--silent"), QStringLiteral("--show-error"),
                         QStringLiteral("--digest"), QStringLiteral("--config"),
                         QStringLiteral("-"), QStringLiteral("--output"),
                         QStringLiteral("/dev/null"), QStringLiteral("--write-out"),
                         QStringLiteral("%{http_code}"),
                         QStringLiteral("http://127.0.0.1:") + QString::number(terminal.port()) +
                             QStringLiteral("/ISAPI/System/time?format=xml")});
    // closeWriteChannel ends stdin, so curl finishes reading its config and sends the request.
    process.write(QByteArrayLiteral("user = \"admin:") + password.toUtf8() + "\"\n");
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(20000));
    // curl exits 0 on a 401 too when --fail is not given, so only the printed status tells the
    // wrong-password case apart.
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_EQ(process.readAllStandardOutput(), QByteArray(GetParam().expectedStatus));
}

INSTANTIATE_TEST_SUITE_P(Algorithms, CurlDigest,
                         ::testing::Values(CurlCase{"MD5", true, "200"},
                                           CurlCase{"SHA-256", true, "200"},
                                           CurlCase{"SHA-256", false, "401"}),
                         [](const auto& info) {
                             // The wrong-password case gets a suffix, so the two SHA-256 cases get
                             // distinct names.
                             return std::string(info.param.algorithm[0] == 'M' ? "Md5" : "Sha256") +
                                    (info.param.rightPassword ? "" : "WrongPassword");
                         });

} // namespace
