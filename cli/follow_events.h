#pragma once

#include <qcoro/qcorotask.h>

class CliContext;

// `events --follow`: prints each access event as it happens, one line each (a JSON record per
// line with --json), until Ctrl-C, SIGTERM or a reader that closes the pipe, all of which end it
// with exit code 0. Reconnections and the fall-back to searching are told on stderr.
QCoro::Task<int> followEvents(CliContext& ctx);
