/*
 * Handles the desktop program's information options before any window exists. Once the application
 * exists, it sets the program's version, its desktop entry name and its icon, and it takes the
 * first-frame exit option out of the argument list. answerInformationRequest scans raw argv and
 * prints the help or the version to stdout. apply loads every file under the :/icons resource
 * folder into one icon.
 */
#include "host/app_identity.h"

#include "app/version.h"

#include <QDir>
#include <QGuiApplication>
#include <QIcon>

#include <cstdio>
#include <cstring>

namespace {

const char* kHelp =
    "Usage: vantiro_app [--help] [--version] [--exit-after-first-frame]\n"
    "Vantiro Manager: manage access-control and time-attendance terminals on the local\n"
    "network - their people, cards, fingerprints, face photos, events and shifts.\n"
    "\n"
    "Options:\n"
    "  --help                    Show this help and exit.\n"
    "  --version                 Show the version and exit.\n"
    "  --exit-after-first-frame  Quit once the window has drawn its first frame (a check of\n"
    "                            the installation).\n"
    "The toolkit's own options (for example -platform offscreen) are accepted too.\n"
    "\n"
    "Environment:\n"
    "  VANTIRO_LOG=debug         Log every exchange with a terminal to stderr: method, path,\n"
    "                            status, time, sizes and the Digest steps, never passwords,\n"
    "                            photos or fingerprints.\n";

const QString kExitAfterFirstFrame = QStringLiteral("--exit-after-first-frame");

} // namespace

namespace AppIdentity {

std::optional<int> answerInformationRequest(int argc, char** argv)
{
    // Whichever of --help or --version comes first wins; other arguments are ignored here, so the
    // toolkit's options pass through.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("vantiro_app %s\n", vantiroVersion());
            return 0;
        }
    }
    return std::nullopt;
}

void apply()
{
    QGuiApplication::setApplicationVersion(QString::fromLatin1(vantiroVersion()));
    // The name of the installed desktop entry: Wayland compositors find the icon through it.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.vantiro.Manager"));
    // Every size rendered at build time; the icon reads each file's size itself.
    QIcon icon;
    for (const QFileInfo& file : QDir(QStringLiteral(":/icons")).entryInfoList(QDir::Files))
        icon.addFile(file.filePath());
    QGuiApplication::setWindowIcon(icon);
}

bool takeExitAfterFirstFrame(QStringList& arguments)
{
    // Every copy of the option is removed; true when at least one was there.
    return arguments.removeAll(kExitAfterFirstFrame) > 0;
}

} // namespace AppIdentity
