#pragma once

#include "tools/terminal-sim/sim_module.h"

#include <QTimer>

#include <chrono>
#include <memory>
#include <vector>

class SimStream;
struct SimEvent;

// The terminal's event stream (GET /ISAPI/Event/notification/alertStream): a multipart answer
// that never ends, one part per new access event, in the JSON or the XML form of the firmware,
// with heartbeats between them and, on some firmware, a picture after each event.
class EventStreamModule final : public SimModule {
public:
    enum class Form { json, xml };

    QString seedKey() const override { return QStringLiteral("eventStream"); }
    void install(SimRoutes& routes, TerminalSimulator& terminal) override;
    void seed(const nlohmann::ordered_json& seed) override;
    QString seedHelp() const override;

    Form form = Form::json;
    bool pictures = false;
    // Parts after which the terminal drops each stream; 0 keeps them.
    int cutAfter = 0;
    // 404 or 403: firmware without the stream answers so.
    int refusal = 0;
    void setHeartbeat(std::chrono::milliseconds every);

    // Streams whose client still listens.
    int openStreams() const;
    // Ends every stream, as a restarting terminal does.
    void cutAll();

private:
    void _publish(const SimEvent& event);
    void _heartbeat();
    void _send(const QByteArray& contentType, const QByteArray& body);

    std::vector<std::shared_ptr<SimStream>> _streams;
    QTimer _heartbeatTimer;
};
