#include "cli/follow_events.h"

#include "cli/cli_context.h"
#include "cli/event_output.h"

#include "app/isapi/event_follower.h"
#include "app/isapi/isapi_service.h"
#include "app/platform/signal_watch.h"

#include <csignal>

QCoro::Task<int> followEvents(CliContext& ctx)
{
    IsapiService* service = co_await ctx.service();
    // The context owns the client and outlives the follower, which run() ends before returning.
    EventFollower follower(std::shared_ptr<IsapiService>(service, [](IsapiService*) {}));
    // Ctrl-C and SIGTERM end the command cleanly. A reader that closed the pipe shows as a
    // failed write, which ends it too, in place of SIGPIPE's silent death.
    SignalWatch stopping({SIGINT, SIGTERM, SIGHUP}, [&follower](int) { follower.stop(); });
    std::signal(SIGPIPE, SIG_IGN);

    follower.onEvents([&ctx, &follower](std::vector<AccessEvent> events) {
        QTextStream& out = ctx.out();
        for (const AccessEvent& event : events) {
            if (ctx.json())
                out << eventJsonText(event) << '\n';
            else
                writeEventText(out, event);
        }
        out.flush();
        // Whoever read the output is gone: nothing is left to do.
        if (out.status() != QTextStream::Ok)
            follower.stop();
    });
    bool wasLive = false;
    follower.onState([&ctx, &wasLive](EventFollower::State state, const QString& reason) {
        switch (state) {
        case EventFollower::State::live:
            if (wasLive)
                ctx.err() << "Following the event stream again." << Qt::endl;
            wasLive = true;
            break;
        case EventFollower::State::reconnecting:
            ctx.err() << "The event stream was lost (" << reason << "); reconnecting." << Qt::endl;
            break;
        case EventFollower::State::polling:
            ctx.err() << reason << Qt::endl;
            break;
        case EventFollower::State::connecting: break;
        }
    });
    ctx.progress(QStringLiteral("Following the events of %1; Ctrl-C stops.").arg(ctx.deviceName()));
    co_await follower.run();
    co_return 0;
}
