#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>

#include <chrono>
#include <memory>

class QUdpSocket;
class TerminalSimulator;

// How the terminal answers the multicast discovery probe.
enum class SadpAnswer {
    off,       // not at all
    plain,     // the fields the client reads and a few more
    padded,    // everything access terminals send: over 1.6 KB, IP-fragmented on the wire
    encrypted, // newer firmware's minimal encrypted form, which names no address
};

// Answers discovery probes on the interface the terminal listens on, to the sender and to the
// group, as terminals do.
class SimSadp : public QObject {
    Q_OBJECT

public:
    // Each answer goes out `delay` after the probe: a busy terminal's discovery service answers
    // after its web server has.
    SimSadp(TerminalSimulator& terminal, SadpAnswer form, quint16 port,
            std::chrono::milliseconds delay = {});
    ~SimSadp() override;

    // Throws std::runtime_error when the discovery port cannot be bound.
    void start(const QHostAddress& address);
    // The answer to the probe with this Uuid.
    QByteArray answer(const QByteArray& uuid) const;

private:
    void _read();

    TerminalSimulator& _terminal;
    SadpAnswer _form;
    quint16 _port;
    std::chrono::milliseconds _delay;
    QHostAddress _address;
    std::unique_ptr<QUdpSocket> _socket;
};
