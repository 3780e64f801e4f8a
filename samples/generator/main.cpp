#include "DemoData.h"
#include "SampleDocuments.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>

#include <cstdio>

// Writes the sample documents into a folder, or with --check tells whether the folder holds
// exactly what the generator makes (so the committed samples never drift from their source).
int main(int argc, char** argv) {
    // The XML writer orders attributes by hash: a fixed seed makes every run write the same files.
    QHashSeed::setDeterministicGlobalSeed();
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool check = !args.isEmpty() && args.first() == "--check";
    if (check) args.removeFirst();
    if (args.size() != 1) {
        std::fprintf(stderr, "Использование: tabulon-samples [--check] КАТАЛОГ\n");
        return 2;
    }
    const QDir folder(args.first());
    int stale = 0;
    std::vector<tabulon::samples::SampleFile> samples = tabulon::samples::buildSamples();
    for (tabulon::samples::SampleFile& data : tabulon::samples::buildDemoData()) samples.push_back(std::move(data));
    for (const tabulon::samples::SampleFile& sample : samples) {
        QFile file(folder.filePath(sample.name));
        if (check) {
            if (!file.open(QIODevice::ReadOnly) || file.readAll() != sample.content) {
                std::fprintf(stderr, "tabulon-samples: %s устарел, пересоздайте образцы\n",
                             qPrintable(file.fileName()));
                ++stale;
            }
            continue;
        }
        if (!QDir().mkpath(QFileInfo(file).absolutePath()) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(sample.content) != sample.content.size()) {
            std::fprintf(stderr, "tabulon-samples: не удалось записать %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return stale == 0 ? 0 : 1;
}
