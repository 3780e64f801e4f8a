/*
 * Prints a document's structure as indented JSON. runDocInfo collects the attributes, the pages of
 * the book and the document's own sheets, and describeSheet turns each sheet into an object with
 * nested arrays. Pages and sheets are two separate lists: the former come from the engine's book
 * with their sizes and visibility, the latter from the document with their fields, templates and
 * functions. Array items keep the order they are read in, while QJsonObject sorts its keys, so the
 * order of keys in the code does not show in the output.
 */
#include "DocCommand.h"

#include "document/SpreadSheet_Object.h"
#include "engine/Book.h"
#include "engine/Sheet.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tabulon::app {

namespace {

// There is no default case, so a compiler that checks enum switches can point out a new
// enumerator; a value outside the listed ones yields a null string.
QString functionsTypeName(TSSFunctionsType type) {
    switch (type) {
        case TSSFunctionsType::ftNone:
            return QStringLiteral("ftNone");
        case TSSFunctionsType::ftByColumn:
            return QStringLiteral("ftByColumn");
        case TSSFunctionsType::ftByRow:
            return QStringLiteral("ftByRow");
    }
    return {};
}

QJsonArray functionTexts(const TSSFunctions& functions) {
    QJsonArray texts;
    for (const TSSFunction& function : functions) texts.append(function.SaveToString());
    return texts;
}

// Serves ordinary sheets and the extra section alike, so a key added here shows up in both. Empty
// lists come out as empty arrays, not as missing keys.
QJsonObject describeSheet(const TSSSheet& sheet) {
    QJsonArray captions;
    for (const TSSCaption& caption : sheet.Captions())
        captions.append(QJsonObject{{"column", caption.ColumnID()},
                                    {"caption", caption.Caption()},
                                    {"isKeyColumn", caption.IsKeyColumn()}});
    QJsonArray keys;
    for (const TSSKeyField& key : sheet.KeyFields())
        keys.append(QJsonObject{{"column", key.ColumnID()},
                                {"caption", key.Caption()},
                                {"fieldName", key.FieldName()},
                                {"dbFieldName", key.DBFieldName()},
                                {"value", key.Value()}});
    QJsonArray amounts;
    for (const TSSAmountField& amount : sheet.AmountFields())
        amounts.append(QJsonObject{{"column", amount.ColumnID()},
                                   {"fieldName", amount.FieldName()},
                                   {"dbFieldName", amount.DBFieldName()}});
    QJsonArray properties;
    for (const TSSStdCustomProperty& property : sheet.getProperties())
        properties.append(QJsonObject{{"id", property.ID()}, {"properties", property.Properties()}});
    QJsonArray templates;
    for (const TSSCellTemplate& cellTemplate : sheet.CellTemplates())
        templates.append(QJsonObject{{"row", cellTemplate.RowID()}, {"keyValues", cellTemplate.KeyValues()}});
    return QJsonObject{
        {"name", sheet.SheetName()},
        {"primary", sheet.isPrimarySheet()},
        {"functionsType", functionsTypeName(sheet.Functions().FunctionsType())},
        {"keyFields", sheet.getKeyFields()},
        {"keyFieldNames", sheet.getKeyFieldNames()},
        {"fields", sheet.getFields()},
        {"columnCount", sheet.GetColumnCount()},
        {"frozenColumns", sheet.FrozenColumns()},
        {"settings", sheet.GetCustomSettings()},
        {"captions", captions},
        {"keyFieldList", keys},
        {"amountFields", amounts},
        {"properties", properties},
        {"functions", functionTexts(sheet.Functions())},
        {"totalsFunctions", functionTexts(sheet.TotalsFunctions())},
        {"sheetFunctions", functionTexts(sheet.SheetFunctions())},
        {"cellTemplates", templates},
        {"keyRows", sheet.getKeyRows()},
    };
}

}  // namespace

int runDocInfo(const QStringList& args, std::string& out) {
    if (args.size() != 1) throw BadUsage{};
    DocumentFile file = loadDocumentFile(args[0]);
    TSpreadSheet& document = *file.document;

    QJsonObject attributes;
    // A name met twice would keep its last value, since insert replaces an existing key.
    for (const auto& [name, value] : document.getAttributes()) attributes.insert(name, value);
    QJsonArray pages;
    const engine::Book& book = *document.Book();
    for (int i = 0; i < book.sheetCount(); ++i) {
        const engine::Sheet& page = book.sheet(i);
        pages.append(QJsonObject{{"name", page.caption()},
                                 {"visible", page.isVisible()},
                                 {"rows", page.rowCount()},
                                 {"columns", page.columnCount()}});
    }
    QJsonArray sheets;
    for (const TSSSheet& sheet : document.Sheets()) sheets.append(describeSheet(sheet));
    const TSSExtraSection& extra = document.ExtraSection();
    // Starts from the common sheet description and adds the width and state keys, which ordinary
    // sheets do not get.
    QJsonObject extraSection = describeSheet(extra);
    extraSection.insert("width", extra.ExtraSectionWidth());
    // Any state other than essVisible is reported as essHidden.
    extraSection.insert("state", extra.ExtraSectionState() == TExtraSectionState::essVisible
                                     ? QStringLiteral("essVisible")
                                     : QStringLiteral("essHidden"));

    // The caption is fetched inside forInput, so a std::exception from it ends as bad input naming
    // the document, before anything is added to `out`.
    const QJsonObject info{
        {"attributes", attributes},
        {"caption", forInput(args[0], [&] { return document.getCaption(); })},
        {"isStdTemplate", document.IsStdTemplate()},
        {"params", document.getParams()},
        {"pages", pages},
        {"sheets", sheets},
        {"extraSection", extraSection},
    };
    // The indented form already ends with a line break, so none is added.
    out += QJsonDocument(info).toJson(QJsonDocument::Indented).toStdString();
    return kExitOk;
}

}  // namespace tabulon::app
