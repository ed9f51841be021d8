#include "app/console_text.h"

namespace {

bool keptControl(char32_t c)
{
    return c == U'\n' || c == U'\t';
}

bool control(char32_t c)
{
    return (c < 0x20 && !keptControl(c)) || (c >= 0x7f && c <= 0x9f);
}

QString escaped(char32_t c)
{
    return QStringLiteral("\\u") + QString::number(uint(c), 16).rightJustified(4, QLatin1Char('0'));
}

} // namespace

QString escapeControls(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // Iterates UTF-16 units; surrogates lie far above the control ranges and pass through
    // unchanged.
    for (QChar c : text) {
        if (control(c.unicode()))
            out += escaped(c.unicode());
        else
            out += c;
    }
    return out;
}

QByteArray escapeControls(const QByteArray& utf8)
{
    QByteArray out;
    out.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        // C1 controls are U+0080..U+009F, two bytes in UTF-8: C2 80..C2 9F.
        if (byte == 0xc2 && i + 1 < utf8.size()) {
            const auto next = static_cast<unsigned char>(utf8[i + 1]);
            if (next >= 0x80 && next <= 0x9f) {
                out += escaped(next).toLatin1();
                ++i;
                continue;
            }
        }
        // Other bytes from 0x80 up are parts of multibyte characters and are copied, so only C0
        // controls and DEL are escaped here.
        if (control(byte) && byte < 0x80)
            out += escaped(byte).toLatin1();
        else
            out += char(byte);
    }
    return out;
}

ControlEscapingOutput::ControlEscapingOutput(FILE* file) : _file(file)
{
    // Unbuffered sends each write straight to writeData.
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 ControlEscapingOutput::writeData(const char* data, qint64 size)
{
    const QByteArray out = escapeControls(QByteArray::fromRawData(data, size));
    // A reader that went away shows when the bytes leave the buffer.
    if (std::fwrite(out.constData(), 1, size_t(out.size()), _file) != size_t(out.size()) ||
        std::fflush(_file) != 0)
        return -1;
    // Reports the caller's byte count, not the escaped length, since all of the caller's bytes
    // were consumed.
    return size;
}
