#pragma once

#include "app/errors.h"

// The terminal was reached and answered, but not in a way that gives an answer: it speaks the
// other scheme (HTTP on an HTTPS port or the reverse), or it ended the connection halfway
// through its answer. The message is the operator's text. Unlike the transport failures, the
// address is right, so there is nothing to search the network for.
class AnsweredBadlyError : public VantiroError {
public:
    using VantiroError::VantiroError;

    static QString overHttps()
    {
        return QStringLiteral("The device answered, but over HTTPS. Turn HTTPS on for this device.");
    }
    static QString overHttp()
    {
        return QStringLiteral("The device answered, but over HTTP. Turn HTTPS off for this device.");
    }
    static QString cutShort()
    {
        return QStringLiteral("The device closed the connection before its answer was complete.");
    }
};
