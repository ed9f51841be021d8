#pragma once

#include "app/export/export_table.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

// Our own writer of the SpreadsheetML package: the XML parts are written here and zipped with
// libzip. Each table becomes one sheet with a bold, frozen header row.
namespace xlsx {

QByteArray package(const std::vector<ExportTable>& tables);

// Bijective base 26: 0 → "A", 25 → "Z", 26 → "AA", 702 → "AAA".
std::string columnLetters(int index);
// Escapes the XML specials; characters that XML 1.0 cannot carry (controls other than tab, LF
// and CR, U+FFFE, U+FFFF, unpaired surrogates) become U+FFFD.
void appendEscaped(std::string& out, const QString& text);
// The characters a sheet name cannot hold become blanks; empty names get "Sheet" + (index + 1);
// at most 31 characters.
QString sheetName(const QString& name, int index);

} // namespace xlsx
