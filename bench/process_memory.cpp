/*
 * Reads the VmRSS and VmHWM fields of /proc/self/status in KiB. resetPeakKiB trims malloc's free
 * memory and writes 5 to /proc/self/clear_refs, which on Linux resets the peak.
 */
#include "bench/process_memory.h"

#include <QFile>

#include <malloc.h>

namespace {

qint64 statusKiB(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toLongLong();
    return 0;
}

} // namespace

qint64 residentKiB()
{
    return statusKiB("VmRSS:");
}

qint64 peakResidentKiB()
{
    return statusKiB("VmHWM:");
}

qint64 resetPeakKiB()
{
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    return residentKiB();
}
