/*
 * Entry point of the vantiro command-line tool: it reads the global options, finds the command by
 * one or two words in a registry that each command file fills, and runs the command's coroutine to
 * its end on a local event loop. Every failure ends in printFailure with an exit code: 2 for bad
 * input, 3 for a rejected login, 1 otherwise, as text or, with --json, as one JSON object. A
 * logging filter installed before any command runs mutes the app's info lines about connecting and
 * searching.
 */
#include "app/errors.h"
#include "app/isapi/certificate_changed.h"
#include "app/isapi/exchange_log.h"
#include "app/isapi/isapi_service.h"
#include "app/platform/app_services.h"
#include "app/error_text.h"
#include "app/version.h"
#include "cli/cli_context.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTextStream>

namespace {

const char* kUsage =
    "usage: vantiro [--device NAME|ID | --host H [--port N] [--https] [--user U]\n"
    "               [--trust-certificate SHA256]] [--retry-login] [--json] [--verbose]\n"
    "               COMMAND ...\n"
    "       vantiro --version\n"
    "The password comes from the secure store for saved terminals, else VANTIRO_PASSWORD,\n"
    "else a prompt. A password the terminal rejected is not sent again (by any run) until it\n"
    "changes or --retry-login asks for one more try.\n"
    "Exit codes: 0 success, 1 failure, 2 usage error, 3 login rejected, 4 backup saved with\n"
    "gaps (the file was written but holds less than the terminal; the warnings on stderr say\n"
    "what is missing).\n"
    "--verbose logs every exchange with the terminal to stderr (method, path, status, time,\n"
    "sizes and the Digest steps; never passwords, photos or fingerprints).\n\n"
    "commands:\n";

// The registry is a std::map, so commands are listed sorted by their words. A synopsis of up to 40
// characters shares a line with its summary; a longer one stands alone and its summary goes on the
// next line after 2 + 42 spaces, the same column 44 that "  " + 40 + "  " gives the short ones.
void printUsage(const CommandRegistry& registry, QTextStream& stream)
{
    stream << kUsage;
    for (const auto& [words, command] : registry) {
        if (command.synopsis.size() <= 40)
            stream << "  " << command.synopsis.leftJustified(40) << "  " << command.summary << '\n';
        else
            stream << "  " << command.synopsis << "\n  " << QString(42, QLatin1Char(' '))
                   << command.summary << '\n';
    }
    stream.flush();
}

// The next argument is taken as the value whatever it looks like, so "--device --json" names a
// device "--json".
QString takeValue(QStringList& args, const QString& option)
{
    if (args.isEmpty())
        throw UsageError(option + QStringLiteral(" needs a value"));
    return args.takeFirst();
}

// Global options come before the command; --json and --retry-login are also accepted after it.
GlobalOptions parseGlobal(QStringList& args)
{
    GlobalOptions options;
    // The loop stops at the first argument that does not begin with "--", which is taken as the
    // command. "--help" prepends "help", which ends the loop at once, so main prints the usage.
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString option = args.takeFirst();
        if (option == QLatin1String("--device"))
            options.device = takeValue(args, option);
        else if (option == QLatin1String("--host"))
            options.host = parseHostOption(takeValue(args, option));
        else if (option == QLatin1String("--port"))
            options.port = parsePortOption(takeValue(args, option));
        else if (option == QLatin1String("--https"))
            options.https = true;
        else if (option == QLatin1String("--user"))
            options.user = parseUserOption(takeValue(args, option));
        else if (option == QLatin1String("--trust-certificate"))
            options.trustCertificate = takeValue(args, option);
        else if (option == QLatin1String("--json"))
            options.json = true;
        else if (option == QLatin1String("--verbose"))
            ExchangeLog::enable();
        else if (option == QLatin1String("--retry-login"))
            options.retryLogin = true;
        else if (option == QLatin1String("--help"))
            args.prepend(QStringLiteral("help"));
        else
            throw UsageError(QStringLiteral("unknown option ") + option);
    }
    // removeAll takes these out anywhere in the rest, so "door open --json" still prints JSON and
    // the command never sees them among its own arguments.
    if (args.removeAll(QStringLiteral("--json")) > 0)
        options.json = true;
    if (args.removeAll(QStringLiteral("--retry-login")) > 0)
        options.retryLogin = true;
    if (!options.device.isEmpty() && !options.host.isEmpty())
        throw UsageError("give either --device or --host, not both");
    // A saved terminal's address and login are its own; silently ignoring these would talk to
    // another port or as another user than the one asked for.
    const bool addressOptions = options.port || options.https || options.user ||
                                !options.trustCertificate.isEmpty();
    if (addressOptions && options.host.isEmpty())
        throw UsageError("--port, --https, --user and --trust-certificate go with --host; a saved "
                         "terminal is changed with 'devices edit'");
    return options;
}

// Kept so that quietAppLog can run whatever filter was installed before it.
QLoggingCategory::CategoryFilter previousLogFilter = nullptr;

// The tool reports connecting and searching in its own words on stderr; the app's log lines
// about them would say it twice, and a script reading stderr would get both.
void quietAppLog(QLoggingCategory* category)
{
    // The earlier filter runs first so its settings stand; only the info level of these two
    // categories is then turned off, and their warnings still reach stderr.
    if (previousLogFilter)
        previousLogFilter(category);
    const char* name = category->categoryName();
    if (qstrcmp(name, "vantiro.desktop") == 0 || qstrcmp(name, "vantiro.discovery") == 0)
        category->setEnabled(QtInfoMsg, false);
}

// Names with blanks are quoted, so that the command can be pasted as it is.
QString shellWord(const QString& word)
{
    // Only a blank triggers quoting; any other word is returned unchanged.
    return word.contains(QLatin1Char(' ')) ? QLatin1Char('"') + word + QLatin1Char('"') : word;
}

// The failure a command ended with, in the operator's words, and its exit code.
std::pair<int, QString> failureOf(std::exception_ptr error, const CliContext& context)
{
    // Rethrowing lets the catch clauses pick the case by type. UsageError is passed on, so it
    // leaves runCommand and reaches main's handler, which adds the command's synopsis;
    // std::exception comes last so the more specific cases are tried first.
    try {
        std::rethrow_exception(error);
    } catch (const UsageError&) {
        throw;
    } catch (const RejectedBeforeException&) {
        // Only a saved terminal has a password to change with `devices edit`.
        if (context.options().device.isEmpty())
            return {3, QStringLiteral("The device rejected this password before; pass the right "
                                      "one, or `--retry-login` to try it once more.")};
        return {3, QStringLiteral("The device rejected this password before; change it with "
                                  "`vantiro devices edit ") +
                       shellWord(context.deviceName()) +
                       QStringLiteral(" --new-password`, or pass `--retry-login` to try it once "
                                      "more.")};
    } catch (const AuthFailedException& e) {
        return {3, e.message()};
    } catch (const CertificateChangedException& e) {
        // The app's text points at its Edit device form; here the command does the same.
        return {1, QStringLiteral("The terminal's security certificate changed since the last "
                                  "connection (it now presents SHA-256 ") +
                       e.presented() +
                       QStringLiteral("). That happens when a terminal is replaced or reset, but "
                                      "it can also mean that another device answers at its "
                                      "address. If you trust it, run `vantiro devices edit ") +
                       shellWord(context.deviceName()) + QStringLiteral("`.")};
    } catch (const std::exception& e) {
        return {1, describeError(e, context.host())};
    }
}

int runCommand(const Command& command, CliContext& context)
{
    // The lambda is called at once, so the command starts running right there. If it ends without
    // ever suspending, `done` is already true and exec() is skipped: quit() on a loop that is not
    // running does nothing, and a later exec() would never return.
    QEventLoop loop;
    // `code` is only read when no exception was caught, so its starting value is never returned.
    int code = 1;
    bool done = false;
    std::exception_ptr error;
    auto task = [&]() -> QCoro::Task<> {
        try {
            code = co_await command.run(context);
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    }();
    if (!done)
        loop.exec();
    if (!error)
        return code;
    // failureOf may rethrow a UsageError; it then leaves runCommand and is reported by main.
    const auto [failed, message] = failureOf(error, context);
    return printFailure(context.err(), context.json(), failed, message);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vantiro"));
    AppServices::installPlatform();
    // installFilter returns the filter it replaces, which quietAppLog then chains to.
    previousLogFilter = QLoggingCategory::installFilter(quietAppLog);

    CommandRegistry registry;
    registerDeviceCommands(registry);
    registerDiscoverCommand(registry);
    registerPeopleCommands(registry);
    registerShiftCommands(registry);
    registerAttendanceCommands(registry);
    registerBackupCommands(registry);

    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);
    // --version counts only as the very first argument; anywhere else parseGlobal rejects it as an
    // unknown option.
    if (args.value(0) == QLatin1String("--version")) {
        QTextStream(stdout) << "vantiro " << vantiroVersion() << '\n';
        return 0;
    }
    // Known before the options are read, so that a script asking for JSON gets its failure so.
    const bool json = args.contains(QStringLiteral("--json"));
    const Command* command = nullptr;
    try {
        GlobalOptions options = parseGlobal(args);
        // A bare `vantiro` prints the usage on stderr and exits with 2; `help` or `--help` print
        // it on stdout and exit with 0.
        if (args.isEmpty() || args.first() == QLatin1String("help")) {
            QTextStream out(stdout);
            printUsage(registry, args.isEmpty() ? err : out);
            return args.isEmpty() ? usageExitCode : 0;
        }
        QStringList words = args;
        // Two-word commands are tried first, so "users add Ann" runs "users add" with the
        // arguments ["Ann"] even when a one-word command "users" also exists.
        if (args.size() >= 2 && registry.contains(args[0] + QLatin1Char(' ') + args[1])) {
            command = &registry.at(args[0] + QLatin1Char(' ') + args[1]);
            words = args.mid(2);
        } else if (registry.contains(args[0])) {
            command = &registry.at(args[0]);
            words = args.mid(1);
        } else {
            throw UsageError(QStringLiteral("unknown command: ") + args.join(QLatin1Char(' ')));
        }
        // The context gets only the words after the command, which its parse() checks against that
        // command's options.
        CliContext context(options, words, command->synopsis);
        return runCommand(*command, context);
    } catch (const UsageError& e) {
        // The synopsis is added only when a command was found, so a bad global option or an
        // unknown command gets the message alone.
        return printFailure(err, json, usageExitCode, QString::fromStdString(e.what()),
                            command ? command->synopsis : QString());
    } catch (const AuthFailedException& e) {
        return printFailure(err, json, 3, e.message());
    } catch (const std::exception& e) {
        // No terminal is known at this point, so describeError gets an empty host.
        return printFailure(err, json, 1, describeError(e, QString()));
    }
}
