/*
 * Starts and drives the built programs for end-to-end tests. TerminalProcess writes a password
 * file into its own temporary directory and launches the terminal on loopback port 0. It then
 * reads the terminal's standard output until the chosen port is announced. Later it can drain
 * standard error as a log, send SIGUSR1, and stop the process when destroyed. CliUser builds one
 * environment around a private home folder; start launches a command in it, and finish waits for
 * that command and gathers its exit code and output. runAll starts every command before finishing
 * any, so they run at the same time.
 */
#include "tests/e2e/e2e_support.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <csignal>
#include <stdexcept>

namespace e2e {

// Both paths come from compile-time macros, so the tests run the binaries the build produced
// rather than whatever is on PATH.
QString cliPath() { return QStringLiteral(VANTIRO_CLI_PATH); }
QString terminalPath() { return QStringLiteral(VANTIRO_TERMINAL_PATH); }

// Every failure throws std::runtime_error, so a test stops before it talks to a terminal that
// never came up.
TerminalProcess::TerminalProcess(QStringList extraArgs, QString password)
    : _password(std::move(password))
{
    // The file sits in the object's own temporary directory and is passed by path, so the password
    // never appears on the command line.
    const QString passwordFile = _dir.filePath(QStringLiteral("password"));
    QFile file(passwordFile);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the terminal's password file");
    file.write(_password.toUtf8());
    file.close();

    _process.setProgram(terminalPath());
    // Port 0 lets the system pick a free port, so several terminals can run side by side;
    // extraArgs come after these four arguments.
    _process.setArguments(QStringList{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                                      QStringLiteral("--password-file"), passwordFile} +
                          extraArgs);
    // Keeping the channels apart leaves standard error out of the port search and saves it for
    // log().
    _process.setProcessChannelMode(QProcess::SeparateChannels);
    _process.start();
    if (!_process.waitForStarted(10000))
        throw std::runtime_error("vantiro-terminal did not start");
    // Static, so the pattern is compiled once and shared by every instance.
    static const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
    QByteArray seen;
    // Output is gathered in seen because the announcement may arrive split over several reads.
    // Each wait allows 15 s for more output. The loop ends once a port is parsed or no output
    // comes in time, which also happens if the process exits.
    while (_port == 0 && _process.waitForReadyRead(15000)) {
        seen += _process.readAllStandardOutput();
        if (auto m = listening.match(QString::fromUtf8(seen)); m.hasMatch())
            _port = m.captured(1).toInt();
    }
    // The message carries everything read from both channels, to show why startup failed.
    if (_port == 0)
        throw std::runtime_error("vantiro-terminal did not report its port: " + seen.toStdString() +
                                 _process.readAllStandardError().toStdString());
}

QString TerminalProcess::log()
{
    // Switching the read channel makes waitForReadyRead wait for standard error rather than
    // standard output.
    _process.setReadChannel(QProcess::StandardError);
    // Lines written just before still on their way through the pipe.
    while (_process.waitForReadyRead(300))
        _log += _process.readAllStandardError();
    // A last read after the final 300 ms timeout collects whatever arrived meanwhile. _log keeps
    // everything gathered, so each call returns the whole log so far, not only what is new.
    _log += _process.readAllStandardError();
    return QString::fromUtf8(_log);
}

// The signal goes straight to the process id and nothing waits here, so a test must itself wait
// for the terminal to come back.
void TerminalProcess::restart()
{
    ::kill(pid_t(_process.processId()), SIGUSR1);
}

TerminalProcess::~TerminalProcess()
{
    // A polite stop first; after 5 s without an exit the process is killed, and the last wait
    // gives the kill up to 2 s to take effect.
    _process.terminate();
    if (!_process.waitForFinished(5000))
        _process.kill();
    _process.waitForFinished(2000);
}

nlohmann::ordered_json CliResult::json() const
{
    // Throws nlohmann's parse error unless the whole output is one JSON document, which fails the
    // calling test.
    return nlohmann::ordered_json::parse(out.toStdString());
}

// Starting from the system environment keeps PATH and the like; the lines below only redirect the
// user folders and settings.
CliUser::CliUser() : _env(QProcessEnvironment::systemEnvironment())
{
    _env.insert(QStringLiteral("HOME"), _home.path());
    _env.insert(QStringLiteral("XDG_CONFIG_HOME"), _home.filePath(QStringLiteral(".config")));
    _env.insert(QStringLiteral("XDG_DATA_HOME"), _home.filePath(QStringLiteral(".local/share")));
    _env.insert(QStringLiteral("XDG_DOWNLOAD_DIR"), _home.filePath(QStringLiteral("Downloads")));
    _env.insert(QStringLiteral("VANTIRO_NETWORKS"), QStringLiteral("127.0.0.0/24"));
    // The password variable is removed so one set in the developer's shell never reaches a
    // command; start adds it back only when a test passes a password.
    _env.remove(QStringLiteral("VANTIRO_PASSWORD"));
    // No session bus: the secure store is unavailable, as on a headless CI machine.
    _env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    // XDG_DOWNLOAD_DIR points at this folder, so it is created up front; mkpath also creates any
    // missing parents.
    QDir(_home.path()).mkpath(QStringLiteral("Downloads"));
}

CliResult CliUser::run(const QStringList& args, const QString& password) const
{
    // One command is runAll with one entry, so front() always has a result to return.
    return runAll({args}, password).front();
}

std::vector<CliResult> CliUser::runAll(const std::vector<QStringList>& commands,
                                       const QString& password) const
{
    // Every process is started before any is waited on, so the commands overlap; results come back
    // in the order of the commands.
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QStringList& args : commands)
        processes.push_back(start(args, password));
    std::vector<CliResult> results;
    for (auto& process : processes)
        results.push_back(finish(*process));
    return results;
}

std::unique_ptr<QProcess> CliUser::start(const QStringList& args, const QString& password) const
{
    // The stored environment is copied for each call, so a password for one command never stays
    // behind for the next.
    QProcessEnvironment env = _env;
    // An empty password leaves the variable unset rather than set to an empty string.
    if (!password.isEmpty())
        env.insert(QStringLiteral("VANTIRO_PASSWORD"), password);
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(env);
    // Standard input is the null device, so a command that asks for input reads end of file
    // instead of hanging the test.
    process->setStandardInputFile(QProcess::nullDevice());
    // start does not wait; a command that fails to launch surfaces in finish as a failed wait.
    process->start(cliPath(), args);
    return process;
}

CliResult CliUser::finish(QProcess& process)
{
    CliResult result;
    // Each command gets two minutes. On timeout the process is killed, and the result keeps
    // exitCode -1, empty out and err "timed out".
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished(2000);
        result.err = QStringLiteral("timed out");
        return result;
    }
    // A crash or kill gives -1, because exitCode() means nothing after an abnormal exit.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

} // namespace e2e
