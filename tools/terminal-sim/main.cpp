/*
 * Turns the command line into SimSettings and fault switches, checking each option and exiting
 * with status 2 on the first refusal, then builds the terminal from those settings, seeds it from
 * the demo and a seed file, applies quirks and faults, and starts it. Seeds, quirks and faults
 * change the terminal after construction and before start; the scanner and the SIGUSR1 restart
 * watch are set up only once it listens. FaultSwitches gathers every fault option in one map keyed
 * by pattern before handing them to the terminal. The process then runs in Qt's event loop.
 */
#include "app/platform/signal_watch.h"
#include "app/version.h"
#include "tools/terminal-sim/demo_seed.h"
#include "tools/terminal-sim/sim_quirks.h"
#include "tools/terminal-sim/sim_scanner.h"
#include "tools/terminal-sim/terminal_simulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>
#include <map>
#include <stdexcept>

namespace {

// Each module adds its own section in the order modules() lists them; the braces around them make
// the text read as one JSON object.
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
    // Every refusal of the command line ends with exit status 2 and one line on standard error.
    QTextStream(stderr) << "vantiro-terminal: " << message << '\n';
    return 2;
}

const char* kFaultHelp =
    "\nFaults (--drop, --server-error, --slow, --malformed, --cut-short, --lose-answer; each may\n"
    "be given more than once):\n"
    "PATTERN is a request path in which * stands for any characters (\"/ISAPI/AccessControl/*\"),\n"
    "or * alone for every path. COUNT is how many matching requests get the fault; after them\n"
    "the terminal answers normally again; a request the login refuses (the first of each\n"
    "client) does not count for --server-error, --malformed and --lose-answer. Without COUNT\n"
    "every matching request gets the fault. A request path takes the fault of its own PATTERN\n"
    "first.\n";

std::invalid_argument invalid(const QString& message)
{
    return std::invalid_argument(message.toStdString());
}

// The fault switches, by pattern. Throws std::invalid_argument with the operator's text.
class FaultSwitches {
public:
    // "PATTERN[:COUNT]", or with `withMilliseconds` "PATTERN:MS[:COUNT]".
    void add(const QString& option, const QString& value, bool withMilliseconds,
             const std::function<void(SimFault&, int)>& apply)
    {
        const QStringList parts = value.split(QLatin1Char(':'));
        const qsizetype fields = withMilliseconds ? 2 : 1;
        if (parts.first().isEmpty() || parts.size() < fields || parts.size() > fields + 1)
            throw invalid(QStringLiteral("--") + option + QStringLiteral(" needs ") +
                          QLatin1String(withMilliseconds ? "PATTERN:MS[:COUNT]" : "PATTERN[:COUNT]"));
        const int milliseconds = withMilliseconds ? number(option, parts[1], 0) : 0;
        // COUNT must be at least 1; 0 stands for no COUNT, which the help text calls every
        // matching request.
        const int count = parts.size() > fields ? number(option, parts.last(), 1) : 0;
        // "*" alone becomes the empty pattern, the one setFault receives for every path.
        const QString pattern = parts.first() == QLatin1String("*") ? QString() : parts.first();
        // The map is shared by all fault options, so --drop X with --slow X:100 is refused as well
        // as --drop X given twice.
        if (_faults.contains(pattern))
            throw invalid(QStringLiteral("one fault per PATTERN: ") + parts.first() +
                          QStringLiteral(" is named twice"));
        SimFault& fault = _faults[pattern];
        // Options without MS receive 0 here and ignore it.
        apply(fault, milliseconds);
        fault.times = count;
    }
    void installOn(TerminalSimulator& terminal) const
    {
        // Patterns reach the terminal in the map's order, sorted as QStrings.
        for (const auto& [pattern, fault] : _faults)
            terminal.setFault(pattern, fault);
    }

private:
    static int number(const QString& option, const QString& text, int minimum)
    {
        bool ok = false;
        // Text that is not a whole number, one with a fraction included, fails toInt; values under
        // minimum fail as well, and the message names the option.
        const int value = text.toInt(&ok);
        if (!ok || value < minimum)
            throw invalid(QStringLiteral("--") + option + QStringLiteral(": '") + text +
                          QStringLiteral("' is not a whole number of at least ") +
                          QString::number(minimum));
        return value;
    }

    std::map<QString, SimFault> _faults;
};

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
    const QCommandLineOption scanEvery(
        QStringLiteral("scan-every"),
        QStringLiteral("Someone scans at the door every SECONDS (known people, now and then a "
                       "rejection), for a demo that lives."),
        QStringLiteral("SECONDS"));
    const QCommandLineOption demo(QStringLiteral("demo"),
                                  QStringLiteral("About forty people with photos, cards, "
                                                 "fingerprints and four weeks of scans."));
    const QCommandLineOption lockAnswer(
        QStringLiteral("lock-answer"),
        QStringLiteral("How a locked account is answered: xml (userCheck with lockStatus, "
                       "unlockTime and retryLoginTime) or text (\"User Locked! ...\")."),
        QStringLiteral("FORM"), QStringLiteral("xml"));
    const QCommandLineOption drop(QStringLiteral("drop"),
                                  QStringLiteral("Close the connection instead of answering."),
                                  QStringLiteral("PATTERN[:COUNT]"));
    const QCommandLineOption serverError(QStringLiteral("server-error"),
                                         QStringLiteral("Answer HTTP 500 (after the login)."),
                                         QStringLiteral("PATTERN[:COUNT]"));
    const QCommandLineOption slow(QStringLiteral("slow"),
                                  QStringLiteral("Wait MS milliseconds before answering."),
                                  QStringLiteral("PATTERN:MS[:COUNT]"));
    const QCommandLineOption malformed(
        QStringLiteral("malformed"),
        QStringLiteral("Send the answer's body cut short and garbled."),
        QStringLiteral("PATTERN[:COUNT]"));
    const QCommandLineOption cutShort(
        QStringLiteral("cut-short"),
        QStringLiteral("Announce the whole answer, send half of it, then close the connection."),
        QStringLiteral("PATTERN[:COUNT]"));
    const QCommandLineOption loseAnswer(
        QStringLiteral("lose-answer"),
        QStringLiteral("Do what the request asks, then close the connection without answering."),
        QStringLiteral("PATTERN[:COUNT]"));
    const QCommandLineOption quirk(QStringLiteral("quirk"),
                                   QStringLiteral("Behave as some real firmware does (see below)."),
                                   QStringLiteral("NAME"));
    const QCommandLineOption sadpAnswer(
        QStringLiteral("sadp-answer"),
        QStringLiteral("How discovery probes (UDP 37020, group 239.255.255.250) are answered on "
                       "the listening interface: plain, padded (over 1.6 KB with every field "
                       "access terminals send, IP-fragmented on the wire), encrypted (newer "
                       "firmware's minimal form, without an address) or off."),
        QStringLiteral("FORM"), QStringLiteral("plain"));
    const QCommandLineOption sadpDelay(
        QStringLiteral("sadp-delay"),
        QStringLiteral("Send each answer to a discovery probe MS milliseconds late, after the web "
                       "server has answered a scan."),
        QStringLiteral("MS"), QStringLiteral("0"));
    parser.addOptions({listen, https, algorithm, user, passwordFile, seed, open, basicOnly,
                       lockoutAttempts, lockoutMinutes, lockAnswer, allowRemote, demo, scanEvery, drop,
                       serverError, slow, malformed, cutShort, loseAnswer, quirk, sadpAnswer,
                       sadpDelay});

    SimSettings settings;
    // Checked before --version and --help, so a wrong option reports its error instead of help.
    if (!parser.parse(app.arguments()))
        return fail(parser.errorText());
    // showVersion prints the version and ends the process.
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    if (parser.isSet(QStringLiteral("help"))) {
        // A terminal with default settings, never started, exists here only to collect the
        // modules' seed help.
        TerminalSimulator terminal(settings);
        QTextStream(stdout) << parser.helpText() << kFaultHelp << SimQuirks::help()
                            << seedHelp(terminal);
        return 0;
    }

    const QString endpoint = parser.value(listen);
    // The port follows the last colon, so IPv6 works: "::1:8080" gives address ::1 and port 8080.
    // No colon, a bad port or an address QHostAddress cannot read is refused.
    const qsizetype colon = endpoint.lastIndexOf(QLatin1Char(':'));
    bool portOk = false;
    const uint port = endpoint.mid(colon + 1).toUInt(&portOk);
    const QHostAddress address(endpoint.left(colon));
    if (colon < 0 || !portOk || port > 65535 || address.isNull())
        return fail(QStringLiteral("--listen needs ADDRESS:PORT, for example 127.0.0.1:8080"));
    if (!address.isLoopback() && !parser.isSet(allowRemote))
        return fail(QStringLiteral("refusing to listen on a non-loopback address without "
                                   "--allow-remote"));

    // Upper-cased first, so "sha-256" and "md5" are accepted too.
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
    // Both must be whole, non-negative numbers; 0 attempts means the account never locks, as the
    // option's text says.
    settings.lockoutThreshold = parser.value(lockoutAttempts).toInt(&attemptsOk);
    settings.lockoutDuration = std::chrono::minutes(parser.value(lockoutMinutes).toInt(&minutesOk));
    if (!attemptsOk || !minutesOk || settings.lockoutThreshold < 0 ||
        settings.lockoutDuration.count() < 0)
        return fail(QStringLiteral("--lockout-attempts and --lockout-minutes need whole numbers"));
    if (parser.isSet(passwordFile)) {
        QFile file(parser.value(passwordFile));
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read the password file: ") + file.errorString());
        // Only the first line counts, with its LF or CRLF removed; an empty first line leaves the
        // password empty, which is refused below unless --open.
        settings.password = QString::fromUtf8(file.readLine()).remove(QLatin1Char('\n'))
                                .remove(QLatin1Char('\r'));
    } else {
        // Without a file the environment variable is read; unset, it gives an empty password.
        settings.password = qEnvironmentVariable("VANTIRO_TERMINAL_PASSWORD");
    }
    const QString lockForm = parser.value(lockAnswer);
    if (lockForm != QLatin1String("xml") && lockForm != QLatin1String("text"))
        return fail(QStringLiteral("--lock-answer must be xml or text"));
    settings.plainTextLock = lockForm == QLatin1String("text");
    // Names must match exactly; case is not folded here as it is for --algorithm.
    const std::map<QString, SadpAnswer> sadpForms{{QStringLiteral("plain"), SadpAnswer::plain},
                                                  {QStringLiteral("padded"), SadpAnswer::padded},
                                                  {QStringLiteral("encrypted"), SadpAnswer::encrypted},
                                                  {QStringLiteral("off"), SadpAnswer::off}};
    if (!sadpForms.contains(parser.value(sadpAnswer)))
        return fail(QStringLiteral("--sadp-answer must be plain, padded, encrypted or off"));
    // at() finds the name, since it was checked just above.
    settings.sadp = sadpForms.at(parser.value(sadpAnswer));
    bool delayOk = false;
    settings.sadpDelay = std::chrono::milliseconds(parser.value(sadpDelay).toInt(&delayOk));
    if (!delayOk || settings.sadpDelay.count() < 0 || settings.sadpDelay > std::chrono::minutes(1))
        return fail(QStringLiteral("--sadp-delay needs whole milliseconds, at most 60000"));

    FaultSwitches faults;
    try {
        // Each option may be given several times, one PATTERN per value; the option's first name
        // labels the error messages.
        for (const QString& value : parser.values(drop))
            faults.add(drop.names().first(), value, false,
                       [](SimFault& f, int) { f.drop = true; });
        for (const QString& value : parser.values(serverError))
            faults.add(serverError.names().first(), value, false,
                       [](SimFault& f, int) { f.serverError = true; });
        for (const QString& value : parser.values(slow))
            faults.add(slow.names().first(), value, true,
                       [](SimFault& f, int ms) { f.latency = std::chrono::milliseconds(ms); });
        for (const QString& value : parser.values(malformed))
            faults.add(malformed.names().first(), value, false,
                       [](SimFault& f, int) { f.malformed = true; });
        for (const QString& value : parser.values(cutShort))
            faults.add(cutShort.names().first(), value, false,
                       [](SimFault& f, int) { f.cutShort = true; });
        for (const QString& value : parser.values(loseAnswer))
            faults.add(loseAnswer.names().first(), value, false,
                       [](SimFault& f, int) { f.loseAnswer = true; });
    } catch (const std::invalid_argument& error) {
        return fail(QString::fromUtf8(error.what()));
    }

    // Checked after the fault options, so a bad fault option is reported first; with --open the
    // password may be empty.
    if (settings.password.isEmpty() && !settings.open)
        return fail(QStringLiteral("no password: use --password-file or "
                                   "VANTIRO_TERMINAL_PASSWORD (or --open for no login)"));

    TerminalSimulator terminal(settings);
    try {
        // The demo seed comes first and a --seed file after it, so a module's key in the file is
        // applied over the demo's; quirks follow both, and faults come last, just before start.
        if (parser.isSet(demo))
            terminal.seed(demoSeed(QDateTime::currentDateTime()));
        if (parser.isSet(seed)) {
            QFile file(parser.value(seed));
            if (!file.open(QIODevice::ReadOnly))
                return fail(QStringLiteral("cannot read the seed file: ") + file.errorString());
            const QByteArray text = file.readAll();
            // nlohmann's parse throws on bad JSON; that exception, like the modules'
            // std::invalid_argument, is caught below and reported with exit status 2.
            terminal.seed(nlohmann::ordered_json::parse(text.constBegin(), text.constEnd()));
        }
        for (const QString& name : parser.values(quirk))
            SimQuirks::apply(terminal, name);
        faults.installOn(terminal);
        terminal.start(address, quint16(port));
    } catch (const std::exception& error) {
        return fail(QString::fromUtf8(error.what()));
    }
    std::optional<SimScanner> scanner;
    if (parser.isSet(scanEvery)) {
        bool number = false;
        // 0.01 s gives 10 ms; the cast drops fractions of a millisecond, so 0.0155 gives 15 ms.
        const double seconds = parser.value(scanEvery).toDouble(&number);
        if (!number || seconds < 0.01 || seconds > 86400)
            return fail(QStringLiteral("--scan-every takes seconds from 0.01 to 86400"));
        // Held in an optional so it exists only with --scan-every and lives until main returns.
        scanner.emplace(terminal, std::chrono::milliseconds(qint64(seconds * 1000)));
    }
    // terminal.port() is the port actually bound, so with port 0 this line tells a caller which
    // free port was chosen; with HTTPS the certificate's SHA-256 follows.
    std::printf("listening on %s:%u%s\n", qPrintable(terminal.host()), unsigned(terminal.port()),
                settings.https ? qPrintable(QStringLiteral(" (https, certificate SHA-256 ") +
                                            terminal.certificateSha256() + QLatin1Char(')'))
                               : "");
    // Flushed at once because standard output to a pipe is block-buffered, and a caller waiting
    // for this line would otherwise not see it.
    std::fflush(stdout);
    // SIGUSR1 restarts the terminal, for a test or demo of what a restart does to its clients.
    const SignalWatch restarts({SIGUSR1}, [&terminal](int) {
        // restart receives 1500 ms on each SIGUSR1; the watch is a local that lives until
        // app.exec() returns, so signals are heard for the whole run.
        terminal.restart(std::chrono::milliseconds(1500));
    });
    return app.exec();
}
