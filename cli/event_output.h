#pragma once

#include "app/isapi/access_event.h"

#include <QTextStream>

// The output of `events`. A long period holds hundreds of thousands of events, so both forms are
// written record by record: the output never exists whole in memory beside the events.
void writeEventsText(QTextStream& out, const EventResult& result);
void writeEventsJson(QTextStream& out, const EventResult& result);

// What a capped read left out, or how the terminal's pages cut it short, as one sentence for
// the operator; "" when nothing was left out.
// `scope` names the events read ("events", "events of the period").
// One event as a line of `events`, or as the record `events --json` holds.
void writeEventText(QTextStream& out, const AccessEvent& event);
QString eventJsonText(const AccessEvent& event);

QString leftOutNote(const EventResult& result, const QString& scope);
