// The backup reader: a zip the operator picks, which may come from anywhere. Anything it cannot
// take must be refused as a format error, never crash it or escape as another kind of failure.
#include "app/backup/backup_archive.h"
#include "fuzz/fuzz_target.h"

VANTIRO_FUZZ_TARGET(backup_reader)
{
    try {
        BackupArchive::read(fuzzBytes(data, size));
    } catch (const BackupFormatException&) {
    }
    return 0;
}
