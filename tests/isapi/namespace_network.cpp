/*
 * Builds and removes a private test network by running the ip command: a computer namespace
 * holding a bridge, plus terminal namespaces each joined to it by a veth pair whose computer-side
 * end is attached to the bridge. Every command goes through exec, which gives the process empty
 * standard input and a two-minute limit. ip() turns a nonzero exit into an exception, while the
 * destructor calls exec directly so failures there are ignored. Namespace names begin with the
 * test process id, which lets removeLeftovers delete those of dead runs. Programs started inside a
 * namespace are kept by handle and ended before the namespaces are deleted in reverse order of
 * creation.
 */
#include "tests/isapi/namespace_network.h"

#include <QDir>
#include <QRegularExpression>

#include <signal.h>
#include <stdexcept>
#include <unistd.h>

namespace {

// When waitForFinished returns false, which Qt also does for a program that could not start, the
// process is killed and the result is exitCode -1 with err "timed out".
NamespaceNetwork::Result exec(const QString& program, const QStringList& args,
                              const QProcessEnvironment& env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, args);
    NamespaceNetwork::Result result;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished(2000);
        result.err = QStringLiteral("timed out");
        return result;
    }
    // A crash maps to -1, so only a normal exit with status 0 reads as success to callers.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

} // namespace

// Decides by trying: root is required, and a real ip netns add of a throwaway name shows that the
// kernel and the tools allow it. The probe is deleted again without checking the result.
std::optional<QString> NamespaceNetwork::unavailable()
{
    if (geteuid() != 0)
        return QStringLiteral("network namespaces need root");
    const QString probe = QStringLiteral("vt-%1-probe").arg(getpid());
    const Result made = exec(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("add"), probe},
                             QProcessEnvironment::systemEnvironment());
    if (made.exitCode != 0)
        return QStringLiteral("ip netns add failed: ") + made.err.trimmed();
    exec(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("del"), probe},
         QProcessEnvironment::systemEnvironment());
    return std::nullopt;
}

// Namespaces of an earlier run that was killed before it could clean up: their process is gone.
void NamespaceNetwork::removeLeftovers()
{
    // Capture 1 is the pid of the run that made the namespace. Capture 0 stops at whitespace, so
    // it is the bare name even if ip netns list prints more after it on the line.
    static const QRegularExpression ours(QStringLiteral("^vt-(\\d+)-\\S+"));
    const Result list = exec(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("list")},
                             QProcessEnvironment::systemEnvironment());
    for (const QString& line : list.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const auto match = ours.match(line);
        // Signal 0 only checks that the process exists. Only ESRCH, meaning it is gone, leads to
        // deletion, so names whose owner is alive, such as this run's own, or cannot be checked
        // stay.
        if (match.hasMatch() && kill(match.captured(1).toInt(), 0) != 0 && errno == ESRCH)
            ip({QStringLiteral("netns"), QStringLiteral("del"), match.captured(0)});
    }
}

// The exception text carries the whole command line and ip's standard error, so a failing setup
// step names itself.
void NamespaceNetwork::ip(const QStringList& args)
{
    const Result r = exec(QStringLiteral("ip"), args, QProcessEnvironment::systemEnvironment());
    if (r.exitCode != 0)
        throw std::runtime_error(
            QString(QStringLiteral("ip ") + args.join(QLatin1Char(' ')) + QStringLiteral(": ") + r.err)
                .toStdString());
}

NamespaceNetwork::NamespaceNetwork()
{
    removeLeftovers();
    _prefix = QStringLiteral("vt-%1-").arg(getpid());
    _computer = _prefix + QStringLiteral("pc");
    ip({QStringLiteral("netns"), QStringLiteral("add"), _computer});
    // Each created namespace is recorded in creation order; the destructor deletes them from last
    // to first.
    _namespaces.push_back(_computer);
    const QStringList in{QStringLiteral("-n"), _computer};
    ip(in + QStringList{QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"), QStringLiteral("up")});
    // Without a querier a snooping bridge would stop passing the multicast probe.
    ip(in + QStringList{QStringLiteral("link"), QStringLiteral("add"), QStringLiteral("br0"),
                        QStringLiteral("type"), QStringLiteral("bridge"),
                        QStringLiteral("mcast_snooping"), QStringLiteral("0")});
    // The computer's address goes on the bridge, not on a veth end, so every terminal link joined
    // to br0 reaches it.
    ip(in + QStringList{QStringLiteral("addr"), QStringLiteral("add"),
                        QString::fromLatin1(computerAddress), QStringLiteral("dev"), QStringLiteral("br0")});
    ip(in + QStringList{QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("br0"), QStringLiteral("up")});
}

NamespaceNetwork::~NamespaceNetwork()
{
    // Programs inside the namespaces are ended first, the same way as in stop(): terminate, then
    // kill after 5 seconds without an exit.
    for (auto& [handle, process] : _processes) {
        process->terminate();
        if (!process->waitForFinished(5000))
            process->kill();
        process->waitForFinished(2000);
    }
    _processes.clear();
    // Removing a namespace removes its end of each link, and with it the pair.
    for (auto it = _namespaces.rbegin(); it != _namespaces.rend(); ++it)
        exec(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("del"), *it},
             QProcessEnvironment::systemEnvironment());
}

// The namespace and the computer-side link are both named after lastByte, so adding the same byte
// twice throws at the netns add. The peer is created directly in the new namespace as eth0, then
// the outer end joins br0.
QString NamespaceNetwork::addTerminal(int lastByte)
{
    const QString ns = _prefix + QStringLiteral("t") + QString::number(lastByte);
    ip({QStringLiteral("netns"), QStringLiteral("add"), ns});
    _namespaces.push_back(ns);
    const QString link = QStringLiteral("t") + QString::number(lastByte);
    const QStringList inComputer{QStringLiteral("-n"), _computer};
    const QStringList inTerminal{QStringLiteral("-n"), ns};
    ip(inComputer + QStringList{QStringLiteral("link"), QStringLiteral("add"), link,
                                QStringLiteral("type"), QStringLiteral("veth"), QStringLiteral("peer"),
                                QStringLiteral("name"), QStringLiteral("eth0"), QStringLiteral("netns"), ns});
    ip(inComputer + QStringList{QStringLiteral("link"), QStringLiteral("set"), link,
                                QStringLiteral("master"), QStringLiteral("br0"), QStringLiteral("up")});
    ip(inTerminal + QStringList{QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"), QStringLiteral("up")});
    ip(inTerminal + QStringList{QStringLiteral("addr"), QStringLiteral("add"),
                                address(lastByte) + QStringLiteral("/24"), QStringLiteral("dev"),
                                QStringLiteral("eth0")});
    ip(inTerminal + QStringList{QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("eth0"), QStringLiteral("up")});
    return ns;
}

// Only the address changes; the namespace and its link stay, so the terminal keeps its interface
// while answering elsewhere. The old address must be present, or the del throws.
void NamespaceNetwork::moveTerminal(const QString& ns, int fromLastByte, int toLastByte)
{
    const QStringList in{QStringLiteral("-n"), ns};
    ip(in + QStringList{QStringLiteral("addr"), QStringLiteral("del"),
                        address(fromLastByte) + QStringLiteral("/24"), QStringLiteral("dev"), QStringLiteral("eth0")});
    ip(in + QStringList{QStringLiteral("addr"), QStringLiteral("add"),
                        address(toLastByte) + QStringLiteral("/24"), QStringLiteral("dev"), QStringLiteral("eth0")});
}

NamespaceNetwork::Result NamespaceNetwork::run(const QString& ns, const QString& program,
                                               const QStringList& args,
                                               const QProcessEnvironment& env) const
{
    // The given environment applies to ip and, through the exec, to the program it runs.
    return exec(QStringLiteral("ip"),
                QStringList{QStringLiteral("netns"), QStringLiteral("exec"), ns, program} + args, env);
}

int NamespaceNetwork::start(const QString& ns, const QString& program, const QStringList& args,
                            const QString& ready)
{
    auto process = std::make_unique<QProcess>();
    process->setStandardInputFile(QProcess::nullDevice());
    // `ip netns exec` replaces itself with the program, so the process id is the program's.
    process->start(QStringLiteral("ip"),
                   QStringList{QStringLiteral("netns"), QStringLiteral("exec"), ns, program} + args);
    // Output is collected until the ready text appears, searching the accumulated text since it
    // may arrive split over reads. Each wait allows 15 seconds without new output, and a program
    // that falls silent makes the start throw.
    QByteArray seen;
    while (!seen.contains(ready.toUtf8()) && process->waitForReadyRead(15000))
        seen += process->readAllStandardOutput();
    if (!seen.contains(ready.toUtf8()))
        throw std::runtime_error(QString(program + QStringLiteral(" did not start: ")).toStdString() +
                                 seen.toStdString() + process->readAllStandardError().toStdString());
    // Handles count up from 1 and are not reused within one network.
    _processes.emplace(++_next, std::move(process));
    return _next;
}

void NamespaceNetwork::stop(int handle)
{
    // An unknown or already stopped handle is ignored.
    const auto it = _processes.find(handle);
    if (it == _processes.end())
        return;
    it->second->terminate();
    if (!it->second->waitForFinished(5000))
        it->second->kill();
    it->second->waitForFinished(2000);
    _processes.erase(it);
}
