#pragma once

#include <QByteArray>

#include <zip.h>

// A libzip source for one entry that is deflated on a thread of its own from the moment the
// source is made. libzip writes entries one after the other on one thread; deflating the text
// entries ahead lets them compress on the other cores while the photos before them are written.
// libzip copies the deflated bytes as they are. Null with `error` set when the source cannot
// be made.
zip_source_t* deflateAhead(zip_t* archive, QByteArray data);
