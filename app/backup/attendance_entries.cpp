#include "app/backup/attendance_entries.h"

#include "app/export/attendance_exporter.h"
#include "app/export/attendance_tables.h"
#include "app/isapi/access_event.h"

namespace {

// The depth of an item of "events" in the document.
constexpr std::string_view itemIndent = "    ";
// Enough for the document's members before the list, whatever the count.
constexpr qsizetype headRoom = 160;
// Room reserved for each text at the start. A block this large is mapped on its own: it takes
// memory only as it is written, and grows without being copied. Grown from small, the text
// would be copied at every doubling, and copying tens of megabytes stops the event loop.
constexpr qsizetype startRoom = qsizetype(64) << 20;

QString dayText(QDate day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

AttendanceEntries::AttendanceEntries()
{
    _events.reserve(startRoom);
    _events.fill(' ', headRoom);
    _csv.reserve(startRoom);
    _csv += QByteArrayLiteral("\xEF\xBB\xBF") +
            AttendanceExporter::csvLine(scansTable({}).headers).toUtf8();
}

void AttendanceEntries::add(const Json& record)
{
    // A JSON text has no raw line breaks inside its strings, so every break starts a line that
    // moves in by the item's depth.
    const std::string text = record.dump(2);
    std::string item(_count == 0 ? "\n" : ",\n");
    item.reserve(text.size() * 5 / 4 + 8);
    item += itemIndent;
    for (const char c : text) {
        item += c;
        if (c == '\n')
            item += itemIndent;
    }
    _events.append(item.data(), qsizetype(item.size()));
    _csv.append(AttendanceExporter::csvLine(scanRow(AccessEvent::fromJson(record))).toUtf8());
    ++_count;
}

std::vector<ZipFile> AttendanceEntries::take(QDate from, QDate to)
{
    // The document's members before the list; the list's items and the end follow.
    const Json head = {{"formatVersion", 1},
                       {"from", sstr(dayText(from))},
                       {"to", sstr(dayText(to))},
                       {"count", _count},
                       {"events", Json::array()}};
    std::string text = head.dump(2);
    const std::string_view emptyList = "[]\n}";
    text.resize(text.size() - emptyList.size());
    text += '[';
    // The head goes into the room kept free before the items, so that the list is not copied.
    _events.remove(0, headRoom);
    _events.prepend(text.data(), qsizetype(text.size()));
    _events += _count > 0 ? "\n  ]\n}" : "]\n}";
    std::vector<ZipFile> files;
    files.emplace_back(QStringLiteral("attendance.json"), std::move(_events));
    files.emplace_back(QStringLiteral("attendance.csv"), std::move(_csv));
    _events = QByteArray();
    _csv = QByteArray();
    _count = 0;
    return files;
}
