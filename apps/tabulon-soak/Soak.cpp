// tabulon-soak [N] [--seed S] [--only KINDS] [--live-fixpoint] [--acyclic] [--trace]: N random user actions
// on the sample budget document in the spreadsheet control, the invariants checked after each one.
// The first broken invariant stops the run with the action's number, the seed and what differed;
// the same seed (with the same options) replays the run, --trace lists every action and, at a
// failure, every formula of the book with its value; every 5,000 actions a line tells the time.
// To look past a known fault: --only draws from some kinds of action (a comma list of type,
// column, row, undo, redo, sync, reload); --acyclic types formulas that read only cells of the
// primary page holding no formula, so that typing alone closes no reference cycle.
//
// Save-load-save is asked to be a fixpoint of a reloaded document: what the control saves is loaded
// into a second control, saved, loaded and saved again, and the last two texts must be equal.
// --live-fixpoint asks it of the live control's own text too; that also fails where the live view
// holds what a load would shape differently (an active cell, an unused style, the shading of a new
// line).
//
// Recomputation from scratch is a second document loaded from what the control saves, with its
// own recalculator and every formula recomputed. A lone evaluator over the book would not do:
// functions that ask what-if questions need the recalculator's answer, and cells on a cycle get
// #REF! by the recalculator's rule, which a single evaluation cannot tell.

#include "control/SpreadSheet_Control.h"
#include "control/Tabulon.h"
#include "data/MemoryDataSet.h"
#include "document/SpreadSheet_Object.h"
#include "engine/CellInput.h"
#include "engine/EngineError.h"
#include "engine/Recalc.h"
#include "engine/UndoHistory.h"
#include "engine/XlsxZip.h"
#include "foundation/SSErrors.h"
#include "sheetview/HeaderGrid.h"

#include <QApplication>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <vector>

namespace tabulon::soak {
namespace {

using engine::Sheet;

// An invariant that does not hold: what differed.
class Broken : public std::runtime_error {
public:
    explicit Broken(const QString& what) : std::runtime_error(what.toStdString()) {}
};

// The message is an argument, so it is built even when the check holds. Whatever a caller computes
// for it must therefore work in the good case too, and costs time after every action.
void require(bool holds, const QString& what) {
    if (!holds) throw Broken(what);
}

QString describe(const engine::Value& v) {
    switch (v.type()) {
        case engine::Value::Type::Empty:
            return QStringLiteral("(empty)");
        case engine::Value::Type::Number:
            // Seventeen significant digits tell any two different doubles apart: 0.1+0.2 prints as
            // 0.30000000000000004 and 0.3 as 0.29999999999999999, where a shorter form would show
            // both as 0.3.
            return QString::number(v.number(), 'g', 17);
        case engine::Value::Type::Text:
            // The quotes tell the text "5" from the number 5 in a report.
            return u'"' + v.text() + u'"';
        case engine::Value::Type::Boolean:
            return v.boolean() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        case engine::Value::Type::Error:
            return engine::errorText(v.error());
    }
    return {};
}

QString cellName(const Sheet& page, int row, int col) {
    // Indexes count from 0 and the name from 1: row 0, column 2 of page P gives P!R1C3.
    return QStringLiteral("%1!R%2C%3").arg(page.caption()).arg(row + 1).arg(col + 1);
}

QString columnLetter(int col) {
    QString name;
    // Column letters have no zero digit, so one is subtracted before each division. For col 27 the
    // counter starts at 28: 27 % 26 gives B and 27 / 26 leaves 1, which gives A, so the name is
    // AB. Column 25 gives Z and 26 gives AA.
    for (++col; col > 0; col = (col - 1) / 26) name.prepend(QChar(u'A' + (col - 1) % 26));
    return name;
}

// A document saved as the host keeps it: the element's text.
QString save(TSpreadSheetControl& control) {
    QDomDocument xml;
    QDomElement root = xml.createElement(QStringLiteral("DOCUMENT"));
    xml.appendChild(root);
    QString messages;
    control.SaveToXML(root, messages);
    // Written without indentation, so that two saves can be compared as plain strings.
    return xml.toString(-1);
}

QDomDocument parse(const QString& saved) {
    QDomDocument xml;
    // Raised as Broken, so a save that yields malformed XML is reported as a broken invariant.
    if (!xml.setContent(saved)) throw Broken(QStringLiteral("the saved document does not parse"));
    return xml;
}

// Acts on one live control and reloads its saved texts into a second one, the mirror. run
// alternates a random action with the whole set of checks. The random choices are all drawn from
// random_, so adding, removing or reordering a draw changes what an old seed replays.
class Soak {
public:
    struct Options {
        long actions = 1000;
        // Drawn anew for each Options unless --seed replaces it; main prints the value, so that
        // such a run can be repeated.
        quint64 seed = std::random_device{}();
        QStringList only;  // empty: every kind
        bool liveFixpoint = false;
        bool trace = false;
        bool acyclic = false;
    };

    Soak(const Options& options, const QDomElement& sample) : options_(options), random_(options.seed) {
        clock_.start();
        control_.resize(1100, 700);
        control_.LoadFromXML(sample);
        control_.show();
        // Handles the queued events of showing the control before run makes its first check.
        QApplication::processEvents();
    }

    // These names must agree with the table in run. --only is checked against this list, and a
    // name without an entry there could leave the table empty, for which pick has no valid range.
    static const QStringList& kinds() {
        static const QStringList names = {"type", "column", "row", "undo", "redo", "sync", "reload"};
        return names;
    }

    // Runs the actions; false after the first broken invariant, which it reports.
    bool run() {
        // One entry is drawn with equal chance, so the repeats are weights: typing has three of
        // nine entries, each other kind one. The weights survive --only: with "type,undo" typing
        // gets three draws in four.
        std::vector<std::pair<QString, std::function<QString()>>> actions = {
            {"type", [this] { return typeIntoCell(); }},    {"type", [this] { return typeIntoCell(); }},
            {"type", [this] { return typeIntoCell(); }},    {"column", [this] { return changeColumn(); }},
            {"row", [this] { return changeRow(); }},        {"undo", [this] { return undoOrRedo(true); }},
            {"redo", [this] { return undoOrRedo(false); }}, {"sync", [this] { return sync(); }},
            {"reload", [this] { return saveAndReload(); }},
        };
        if (!options_.only.isEmpty())
            std::erase_if(actions, [&](const auto& a) { return !options_.only.contains(a.first); });
        QString what = QStringLiteral("loaded");
        // Round 0 performs no action and only checks the loaded sample, so N actions take N + 1
        // rounds.
        for (long action = 0; action <= options_.actions; ++action) {
            try {
                if (action > 0) {
                    const auto& chosen = actions[pick(static_cast<int>(actions.size()))];
                    // Set before the call, so that an action that raises is still reported by its
                    // kind; the full description replaces it once the action returns.
                    what = QStringLiteral("an action of kind %1").arg(chosen.first);
                    what = chosen.second();
                    ++done_[chosen.first];
                    if (options_.trace)
                        std::printf("%ld: %s; model %d columns, page %dx%d\n", action, qPrintable(what),
                                    model().GetColumnCount(), page().rowCount(), page().columnCount());
                }
                // Work the action left in the event queue is handled first, so the checks see the
                // control after it.
                QApplication::processEvents();
                checkInvariants();
                if (action > 0 && action % 5000 == 0) {
                    std::printf("soak: %ld actions passed, %.0f s\n", action, clock_.elapsed() / 1000.0);
                    std::fflush(stdout);
                }
            } catch (const Broken& broken) {
                // Broken is itself a std::exception, so its handler has to stand first; otherwise
                // a failed check would be reported as an action that raised an error.
                if (options_.trace) listFormulas();
                std::fprintf(stderr, "soak: FAILED at action %ld (seed %llu) after %s: %s\n", action,
                             static_cast<unsigned long long>(options_.seed), qPrintable(what), broken.what());
                return false;
            } catch (const std::exception& error) {
                std::fprintf(stderr, "soak: FAILED at action %ld (seed %llu): %s raised %s\n", action,
                             static_cast<unsigned long long>(options_.seed), qPrintable(what), error.what());
                return false;
            }
        }
        return true;
    }

    QString summary() const {
        QStringList parts;
        for (const auto& [name, n] : done_) parts << QStringLiteral("%1 %2").arg(name).arg(n);
        // Refused column, row and sync actions have also been counted under their own kind, so
        // this number is not to be added to the others.
        parts << QStringLiteral("refused %1").arg(refused_);
        return parts.join(QStringLiteral(", "));
    }

private:
    // Gives 0 to bound - 1, so bound must be at least 1. The standard leaves the distribution's
    // algorithm open, so a seed may replay differently with another standard library.
    int pick(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random_); }
    // pick(100) gives 0 to 99, so chance(25) holds for the 25 values 0 to 24.
    bool chance(int percent) { return pick(100) < percent; }

    TSSSheet& model() { return *control_.getPrimarySheet(); }
    Sheet& page() { return *control_.getPrimaryBookSheet(); }
    // The model may have more columns than the page, so the larger count is taken to reach the
    // columns of both.
    int columns() { return std::max(model().GetColumnCount(), page().columnCount()); }

    // --- actions --------------------------------------------------------------------------------

    struct Reference {
        // Not owned: points to a sheet of the live book and is used only while one formula is put
        // together.
        const Sheet* page;
        int row;
        int col;
    };
    // A cell of the primary page or its totals; with --acyclic only a cell of the primary page that
    // holds no formula (none if a few draws find none).
    std::optional<Reference> reference() {
        for (int attempt = 0; attempt < 20; ++attempt) {
            // With --acyclic the chance is not drawn at all, so the same seed gives another run
            // with that option than without it. Otherwise four references in five go to the
            // primary page.
            const Sheet& target =
                options_.acyclic || chance(80) ? page() : *control_.getTotalsSheet(page().caption());
            // Rows reach two past the end: a page of 10 rows gives 0 to 11. The braces fix the
            // order of evaluation, so the row is drawn before the column with any compiler.
            const Reference ref{&target, pick(target.rowCount() + 2), pick(columns())};
            const engine::Cell* cell = target.cell(ref.row, ref.col);
            // Without --acyclic the first draw is returned, so only an --acyclic run uses the
            // other attempts. A position without a cell counts as free of formulas.
            if (!options_.acyclic || !cell || !cell->hasFormula()) return ref;
        }
        return std::nullopt;
    }
    static QString text(const Reference& ref, const Sheet& from, bool withPage = true) {
        QString a1 = columnLetter(ref.col) + QString::number(ref.row + 1);
        // The page is named only when it is not the one the formula stands on: row 4, column 2
        // gives C5 there, and 'P'!C5 from another page if P is the caption.
        if (withPage && ref.page != &from) a1.prepend(u'\'' + ref.page->caption() + QStringLiteral("'!"));
        return a1;
    }
    // Whether a range between two references holds no formula, as --acyclic asks.
    bool formulaFree(const Reference& first, const Reference& last) const {
        if (!options_.acyclic) return true;
        bool free = true;
        // The two references come in any order, so the corners are sorted: (5, 1) and (2, 3) give
        // rows 2 to 5 and columns 1 to 3.
        const engine::Area area{std::min(first.row, last.row), std::min(first.col, last.col),
                                std::max(first.row, last.row), std::max(first.col, last.col)};
        // Only the page of the first reference is searched, so both must lie on the same one;
        // formula tests that before it calls this method.
        first.page->forEachCell(
            area, [&](int, int, const engine::Cell& cell) { free = free && !cell.hasFormula(); });
        return free;
    }

    QString formula(const Sheet& at) {
        const std::optional<Reference> first = reference(), second = reference();
        // When no reference was found, a plain number from 0 to 99 is typed instead of a formula.
        if (!first || !second) return QString::number(pick(100));
        const QString a = text(*first, at);
        const QString b = text(*second, at);
        // Cases 0 and 8 read a range between the two references.
        const QString range = a + u':' + text(*second, at, false);
        // The condition covers the whole of "same page and formula-free". If it holds, all nine
        // cases 0 to 8 can come up; if not, 1 + pick(7) gives 1 to 7 and leaves out the two that
        // read a range. A new case with a range has to stay outside 1 to 7.
        switch (first->page == second->page && formulaFree(*first, *second) ? pick(9) : 1 + pick(7)) {
            case 0:
                return QStringLiteral("=SUM(%1)").arg(range);
            case 1:
                // Without --acyclic either operand may be the cell being typed into or one that
                // depends on it, so formulas like this one can close reference cycles.
                return QStringLiteral("=%1+%2*2").arg(a, b);
            case 2:
                return QStringLiteral("=IF(%1>%2;%1;%2-1)").arg(a, b);
            case 3:
                return QStringLiteral("=%1/%2").arg(a, b);
            case 4:
                return QStringLiteral("=ROUND(%1*0.3;2)").arg(a);
            case 5:
                return QStringLiteral("=MAX(%1;%2;7)").arg(a, b);
            case 6:
                return QStringLiteral("=%1&\"x\"").arg(a);
            // The package's functions that ask what-if questions of the recalculator.
            case 7:
                return QStringLiteral("=AUTOFIT(%1;0;5;100;%2>%1)").arg(a, b);
            default:
                return QStringLiteral("=ROUNDFIT(%1;%2;100)").arg(b, range);
        }
    }

    QString typeIntoCell() {
        Sheet& sheet = page();
        const int col = pick(columns() + 1);
        // Typing can land below the last row, and the column drawn above can lie one past the
        // last, so the run also types outside the present area.
        const int row = pick(sheet.rowCount() + 2);
        bool allow = true;
        // Asks the control for permission before anything is written. This call takes the column
        // before the row, while setText and cellName take the row first.
        control_.FOnEditing(sheet, col, row, allow);
        // This refusal is not counted in refused_, and no saved texts are compared for it.
        if (!allow) return QStringLiteral("typing refused at %1").arg(cellName(sheet, row, col));
        QString text;
        // Case 0 types a whole number from -500 to 1499, case 1 an amount from 0.00 to 999.99,
        // case 2 an empty or a plain text. The remaining two draws in five type a formula.
        switch (pick(5)) {
            case 0:
                text = QString::number(pick(2000) - 500);
                break;
            case 1:
                text = QString::number(pick(100000) / 100.0, 'f', 2);
                break;
            case 2:
                text = chance(50) ? QString() : QStringLiteral("текст");
                break;
            default:
                text = formula(sheet);
                break;
        }
        // Lives until the method returns, so the write below happens within its scope.
        engine::UndoAction action(control_.Book().history(), QStringLiteral("Ввод"));
        engine::cellinput::setText(sheet, row, col, text);
        return QStringLiteral("typing \"%1\" into %2").arg(text, cellName(sheet, row, col));
    }

    // A refusal is a legitimate answer; it must change nothing.
    QString refusable(const QString& what, const std::function<void()>& operation) {
        // Has to be taken before the operation, since a refusal is judged against this text. Only
        // ESSError and EngineError count as refusals; any other exception passes through to run
        // and stops it.
        const QString before = save(control_);
        try {
            operation();
        } catch (const ESSError& error) {
            return refusal(what, before, error.message());
        } catch (const engine::EngineError& error) {
            return refusal(what, before, error.message());
        }
        return what;
    }
    QString refusal(const QString& what, const QString& before, const QString& message) {
        ++refused_;
        // The whole saved text is compared, so a partial change left behind by a refused operation
        // breaks the run even if it is small.
        require(save(control_) == before,
                QStringLiteral("%1 was refused (%2) but changed the document").arg(what, message));
        return QStringLiteral("%1, refused: %2").arg(what, message);
    }

    QString changeColumn() {
        const int count = columns();
        // With 5 columns pick(6) gives 0 to 5, so an index one past the last is tried as well. A
        // quarter of the draws use -1 instead.
        const int from = chance(25) ? -1 : pick(count + 1);
        // The target can be -1 only when the source is not, so the pair -1, -1 is not asked for.
        const int to = chance(25) && from >= 0 ? -1 : pick(count + 1);
        return refusable(QStringLiteral("column %1 -> %2").arg(from).arg(to),
                         [&] { control_.changeColumnID(model(), from, to); });
    }

    QString changeRow() {
        // Only the page's rows count here, whereas changeColumn also takes the model's columns
        // into account.
        const int count = page().rowCount();
        const int from = chance(25) ? -1 : pick(count + 1);
        const int to = chance(25) && from >= 0 ? -1 : pick(count + 1);
        return refusable(QStringLiteral("row %1 -> %2").arg(from).arg(to),
                         [&] { control_.changeRowID(model(), from, to); });
    }

    QString undoOrRedo(bool undo) {
        engine::UndoHistory& history = control_.Book().history();
        // An empty history is no failure: the action ends here and still counts as done.
        if (undo ? !history.canUndo() : !history.canRedo()) return undo ? "undo (none)" : "redo (none)";
        // The name is read before the step, because afterwards the history stands at another
        // entry.
        const QString name = undo ? history.undoName() : history.redoName();
        undo ? history.undo() : history.redo();
        return QStringLiteral("%1 of \"%2\"").arg(undo ? "undo" : "redo", name);
    }

    QString sync() {
        static const QStringList kKD = {"1050101101", "1090000000", "1010201001", "1010202001", "1060000000"};
        static const QStringList kKFSR = {"0100", "0300", "0600", "0700"};
        QList<TMemoryDataSet::TFieldDef> fields;
        // The fields are read from the model on each sync, so the data set has the fields the
        // model names at that moment.
        const QStringList keys = model().getKeyFields().split(u',', Qt::SkipEmptyParts);
        const QStringList all = model().getFields().split(u',', Qt::SkipEmptyParts);
        // Key fields become text and the others numbers; the loop over the records picks its
        // values by this type.
        for (const QString& name : all)
            fields.append({name, keys.contains(name) ? TFieldType::Text : TFieldType::Float});
        TMemoryDataSet data(fields);
        QStringList rows;
        // Draws 0 to 3 records, so a sync from an empty data set occurs too. The keys of each
        // record are drawn independently, so two records may carry the same ones.
        for (int r = pick(4); r > 0; --r) {
            QStringList values;
            for (const auto& field : fields) {
                // One number in five is left empty; the others run from 0 to 999.
                if (field.type == TFieldType::Float)
                    values << (chance(20) ? QString() : QString::number(pick(1000)));
                else if (field.name == QLatin1String("KFSR"))
                    values << kKFSR[pick(kKFSR.size())];
                else
                    values << kKD[pick(kKD.size())];
            }
            data.AppendRecord(values);
            rows << values.join(u'/');
        }
        const QString what = QStringLiteral("sync of %1 [%2]").arg(all.join(u','), rows.join(u' '));
        // The lambda holds the data set by reference, which is sound because refusable runs it
        // before returning.
        return refusable(what, [&] { control_.Document()->SpreadSheet()->syncFromDataSet(data); });
    }

    // A reload keeps every sheet model's columns.
    QString saveAndReload() {
        // Called before and after the load. The text holds names as well as counts, in the order
        // of the models, so a renamed or moved model is noticed like a lost column.
        const auto columnsOfModels = [this] {
            QStringList counts;
            for (const TSSSheet& m : control_.Document()->SpreadSheet()->Sheets())
                counts << QStringLiteral("%1 %2").arg(m.SheetName()).arg(m.GetColumnCount());
            return counts.join(QStringLiteral(", "));
        };
        const QString before = columnsOfModels();
        const QDomDocument xml = parse(save(control_));
        // Loads into the live control, not the mirror, so the actions that follow work on the
        // reloaded document.
        control_.LoadFromXML(xml.documentElement());
        require(columnsOfModels() == before,
                QStringLiteral("the models' columns were %1 before the reload, %2 after")
                    .arg(before, columnsOfModels()));
        return QStringLiteral("save and reload");
    }

    void listFormulas() {
        const engine::Book& book = control_.Book();
        for (int i = 0; i < book.sheetCount(); ++i) {
            const Sheet& page = book.sheet(i);
            // Goes through the pages of the live book, so the list shows the values as they stood
            // when the check failed.
            page.forEachCell({0, 0, page.rowCount(), page.columnCount()},
                             [&](int r, int c, const engine::Cell& cell) {
                                 if (cell.formula)
                                     std::printf("  %s %s = %s\n", qPrintable(cellName(page, r, c)),
                                                 qPrintable(engine::cellinput::text(page, r, c)),
                                                 qPrintable(describe(cell.value)));
                             });
        }
    }

    // --- invariants -----------------------------------------------------------------------------

    void checkInvariants() {
        // Saved once and passed to both later checks, so they judge the same text.
        const QString saved = save(control_);
        checkModels();
        checkFixpoint(saved);
        checkRecomputation(saved);
    }

    // Every sheet model names its own page of the book; the header grid shows its columns.
    void checkModels() {
        TSpreadSheet& document = *control_.Document()->SpreadSheet();
        // Compares addresses: the document has to fill the very book the control holds, not an
        // equal copy.
        require(document.Book() == &control_.Book(), QStringLiteral("the document fills another book"));
        for (const TSSSheet& m : document.Sheets()) {
            Sheet* page = control_.Book().findSheet(m.SheetName());
            // Has to come before the checks below, which read the page's columns through this
            // pointer.
            require(page != nullptr, QStringLiteral("model %1 has no page").arg(m.SheetName()));
            require(m.Sheet() == page,
                    QStringLiteral("model %1 holds another page than the book's").arg(m.SheetName()));
            require(control_.getBookSheetByName(m.SheetName()) == page,
                    QStringLiteral("the control finds another page for %1").arg(m.SheetName()));
            // Spare columns in the model are allowed, missing ones are not: 7 in the model and 5
            // on the page pass, 5 and 7 fail.
            require(m.GetColumnCount() >= page->columnCount(),
                    QStringLiteral("page %1 has %2 columns, its model %3")
                        .arg(m.SheetName())
                        .arg(page->columnCount())
                        .arg(m.GetColumnCount()));
        }
        const TSSSheet* active = control_.getActiveSheet();
        // The comparisons below read through this pointer, so a missing active model has to stop
        // the check here.
        require(active != nullptr, QStringLiteral("no active sheet model"));
        require(control_.GetColumnCount() == active->GetColumnCount(),
                QStringLiteral("the header grid shows %1 columns, the model of %2 has %3")
                    .arg(control_.GetColumnCount())
                    .arg(active->SheetName())
                    .arg(active->GetColumnCount()));
        for (int c = 0; c < active->GetColumnCount(); ++c) {
            const QString shown = control_.getColumnCaption(active->SheetName(), c);
            const QString model = control_.Document()->columnCaption(active->SheetName(), c);
            require(shown == model,
                    QStringLiteral("column %1 shows \"%2\", its model says \"%3\"").arg(c).arg(shown, model));
        }
    }

    // What a fresh document makes of the saved text, it saves again unchanged: the live control's
    // text (unless the run only asks that of reloaded ones), and a reloaded document's text.
    void checkFixpoint(const QString& saved) {
        const QString reloaded = reload(saved);
        // Call the control's text S0, its reload S1 and the reload of that S2. By default S2 must
        // equal S1, which lets the first load reshape what the live control wrote; --live-fixpoint
        // asks for S1 equal to S0 instead.
        if (options_.liveFixpoint)
            require(reloaded == saved,
                    QStringLiteral("saving the control, loading that and saving again differs: %1")
                        .arg(difference(saved, reloaded)));
        else
            require(reload(reloaded) == reloaded,
                    QStringLiteral("saving a reloaded document, loading that and saving "
                                   "again differs: %1")
                        .arg(difference(reloaded, reload(reloaded))));
    }
    QString reload(const QString& saved) {
        const QDomDocument xml = parse(saved);
        // The same mirror serves every reload, so a load has to replace all that the previous text
        // left there; a remainder that gets saved shows up as a difference.
        mirror_.LoadFromXML(xml.documentElement());
        return save(mirror_);
    }

    // Where two saved documents differ: in the element, or in a part of the book stream it holds.
    static QString difference(const QString& first, const QString& second) {
        // The book is a zip archive in base64, where the first differing character would tell
        // nothing, so the archives are opened and compared part by part.
        const QString a = bookStream(first), b = bookStream(second);
        // Without a book stream on both sides there is nothing to unpack, and the whole texts are
        // compared.
        if (a.isEmpty() || b.isEmpty()) return firstDifference(QStringLiteral("the element"), first, second);
        engine::ZipReader one(QByteArray::fromBase64(a.toLatin1())),
            two(QByteArray::fromBase64(b.toLatin1()));
        QStringList parts = {"[Content_Types].xml", "xl/workbook.xml", "xl/styles.xml",
                             "xl/sharedStrings.xml", "xl/_rels/workbook.xml.rels"};
        // Sheets are looked for under the numbers 1 to 64. A difference in any part outside this
        // list is not named and falls through to the comparison at the end.
        for (int n = 1; n <= 64; ++n) parts << QStringLiteral("xl/worksheets/sheet%1.xml").arg(n);
        for (const QString& part : parts) {
            if (one.contains(part) != two.contains(part))
                return part + QStringLiteral(" is in one stream only");
            if (!one.contains(part)) continue;
            const QString x = QString::fromUtf8(one.read(part)), y = QString::fromUtf8(two.read(part));
            if (x != y) return firstDifference(part, x, y);
        }
        // With the streams cut out, what remains is the XML around them. Equal texts also end
        // here, since require has its message built in advance.
        return firstDifference(QStringLiteral("the element"), QString(first).remove(a),
                               QString(second).remove(b));
    }
    static QString bookStream(const QString& saved) {
        const QDomDocument xml = parse(saved);
        // If there is no such child, the null element gives an empty text, which difference takes
        // as the absence of a stream.
        return xml.documentElement().firstChildElement(QStringLiteral("SPREADSHEET")).text();
    }
    static QString firstDifference(const QString& where, const QString& x, const QString& y) {
        // Stops at the end of the shorter text, so when one text begins with the other, the
        // position is the shorter one's length.
        int at = 0;
        while (at < x.size() && at < y.size() && x[at] == y[at]) ++at;
        // Starts up to 60 characters before the difference and shows 160: for position 100 that is
        // characters 40 to 199, for position 20 it begins at 0.
        const int from = std::max(0, at - 60);
        // Both excerpts go into one arg call, which fills the two places at once; with separate
        // calls a "%4" inside the first excerpt would be taken for a placeholder.
        return QStringLiteral("%1 at character %2: \"%3\" against \"%4\"")
            .arg(where)
            .arg(at)
            .arg(x.mid(from, 160), y.mid(from, 160));
    }

    // Every formula's value is what a full recalculation of the saved document makes of it.
    void checkRecomputation(const QString& saved) {
        const QDomDocument xml = parse(saved);
        TSpreadSheet fresh(nullptr, true);
        fresh.LoadFromXML(xml.documentElement());
        // Works on the fresh document's book, so the values of the live book stay as the actions
        // left them.
        engine::Recalc recalc(*fresh.Book());
        recalc.recalculate();
        const engine::Book& book = control_.Book();
        for (int i = 0; i < book.sheetCount(); ++i) {
            const Sheet& page = book.sheet(i);
            // Pages are matched by caption, not by index.
            const Sheet* other = fresh.Book()->findSheet(page.caption());
            require(other != nullptr, QStringLiteral("page %1 was not saved").arg(page.caption()));
            page.forEachCell({0, 0, page.rowCount(), page.columnCount()},
                             [&](int r, int c, const engine::Cell& cell) {
                                 // Cells without a formula are passed over; this check compares
                                 // computed values only.
                                 if (!cell.formula) return;
                                 const engine::Value& recomputed = other->value(r, c);
                                 // Uses the equality of Value and adds no tolerance of its own.
                                 require(cell.value == recomputed,
                                         QStringLiteral("%1 %2 holds %3, recomputed %4")
                                             .arg(cellName(page, r, c), engine::cellinput::text(page, r, c),
                                                  describe(cell.value), describe(recomputed)));
                             });
        }
    }

    const Options options_;
    QElapsedTimer clock_;
    std::mt19937_64 random_;
    TSpreadSheetControl control_;
    // Not shown; reload alone loads it and saves it.
    TSpreadSheetControl mirror_;
    std::map<QString, long> done_;
    // Refusals by exception only, as counted in refusal.
    long refused_ = 0;
};

// Returns the exit code for a wrong command line, so that main can return the call directly.
int usage() {
    std::fprintf(stderr,
                 "usage: tabulon-soak [N] [--seed S] [--only %s] [--live-fixpoint] [--acyclic] [--trace]\n",
                 qPrintable(Soak::kinds().join(u',')));
    return 2;
}

}  // namespace
}  // namespace tabulon::soak

int main(int argc, char** argv) {
    using namespace tabulon::soak;
    // Must precede QApplication, which picks its platform plugin on construction. A platform set
    // by the user stays in force.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Soak::Options options;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        bool ok = true;
        // A --seed or --only at the very end has no value, falls through to the last branch, does
        // not read as a number and so leads to the usage text.
        const bool hasValue = i + 1 < args.size();
        if (args[i] == QLatin1String("--live-fixpoint")) {
            options.liveFixpoint = true;
        } else if (args[i] == QLatin1String("--acyclic")) {
            options.acyclic = true;
        } else if (args[i] == QLatin1String("--trace")) {
            options.trace = true;
        } else if (args[i] == QLatin1String("--seed") && hasValue) {
            options.seed = args[++i].toULongLong(&ok);
        } else if (args[i] == QLatin1String("--only") && hasValue) {
            options.only = args[++i].split(u',');
            // One unknown kind is enough to reject the list, so run does not get a filter that
            // matches nothing.
            for (const QString& kind : options.only) ok = ok && Soak::kinds().contains(kind);
        } else {
            options.actions = args[i].toLong(&ok);
        }
        // Tested after each argument, because ok is set anew for the next one.
        if (!ok || options.actions < 0) return usage();
    }
    tabulon::RegisterPackage();

    // The folder is fixed when the program is built, so the samples must still be there when it
    // runs.
    QFile file(QStringLiteral(TABULON_SOURCE_DIR "/samples/budget-document.xml"));
    QDomDocument sample;
    if (!file.open(QIODevice::ReadOnly) || !sample.setContent(&file)) {
        std::fprintf(stderr, "soak: cannot read %s\n", qPrintable(file.fileName()));
        return 1;
    }
    std::printf("soak: %ld actions, seed %llu%s%s%s\n", options.actions,
                static_cast<unsigned long long>(options.seed),
                options.only.isEmpty() ? "" : qPrintable(QStringLiteral(", only ") + options.only.join(u',')),
                options.liveFixpoint ? ", live fixpoint" : "", options.acyclic ? ", acyclic" : "");
    // Flushed before the run starts, so the seed is known even if the process dies in the middle
    // of an action.
    std::fflush(stdout);
    QElapsedTimer timer;
    timer.start();
    Soak soak(options, sample.documentElement());
    const bool passed = soak.run();
    std::printf("soak: %s after %.1f s (%s)\n", passed ? "passed" : "stopped", timer.elapsed() / 1000.0,
                qPrintable(soak.summary()));
    // 0 means that every check held and 1 that the run stopped early; an unreadable sample also
    // gives 1.
    return passed ? 0 : 1;
}
