#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

// End-to-end tests run the built programs as a user would: a `vantiro-terminal` process on a
// random loopback port, and `vantiro` commands against it with a private home folder, so that
// saved terminals and preferences never touch the real user's.
namespace e2e {

QString cliPath();
QString terminalPath();

// A simulated terminal process. Stops when destroyed.
class TerminalProcess {
public:
    // `extraArgs` go after --listen and --password-file.
    explicit TerminalProcess(QStringList extraArgs = {}, QString password = QStringLiteral("e2e-Pass1"));
    ~TerminalProcess();
    int port() const { return _port; }
    const QString& password() const { return _password; }
    // What the terminal logged so far (its standard error).
    QString log();
    // Restarts it (SIGUSR1): connections and streams end, and it is back 1.5 s later.
    void restart();

private:
    QTemporaryDir _dir;
    QProcess _process;
    QString _password;
    int _port = 0;
    QByteArray _log;
};

struct CliResult {
    int exitCode = -1;
    QString out;
    QString err;
    nlohmann::ordered_json json() const;
};

// A user of the command-line tool: a home folder of their own and an environment.
class CliUser {
public:
    CliUser();
    CliResult run(const QStringList& args, const QString& password = {}) const;
    // Runs the commands at the same time, as several scripts or terminals would.
    std::vector<CliResult> runAll(const std::vector<QStringList>& commands,
                                  const QString& password = {}) const;
    // A command left running, for a test that acts on it while it works (Ctrl-C, say).
    std::unique_ptr<QProcess> start(const QStringList& args, const QString& password = {}) const;
    // Waits for a started command (killed after two minutes) and collects what it wrote.
    static CliResult finish(QProcess& process);
    QString home() const { return _home.path(); }

private:
    QTemporaryDir _home;
    QProcessEnvironment _env;
};

} // namespace e2e
