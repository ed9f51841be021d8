#pragma once

#include <QtGlobal>

// This process's memory as the kernel reports it (/proc/self/status), in KiB; 0 where it cannot
// be read.
qint64 residentKiB();
qint64 peakResidentKiB();

// Hands the allocator's spare memory back and moves the high-water mark down to what is resident
// now, so that the next peak is the next measurement's own. Returns what is resident.
qint64 resetPeakKiB();
