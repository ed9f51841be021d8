#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <cstdio>

// Text from a terminal (names, messages) may hold escape sequences, BEL or NUL that would take
// over the operator's console: they are shown as \uXXXX instead. Line feeds and tabs stay, as
// they lay out the output. The form is also a valid escape inside a JSON string, so JSON passed
// through keeps its values.
QString escapeControls(const QString& text);
QByteArray escapeControls(const QByteArray& utf8);

// Standard output (or any FILE) with every control character of what passes escaped.
class ControlEscapingOutput final : public QIODevice {
public:
    explicit ControlEscapingOutput(FILE* file);

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    FILE* _file;
};
