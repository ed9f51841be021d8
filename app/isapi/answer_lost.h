#pragma once

#include "app/errors.h"

// A request that changes the terminal went out and no whole answer came back (the connection
// ended or the time ran out): the terminal may have made the change. Such a request is never
// sent again on its own, since a second copy is refused ("already exists") or done twice; the
// caller reads what the terminal holds now and carries on from there. A SocketError, so that
// code that only tells reachable from unreachable takes it for lost contact.
class AnswerLostError : public SocketError {
public:
    AnswerLostError() : SocketError(text()) {}
    static QString text()
    {
        return QStringLiteral("The device's answer to a change was lost, so the device may have "
                              "made the change.");
    }
};
