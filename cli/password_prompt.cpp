/*
 * Prints the prompt on stderr and reads one line from stdin with echo switched off, then restores
 * the saved terminal settings. Without a terminal on stdin it returns nothing and reads nothing.
 */
#include "cli/password_prompt.h"

#include <cstdio>
#include <string>

#include <termios.h>
#include <unistd.h>

std::optional<QString> promptPassword(const QString& prompt)
{
    if (!isatty(STDIN_FILENO))
        return std::nullopt;
    fputs(prompt.toLocal8Bit().constData(), stderr);
    fflush(stderr);
    termios saved{};
    tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    std::string line;
    int c;
    // Stops at a newline or end of input, and the newline is not kept.
    while ((c = fgetc(stdin)) != EOF && c != '\n')
        line.push_back(static_cast<char>(c));
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    fputs("\n", stderr);
    return QString::fromStdString(line);
}
