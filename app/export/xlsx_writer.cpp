/*
 * Builds an XLSX workbook in memory. package assembles the fixed parts (content types,
 * relationships, workbook, styles) and one worksheet part per table as XML strings, then zipParts
 * deflates them into a libzip memory buffer and copies the archive out as bytes. Sheet number n
 * ties the parts together: its content-type override, its relationship rIdn, its sheetId and its
 * sheetn.xml part must all agree, and the styles relationship takes rId count+1. Text cells are
 * written inline, so no shared-strings part is needed. Any libzip failure throws
 * std::runtime_error.
 */
#include "app/export/xlsx_writer.h"

#include <zip.h>

#include <memory>
#include <stdexcept>
#include <string_view>

namespace xlsx {

namespace {

constexpr const char* kDeclaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kPackageRels = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char* kOfficeRels =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Appends every piece in order; the parts are built by appending, never by chains of
// temporaries.
template <typename... Pieces> void put(std::string& out, const Pieces&... pieces)
{
    (out.append(std::string_view(pieces)), ...);
}

// Each sheet gets its own override because the default for .xml is plain application/xml, which
// readers would not take as a worksheet.
std::string contentTypes(int sheets)
{
    std::string xml = kDeclaration;
    put(xml, R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)",
        R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)",
        R"(<Default Extension="xml" ContentType="application/xml"/>)",
        R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)",
        R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)");
    for (int n = 1; n <= sheets; ++n) {
        put(xml, R"(<Override PartName="/xl/worksheets/sheet)", std::to_string(n),
            R"(.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)");
    }
    put(xml, "</Types>");
    return xml;
}

// The single package relationship that points readers at xl/workbook.xml.
std::string rootRels()
{
    std::string xml = kDeclaration;
    put(xml, R"(<Relationships xmlns=")", kPackageRels, R"("><Relationship Id="rId1" Type=")",
        kOfficeRels, R"(/officeDocument" Target="xl/workbook.xml"/></Relationships>)");
    return xml;
}

std::string workbook(const std::vector<ExportTable>& tables)
{
    std::string xml = kDeclaration;
    put(xml, R"(<workbook xmlns=")", kMain, R"(" xmlns:r=")", kOfficeRels, R"("><sheets>)");
    QSet<QString> used;
    for (int i = 0; i < int(tables.size()); ++i) {
        // sheetId and r:id both use i + 1, which must match the rIdn entries written by
        // workbookRels and the sheetn.xml parts added by package.
        const std::string n = std::to_string(i + 1);
        // Spreadsheet programs refuse a workbook whose sheet names repeat (case ignored).
        QString name = sheetName(tables[i].name, i);
        // Example: two tables named "Scans" give "Scans" and "Scans (2)"; the base is cut to 31
        // minus the tag's length (27 here) so that the tagged name still fits in 31 characters.
        for (int k = 2; used.contains(name.toLower()); ++k) {
            const QString tag = QStringLiteral(" (%1)").arg(k);
            name = sheetName(tables[i].name, i).left(31 - tag.size()) + tag;
        }
        used.insert(name.toLower());
        put(xml, R"(<sheet name=")");
        appendEscaped(xml, name);
        put(xml, R"(" sheetId=")", n, R"(" r:id="rId)", n, R"("/>)");
    }
    put(xml, "</sheets></workbook>");
    return xml;
}

std::string workbookRels(int sheets)
{
    std::string xml = kDeclaration;
    put(xml, R"(<Relationships xmlns=")", kPackageRels, R"(">)");
    for (int n = 1; n <= sheets; ++n) {
        const std::string id = std::to_string(n);
        put(xml, R"(<Relationship Id="rId)", id, R"(" Type=")", kOfficeRels,
            R"(/worksheet" Target="worksheets/sheet)", id, R"(.xml"/>)");
    }
    // For two sheets, the styles relationship is rId3.
    put(xml, R"(<Relationship Id="rId)", std::to_string(sheets + 1), R"(" Type=")", kOfficeRels,
        R"(/styles" Target="styles.xml"/></Relationships>)");
    return xml;
}

// Cell format 0 is the default, and format 1 uses the bold font; header cells refer to it with
// s="1".
std::string styles()
{
    std::string xml = kDeclaration;
    put(xml, R"(<styleSheet xmlns=")", kMain, R"(">)",
        R"(<fonts count="2"><font><sz val="11"/><name val="Calibri"/></font>)"
        R"(<font><b/><sz val="11"/><name val="Calibri"/></font></fonts>)"
        R"(<fills count="2"><fill><patternFill patternType="none"/></fill>)"
        R"(<fill><patternFill patternType="gray125"/></fill></fills>)"
        R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
        R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
        R"(<cellXfs count="2"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>)"
        R"(<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/></cellXfs>)"
        // Readers take the built-in "Normal" style as the workbook's default; without it they
        // warn and substitute their own.
        R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>)"
        R"(</styleSheet>)");
    return xml;
}

// The canonical decimal form of an integer text ("-12"), or nothing when it is not one.
bool integerText(const QString& text, std::string& out)
{
    // At most 18 digits, so toLongLong cannot overflow; a plus sign, spaces or a decimal point
    // fail the digit check. "007" becomes "7", "-0" becomes "0", and "-" alone has no digits and
    // is refused.
    const qsizetype digitsFrom = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    const qsizetype digits = text.size() - digitsFrom;
    if (digits < 1 || digits > 18)
        return false;
    for (qsizetype i = digitsFrom; i < text.size(); ++i) {
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            return false;
    }
    out = std::to_string(text.toLongLong());
    return true;
}

void appendCellRef(std::string& xml, int column, const std::string& row)
{
    // Opens a cell without closing its tag; for column 0 and row "2", the reference is A2.
    xml += R"(<c r=")";
    xml += columnLetters(column);
    xml += row;
    xml += '"';
}

void appendTextCell(std::string& xml, int column, const std::string& row, const QString& text,
                    bool bold)
{
    appendCellRef(xml, column, row);
    xml += bold ? R"( s="1" t="inlineStr"><is><t>)" : R"( t="inlineStr"><is><t>)";
    appendEscaped(xml, text);
    xml += "</t></is></c>";
}

std::string sheet(const ExportTable& table)
{
    std::string xml = kDeclaration;
    // Only a capacity guess, about 64 bytes per cell, to avoid repeated growth on large tables.
    xml.reserve(1024 + table.rows.size() * 64 * std::max<size_t>(1, table.headers.size()));
    // ySplit="1" with topLeftCell A2 freezes the header row, so it stays visible while scrolling.
    put(xml, R"(<worksheet xmlns=")", kMain, R"(">)",
        R"(<sheetViews><sheetView workbookViewId="0"><pane ySplit="1" )"
        R"(topLeftCell="A2" activePane="bottomLeft" state="frozen"/>)"
        R"(</sheetView></sheetViews><cols>)");
    for (int j = 0; j < int(table.headers.size()); ++j) {
        const std::string n = std::to_string(j + 1);
        // The first column gets width 14 and every other column 20.
        put(xml, R"(<col min=")", n, R"(" max=")", n, R"(" width=")", j == 0 ? "14" : "20",
            R"(" customWidth="1"/>)");
    }
    put(xml, R"(</cols><sheetData><row r="1">)");
    for (int j = 0; j < int(table.headers.size()); ++j)
        appendTextCell(xml, j, "1", table.headers[j], true);
    put(xml, "</row>");
    std::string number;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const std::string row = std::to_string(i + 2);
        put(xml, R"(<row r=")", row, R"(">)");
        const QStringList& cells = table.rows[i];
        for (int j = 0; j < int(cells.size()); ++j) {
            const QString& text = cells[j];
            // In a numeric column, a cell that is not an integer text falls back to a text cell;
            // the number buffer is reused across cells.
            if (table.numericColumns.contains(j) && integerText(text, number)) {
                appendCellRef(xml, j, row);
                put(xml, "><v>", number, "</v></c>");
            } else if (!text.isEmpty()) {
                appendTextCell(xml, j, row, text, false);
            }
        }
        put(xml, "</row>");
    }
    put(xml, "</sheetData></worksheet>");
    return xml;
}

// Frees the buffer source when zipParts leaves, including when zipFailed throws.
struct ZipDeleter {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};

[[noreturn]] void zipFailed(zip_error_t* error)
{
    // The message is copied before zip_error_fini releases the error's storage.
    const std::string text = zip_error_strerror(error);
    zip_error_fini(error);
    throw std::runtime_error("Could not build the workbook: " + text);
}

QByteArray zipParts(const std::vector<std::pair<std::string, std::string>>& parts)
{
    zip_error_t error;
    zip_error_init(&error);
    // An empty, growable memory source; the archive writes into it when it is closed.
    std::unique_ptr<zip_source_t, ZipDeleter> buffer(
        zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!buffer)
        zipFailed(&error);
    zip_t* archive = zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error);
    if (!archive)
        zipFailed(&error);
    zip_source_keep(buffer.get()); // the archive releases it on close; we read it afterwards
    for (const auto& [name, data] : parts) {
        // With 0 as the last argument, libzip reads `data` in place without taking ownership, so
        // `parts` must outlive zip_close, which it does.
        zip_source_t* part = zip_source_buffer(archive, data.data(), data.size(), 0);
        const zip_int64_t index =
            part ? zip_file_add(archive, name.c_str(), part, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // A source that zip_file_add refused still belongs to the caller and must be freed
            // here.
            if (part)
                zip_source_free(part);
            zip_error_set(&error, zip_error_code_zip(zip_get_error(archive)), 0);
            zip_discard(archive);
            zipFailed(&error);
        }
        // libzip's default is the slowest level; the XML compresses well at the usual one.
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 6);
    }
    // The parts are compressed and written into the buffer only at this point.
    if (zip_close(archive) != 0) {
        zip_error_set(&error, zip_error_code_zip(zip_get_error(archive)), 0);
        zip_discard(archive);
        zipFailed(&error);
    }
    QByteArray bytes;
    // The finished archive is read back by opening the buffer as a source, seeking to its end to
    // learn the size, and reading it whole from the start.
    if (zip_source_open(buffer.get()) != 0)
        zipFailed(zip_source_error(buffer.get()));
    zip_source_seek(buffer.get(), 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(buffer.get());
    zip_source_seek(buffer.get(), 0, SEEK_SET);
    bytes.resize(qsizetype(std::max<zip_int64_t>(0, size)));
    const zip_int64_t read =
        zip_source_read(buffer.get(), bytes.data(), zip_uint64_t(bytes.size()));
    zip_source_close(buffer.get());
    // A short read is treated like any other libzip failure.
    if (read != size)
        zipFailed(zip_source_error(buffer.get()));
    zip_error_fini(&error);
    return bytes;
}

void appendUtf8(std::string& out, char32_t c)
{
    // Standard UTF-8 encoding: one byte below U+0080, two below U+0800, three below U+10000, and
    // four otherwise.
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

std::string columnLetters(int index)
{
    std::string letters;
    // Example: index 27 gives n = 28, so (28 − 1) % 26 = 1 puts 'B' first; then n = 27 / 26 = 1
    // prepends 'A', which gives "AB".
    for (int n = index + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), char('A' + (n - 1) % 26));
    return letters;
}

void appendEscaped(std::string& out, const QString& text)
{
    const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t c = units[i];
        // A valid surrogate pair is combined into one code point; an unpaired half stays as it is
        // and becomes U+FFFD below.
        if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(units[i + 1]))
            c = QChar::surrogateToUcs4(char16_t(c), units[++i]);
        switch (c) {
        case U'&': out += "&amp;"; continue;
        case U'<': out += "&lt;"; continue;
        case U'>': out += "&gt;"; continue;
        case U'"': out += "&quot;"; continue;
        case U'\t':
        // Tab and line feed are legal in XML text and pass through unchanged.
        case U'\n': out += char(c); continue;
        // A raw CR would be folded into a line feed by every XML reader.
        case U'\r': out += "&#13;"; continue;
        default: break;
        }
        // One character that XML 1.0 cannot carry makes readers refuse the part or drop the
        // rest of the sheet; the replacement character keeps the cell and shows where it was.
        if (c < 0x20 || c == 0xFFFE || c == 0xFFFF || QChar::isSurrogate(c))
            c = 0xFFFD;
        appendUtf8(out, c);
    }
}

QString sheetName(const QString& name, int index)
{
    QString cleaned = name;
    // Each forbidden character becomes a blank; the trim then removes any blanks at the ends.
    for (const QChar forbidden : QStringLiteral("\\/?*[]:"))
        cleaned.replace(forbidden, QLatin1Char(' '));
    cleaned = cleaned.trimmed();
    if (cleaned.isEmpty())
        return QStringLiteral("Sheet") + QString::number(index + 1);
    if (cleaned.size() > 31)
        cleaned.truncate(cleaned[30].isHighSurrogate() ? 30 : 31);
    return cleaned;
}

QByteArray package(const std::vector<ExportTable>& tables)
{
    const int count = int(tables.size());
    std::vector<std::pair<std::string, std::string>> parts;
    parts.emplace_back("[Content_Types].xml", contentTypes(count));
    parts.emplace_back("_rels/.rels", rootRels());
    parts.emplace_back("xl/workbook.xml", workbook(tables));
    parts.emplace_back("xl/_rels/workbook.xml.rels", workbookRels(count));
    parts.emplace_back("xl/styles.xml", styles());
    // Sheet parts are numbered from 1 in table order, matching the numbering used by contentTypes,
    // workbook and workbookRels.
    for (int n = 1; n <= count; ++n)
        parts.emplace_back("xl/worksheets/sheet" + std::to_string(n) + ".xml",
                           sheet(tables[n - 1]));
    return zipParts(parts);
}

} // namespace xlsx
