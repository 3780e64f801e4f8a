/*
 * Joins the loader that eval uses to a writer that replaces its target only on success. The input
 * file is closed before the output is opened, so both arguments may name the same file.
 */
#include "RecalcCommand.h"

#include "EvalCommand.h"

#include "engine/BookStream.h"
#include "engine/EngineError.h"

#include <QSaveFile>

namespace tabulon::app {

namespace {

int runRecalc(const QStringList& args, std::string&) {
    if (args.size() != 2) throw BadUsage{};
    const RecalculatedBook& loaded = loadRecalculated(args[0]);
    QSaveFile file(args[1]);
    if (!file.open(QIODevice::WriteOnly)) throw BadInput{args[1] + QStringLiteral(": ") + file.errorString()};
    try {
        engine::BookStream::save(loaded.book, file);
    } catch (const engine::EngineError& e) {
        throw BadInput{args[1] + QStringLiteral(": ") + e.message()};
    }
    // Until this succeeds the target keeps its old content; an exception thrown earlier destroys
    // the QSaveFile uncommitted, which discards what was written.
    if (!file.commit()) throw BadInput{args[1] + QStringLiteral(": ") + file.errorString()};
    return kExitOk;
}

}  // namespace

Command recalcCommand() {
    return {"recalc", "IN.xlsx OUT.xlsx",
            "пересчитать все формулы книги и сохранить её с новыми значениями (файл пишется целиком или не "
            "пишется вовсе)",
            runRecalc};
}

}  // namespace tabulon::app
