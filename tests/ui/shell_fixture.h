#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>

class TerminalSimulator;

// The world the shell's tests and the screenshot harness run in: in-memory stores, a simulated
// terminal on 127.0.0.1 (random port) and a relocation search that waits until told to give up.
// QML reaches it as the context property `fixture`.
class ShellFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(int port READ port CONSTANT)
    Q_PROPERTY(QString password READ defaultPassword CONSTANT)

public:
    static constexpr auto password = "demo-Pa55";

    explicit ShellFixture(QObject* parent = nullptr);
    ~ShellFixture() override;

    int port() const;
    static QString defaultPassword() { return QString::fromLatin1(password); }
    TerminalSimulator& terminal() { return *_terminal; }

    // Fresh in-memory stores and settings; the terminal's password back to `password`. Only
    // controllers made afterwards see the new stores.
    void reset();
    // Saves a terminal at the simulator with the given password; returns its id.
    Q_INVOKABLE QString saveDevice(const QString& name, const QString& password);
    // Saves a terminal at a loopback port where nothing listens; returns its id.
    Q_INVOKABLE QString saveUnreachableDevice(const QString& name);
    // The password the terminal accepts (an operator fixing it on the device).
    Q_INVOKABLE void setTerminalPassword(const QString& password);
    // Delays every answer of the terminal, so that the connecting state can be seen.
    Q_INVOKABLE void setLatency(int milliseconds);
    // A terminal that went away: every request's connection is closed unanswered, until it is
    // back. Back also ends any latency or other fault.
    Q_INVOKABLE void setTerminalGone(bool gone);
    // Loads a seed document into the terminal (its modules' keys, as the simulator's seed file
    // has them); modules the document leaves out keep their state.
    Q_INVOKABLE void seed(const QVariantMap& document);
    // Someone scans their face at the terminal now, and is let in.
    Q_INVOKABLE void scan(const QString& employeeNo, const QString& name);
    // Ends the waiting relocation searches without finding anything.
    Q_INVOKABLE void releaseRelocation();

signals:
    void relocationReleased();

private:
    QString _save(const QString& name, int port, const QString& password);

    std::unique_ptr<TerminalSimulator> _terminal;
};
