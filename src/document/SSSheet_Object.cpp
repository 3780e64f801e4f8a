/*
 * Keeps the structures of a main sheet (key fields, amount fields, captions, functions,
 * properties) in step with the service pages of a book; a registry repeats the steps for its
 * sheets. Loading finds the main page, reads parameters and functions, then the templates; saving
 * writes them back and rebuilds the template row. Key columns switch between raw values and
 * captions through a cache, which LoadKeyCaptions has to fill before either restore. Coordinates
 * given as text change the structures and, in templates, the templates and totals pages, once a
 * trial on the structures alone has passed and been undone.
 */
#include "document/SSSheet_Object.h"

#include "document/SSCoord_Object.h"
#include "document/SSPages.h"
#include "document/SSStyleText.h"
#include "document/SpreadSheet_Object.h"
#include "engine/Book.h"
#include "engine/CellInput.h"
#include "engine/FormulaRenderer.h"
#include "engine/Sheet.h"
#include "foundation/SSErrors.h"
#include "foundation/SSUtils.h"
#include "structures/SSPageCells.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>
#include <optional>
#include <set>

namespace tabulon {

namespace {

// Suffixes that join the sheet name to form the service page captions. They are part of the stored
// format: pages are found by exact caption, so a book saved with another suffix would not have its
// pages recognised on load.
const QString kParameters = QStringLiteral("Параметры");
const QString kTemplates = QStringLiteral("Шаблоны");
const QString kTotals = QStringLiteral("Итоги");
const QString kTotalsFunctions = QStringLiteral("Итоги_Функции");
const QString kSheetFunctions = QStringLiteral("Функции");
const QString kPrimarySheetName = QStringLiteral("Лист");
const QString kPrimarySetting = QStringLiteral("PRIMARY_SHEET");
const QString kFrozenSetting = QStringLiteral("FROZEN");

// Cells of sheets with more rows than this are not compared with the first row: the comparison
// would cost a pass over every row of every column on each save.
constexpr int kMaxAnalysedRows = 1000;
constexpr int kDifferentFormulasMessage = 10;

// For the sheet "Лист" and the suffix of the parameters page this gives "$Лист_Параметры".
QString servicePageName(const QString& sheetName, const QString& suffix) {
    return u'$' + sheetName + u'_' + suffix;
}

// Books of an earlier format joined the sheet name and the suffix with "#".
QString earlierPageName(const QString& sheetName, const QString& suffix) {
    return u'$' + sheetName + u'#' + suffix;
}

bool isFormulaText(const QString& text) {
    return text.startsWith(u'=');
}

// Where an identifier goes when the line `from` moves to `to`: the lines between close up toward
// `from`. `to` = -1 deletes (nothing answered for `from` itself), `from` = -1 inserts at `to`.
std::optional<int> movedID(int id, int from, int to) {
    // An identifier at the top of the range (only a damaged page holds one) has nowhere to move.
    if (id == std::numeric_limits<int>::max()) return id;
    if (to == -1) {
        if (id == from) return std::nullopt;
        return id > from ? id - 1 : id;
    }
    // Inserting at 2 leaves 1 as it is and turns 2 into 3, since the new line takes the place of
    // the old one.
    if (from == -1) return id >= to ? id + 1 : id;
    if (id == from) return to;
    // Moving 1 to 3 turns 2 into 1 and 3 into 2. Moving 3 to 1 goes through the next line instead
    // and turns 1 into 2 and 2 into 3. Identifiers outside the two ends stay.
    if (from < to && id > from && id <= to) return id - 1;
    if (to < from && id >= to && id < from) return id + 1;
    return id;
}

// The first property of each identifier, found once: the extra section has one per row, and a
// look-up per row would make every save of a template cost the square of its rows.
template <class Properties>
auto firstPropertyByID(Properties& properties) {
    // The pointer type follows the constness of the collection, so missingPropertyIds gets
    // pointers to const properties and fillPropertyIds gets ones it can write through.
    QHash<int, decltype(&*properties.begin())> byID;
    for (auto& property : properties)
        if (!byID.contains(property.ID())) byID.insert(property.ID(), &property);
    return byID;
}

// The same test stands in TSSKeyCaptionRows::move, so that identifiers and cached key rows ignore
// the same moves. Of the negative numbers only -1 has a meaning, deletion or insertion, and -1 on
// both sides counts as no move.
bool isIgnoredMove(int from, int to) {
    return from == to || from < -1 || to < -1;
}

// Integer identifiers (captions, fields): an item whose line is deleted goes with it.
template <class Items, class Get, class Set>
void moveIntegerIDs(Items& items, int from, int to, Get get, Set set) {
    if (isIgnoredMove(from, to)) return;
    for (qsizetype i = 0; i < items.Count();) {
        const std::optional<int> moved = movedID(get(items[i]), from, to);
        if (!moved) {
            // The index stays where it is after a deletion, because the following item now stands
            // at it; advancing would skip that item.
            items.Delete(i);
            continue;
        }
        set(items[i], *moved);
        ++i;
    }
}

// Function identifiers are comma lists; every number in the list moves. A function loses the
// deleted line from its list and goes only when nothing is left, since an empty list would make it
// apply everywhere.
template <class Get, class Set>
void moveListIDs(TSSFunctions& functions, int from, int to, Get get, Set set) {
    if (isIgnoredMove(from, to)) return;
    for (qsizetype i = 0; i < functions.Count();) {
        TSSFunction& function = functions[i];
        const TStringList ids = TStringList::FromCommaText(get(function));
        TStringList moved;
        bool removedAny = false;
        for (qsizetype k = 0; k < ids.Count(); ++k) {
            bool isNumber = false;
            const int id = ids.Strings(k).toInt(&isNumber);
            // Entries that are not numbers are no line identifiers; they are carried over as they
            // stand and also keep the function from being deleted.
            if (!isNumber) {
                moved.Add(ids.Strings(k));
                continue;
            }
            if (const std::optional<int> target = movedID(id, from, to))
                moved.Add(QString::number(*target));
            else
                removedAny = true;
        }
        if (removedAny && moved.IsEmpty()) {
            functions.Delete(i);
            continue;
        }
        if (!ids.IsEmpty()) set(function, moved.CommaText());
        ++i;
    }
}

}  // namespace

TSSSheet::TSSSheet(TSpreadSheet* document)
    : TSSSheet(document, TSSFunctionsType::ftByColumn, std::make_unique<TSSCustomProperties>()) {}

// Takes ownership of `properties`, which must not be null: loading, saving and the identifier
// methods use it without a test. A null `document` is allowed for in getKeyCaption, which then
// answers the value itself.
TSSSheet::TSSSheet(TSpreadSheet* document, TSSFunctionsType functionsType,
                   std::unique_ptr<TSSStdCustomProperties> properties)
    : FDocument(document),
      FFunctions(std::make_unique<TSSFunctions>(this, functionsType)),
      FProperties(std::move(properties)) {}

TSSSheet::~TSSSheet() = default;

QString TSSSheet::getParametersSheetName(const QString& sheetName) {
    return servicePageName(sheetName, kParameters);
}

QString TSSSheet::getTemplatesSheetName(const QString& sheetName) {
    return servicePageName(sheetName, kTemplates);
}

QString TSSSheet::getTotalsSheetName(const QString& sheetName) {
    return servicePageName(sheetName, kTotals);
}

QString TSSSheet::getTotalsFunctionsSheetName(const QString& sheetName) {
    return servicePageName(sheetName, kTotalsFunctions);
}

QString TSSSheet::getSheetFunctionsSheetName(const QString& sheetName) {
    return servicePageName(sheetName, kSheetFunctions);
}

// Either condition is enough: the setting "1" makes a sheet primary under any name, and the name
// "Лист" does so without the setting.
bool TSSSheet::isPrimarySheet() const {
    return GetCustomSettings(kPrimarySetting) == u"1" || FSheetName == kPrimarySheetName;
}

// Keeps the field, the page and the setting equal. Without a main page the count is dropped and
// the setting becomes "0" whatever was asked for, so FSheet has to be set before this is called.
void TSSSheet::SetFrozenColumns(int count) {
    if (FSheet) {
        FFrozenColumns = count;
        FSheet->setFrozenColumns(count);
    } else {
        FFrozenColumns = 0;
    }
    SetCustomSettings(kFrozenSetting, QString::number(FFrozenColumns));
}

// Counted from the captions, not from the cells of the page: captions in columns 0 and 4 give 5,
// with the columns between them included, and no captions give 0. New columns and property
// identifiers are numbered by this count.
int TSSSheet::GetColumnCount() const {
    int count = 0;
    for (const TSSCaption& caption : FCaptions) count = std::max(count, caption.ColumnID() + 1);
    return count;
}

int TSSSheet::GetRowCount() const {
    return FSheet ? FSheet->rowCount() : 0;
}

bool TSSSheet::isExtraSection(const QString& sheetName) const {
    return sheetName == kExtraSectionPageName;
}

// --- persistence ---------------------------------------------------------------------------------

void TSSSheet::LoadFromBook(const QString& sheetName, engine::Book& book) {
    FSheetName = sheetName;
    FBook = &book;
    const QString parameters = getParametersSheetName(sheetName);
    const QString templates = getTemplatesSheetName(sheetName);
    const QString totals = getTotalsSheetName(sheetName);
    const QString totalsFunctions = getTotalsFunctionsSheetName(sheetName);
    const QString sheetFunctions = getSheetFunctionsSheetName(sheetName);
    const QString earlierParameters = earlierPageName(sheetName, kParameters);
    const QString earlierTemplates = earlierPageName(sheetName, kTemplates);
    const QString earlierTotals = earlierPageName(sheetName, kTotals);

    // The main page is known before the parameters page is read, wherever it stands in the book:
    // the frozen columns read from there are applied to it.
    FSheet = findLastPage(book, sheetName);
    for (int i = 0; i < book.sheetCount(); ++i) {
        engine::Sheet& page = book.sheet(i);
        // The rename comes before the comparison with the present name, so that a page of the
        // earlier format is renamed and read in the same turn. The totals page is only renamed
        // here, since none of the structures is read from it.
        if (page.caption() == earlierParameters) book.renameSheet(i, parameters);
        if (page.caption() == parameters) OnLoadFromSheet(parameters, page);
        if (page.caption() == earlierTotals) book.renameSheet(i, totals);
        if (page.caption() == totalsFunctions) FTotalsFunctions.LoadFromSheet(page);
        if (page.caption() == sheetFunctions) FSheetFunctions.LoadFromSheet(page);
    }
    // The templates are read in a pass of their own: they need the key fields, wherever the
    // parameters page stands in the book.
    for (int i = 0; i < book.sheetCount(); ++i) {
        engine::Sheet& page = book.sheet(i);
        if (page.caption() == earlierTemplates) book.renameSheet(i, templates);
        if (page.caption() == templates)
            FCellTemplates.LoadFromSheet(&page, static_cast<int>(FKeyFields.Count()));
    }
}

void TSSSheet::OnLoadFromSheet(const QString& /*name*/, engine::Sheet& page) {
    FKeyFields.LoadFromSheet(page);
    FAmountFields.LoadFromSheet(page);
    FCaptions.LoadFromSheet(page);
    FFunctions->LoadFromSheet(page);
    // A custom sheet's settings are saved like any other's; read back they keep it primary and
    // keep the host's settings from one save to the next. Its page keeps the frozen columns the
    // book holds unless the settings name them.
    if (FFunctions->FunctionsType() == TSSFunctionsType::ftNone) {
        FFunctions->LoadSettingsFromSheet(page);
        const QString frozen = GetCustomSettings(kFrozenSetting);
        // A setting that is not a number counts as 0 frozen columns. The call also writes the
        // normalised number back into the settings.
        if (!frozen.isEmpty()) SetFrozenColumns(StrToIntDef(frozen, 0));
    }
    FProperties->LoadFromSheet(page);
}

void TSSSheet::OnSaveToSheet(const QString& /*name*/, engine::Sheet& page) {
    // Clearing has to come before the first of the savers: they share the page, and whatever a
    // structure no longer holds must not be left over from the previous save.
    ClearPage(page);
    FCaptions.SaveToSheet(page);
    FKeyFields.SaveToSheet(page);
    FAmountFields.SaveToSheet(page);
    FFunctions->SaveToSheet(page);
    FProperties->SaveToSheet(page);
}

void TSSSheet::checkFunctionRecords() const {
    // Writing them into a page of a scratch book raises exactly what the real save would.
    engine::Book scratch;
    engine::Sheet& page = scratch.addSheet(QStringLiteral("$"));
    // What is written does not matter, only whether writing throws, so the three lists can share
    // one page that goes away with the scratch book.
    for (const TSSFunctions* functions : {static_cast<const TSSFunctions*>(FFunctions.get()),
                                          static_cast<const TSSFunctions*>(&FTotalsFunctions),
                                          static_cast<const TSSFunctions*>(&FSheetFunctions)})
        functions->SaveToSheet(page);
}

void TSSSheet::SaveToBook(const QString& sheetName, engine::Book& book, bool isTemplate, bool isStdTemplate,
                          QString& messages) {
    FSheetName = sheetName;
    FBook = &book;
    const QString parameters = getParametersSheetName(sheetName);
    for (int i = 0; i < book.sheetCount(); ++i) {
        // A parameters page is not created here. In a book without one the structures stay
        // unwritten and no identifiers are filled in, while the function pages below are added
        // when they are missing.
        if (book.sheet(i).caption() != parameters) continue;
        // The identifiers are filled first so that they are saved with the properties. When there
        // are too few free numbers this throws before the page is cleared, and its old content
        // survives.
        fillPropertyIds(isTemplate, isStdTemplate);
        OnSaveToSheet(parameters, book.sheet(i));
    }
    // The extra section gets neither of the two function pages. Other sheets get the totals
    // functions page, and the sheet functions page only where the functions are of the type
    // ftNone.
    if (!isExtraSection(sheetName)) {
        FTotalsFunctions.SaveToSheet(findOrAddHiddenPage(book, getTotalsFunctionsSheetName(sheetName)));
        if (FFunctions->FunctionsType() == TSSFunctionsType::ftNone)
            FSheetFunctions.SaveToSheet(findOrAddHiddenPage(book, getSheetFunctionsSheetName(sheetName)));
    }
    saveRowTemplate(sheetName, book, messages);
}

// Rebuilds the first row of the templates page from the first row of the main page, then empties
// the columns where that row cannot stand for the others: key columns and columns with differing
// values or formulas. Further template rows are not touched; they count as known forms in the
// comparison. Without either page, or with an empty main page, nothing changes.
void TSSSheet::saveRowTemplate(const QString& sheetName, engine::Book& book, QString& messages) {
    const engine::Sheet* mainPage = findLastPage(book, sheetName);
    engine::Sheet* templatesPage = findLastPage(book, getTemplatesSheetName(sheetName));
    if (!mainPage || !templatesPage || mainPage->rowCount() < 1) return;

    // The old template row has to go first: the copy below visits the cells the main page holds,
    // so a column that is empty there would otherwise keep its former template.
    templatesPage->clearArea(engine::Area{0, 0, 0, std::max(templatesPage->columnCount(), 0)});
    // At least one column, so that the area copied below does not end at column -1 on a page
    // without columns.
    const int copied = std::max(mainPage->columnCount(), 1);
    mainPage->forEachCell(engine::Area{0, 0, 0, copied - 1}, [&](int, int column, const engine::Cell& cell) {
        templatesPage->setCell(0, column, cell);
    });
    // The extra section keeps its copied first row whole: its key columns are not emptied and its
    // rows are not compared.
    if (isExtraSection(sheetName)) return;

    const bool analysed =
        mainPage->rowCount() <= kMaxAnalysedRows && FFunctions->FunctionsType() != TSSFunctionsType::ftNone;
    for (int column = 0; column < templatesPage->columnCount(); ++column) {
        if (FKeyFields.getByColumnID(column)) {
            SetCellText(*templatesPage, column, 0, {});
            continue;
        }
        // A column that is not analysed is treated as one with different values, so its template
        // is emptied without a message. A sheet of 1000 rows is still compared, one of 1001 is
        // not.
        const TSSAnalyseResult result = analysed
                                            ? AnalyseFormulaCorrelations(*mainPage, *templatesPage, column)
                                            : TSSAnalyseResult::arDifferentValues;
        if (result == TSSAnalyseResult::arDifferentValues || result == TSSAnalyseResult::arDifferentFormulas)
            SetCellText(*templatesPage, column, 0, {});
        // Only differing formulas are reported; differing values are ordinary data. The letter is
        // counted from 1, so column 2 of "Лист" is reported as "Лист!C".
        if (result == TSSAnalyseResult::arDifferentFormulas)
            addMessage(messages, kDifferentFormulasMessage,
                       sheetName + u'!' + getColumnLetterByNumber(column + 1));
    }
}

// Classifies a column by comparing the texts of its rows as if each stood in the first row:
// "=A2*2" in the second row reads "=A1*2" there and so equals that formula in the first. The first
// row sets the starting answer, forms known from the templates page are passed over, and the first
// differing value or formula ends the search.
TSSAnalyseResult TSSSheet::AnalyseFormulaCorrelations(const engine::Sheet& mainPage,
                                                      const engine::Sheet& templatesPage, int column) const {
    using enum TSSAnalyseResult;
    TSSAnalyseResult result = arBlankValue;
    if (mainPage.rowCount() < 1) return result;
    const QString first = GetCellText(mainPage, column, 0);
    if (isFormulaText(first))
        result = arSingleFormula;
    else if (!first.isEmpty())
        result = arSingleValue;

    // Both pages are read by the cells they hold: a row without a cell in the column has the empty
    // form, and a run of such rows counts as one of them.
    QSet<QString> templateForms;
    int templateCells = 0;
    templatesPage.forEachCell(
        engine::Area{0, column, templatesPage.rowCount() - 1, column},
        [&](int row, int, const engine::Cell&) {
            templateForms.insert(getCellTextAtRow(templatesPage, column, row, 0).toCaseFolded());
            ++templateCells;
        });
    // Fewer cells than rows means that some template row is empty in this column, so an empty row
    // of the main page matches a template too.
    if (templateCells < templatesPage.rowCount()) templateForms.insert(QString());

    // Answers whether the pass is over.
    const auto meet = [&](const QString& form) {
        // A row that matches a template row is no deviation, even when it differs from the first
        // row of the main page. Case is ignored here, whereas the comparison with the first row
        // below is exact.
        if (templateForms.contains(form.toCaseFolded())) return false;
        if (isFormulaText(form))
            result = form == first ? arSingleFormula : arDifferentFormulas;
        else if (form == first)
            result = form.isEmpty() ? arBlankValue : arSingleValue;
        else
            result = arDifferentValues;
        return result == arDifferentFormulas || result == arDifferentValues;
    };
    // The first row is the reference, so the pass begins at row 1 and gaps are measured from row
    // 0. Cells in rows 1 and 4 leave rows 2 and 3 empty: at row 4, 4 > 1 + 1 holds and the empty
    // form is tested once for both.
    int previous = 0;
    bool over = false;
    mainPage.forEachCell(engine::Area{1, column, mainPage.rowCount() - 1, column}, [&](int row, int,
                                                                                       const engine::Cell&) {
        if (over) return;
        over = (row > previous + 1 && meet(QString())) || meet(getCellTextAtRow(mainPage, column, row, 0));
        previous = row;
    });
    // Empty rows after the last cell are not visited by the pass. With ten rows and the last cell
    // in row 6, 6 < 9 holds and the empty form is tested for rows 7 to 9.
    if (!over && previous < mainPage.rowCount() - 1) meet(QString());
    return result;
}

// --- key captions --------------------------------------------------------------------------------

QString TSSSheet::getKeyCaption(const QString& funcParam, const QString& value) const {
    return FDocument ? FDocument->getCaptionByFuncParam(funcParam, value) : value;
}

// Fills one cache column per key field in the order of FKeyFields; writeKeyColumns and getKeyValue
// rely on that order. It has to run while the page shows the raw key values: after
// RestoreKeyCaptions the captions would be cached as if they were the values.
void TSSSheet::LoadKeyCaptions() {
    FDataKeyCaptions.clear();
    const int rows = GetRowCount();
    for (const TSSKeyField& key : FKeyFields) {
        KeyCaptionColumn& column = FDataKeyCaptions.emplace_back();
        column.caption = key.Caption();
        // Key columns repeat few values over many rows; the host is asked once per value.
        QHash<QString, QString> known;
        const auto captionOf = [&](const QString& value) {
            auto found = known.constFind(value);
            if (found == known.constEnd()) found = known.insert(value, getKeyCaption(key.Caption(), value));
            return *found;
        };
        const engine::Area keys{0, key.ColumnID(), rows - 1, key.ColumnID()};
        // Counted beforehand so that the entries are allocated at once. The number is an upper
        // limit, because cells with an empty text are counted here but not added below.
        std::size_t cells = 0;
        if (FSheet) FSheet->forEachCell(keys, [&](int, int, const engine::Cell&) { ++cells; });
        column.rows = TSSKeyCaptionRows(rows, cells);
        int held = 0;
        if (FSheet)
            FSheet->forEachCell(keys, [&](int row, int, const engine::Cell& cell) {
                QString value = GetCellText(*FSheet, key.ColumnID(), row);
                if (value.isEmpty()) return;
                QString caption = captionOf(value);
                // The rows have to arrive in ascending order, as addHeld appends and later
                // look-ups bisect. Content and formula are kept beside the text so that
                // RestoreKeyValues can put back the cell itself and not just what it showed.
                column.rows.addHeld(row, {cell.value, cell.formula, std::move(value), std::move(caption)});
                ++held;
            });
        // The caption of the empty key is asked for only when at least one row has no key text; if
        // every row holds one, it is not needed and stays empty.
        if (held < rows) column.emptyCaption = captionOf(QString());
    }
}

// Writes the cached captions or the cached raw values into the key columns of the main page. The
// two passes differ in more than the text: only the captions pass marks the cells read-only, and
// the values pass leaves styles alone. Rows that came after the load are unknown to the cache and
// keep what they hold.
void TSSSheet::writeKeyColumns(bool captions) {
    if (!FSheet) return;
    engine::Book& book = FSheet->book();
    // The former setting is put back, not simply switched on, so that a caller who had already
    // turned recalculation off finds it off afterwards. This holds on the way out through an
    // exception as well.
    const bool autoRecalc = book.autoRecalc();
    book.setAutoRecalc(false);
    try {
        // Maps a style to its read-only counterpart. Many key cells share few styles, so each
        // style is copied and interned once per pass, not once per cell.
        QHash<std::uint32_t, std::uint32_t> readOnlyStyles;
        for (qsizetype index = 0; index < static_cast<qsizetype>(FDataKeyCaptions.size()); ++index) {
            const KeyCaptionColumn& column = FDataKeyCaptions[index];
            // The key field the entry was taken from, while it is still there: two key fields of one
            // kind must not both write into the first one's column. A key field removed since has
            // no column to write into.
            const TSSKeyField* key =
                index < FKeyFields.Count() && FKeyFields[index].Caption() == column.caption
                    ? &FKeyFields[index]
                    : FKeyFields.getByCaption(column.caption);
            if (!key) continue;
            const int col = key->ColumnID();
            // A loaded row without a key text puts back the empty key where a cell stands now; a row
            // without a cell gets none, so that a page with one far cell gets no million cells.
            const auto restore = [&](int row, const TSSKeyCaptionRow* cached) {
                const QString shown = GetCellText(*FSheet, col, row);
                if (!captions) {
                    // A cell that already shows the loaded text is not written, which spares
                    // unchanged key cells the work of a write.
                    if (shown == (cached ? cached->value : QString())) return;
                    if (cached && cached->formula)
                        FSheet->setFormula(row, col, cached->formula, cached->content);
                    else
                        FSheet->setValue(row, col, cached ? cached->content : engine::Value());
                    return;
                }
                const QString& caption = cached ? cached->caption : column.emptyCaption;
                if (shown != caption) SetCellText(*FSheet, col, row, caption);
                const engine::Cell* cell = FSheet->cell(row, col);
                // A row held in the cache may have lost its cell since the load; if its caption is
                // empty too, nothing was written above and there is no style to mark.
                if (!cell) return;
                auto readOnly = readOnlyStyles.constFind(cell->style);
                if (readOnly == readOnlyStyles.constEnd()) {
                    // The change is made on a copy, since the stored style may belong to other
                    // cells that must stay editable.
                    engine::Style marked = book.styles().at(cell->style);
                    marked.readOnly = true;
                    readOnly = readOnlyStyles.insert(cell->style, book.styles().intern(marked));
                }
                if (*readOnly != cell->style) FSheet->setStyle(row, col, *readOnly);
            };
            // Collected first: the restores add and change cells of the column.
            std::vector<int> withCell;
            FSheet->forEachCell(engine::Area::columns(col, col),
                                [&](int row, int, const engine::Cell&) { withCell.push_back(row); });
            column.rows.forEachKnown(withCell, restore);
        }
    } catch (...) {
        book.setAutoRecalc(autoRecalc);
        throw;
    }
    book.setAutoRecalc(autoRecalc);
}

void TSSSheet::RestoreKeyCaptions() {
    writeKeyColumns(true);
}

void TSSSheet::RestoreKeyValues() {
    writeKeyColumns(false);
}

// `column` is the index of a key field in the cache, not a column of the sheet. A row without a
// key text, an unknown row and an index out of range all answer an empty string.
QString TSSSheet::getKeyValue(int column, int row) const {
    if (column < 0 || column >= static_cast<int>(FDataKeyCaptions.size())) return {};
    const TSSKeyCaptionRow* held = FDataKeyCaptions[column].rows.held(row);
    return held ? held->value : QString();
}

// --- fields and keys -----------------------------------------------------------------------------

QString TSSSheet::getKeyFieldNames() const {
    TStringList names;
    // The columns walked are 0 to the number of key fields less one, so all key fields are listed
    // only while they occupy the leading columns without a gap. A column without a key still adds
    // an empty name, which keeps the later names in their positions.
    for (int column = 0; column < FKeyFields.Count(); ++column) {
        const TSSKeyFieldArr keys = FKeyFields.getAllByColumnID(column);
        if (keys.empty()) names.Add({});
        for (const TSSKeyField* key : keys) names.Add(key->Caption());
    }
    return names.CommaText();
}

QString TSSSheet::getKeyFields() const {
    // The same walk as in getKeyFieldNames, with field names in place of captions, so the entries
    // of both lists correspond.
    TStringList names;
    for (int column = 0; column < FKeyFields.Count(); ++column) {
        const TSSKeyFieldArr keys = FKeyFields.getAllByColumnID(column);
        if (keys.empty()) names.Add({});
        for (const TSSKeyField* key : keys) names.Add(key->FieldName());
    }
    return names.CommaText();
}

// Continues the key field list with the amount fields of the remaining captioned columns. A column
// without an amount field adds an empty entry, so that the position in the list stays the column
// number as long as each key column holds one key field.
QString TSSSheet::getFields() const {
    TStringList fields = TStringList::FromCommaText(getKeyFields());
    for (int column = FKeyFields.getColumnCount(); column < FCaptions.Count(); ++column) {
        const TSSAmountField* amount = FAmountFields.getByColumnID(column);
        fields.Add(amount ? amount->FieldName() : QString());
    }
    return fields.CommaText();
}

bool TSSSheet::hasKeyFieldInColumn(int columnID) const {
    // A key field that has only a caption does not count: a field name is what makes the column a
    // key column here.
    for (const TSSKeyField* key : FKeyFields.getAllByColumnID(columnID))
        if (!key->FieldName().isEmpty()) return true;
    return false;
}

QString TSSSheet::getKeyFieldCaptionByColumnID(int columnID) const {
    const TSSKeyField* key = FKeyFields.getByColumnID(columnID);
    return key ? key->Caption() : QString();
}

// The shape depends on the type of the functions. With ftByColumn there is one entry per cached
// row, holding the keys of all columns. With ftByRow there is one entry per column from 1 on,
// holding its keys and its COLUMN_ID. With other types the list is empty. An entry is itself comma
// text, nested in the outer list.
QString TSSSheet::getKeyRows() const {
    const TSSFunctionsType kind = FFunctions->FunctionsType();
    const bool byColumn = kind == TSSFunctionsType::ftByColumn;
    int rows = kind == TSSFunctionsType::ftByRow ? 1 : 0;
    // The rows come from the cache, so LoadKeyCaptions has to run first; without it the list is
    // empty. The first cache column speaks for the others, as they are loaded with the same extent
    // and moved together.
    if (byColumn) rows = FDataKeyCaptions.empty() ? 0 : FDataKeyCaptions.front().rows.size();
    TStringList result;
    TStringList row;
    for (int r = 0; r < rows; ++r) {
        for (int column = byColumn ? 0 : 1; column < GetColumnCount(); ++column) {
            for (const TSSKeyField* key : FKeyFields.getAllByColumnID(column)) {
                // The raw values are cached per key field, wherever its column stands.
                const QString value =
                    key->Value().isEmpty() ? getKeyValue(static_cast<int>(key->Index()), r) : key->Value();
                row.Add(key->Caption() + u'=' + value);
            }
            if (byColumn) continue;
            row.Add(QStringLiteral("COLUMN_ID=") + QString::number(column));
            result.Add(row.CommaText());
            row.Clear();
        }
        if (!byColumn) continue;
        result.Add(row.CommaText());
        row.Clear();
    }
    return result.CommaText();
}

// --- property identifiers ----------------------------------------------------------------------

int TSSSheet::propertyIdCount() const {
    return GetColumnCount();
}

// Counts the numbers fillPropertyIds is about to hand out, and so has to follow the same
// conditions. A column without a property lacks both identifiers, but the first kind is counted
// only in a standard template.
std::pair<int, int> TSSSheet::missingPropertyIds(bool isStdTemplate) const {
    const QHash<int, const TSSStdCustomProperty*> byID = firstPropertyByID(std::as_const(*FProperties));
    int missing = 0;
    int missingTemplate = 0;
    const int count = propertyIdCount();
    for (int id = 0; id < count; ++id) {
        const TSSStdCustomProperty* property = byID.value(id);
        const auto lacks = [property](const QString& name) {
            return !property || property->getPropertyValue(name).isEmpty();
        };
        missing += isStdTemplate && lacks(TSSStdCustomProperty::kPropertyId);
        missingTemplate += lacks(TSSStdCustomProperty::kTemplatePropertyId);
    }
    return {missing, missingTemplate};
}

// Throws when the free numbers do not cover the missing identifiers and the `reserved` ones that
// later steps may still take. It changes nothing and drops the numbers found; outside templates
// there is nothing to check.
void TSSSheet::checkPropertyIds(bool isTemplate, bool isStdTemplate, int reserved) const {
    if (!isTemplate) return;
    const auto [missing, missingTemplate] = missingPropertyIds(isStdTemplate);
    firstFreeId(TSSStdCustomProperty::kPropertyId, missing + reserved);
    firstFreeId(TSSStdCustomProperty::kTemplatePropertyId, missingTemplate + reserved);
}

void TSSSheet::fillPropertyIds(bool isTemplate, bool isStdTemplate, int reserved) {
    // Both kinds are checked before the first number is given out, so a shortage leaves the
    // properties as they were and not half filled.
    checkPropertyIds(isTemplate, isStdTemplate, reserved);
    if (!isTemplate) return;
    // Counted in 64 bits because the counter goes one past the last number used: after 2147483647
    // is handed out, `next` holds 2147483648, which an int could not.
    std::int64_t next = std::int64_t{getMaxPropertyId()} + 1;
    std::int64_t nextTemplate = std::int64_t{getMaxTemplatePropertyId()} + 1;
    const QHash<int, TSSStdCustomProperty*> byID = firstPropertyByID(*FProperties);
    const int count = propertyIdCount();
    for (int id = 0; id < count; ++id) {
        TSSStdCustomProperty* property = byID.value(id);
        // A column that has no property yet gets one here, so that after the loop each column up
        // to the count has an identifier to be saved.
        if (!property) property = &FProperties->Add(id);
        if (isStdTemplate && property->getPropertyValue(TSSStdCustomProperty::kPropertyId).isEmpty())
            property->setPropertyValue(TSSStdCustomProperty::kPropertyId, QString::number(next++));
        if (property->getPropertyValue(TSSStdCustomProperty::kTemplatePropertyId).isEmpty())
            property->setPropertyValue(TSSStdCustomProperty::kTemplatePropertyId,
                                       QString::number(nextTemplate++));
    }
}

int TSSSheet::getMaxId(const QString& propertyName) const {
    // Missing identifiers and ones that are not numbers count as -1, as does an empty collection,
    // so the first number given out is 0.
    int maximum = -1;
    for (const TSSStdCustomProperty& property : *FProperties)
        maximum = std::max(maximum, StrToIntDef(property.getPropertyValue(propertyName), -1));
    return maximum;
}

// Answers the number after the highest taken one and makes sure `needed` numbers fit from there
// on. With 7 as the highest and 3 needed, the last would be 8 + 3 - 1 = 10, which is compared with
// the largest int. Gaps below the highest number are not reused, and a need of 0 does not throw.
std::int64_t TSSSheet::firstFreeId(const QString& propertyName, int needed) const {
    const std::int64_t first = std::int64_t{getMaxId(propertyName)} + 1;
    if (needed > 0 && first + needed - 1 > std::numeric_limits<int>::max())
        throw ESSError(QStringLiteral("Не хватает идентификаторов %1: наибольший занятый %2, а больше %3 "
                                      "идентификатор быть не может")
                           .arg(propertyName)
                           .arg(first - 1)
                           .arg(std::numeric_limits<int>::max()));
    return first;
}

// The number is not reserved by asking for it: until it has been stored in a property, a second
// call answers the same one.
QString TSSSheet::nextPropertyId(const QString& propertyName) const {
    return QString::number(firstFreeId(propertyName, 1));
}

int TSSSheet::getMaxPropertyId() const {
    return getMaxId(TSSStdCustomProperty::kPropertyId);
}

int TSSSheet::getMaxTemplatePropertyId() const {
    return getMaxId(TSSStdCustomProperty::kTemplatePropertyId);
}

// --- coordinates -------------------------------------------------------------------------------

TSSStdCustomProperty* TSSSheet::propertyOfColumn(int column) const {
    // Where the property of this column has no identifier, the number is taken as a property
    // identifier itself, which is how coordinates outside a standard template name their columns.
    // The answer may be null, and the callers test for it.
    const QString id = FProperties->getPropertyValue(column, TSSStdCustomProperty::kPropertyId);
    return FProperties->getByPropertyID(StrToIntDef(id, column));
}

// Applies one set of coordinates to a main sheet: the structures, and in templates the row
// templates and totals of the sheet's pages.
class TSSSheet::CoordsApplier {
public:
    // Without `pages` only the structures are changed: the templates and totals pages are left be.
    CoordsApplier(TSSSheet& sheet, bool isTemplate, bool isStdTemplate, engine::Book* pages)
        : sheet_(sheet), isTemplate_(isTemplate), isStdTemplate_(isStdTemplate) {
        if (pages) {
            templates_ = FindPage(*pages, sheet.getTemplatesSheetName());
            totals_ = FindPage(*pages, sheet.getTotalsSheetName());
        }
        if (isTemplate && templates_) {
            for (int row = 0; row < templates_->rowCount(); ++row) templateKeys_.push_back(rowText(row));
        }
    }

    // Coordinates of negative columns describe new columns after the last one; a new column that
    // would fall off the sheet is refused before any coordinate moves.
    void placeNewColumns(TSSCoords& coords) const {
        // Columns named by the coordinates count as taken as well: on a sheet of 3 columns with a
        // coordinate for column 6, the count is 7 and the first new column is 7.
        int count = sheet_.GetColumnCount();
        for (const TSSCoord& coord : coords) count = std::max(count, coord.Column() + 1);
        // The sum is made in 64 bits, as a very low negative column would overflow an int. The
        // whole list is checked before the loop below changes any coordinate.
        for (const TSSCoord& coord : coords)
            if (coord.Column() < 0 && std::int64_t{count} - coord.Column() - 1 >= engine::kMaxColumns)
                throw ESSError(
                    QStringLiteral("Новому столбцу координат %1 нет места на листе: столбцов уже %2")
                        .arg(coord.Column())
                        .arg(count));
        for (TSSCoord& coord : coords) {
            if (coord.Column() >= 0) continue;
            // With 5 columns, -1 becomes 5 + 1 - 1 = 5 and -2 becomes 6, so new columns follow
            // each other in the order of their negative numbers and not in the order of the list.
            const int column = count - coord.Column() - 1;
            const QString placeholder = u'%' + QString::number(coord.Column()) + u'%';
            const QString letters = getColumnLetterByNumber(column + 1);
            // Formulas of any coordinate may name a new column by its negative number before its
            // place is known. With 5 columns, "%-1%" becomes "F" in the formulas, totals formulas
            // and row formulas of the whole list.
            for (TSSCoord& other : coords) {
                other.SetFormula(QString(other.Formula()).replace(placeholder, letters));
                other.SetTotalsFormula(QString(other.TotalsFormula()).replace(placeholder, letters));
                other.SetRowFormulas(QString(other.RowFormulas()).replace(placeholder, letters));
            }
            coord.SetColumn(column);
        }
    }

    // Applies one coordinate: first the structures, then, in templates, the pages. The result
    // depends on the coordinates applied before it, since those may have given out identifiers or
    // added the fields found here.
    void apply(const TSSCoord& c) {
        TSSStdCustomProperties& properties = *sheet_.FProperties;
        // n is the number as the coordinate gives it, col the column of the sheet. In a standard
        // template they are equal. Otherwise n is a property identifier: if the property of column
        // 2 has the identifier 17, then n = 17 gives col = 2, and an identifier nobody holds gives
        // -1.
        const int n = c.Column();
        const TSSStdCustomProperty* byId = isStdTemplate_ ? nullptr : properties.getByPropertyID(n);
        const int col = isStdTemplate_ ? n : (byId ? byId->ID() : -1);
        const auto present = [](const QString& value) { return TSSCoord::IsValueAssigned(value); };
        const auto hasPropertyId = [&] {
            return !properties.getPropertyValue(n, TSSStdCustomProperty::kPropertyId).isEmpty();
        };

        // An identifier that some property already holds is not assigned again, so that
        // getByPropertyID does not come to have two candidates.
        if (present(c.PropertyId()) && !properties.getByPropertyID(StrToInt(c.PropertyId())))
            properties.setPropertyValue(n, TSSStdCustomProperty::kPropertyId, c.PropertyId());

        // Key fields are taken from coordinates in templates only, and the last argument leaves
        // the key value of the coordinate unused.
        if (isTemplate_ && c.IsKeyColumn() &&
            (present(c.KeyName()) || present(c.KeyField()) || present(c.KeyDBField())))
            sheet_.applyKeyField(c, col, n, false);
        if (isTemplate_ && !c.IsKeyColumn() && (present(c.AmountField()) || present(c.AmountDBField())))
            sheet_.applyAmountField(c, col, n);

        // Outside templates a caption is changed only in key columns and in columns whose property
        // has an identifier; captions for others are ignored.
        if ((isTemplate_ || c.IsKeyColumn() || hasPropertyId()) && present(c.Caption())) {
            sheet_.applyCaption(c, col, n, c.IsKeyColumn());
            // syncCoords has reserved one number of each kind per captioned coordinate, so the
            // numbers taken here and below were checked beforehand.
            if (isStdTemplate_ && !hasPropertyId())
                properties.setPropertyValue(n, TSSStdCustomProperty::kPropertyId,
                                            sheet_.nextPropertyId(TSSStdCustomProperty::kPropertyId));
            if (isTemplate_ &&
                properties.getPropertyValue(n, TSSStdCustomProperty::kTemplatePropertyId).isEmpty())
                properties.setPropertyValue(n, TSSStdCustomProperty::kTemplatePropertyId,
                                            sheet_.nextPropertyId(TSSStdCustomProperty::kTemplatePropertyId));
        }

        if ((isTemplate_ || hasPropertyId()) && present(c.Func())) {
            TSSFunction* function = sheet_.FFunctions->GetByColumnID(col);
            if (!function) {
                function = &sheet_.FFunctions->Add();
                function->SetColumnID(QString::number(n));
            }
            function->LoadFromString(c.Func());
        }

        // A flag the coordinate does not mention keeps its present value, which is why being
        // assigned is passed separately from being on. Columns for which no property is found are
        // passed over.
        const auto setFlag = [&](bool assigned, const QString& name, bool on) {
            if (!assigned) return;
            if (TSSStdCustomProperty* target = sheet_.propertyOfColumn(n))
                target->setPropertyValue(name, SSBoolToStr(on));
        };
        setFlag(c.IsReadOnlyAssigned(), TSSStdCustomProperty::kReadOnly, c.ReadOnly());
        setFlag(c.IsVisibleAssigned(), TSSStdCustomProperty::kVisible, c.Visible());
        setFlag(c.IsHideFooterAssigned(), QStringLiteral("HIDEFOOTER"), c.HideFooter());

        if (isTemplate_ && TSSCoord::IsValueAssigned(c.PropertyType()) && col >= 0)
            properties.setPropertyValue(col, QStringLiteral("PROPERTY_TYPE"),
                                        QString::number(c.PropertyType()));

        if (present(c.TotalsFieldName()))
            if (TSSStdCustomProperty* target = sheet_.propertyOfColumn(n))
                target->setPropertyValue(QStringLiteral("TOTALS_FIELDNAME"), c.TotalsFieldName());

        // From here on pages are written, which needs a real column of the sheet; an identifier
        // that led to no property has left col at -1.
        if (!isTemplate_ || col < 0) return;
        // The styles go before the totals, because applyTotals copies the style of the first
        // template cell and has to see the new one.
        applyTemplateFormulas(c, col);
        applyStyles(c, col);
        applyTotals(c, col);
    }

private:
    QString rowText(int row) const {
        TStringList texts;
        for (int column = 0; column < templates_->columnCount(); ++column)
            texts.Add(GetCellText(*templates_, column, row));
        return texts.CommaText();
    }

    // Rows are numbered from 1 in formulas, so the first template row puts 1 in place of the
    // marker.
    static QString withRowIndex(QString text, int row) {
        return text.replace(QStringLiteral("%ROW_INDEX%"), QString::number(row + 1), Qt::CaseInsensitive);
    }

    // Rows of the templates page for a list of keys=text entries: every row whose key cells start
    // with the entry's keys, or a new row with those keys when none does.
    std::vector<std::pair<int, QString>> matchTemplateRows(const QString& entriesText) {
        std::vector<std::pair<int, QString>> matched;
        const TStringList entries = TStringList::FromCommaText(entriesText);
        for (qsizetype i = 0; i < entries.Count(); ++i) {
            const TStringList keys = TStringList::FromCommaText(entries.Names(i));
            // The keys are split and joined again so that they are quoted in the same way as the
            // row texts from rowText, with which they are compared as plain strings.
            const QString keysText = keys.CommaText();
            const QString text = entries.ValueFromIndex(i);
            bool found = false;
            for (int row = 0; row < static_cast<int>(templateKeys_.size()); ++row) {
                const QString& rowKeys = templateKeys_[row];
                // Whole cells only: the keys "A" do not pick a row whose key is "AB"; no keys pick all.
                if (!keysText.isEmpty() && rowKeys != keysText && !rowKeys.startsWith(keysText + u','))
                    continue;
                matched.emplace_back(row, withRowIndex(text, row));
                found = true;
            }
            if (found || !templates_) continue;
            // The new row goes directly after the known ones: with three template rows, the keys A
            // and B that match none go to row 3, A in column 0 and B in column 1. An entry without
            // keys gets here only when there are no rows at all.
            const int row = static_cast<int>(templateKeys_.size());
            // Recorded at once, so that a later entry or coordinate with the same keys finds this
            // row and does not add another.
            templateKeys_.push_back(keysText);
            // Key values stay texts, as the key columns compare them.
            for (qsizetype k = 0; k < keys.Count(); ++k)
                SetCellText(*templates_, static_cast<int>(k), row, keys.Strings(k));
            for (int column = 0; column < templates_->columnCount(); ++column) {
                // The new row takes its look from the first template row, column by column, with
                // style 0 where that row has no cell.
                const engine::Cell* model = templates_->cell(0, column);
                templates_->setStyle(row, column, model ? model->style : 0);
            }
            matched.emplace_back(row, withRowIndex(text, row));
        }
        return matched;
    }

    void applyTemplateFormulas(const TSSCoord& c, int col) {
        if (!templates_) return;
        std::vector<std::pair<int, QString>> rows;
        // The formula for the first row is queued before the row formulas. Texts are written in
        // this order, so a row formula whose keys match the first row, or that has no keys,
        // replaces it there.
        if (TSSCoord::IsValueAssigned(c.Formula())) rows.emplace_back(0, withRowIndex(c.Formula(), 0));
        if (TSSCoord::IsValueAssigned(c.RowFormulas())) {
            const auto matched = matchTemplateRows(c.RowFormulas());
            rows.insert(rows.end(), matched.begin(), matched.end());
        }
        for (const auto& [row, text] : rows) engine::cellinput::setText(*templates_, row, col, text);
    }

    void applyStyles(const TSSCoord& c, int col) {
        if (!templates_) return;
        // The row style goes over all columns first and the cell style after it, so that in its
        // own column the cell style has the last word.
        if (TSSCoord::IsValueAssigned(c.RowStyle())) {
            for (const auto& [row, style] : matchTemplateRows(c.RowStyle()))
                for (int column = 0; column < templates_->columnCount(); ++column)
                    applyStyleText(*templates_, column, row, style);
        }
        if (TSSCoord::IsValueAssigned(c.CellStyle()))
            for (const auto& [row, style] : matchTemplateRows(c.CellStyle()))
                applyStyleText(*templates_, col, row, style);
    }

    void applyTotals(const TSSCoord& c, int col) {
        if (!totals_) return;
        // A totals formula from the coordinate replaces whatever the cell holds. Without one, an
        // empty cell gets the sum of its column, for column 2 the range $C$1:$C$65536 of the main
        // sheet, and a filled cell keeps both content and style.
        QString formula;
        if (TSSCoord::IsValueAssigned(c.TotalsFormula())) {
            formula = c.TotalsFormula();
        } else if (GetCellText(*totals_, col, 0).isEmpty()) {
            // The sum is of the column the cell totals: outside a standard template the coordinate
            // names that column by a property identifier, which is no column.
            const QString letters = getColumnLetterByNumber(col + 1);
            formula = QStringLiteral("=SUM(%1!$%2$1:$%2$65536)")
                          .arg(engine::FormulaRenderer::validSheetName(sheet_.FSheetName), letters);
        } else {
            return;
        }
        engine::cellinput::setText(*totals_, 0, col, formula);
        if (templates_) {
            const engine::Cell* model = templates_->cell(0, col);
            totals_->setStyle(0, col, model ? model->style : 0);
        }
    }

    TSSSheet& sheet_;
    bool isTemplate_;
    bool isStdTemplate_;
    engine::Sheet* templates_ = nullptr;
    engine::Sheet* totals_ = nullptr;
    // One text per row of the templates page, with the index equal to the row: the comma text of
    // its cells as the constructor read them, or just the keys for a row added by
    // matchTemplateRows. It is filled in templates only, and its size is the next free row.
    std::vector<QString> templateKeys_;
};

// `found` is the column to look the item up by, `column` the one a new item receives; outside a
// standard template they can differ, and `found` is -1 when no property answers. Only the parts
// the coordinate assigns are overwritten, so a partial coordinate keeps the rest of an existing
// key field.
void TSSSheet::applyKeyField(const TSSCoord& c, int found, int column, bool withValue) {
    TSSKeyField* key = FKeyFields.getByColumnID(found);
    if (!key) {
        key = &FKeyFields.Add();
        key->SetColumnID(column);
    }
    if (TSSCoord::IsValueAssigned(c.KeyName())) key->SetCaption(c.KeyName());
    if (TSSCoord::IsValueAssigned(c.KeyField())) key->SetFieldName(c.KeyField());
    if (TSSCoord::IsValueAssigned(c.KeyDBField())) key->SetDBFieldName(c.KeyDBField());
    if (withValue && TSSCoord::IsValueAssigned(c.KeyValue())) key->SetValue(c.KeyValue());
}

// Looks up and adds by the same two columns as applyKeyField.
void TSSSheet::applyAmountField(const TSSCoord& c, int found, int column) {
    TSSAmountField* amount = FAmountFields.getByColumnID(found);
    if (!amount) {
        amount = &FAmountFields.Add();
        amount->SetColumnID(column);
    }
    if (TSSCoord::IsValueAssigned(c.AmountField())) amount->SetFieldName(c.AmountField());
    if (TSSCoord::IsValueAssigned(c.AmountDBField())) amount->SetDBFieldName(c.AmountDBField());
}

// The key column mark is set on a new caption only; an existing caption keeps the mark it has,
// whatever the coordinate says.
void TSSSheet::applyCaption(const TSSCoord& c, int found, int column, bool isKeyColumn) {
    TSSCaption* caption = FCaptions.GetByColumnID(found);
    if (!caption) {
        caption = &FCaptions.Add();
        caption->SetColumnID(column);
        caption->SetIsKeyColumn(isKeyColumn);
    }
    caption->SetCaption(c.Caption());
}

// The steps that refuse bad coordinates come first: columns out of range, new columns without
// room, misplaced key fields, too few identifiers. Only then is the first lasting change made.
// LoadFromBook or SaveToBook has to come before, as they set the sheet name put into the text and
// the book whose pages are changed; without a book only the structures are.
void TSSSheet::syncCoords(const QString& strCoords, bool isTemplate, bool isStdTemplate) {
    TSSCoords coords;
    coords.LoadFromString(QString(strCoords).replace(QStringLiteral("%PRIMARY_SHEET%"), FSheetName));
    coords.CheckColumnsBelow(engine::kMaxColumns);
    CoordsApplier applier(*this, isTemplate, isStdTemplate, FBook);
    applier.placeNewColumns(coords);
    // Each captioned coordinate may take one identifier of each kind.
    const auto captioned = std::count_if(coords.begin(), coords.end(), [](const TSSCoord& coord) {
        return TSSCoord::IsValueAssigned(coord.Caption());
    });
    checkNewKeyFields(coords, isTemplate, isStdTemplate, static_cast<int>(captioned));
    fillPropertyIds(isTemplate, isStdTemplate, static_cast<int>(captioned));
    for (const TSSCoord& coord : coords) applier.apply(coord);
}

void TSSSheet::checkNewKeyFields(const TSSCoords& coords, bool isTemplate, bool isStdTemplate, int reserved) {
    // Only templates take key fields from coordinates.
    if (!isTemplate) return;
    // Where a key field lands depends on the identifiers the coordinates before it give, so the
    // coordinates are tried on the structures alone, which are put back afterwards.
    const std::unique_ptr<Structures> saved = saveStructures();
    const qsizetype keysBefore = FKeyFields.Count();
    // Entry k is the column of the coordinate that added the key field at keysBefore + k. This
    // holds because applying a coordinate adds at most one key field, at the end of the list.
    std::vector<int> addedBy;
    QString refusal;
    try {
        try {
            CoordsApplier trial(*this, isTemplate, isStdTemplate, nullptr);
            fillPropertyIds(isTemplate, isStdTemplate, reserved);
            for (const TSSCoord& coord : coords) {
                const qsizetype keys = FKeyFields.Count();
                trial.apply(coord);
                if (FKeyFields.Count() > keys) addedBy.push_back(coord.Column());
            }
        } catch (const ESSError&) {
            // The real pass raises the same error at the same coordinate, after applying those
            // before it; the key fields those add are checked here.
        }
        if (const std::optional<MisplacedKeyField> misplaced = misplacedKeyField(keysBefore))
            refusal = QStringLiteral("Координата %1 ставит ключевое поле «%2» в столбец %3 листа «%4»: %5")
                          .arg(addedBy[std::size_t(misplaced->index - keysBefore)])
                          .arg(misplaced->field, misplaced->column, FSheetName, misplaced->reason);
    } catch (...) {
        // Other errors pass through to the caller, but not before the structures are as they were.
        restoreStructures(*saved);
        throw;
    }
    // Put back before the refusal is raised, so that refused coordinates leave no trace of the
    // trial in the structures.
    restoreStructures(*saved);
    if (!refusal.isEmpty()) throw ESSError(refusal);
}

// Finds the first key field from `first` on that shares its column with another or has a column
// without a key before it; the fields before `first` are compared with but not reported. With keys
// in columns 0, 1 and 3, the third is reported in column D because of C. A shared column is named
// as the reason ahead of a gap.
std::optional<TSSSheet::MisplacedKeyField> TSSSheet::misplacedKeyField(qsizetype first) const {
    std::set<int> keyColumns;
    for (const TSSKeyField& key : FKeyFields) keyColumns.insert(key.ColumnID());
    const auto name = [](const TSSKeyField& key) {
        return key.FieldName().isEmpty() ? key.Caption() : key.FieldName();
    };
    for (qsizetype i = first; i < FKeyFields.Count(); ++i) {
        const TSSKeyField& key = FKeyFields[i];
        const int column = key.ColumnID();
        QString reason;
        for (const TSSKeyField& other : FKeyFields)
            if (reason.isEmpty() && &other != &key && other.ColumnID() == column)
                reason = QStringLiteral(
                             "в этом столбце уже стоит ключевое поле «%1», а у каждого ключевого "
                             "поля столбец свой")
                             .arg(name(other));
        for (int before = 0; reason.isEmpty() && before < column; ++before)
            if (!keyColumns.contains(before))
                reason = QStringLiteral("ключевые столбцы стоят первыми, а столбец %1 перед ним без ключа")
                             .arg(getColumnLetterByNumber(before + 1));
        if (!reason.isEmpty())
            return MisplacedKeyField{i, name(key), getColumnLetterByNumber(column + 1), reason};
    }
    return std::nullopt;
}

// Starts at 0 and so covers all key fields, whereas checkNewKeyFields reports only those the
// coordinates add.
void TSSSheet::checkKeyColumnsLead() const {
    if (const std::optional<MisplacedKeyField> misplaced = misplacedKeyField(0))
        throw ESSError(QStringLiteral("Обмен данными с листом «%1» невозможен: ключевое поле «%2» стоит в "
                                      "столбце %3: %4")
                           .arg(FSheetName, misplaced->field, misplaced->column, misplaced->reason));
}

// --- identifiers ---------------------------------------------------------------------------------

void TSSSheet::checkKeyColumnsStayFirst(int oldColumnID, int newColumnID) const {
    if (isIgnoredMove(oldColumnID, newColumnID)) return;
    std::set<int> before;
    for (const TSSKeyField& key : FKeyFields) before.insert(key.ColumnID());
    // Columns lead when they begin at 0 and have no gap: for 0, 1, 2 the last plus one equals the
    // size, 3, while 0 and 2 give 3 against 2. The set drops duplicates, so two key fields in one
    // column do not count as a gap here.
    const auto lead = [](const std::set<int>& columns) {
        return columns.empty() || (*columns.begin() == 0 && *columns.rbegin() + 1 == int(columns.size()));
    };
    // A sheet whose key columns do not lead beforehand is not held to the rule, so its columns can
    // still be moved, inserted and deleted.
    if (!lead(before)) return;
    std::set<int> after;
    // The move is played through on the numbers alone. With keys in 0 and 1, moving 0 to 1 swaps
    // them and is fine, moving 0 to 3 leaves 0 and 3 and is refused, and so is an insertion at 0
    // or 1. A deleted key column drops out and the rest close up.
    for (int column : before)
        if (const std::optional<int> moved = movedID(column, oldColumnID, newColumnID)) after.insert(*moved);
    if (lead(after)) return;
    // Tells the two refusals apart: the moved column is itself a key column, or another column
    // would come before or between the key columns.
    if (before.contains(oldColumnID))
        throw ESSError(QStringLiteral("Ключевой столбец листа «%1» нельзя поставить за столбцы без ключа: "
                                      "ключевые столбцы стоят первыми")
                           .arg(FSheetName));
    throw ESSError(QStringLiteral("Перед ключевыми столбцами листа «%1» нельзя поставить другой столбец")
                       .arg(FSheetName));
}

// Renumbers the columns in the captions, the amount and key fields and the column lists of all
// three function collections. Items of a deleted column go with it, but a function goes only when
// it has no other column left. It does not check the order of key columns;
// checkKeyColumnsStayFirst does, and is useful only before the change.
void TSSSheet::changeColumnID(int oldColumnID, int newColumnID) {
    const auto column = [](const auto& item) { return item.ColumnID(); };
    const auto setColumn = [](auto& item, int id) { item.SetColumnID(id); };
    moveIntegerIDs(FCaptions, oldColumnID, newColumnID, column, setColumn);
    moveIntegerIDs(FAmountFields, oldColumnID, newColumnID, column, setColumn);
    // The raw key values of a key field that goes go with it, so that the cache stays in step
    // with the key fields it is read by.
    if (newColumnID == -1 && !isIgnoredMove(oldColumnID, newColumnID))
        for (qsizetype i = std::min(FKeyFields.Count(), qsizetype(FDataKeyCaptions.size())) - 1; i >= 0; --i)
            if (FKeyFields[i].ColumnID() == oldColumnID) FDataKeyCaptions.erase(FDataKeyCaptions.begin() + i);
    // The key fields move only after the cache columns have been erased, because the erasure finds
    // its fields by their old column numbers and old indexes.
    moveIntegerIDs(FKeyFields, oldColumnID, newColumnID, column, setColumn);
    const auto functionColumn = [](const TSSFunction& f) { return f.ColumnID(); };
    const auto setFunctionColumn = [](TSSFunction& f, const QString& id) { f.SetColumnID(id); };
    for (TSSFunctions* functions : {FFunctions.get(), static_cast<TSSFunctions*>(&FTotalsFunctions),
                                    static_cast<TSSFunctions*>(&FSheetFunctions)})
        moveListIDs(*functions, oldColumnID, newColumnID, functionColumn, setFunctionColumn);
}

// In such a list the column identifier of an item holds a row number, so it is renumbered by row
// moves.
void TSSSheet::changeRowIDInList(int oldRowID, int newRowID, TSSAmountFields& list) {
    moveIntegerIDs(
        list, oldRowID, newRowID, [](const TSSAmountField& a) { return a.ColumnID(); },
        [](TSSAmountField& a, int id) { a.SetColumnID(id); });
}

// Renumbers the row lists of the sheet's own functions and of the sheet functions, then the cached
// key rows; the totals functions keep their rows.
void TSSSheet::changeRowID(int oldRowID, int newRowID) {
    const auto functionRow = [](const TSSFunction& f) { return f.RowID(); };
    const auto setFunctionRow = [](TSSFunction& f, const QString& id) { f.SetRowID(id); };
    moveListIDs(*FFunctions, oldRowID, newRowID, functionRow, setFunctionRow);
    moveListIDs(FSheetFunctions, oldRowID, newRowID, functionRow, setFunctionRow);
    changeKeyCaptionRow(oldRowID, newRowID);
}

void TSSSheet::changeKeyCaptionRow(int oldRowID, int newRowID) {
    // The columns of the cache move together, which keeps their row numbers in line with the page.
    // An inserted row becomes unknown in each of them, and the restores then leave its key cells
    // alone.
    for (KeyCaptionColumn& column : FDataKeyCaptions) column.rows.move(oldRowID, newRowID);
}

// Copies whatever applying coordinates to the structures may change, and must list the same
// members as restoreStructures: one missing from either would keep the changes of a trial. Pages
// and cell templates are not part of the copy.
std::unique_ptr<TSSSheet::Structures> TSSSheet::saveStructures() const {
    auto saved = std::make_unique<Structures>();
    saved->keyFields.Assign(FKeyFields);
    saved->amountFields.Assign(FAmountFields);
    saved->captions.Assign(FCaptions);
    saved->functions.Assign(*FFunctions);
    saved->totalsFunctions.Assign(FTotalsFunctions);
    saved->sheetFunctions.Assign(FSheetFunctions);
    saved->properties.Assign(*FProperties);
    saved->keyCaptions = FDataKeyCaptions;
    saved->frozenColumns = FFrozenColumns;
    saved->settings = FCustomSettings.CommaText();
    return saved;
}

// The saved state is only read, so it can be restored more than once. The frozen column count
// returns to the field and the settings, while the page itself is not touched.
void TSSSheet::restoreStructures(const Structures& saved) {
    FKeyFields.Assign(saved.keyFields);
    FAmountFields.Assign(saved.amountFields);
    FCaptions.Assign(saved.captions);
    FFunctions->Assign(saved.functions);
    FTotalsFunctions.Assign(saved.totalsFunctions);
    FSheetFunctions.Assign(saved.sheetFunctions);
    FProperties->Assign(saved.properties);
    FDataKeyCaptions = saved.keyCaptions;
    FFrozenColumns = saved.frozenColumns;
    FCustomSettings.SetCommaText(saved.settings);
}

// --- the registry --------------------------------------------------------------------------------

void TSSSheets::LoadFromBook(engine::Book& book) {
    // Kept for the brackets of the key caption passes, which do nothing until a book is known.
    FBook = &book;
    for (int i = 0; i < book.sheetCount(); ++i) {
        const QString caption = book.sheet(i).caption();
        // Sheets are added to those the registry already holds, in the order of the pages.
        if (IsVisibleSheet(caption)) Add(FDocument).LoadFromBook(caption, book);
    }
}

void TSSSheets::SaveToBook(engine::Book& book, bool isTemplate, bool isStdTemplate, QString& messages) {
    FBook = &book;
    // Saving a sheet may append hidden pages to the book, so the count is read again on each turn.
    // A page without a sheet in the registry is skipped, not added.
    for (int i = 0; i < book.sheetCount(); ++i) {
        const QString caption = book.sheet(i).caption();
        if (!IsVisibleSheet(caption)) continue;
        if (TSSSheet* sheet = GetSheetByName(caption, false))
            sheet->SaveToBook(caption, book, isTemplate, isStdTemplate, messages);
    }
}

const TSSSheet* TSSSheets::GetPrimarySheet() const {
    for (const TSSSheet& sheet : *this)
        if (sheet.isPrimarySheet()) return &sheet;
    return nullptr;
}

// With orTotals the caption of a totals page, such as "$Лист_Итоги", answers the main sheet it
// belongs to. The first match in registry order wins, and no match gives null.
const TSSSheet* TSSSheets::GetSheetByName(const QString& name, bool orTotals) const {
    for (const TSSSheet& sheet : *this)
        if (sheet.SheetName() == name || (orTotals && sheet.getTotalsSheetName() == name)) return &sheet;
    return nullptr;
}

// One bracket spans the work on all sheets, not one per sheet, and as a local object it ends with
// the scope even when an operation throws.
template <class Operation>
void TSSSheets::forEachInBracket(Operation operation) {
    if (!FBook) return;
    engine::UpdateBracket bracket(*FBook);
    for (TSSSheet& sheet : *this) operation(sheet);
}

void TSSSheets::LoadKeyCaptions() {
    forEachInBracket([](TSSSheet& sheet) { sheet.LoadKeyCaptions(); });
}

// Works from what LoadKeyCaptions cached; sheets with an empty cache are left unchanged.
void TSSSheets::RestoreKeyCaptions() {
    forEachInBracket([](TSSSheet& sheet) { sheet.RestoreKeyCaptions(); });
}

// The counterpart of RestoreKeyCaptions: it puts back the keys as they were at the load, so that
// the page holds values again and not captions.
void TSSSheets::RestoreKeyValues() {
    forEachInBracket([](TSSSheet& sheet) { sheet.RestoreKeyValues(); });
}

}  // namespace tabulon
