#pragma once

#include "app/console_text.h"
#include "app/device_config.h"

#include <QCommandLineParser>
#include <QStringList>
#include <QTextStream>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

class DeviceSession;
class IsapiService;
class DeviceStore;

// Bad command-line input: exit code 2 with the message and the command's synopsis.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    explicit UsageError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The options that pick the terminal and the output form, given before the command.
struct GlobalOptions {
    QString device;           // saved terminal by name or id
    QString host;             // or an unsaved one by address, with the four below
    std::optional<int> port;
    bool https = false;
    std::optional<QString> user;
    QString trustCertificate; // SHA-256 of an unsaved terminal's certificate
    bool json = false;
    bool retryLogin = false;  // send a password the terminal rejected before once more
};

// What a command gets: its own arguments, the chosen terminal, and the output streams.
class CliContext {
public:
    CliContext(GlobalOptions options, QStringList args, QString synopsis);
    ~CliContext();

    const GlobalOptions& options() const { return _options; }
    bool json() const { return _options.json; }
    QTextStream& out() { return _out; }
    QTextStream& err() { return _err; }

    // Parses the command's own arguments with the given options; throws UsageError on unknown
    // options or when fewer than `minPositional` / more than `maxPositional` arguments remain.
    QCommandLineParser& parse(const QList<QCommandLineOption>& options, int minPositional,
                              int maxPositional);
    QStringList positional() const { return _parser.positionalArguments(); }

    DeviceStore& store();
    // The saved terminal chosen with --device (or the only one saved); throws UsageError.
    QCoro::Task<DeviceConfig> savedDevice();
    // The saved terminal `nameOrId` names; throws UsageError when none or several do.
    QCoro::Task<DeviceConfig> savedDevice(QString nameOrId);
    // The client of the chosen terminal: a saved one with its stored password, or --host. A
    // saved terminal is connected as the app connects it, so one that moved is followed.
    QCoro::Task<IsapiService*> service();

    // The address of the terminal in use, for error texts.
    QString host() const;
    // What the operator calls the terminal in use: its saved name, else its address.
    QString deviceName() const;

    // A password from VANTIRO_PASSWORD or typed at a prompt; never from the command line, which
    // other users of the machine can see. Throws UsageError when neither is possible.
    static QString askPassword(const QString& prompt);

    void printJson(const Json& json);
    // The end of a command that changed something: `text` for a person, or with --json the
    // object {"ok": true} with the members of `written` (what was changed), so that a script
    // can tell success by reading stdout.
    void done(const QString& text, const Json& written = Json::object());
    // One line of progress on stderr, only when stderr is a terminal.
    void progress(const QString& text);

private:
    QCoro::Task<IsapiService*> _connectSaved();

    GlobalOptions _options;
    QStringList _args;
    QString _synopsis;
    QCommandLineParser _parser;
    // Text from the terminal reaches the console escaped (JSON keeps its values).
    ControlEscapingOutput _stdout{stdout};
    QTextStream _out;
    QTextStream _err;
    std::unique_ptr<DeviceStore> _store;
    std::unique_ptr<DeviceSession> _controller; // owns the client of a saved terminal
    std::unique_ptr<IsapiService> _service;         // the client of a --host terminal
};

struct Command {
    QString synopsis; // e.g. "door open|close"
    QString summary;
    std::function<QCoro::Task<int>(CliContext&)> run;
};

// Commands by their words: "info", "devices list", "users add", ...
using CommandRegistry = std::map<QString, Command>;

void registerDeviceCommands(CommandRegistry& registry);
void registerDiscoverCommand(CommandRegistry& registry);
void registerPeopleCommands(CommandRegistry& registry);
void registerShiftCommands(CommandRegistry& registry);
void registerAttendanceCommands(CommandRegistry& registry);
void registerBackupCommands(CommandRegistry& registry);

// Bad command-line input, as the usage text tells scripts.
constexpr int usageExitCode = 2;

// Reports a failed command on `err` and gives its exit code: the message as text (a usage error
// after the program's name, and with the command's usage when known), or with --json as one
// object {"error", "exitCode"[, "usage"]}.
int printFailure(QTextStream& err, bool json, int exitCode, const QString& message,
                 const QString& usage = QString());

// Shared parsing helpers for command options.
QDate parseDateOption(const QString& text, const QString& option);
int parseIntOption(const QString& text, const QString& option, int min, int max);
// A terminal's address and web port as typed, checked as the device form checks them.
QString parseHostOption(const QString& text);
int parsePortOption(const QString& text);
// A saved terminal's name: not blank, on one line.
QString parseDeviceName(const QString& text);
// A login's user name: without line breaks or other control characters, which would reach the
// header that carries it.
QString parseUserOption(const QString& text);
QString jsonTime(const QDateTime& time); // yyyy-MM-ddTHH:mm:ss
Json jsonText(const std::optional<QString>& text);
template <typename T> Json optionalJson(const std::optional<T>& value)
{
    return value ? Json(*value) : Json(nullptr);
}
