#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <optional>
#include <vector>

// A small network of its own: a "computer" namespace with a bridge on 10.77.0.1/24 and terminal
// namespaces joined to it by veth pairs. Nothing of it touches the machine's own interfaces, and
// all of it is removed when the object goes, also when a test fails.
class NamespaceNetwork {
public:
    static constexpr const char* computerAddress = "10.77.0.1/24";

    // Why namespaces cannot be made here, or none.
    static std::optional<QString> unavailable();

    NamespaceNetwork();
    ~NamespaceNetwork();
    NamespaceNetwork(const NamespaceNetwork&) = delete;
    NamespaceNetwork& operator=(const NamespaceNetwork&) = delete;

    const QString& computer() const { return _computer; }
    // A terminal namespace with this address (10.77.0.N) on its end of the link.
    QString addTerminal(int lastByte);
    void moveTerminal(const QString& ns, int fromLastByte, int toLastByte);

    // Runs `program` in `ns` to its end (at most two minutes).
    struct Result {
        int exitCode = -1;
        QString out;
        QString err;
    };
    Result run(const QString& ns, const QString& program, const QStringList& args,
               const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) const;

    // Starts `program` in `ns` and leaves it running until stop() or the end; waits until its
    // standard output shows `ready`. Returns a handle for stop().
    int start(const QString& ns, const QString& program, const QStringList& args,
              const QString& ready);
    void stop(int handle);

    static QString address(int lastByte) { return QStringLiteral("10.77.0.") + QString::number(lastByte); }

private:
    static void ip(const QStringList& args);
    static void removeLeftovers();

    QString _prefix;
    QString _computer;
    std::vector<QString> _namespaces;
    std::map<int, std::unique_ptr<QProcess>> _processes;
    int _next = 0;
};
