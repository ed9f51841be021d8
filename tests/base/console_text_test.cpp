#include "app/console_text.h"

#include <gtest/gtest.h>

TEST(ConsoleText, ControlCharactersAreShownEscaped)
{
    struct Case {
        QString text;
        QString shown;
    };
    const Case cases[] = {
        {QStringLiteral("Ana Lima"), QStringLiteral("Ana Lima")},
        {QStringLiteral("Ana\x1b[2J\x1b[31mroot"), QStringLiteral("Ana\\u001b[2J\\u001b[31mroot")},
        {QStringLiteral("bell\a"), QStringLiteral("bell\\u0007")},
        {QString(QChar(u'A')) + QChar(u'\0') + QChar(u'B'), QStringLiteral("A\\u0000B")},
        {QStringLiteral("back\roverwritten"), QStringLiteral("back\\u000doverwritten")},
        {QStringLiteral("del\x7f"), QStringLiteral("del\\u007f")},
        {QStringLiteral("csi") + QChar(0x9b) + QStringLiteral("2J"), QStringLiteral("csi\\u009b2J")},
        // Laid-out output keeps its lines and columns; other scripts pass unchanged.
        {QStringLiteral("a\tb\n"), QStringLiteral("a\tb\n")},
        {QStringLiteral("Jürgen Øster 李"), QStringLiteral("Jürgen Øster 李")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(escapeControls(c.text), c.shown) << c.text.toStdString();
        // The byte-array overload must give the same result as the string one, compared in UTF-8.
        EXPECT_EQ(escapeControls(c.text.toUtf8()), c.shown.toUtf8()) << c.text.toStdString();
    }
}
