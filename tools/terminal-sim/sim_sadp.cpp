/*
 * Simulates the terminal's multicast discovery service. start binds a shared UDP socket to the
 * discovery port on every IPv4 address and joins the group on the interface that holds the
 * listening address. It then hands each readable datagram to _read. _read keeps only inquiry
 * probes and builds each reply with answer. After the configured delay it sends the reply to the
 * prober and to the group. answer takes the model, serial and MAC from the device module, and the
 * port and host from the terminal. The SadpAnswer form decides the reply's shape. No probe is read
 * until start has created the socket.
 */
#include "tools/terminal-sim/sim_sadp.h"

#include "tools/terminal-sim/device_module.h"
#include "tools/terminal-sim/terminal_simulator.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QTimer>
#include <QUdpSocket>

#include <stdexcept>

namespace {

// start joins this group, and every reply is also sent to it on the discovery port.
const QHostAddress group(QStringLiteral("239.255.255.250"));

// Scans device.info in order and returns the first matching value. A missing key gives an empty
// QString, so the element is written empty rather than left out.
QString infoValue(const DeviceModule& device, const QString& name)
{
    for (const auto& [key, value] : device.info)
        if (key == name)
            return value;
    return {};
}

// The value is HTML-escaped so that device data cannot break the XML, but the tag name is used as
// given. For example, element("MAC", "a&b") gives "<MAC>a&amp;b</MAC>".
QByteArray element(const char* name, const QString& value)
{
    return QByteArray("<") + name + '>' + value.toHtmlEscaped().toUtf8() + "</" + name + '>';
}

// The interface whose network holds `address` (127.0.0.5 is on loopback's 127.0.0.1/8); an
// invalid one when listening on every address.
QNetworkInterface interfaceOf(const QHostAddress& address)
{
    // The first interface in allInterfaces order that has a matching entry wins. The protocol test
    // keeps an IPv4 address from being checked against IPv6 entries.
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces())
        for (const QNetworkAddressEntry& e : i.addressEntries())
            if (e.ip().protocol() == address.protocol() &&
                address.isInSubnet(e.ip(), e.prefixLength()))
                return i;
    // start treats this invalid interface as the cue to join the group on the system's default
    // interface.
    return {};
}

} // namespace

// Only stores its arguments; no socket exists until start.
SimSadp::SimSadp(TerminalSimulator& terminal, SadpAnswer form, quint16 port,
                 std::chrono::milliseconds delay)
    : _terminal(terminal), _form(form), _port(port), _delay(delay)
{
}

SimSadp::~SimSadp() = default;

void SimSadp::start(const QHostAddress& address)
{
    // Kept for answer, which reports it as the IPv4Address unless it is AnyIPv4 or null.
    _address = address;
    _socket = std::make_unique<QUdpSocket>();
    // Binds to AnyIPv4 rather than `address` because probes arrive addressed to the group. The
    // share and reuse flags let other sockets on the host bind the same port.
    if (!_socket->bind(QHostAddress::AnyIPv4, _port,
                       QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint))
        throw std::runtime_error("cannot bind the discovery port " + std::to_string(_port) +
                                 ": " + _socket->errorString().toStdString());
    const QNetworkInterface on = interfaceOf(address);
    if (on.isValid()) {
        // Joining and sending on the same interface makes replies leave by the network the probe
        // came from.
        _socket->joinMulticastGroup(group, on);
        _socket->setMulticastInterface(on);
    } else {
        _socket->joinMulticastGroup(group);
    }
    // Connected only after the bind and join, so _read always finds a live socket.
    connect(_socket.get(), &QUdpSocket::readyRead, this, &SimSadp::_read);
}

void SimSadp::_read()
{
    // Compiled once for all calls. "<Uuid>abc</Uuid>" yields "abc"; a probe without a Uuid yields
    // an empty capture and an empty Uuid in the reply.
    static const QRegularExpression uuid(QStringLiteral("<Uuid>([^<]*)</Uuid>"));
    while (_socket->hasPendingDatagrams()) {
        // Datagrams longer than 64 KiB are read truncated.
        const QNetworkDatagram probe = _socket->receiveDatagram(64 * 1024);
        const QString text = QString::fromUtf8(probe.data());
        // Replies from this and other terminals reach the socket through the group and also carry
        // "<Types>inquiry</Types>". Skipping anything with "<ProbeMatch>" keeps the simulator from
        // answering its own answers in a loop.
        if (!text.contains(QLatin1String("<Types>inquiry</Types>")) ||
            text.contains(QLatin1String("<ProbeMatch>")))
            continue;
        const QByteArray reply = answer(uuid.match(text).captured(1).toUtf8());
        const QHostAddress sender = probe.senderAddress();
        const auto senderPort = quint16(probe.senderPort());
        // reply, sender and senderPort are captured by value because the lambda runs later. The
        // timer's context is this, so a pending send is dropped when SimSadp is destroyed. Even a
        // zero delay sends only after _read returns.
        QTimer::singleShot(_delay, this, [this, reply, sender, senderPort] {
            _socket->writeDatagram(reply, sender, senderPort);
            _socket->writeDatagram(reply, group, _port);
        });
    }
}

QByteArray SimSadp::answer(const QByteArray& uuid) const
{
    const DeviceModule& device = _terminal.module<DeviceModule>();
    // For example, "AA:BB:CC:00:11:22" becomes "aa-bb-cc-00-11-22".
    const QString mac = infoValue(device, QStringLiteral("macAddress"))
                            .replace(QLatin1Char(':'), QLatin1Char('-'))
                            .toLower();
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ProbeMatch><Uuid>" + uuid +
                     "</Uuid><Types>inquiry</Types>";
    // With the 17-character MAC above, each repeat is 11 + 17 + 1 = 29 bytes. Six repeats make 174
    // bytes, which Base64 turns into 232 characters.
    if (_form == SadpAnswer::encrypted) {
        // Only a key holder can read the rest; nothing here says where the terminal is.
        const QByteArray sealed = QByteArray("ProbeMatch;" + mac.toUtf8() + ';').repeated(6);
        return xml + element("DeviceType", QStringLiteral("202")) +
               "<EncryptData>" + sealed.toBase64() + "</EncryptData></ProbeMatch>";
    }
    // Either way the host comes from an address the terminal itself listens on.
    const QString host = _address.isEqual(QHostAddress::AnyIPv4) || _address.isNull()
                             ? _terminal.host()
                             : _address.toString();
    // HttpPort follows terminal.port(), which is 0 before the server listens. CommandPort and the
    // subnet mask are fixed.
    xml += element("DeviceType", QStringLiteral("202")) +
           element("DeviceDescription", infoValue(device, QStringLiteral("model"))) +
           element("DeviceSN", infoValue(device, QStringLiteral("serialNumber"))) +
           element("CommandPort", QStringLiteral("8000")) +
           element("HttpPort", QString::number(_terminal.port())) + element("MAC", mac) +
           element("IPv4Address", host) +
           element("IPv4SubnetMask", QStringLiteral("255.255.255.0")) +
           element("Activated", QStringLiteral("true"));
    if (_form == SadpAnswer::padded) {
        const char* more[][2] = {
            {"IPv4Gateway", "0.0.0.0"}, {"IPv6Address", "::"}, {"IPv6Gateway", "::"},
            {"IPv6MaskLen", "64"}, {"DHCP", "true"}, {"AnalogChannelNum", "0"},
            {"DigitalChannelNum", "0"}, {"SoftwareVersion", "V3.2.30build 230615"},
            {"DSPVersion", "V1.0.1 build 221103"}, {"BootTime", "2024-01-15 08:00:00"},
            {"Encrypt", "true"}, {"ResetAbility", "false"}, {"DiskNumber", "0"},
            {"PasswordResetAbility", "true"}, {"PasswordResetModeSecond", "true"},
            {"DetailOEMCode", "1"}, {"SupportSecurityQuestion", "true"},
            {"SupportHCPlatform", "true"}, {"HCPlatformEnable", "flase"},
            {"IsModifyVerificationCode", "false"}, {"DeviceLock", "false"},
            {"SDKServerStatus", "true"}, {"SDKOverTLSServerStatus", "true"},
            {"SDKOverTLSPort", "8443"}, {"SupportMailBox", "true"},
            {"supportEzvizUnbind", "true"}, {"SupportChannelNumberMod", "false"},
            {"OEMInfo", "N/A"}, {"EZVIZCode", "N/A"}, {"SupportIPv6", "true"},
            {"SupportModifyIPv6", "true"}, {"SupportIPv6DHCP", "true"},
            {"SupportDhcp", "true"}, {"SupportTLS", "true"},
        };
        // Each pair becomes one element, in table order. Then Salt is written as the first info
        // entry's value in hex, padded on the right with '0' to 256 characters and never cut when
        // longer.
        for (const auto& [name, value] : more)
            xml += element(name, QString::fromLatin1(value));
        // The salt of the password reset, as long as terminals send it.
        xml += element("Salt", QString::fromLatin1(QByteArray(device.info.front().second.toUtf8())
                                                       .toHex()
                                                       .leftJustified(256, '0')));
        // Each "<Reserved>0</Reserved>" is 22 bytes, so the loop stops with xml between 1700 and
        // 1721 bytes. The closing tag then adds 13 more.
        while (xml.size() < 1700)
            xml += element("Reserved", QStringLiteral("0"));
    }
    // Plain and padded answers share this closing tag; the encrypted answer returned its own
    // earlier.
    return xml + "</ProbeMatch>";
}
