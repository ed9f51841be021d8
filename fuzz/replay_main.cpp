// Replays the committed inputs of the fuzz targets with the ordinary compiler, so that every
// input that once broke a parser is run again by the test suite:
//   vantiro_fuzz_replay TARGET FILE_OR_FOLDER...
#include "fuzz/fuzz_target.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <map>
#include <string>

namespace {

std::map<std::string, FuzzEntry>& targets()
{
    // A function-local static exists before other files' static registrations call
    // registerFuzzTarget, whatever their order.
    static std::map<std::string, FuzzEntry> entries;
    return entries;
}

// Returns 1 only when the file cannot be opened; a target reports a broken property by aborting.
int replay(FuzzEntry entry, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 1;
    }
    const QByteArray bytes = file.readAll();
    // Printed before the run so an abort shows which input caused it.
    std::fprintf(stderr, "%s\n", qPrintable(path));
    entry(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
    return 0;
}

} // namespace

bool registerFuzzTarget(const char* name, FuzzEntry entry)
{
    targets()[name] = entry;
    return true;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // At least a target and one path are needed; fewer arguments print the usage.
    const auto target = arguments.size() > 2 ? targets().find(arguments[1].toStdString())
                                             : targets().end();
    if (target == targets().end()) {
        std::fprintf(stderr, "usage: vantiro_fuzz_replay TARGET FILE_OR_FOLDER...\ntargets:");
        for (const auto& [name, entry] : targets())
            std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    int failures = 0;
    int inputs = 0;
    for (const QString& path : arguments.mid(2)) {
        QStringList files{path};
        // A folder becomes its plain files sorted by name, without subfolders.
        if (QFileInfo(path).isDir()) {
            files.clear();
            const QDir folder(path);
            for (const QString& name : folder.entryList(QDir::Files, QDir::Name))
                files << folder.filePath(name);
        }
        for (const QString& file : files) {
            failures += replay(target->second, file);
            ++inputs;
        }
    }
    std::printf("%d inputs replayed\n", inputs);
    // A run with no inputs, such as an empty folder, also fails.
    return failures == 0 && inputs > 0 ? 0 : 1;
}
