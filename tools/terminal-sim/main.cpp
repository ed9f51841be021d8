#include "app/version.h"
#include "tools/terminal-sim/demo_seed.h"
#include "tools/terminal-sim/terminal_simulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QTextStream>

#include <cstdio>

namespace {

QString seedHelp(const TerminalSimulator& terminal)
{
    QString help = QStringLiteral(
        "\nSeed file (--seed): one JSON object with one key per part of the terminal; a part "
        "left out keeps its defaults.\n{\n");
    for (const auto& module : terminal.modules())
        help += module->seedHelp();
    return help + QStringLiteral("}\n");
}

int fail(const QString& message)
{
    QTextStream(stderr) << "vantiro-terminal: " << message << '\n';
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vantiro-terminal"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(vantiroVersion()));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A simulated access terminal for tests, demos and training. The password comes from "
        "--password-file or the environment variable VANTIRO_TERMINAL_PASSWORD; there is no "
        "built-in one."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption listen(QStringLiteral("listen"),
                                    QStringLiteral("Address and port (port 0: any free port)."),
                                    QStringLiteral("ADDRESS:PORT"),
                                    QStringLiteral("127.0.0.1:0"));
    const QCommandLineOption https(QStringLiteral("https"),
                                   QStringLiteral("Serve HTTPS with a self-signed certificate."));
    const QCommandLineOption algorithm(QStringLiteral("algorithm"),
                                       QStringLiteral("Digest algorithm: MD5 or SHA-256."),
                                       QStringLiteral("NAME"), QStringLiteral("MD5"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("User name."),
                                  QStringLiteral("NAME"), QStringLiteral("admin"));
    const QCommandLineOption passwordFile(QStringLiteral("password-file"),
                                          QStringLiteral("File whose first line is the password."),
                                          QStringLiteral("FILE"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed file (see below)."),
                                  QStringLiteral("FILE"));
    const QCommandLineOption open(QStringLiteral("open"),
                                  QStringLiteral("Answer without authentication."));
    const QCommandLineOption basicOnly(QStringLiteral("basic-only"),
                                       QStringLiteral("Offer only Basic authentication."));
    const QCommandLineOption lockoutAttempts(
        QStringLiteral("lockout-attempts"),
        QStringLiteral("Failed logins in a row that lock the account (0: never)."),
        QStringLiteral("N"), QStringLiteral("5"));
    const QCommandLineOption lockoutMinutes(QStringLiteral("lockout-minutes"),
                                            QStringLiteral("How long a lock-out lasts."),
                                            QStringLiteral("MINUTES"), QStringLiteral("30"));
    const QCommandLineOption allowRemote(
        QStringLiteral("allow-remote"),
        QStringLiteral("Allow listening on an address other than loopback."));
    const QCommandLineOption demo(QStringLiteral("demo"),
                                  QStringLiteral("About forty people with photos, cards, "
                                                 "fingerprints and four weeks of scans."));
    parser.addOptions({listen, https, algorithm, user, passwordFile, seed, open, basicOnly,
                       lockoutAttempts, lockoutMinutes, allowRemote, demo});

    SimSettings settings;
    if (!parser.parse(app.arguments()))
        return fail(parser.errorText());
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    if (parser.isSet(QStringLiteral("help"))) {
        TerminalSimulator terminal(settings);
        QTextStream(stdout) << parser.helpText() << seedHelp(terminal);
        return 0;
    }

    const QString endpoint = parser.value(listen);
    const qsizetype colon = endpoint.lastIndexOf(QLatin1Char(':'));
    bool portOk = false;
    const uint port = endpoint.mid(colon + 1).toUInt(&portOk);
    const QHostAddress address(endpoint.left(colon));
    if (colon < 0 || !portOk || port > 65535 || address.isNull())
        return fail(QStringLiteral("--listen needs ADDRESS:PORT, for example 127.0.0.1:8080"));
    if (!address.isLoopback() && !parser.isSet(allowRemote))
        return fail(QStringLiteral("refusing to listen on a non-loopback address without "
                                   "--allow-remote"));

    const QString algorithmName = parser.value(algorithm).toUpper();
    if (algorithmName != QStringLiteral("MD5") && algorithmName != QStringLiteral("SHA-256"))
        return fail(QStringLiteral("--algorithm must be MD5 or SHA-256"));
    settings.sha256 = algorithmName == QStringLiteral("SHA-256");
    settings.https = parser.isSet(https);
    settings.open = parser.isSet(open);
    settings.basicOnly = parser.isSet(basicOnly);
    settings.username = parser.value(user);
    bool attemptsOk = false;
    bool minutesOk = false;
    settings.lockoutThreshold = parser.value(lockoutAttempts).toInt(&attemptsOk);
    settings.lockoutDuration = std::chrono::minutes(parser.value(lockoutMinutes).toInt(&minutesOk));
    if (!attemptsOk || !minutesOk || settings.lockoutThreshold < 0 ||
        settings.lockoutDuration.count() < 0)
        return fail(QStringLiteral("--lockout-attempts and --lockout-minutes need whole numbers"));
    if (parser.isSet(passwordFile)) {
        QFile file(parser.value(passwordFile));
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read the password file: ") + file.errorString());
        settings.password = QString::fromUtf8(file.readLine()).remove(QLatin1Char('\n'))
                                .remove(QLatin1Char('\r'));
    } else {
        settings.password = qEnvironmentVariable("VANTIRO_TERMINAL_PASSWORD");
    }
    if (settings.password.isEmpty() && !settings.open)
        return fail(QStringLiteral("no password: use --password-file or "
                                   "VANTIRO_TERMINAL_PASSWORD (or --open for no login)"));

    TerminalSimulator terminal(settings);
    try {
        if (parser.isSet(demo))
            terminal.seed(demoSeed(QDateTime::currentDateTime()));
        if (parser.isSet(seed)) {
            QFile file(parser.value(seed));
            if (!file.open(QIODevice::ReadOnly))
                return fail(QStringLiteral("cannot read the seed file: ") + file.errorString());
            const QByteArray text = file.readAll();
            terminal.seed(nlohmann::ordered_json::parse(text.constBegin(), text.constEnd()));
        }
        terminal.start(address, quint16(port));
    } catch (const std::exception& error) {
        return fail(QString::fromUtf8(error.what()));
    }
    std::printf("listening on %s:%u%s\n", qPrintable(terminal.host()), unsigned(terminal.port()),
                settings.https ? qPrintable(QStringLiteral(" (https, certificate SHA-256 ") +
                                            terminal.certificateSha256() + QLatin1Char(')'))
                               : "");
    std::fflush(stdout);
    return app.exec();
}
