/*
 * Runs the command-line client against a demo terminal process and checks what its --verbose
 * option writes to stderr. The fixture writes a seed file so that readers present a finger 50 ms
 * after a capture starts. It then launches the terminal with a fixed password, and run() aims each
 * call at the terminal's local port. One test checks the logged sequence of unsigned probe,
 * challenge and signed request, and that stdout stays unchanged. The other gathers the log of a
 * photo download, a photo upload and a fingerprint capture, and searches it for credentials and
 * photo bytes.
 */
#include "tests/e2e/e2e_support.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace e2e;

namespace {

// `vantiro --verbose` against the demo terminal, whose readers present a finger at once.
class VerboseLog : public testing::Test {
protected:
    // The seed must be on disk before the terminal starts, because its path goes on the terminal's
    // command line. A failed open ends SetUp through ASSERT_TRUE before any terminal is launched.
    void SetUp() override
    {
        QFile seed(files.filePath(QStringLiteral("seed.json")));
        ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
        seed.write(R"({"credentials": {"capture": {"presentAfterMs": 50}}})");
        seed.close();
        terminal = std::make_unique<TerminalProcess>(
            QStringList{QStringLiteral("--demo"), QStringLiteral("--seed"), seed.fileName()},
            QStringLiteral("Verbose-Secret-7311"));
    }

    // `vantiro --host 127.0.0.1 --port P ARGS` with the terminal's password.
    CliResult run(const QStringList& args) const
    {
        const QStringList target = {QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                                    QStringLiteral("--port"), QString::number(terminal->port())};
        return user.run(target + args, terminal->password());
    }

    // Members are destroyed in reverse order of declaration, so the terminal process goes before
    // the temporary folder that holds its seed.
    QTemporaryDir files;
    std::unique_ptr<TerminalProcess> terminal;
    CliUser user;
};

TEST_F(VerboseLog, ShowsEachExchangeWithItsDigestStepsOnlyWhenAsked)
{
    // Without --verbose, nothing at all may reach stderr.
    const CliResult quiet = run({QStringLiteral("info")});
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err.toStdString();
    EXPECT_EQ(quiet.err, QString());

    const CliResult verbose = run({QStringLiteral("--verbose"), QStringLiteral("info")});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err.toStdString();
    // Logging goes only to stderr, so the command's stdout must be exactly what the quiet run
    // printed.
    EXPECT_EQ(verbose.out, quiet.out);
    const QStringList lines = verbose.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The unsigned probe meets the challenge; the signed request then counts its nonce.
    const QStringList expected = {
        QStringLiteral(R"(^vantiro\.isapi: GET /ISAPI/System/deviceInfo -> 401 in \d+ ms, )"
                       R"(sent 0 bytes, received \d+ bytes, unsigned$)"),
        QStringLiteral(R"(^vantiro\.isapi: Digest challenge seen: realm ".+", MD5, qop auth; )"
                       R"(the nonce count starts again$)"),
        QStringLiteral(R"(^vantiro\.isapi: GET /ISAPI/System/deviceInfo -> 200 in \d+ ms, )"
                       R"(sent 0 bytes, received [1-9]\d* bytes, Digest nc=00000001$)"),
    };
    // Only the first three lines are pinned, and any further lines are allowed. The first request
    // carries no credentials (sent 0 bytes, unsigned) and gets 401. After the challenge, the
    // retried request must use nonce count 00000001, the first count for a fresh nonce.
    ASSERT_GE(lines.size(), expected.size()) << verbose.err.toStdString();
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(QRegularExpression(expected[i]).match(lines[i]).hasMatch())
            << "line " << i << ": " << lines[i].toStdString();
}

TEST_F(VerboseLog, KeepsPasswordsHeadersPhotosAndTemplatesOut)
{
    // The first command saves a photo of person 1 here and the second uploads that same file, so
    // the photo's bytes are known and can be searched for in the log.
    const QString photo = files.filePath(QStringLiteral("face.jpg"));
    QString log;
    // Each call's stderr is appended to one log. A non-zero exit is reported but does not stop the
    // later commands.
    const auto verbose = [&](QStringList args) {
        const CliResult result = run(QStringList{QStringLiteral("--verbose")} + args);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        log += result.err;
    };
    verbose({QStringLiteral("faces"), QStringLiteral("get"), QStringLiteral("1"),
             QStringLiteral("--out"), photo});
    verbose({QStringLiteral("users"), QStringLiteral("add"), QStringLiteral("950"),
             QStringLiteral("--name"), QStringLiteral("Ines Varga"), QStringLiteral("--photo"),
             photo});
    verbose({QStringLiteral("fingerprints"), QStringLiteral("capture"), QStringLiteral("950")});

    QFile file(photo);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray jpeg = file.readAll();
    // A file of more than 1000 bytes makes the slices taken from its middle real image content
    // rather than header bytes.
    ASSERT_GT(jpeg.size(), 1000);
    // The upload and the finger both went over the wire and were logged.
    EXPECT_TRUE(log.contains(QStringLiteral("POST /ISAPI/Intelligent/FDLib/FaceDataRecord -> 200")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("/ISAPI/AccessControl/FingerPrint/SetUp")))
        << log.toStdString();

    const QByteArray bytes = log.toUtf8();
    // Base64 turns each 3 input bytes into 4 characters, so the text depends on where in the data
    // encoding starts. Encoding the slice from three neighbouring offsets covers all three
    // alignments, and hex is tried in lower and upper case.
    const QByteArray slice = jpeg.mid(jpeg.size() / 2, 24);
    const QList<QByteArray> secrets = {
        terminal->password().toUtf8(),
        "Authorization",
        "username=",
        "response=",
        "cnonce",
        jpeg.left(4),
        slice,
        slice.toHex(),
        slice.toHex().toUpper(),
        slice.toBase64(),
        jpeg.mid(jpeg.size() / 2 - 1, 24).toBase64(),
        jpeg.mid(jpeg.size() / 2 - 2, 24).toBase64(),
    };
    // Each of these byte strings must be absent from the whole combined log, whichever command
    // wrote it.
    for (const QByteArray& secret : secrets)
        EXPECT_FALSE(bytes.contains(secret)) << "the log holds " << secret.toStdString();
    // Fingerprint templates and photos travel as long base64 or hex runs; no line may hold one.
    const QRegularExpression blob(QStringLiteral("[A-Za-z0-9+=]{40,}"));
    // Any run of 40 or more such characters fails, whatever its source, so ordinary log text must
    // stay below that length.
    EXPECT_FALSE(blob.match(log).hasMatch()) << blob.match(log).captured().toStdString();
}

} // namespace
