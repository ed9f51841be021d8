#pragma once

#include "app/isapi/access_event.h"
#include "app/isapi/multipart_reader.h"

#include <optional>

// The access event one part of the terminal's event stream carries, in the JSON form or in the
// XML form older firmware sends; none for a heartbeat, an event of another kind, or a part that
// cannot be read (one bad part must not end the stream). The record is the one the event search
// gives, so a scan reads the same whichever way it came.
std::optional<AccessEvent> streamedEvent(const MultipartReader::Part& part);
