/*
 * Reads a zip archive held in a byte buffer with libzip and returns each entry's name and
 * uncompressed contents in archive order, so tests can check exported files without writing to
 * disk. The buffer is wrapped as a read-only source and must outlive the archive, which is closed
 * before returning. If the source cannot be made or the archive cannot be opened, the result is an
 * empty list rather than an exception, so a broken archive shows up as missing entries in the
 * caller's comparison.
 */
#pragma once

#include <QByteArray>

#include <zip.h>

#include <string>
#include <utility>
#include <vector>

// The entries of a zip held in memory, in archive order: name and uncompressed text.
inline std::vector<std::pair<std::string, std::string>> zipEntries(const QByteArray& bytes)
{
    std::vector<std::pair<std::string, std::string>> entries;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    // The archive is opened only if the source was made. On success the archive takes over the
    // source, which is why only the failure branch frees it.
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!archive) {
        zip_source_free(source);
        zip_error_fini(&error);
        return entries;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, zip_uint64_t(i), 0, &stat);
        // The string is sized from the entry's uncompressed size so zip_fread fills it in place;
        // an empty entry gives an empty string.
        std::string text(stat.size, '\0');
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        zip_fread(file, text.data(), stat.size);
        zip_fclose(file);
        entries.emplace_back(stat.name, std::move(text));
    }
    // Closing the archive also releases the buffer source it took over.
    zip_close(archive);
    zip_error_fini(&error);
    return entries;
}
