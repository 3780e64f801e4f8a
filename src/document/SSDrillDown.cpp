/*
 * Gathers what the host needs to drill down from a sheet, and fetches function catalogue fields
 * and parameter values from the host. The key values are collected in two steps: the columns are
 * first mapped to captions, then the rows are read through that mapping.
 */
#include "document/SSDrillDown.h"

#include "document/SpreadSheet_Object.h"
#include "engine/Sheet.h"
#include "foundation/SSHostContract.h"
#include "foundation/SSHostServices.h"
#include "foundation/StringList.h"

#include <QSet>

#include <vector>

namespace tabulon {

QString getDrillDownKeyFields(const TSSSheet& sheet, const engine::Sheet& page,
                              std::optional<int> singleRow) {
    struct Field {
        QString caption;
        TStringList values;
        QSet<QString> seen;  // case-folded
    };
    std::vector<Field> fields;
    // The key field of each column: its caption and its place among the key fields, whose raw
    // values the sheet model keeps.
    struct KeyColumn {
        int col;
        qsizetype keyIndex;
        std::size_t field;
    };
    std::vector<KeyColumn> columns;
    for (int col = 0; col < page.columnCount(); ++col) {
        const QString caption = sheet.getKeyFieldCaptionByColumnID(col);
        if (caption.isEmpty()) continue;
        // Columns with the same caption share one field, so their values merge into a single entry
        // without repeats.
        std::size_t field = 0;
        while (field < fields.size() && fields[field].caption != caption) ++field;
        if (field == fields.size()) fields.push_back({caption, {}, {}});
        // getKeyValue expects the key field's index in KeyFields, not the sheet column, so that
        // index is kept here.
        columns.push_back({col, sheet.KeyFields().getByColumnID(col)->Index(), field});
    }
    const int first = singleRow.value_or(0);
    // For a page without rows this is -1 and the loop does not run.
    const int last = singleRow ? *singleRow : page.rowCount() - 1;
    for (int row = first; row <= last; ++row) {
        for (const KeyColumn& column : columns) {
            const QString value = sheet.getKeyValue(static_cast<int>(column.keyIndex), row);
            Field& field = fields[column.field];
            // The first spelling met is the one kept: "North" followed by "NORTH" yields just
            // "North".
            if (field.seen.contains(value.toCaseFolded())) continue;
            field.seen.insert(value.toCaseFolded());
            field.values.Add(value);
        }
    }
    TStringList result;
    // The values are encoded as a comma list first and the whole entry is encoded again by the
    // outer list, so a reader has to decode twice.
    for (const Field& field : fields)
        if (!field.values.IsEmpty()) result.Add(field.caption + u'=' + field.values.CommaText());
    return result.CommaText();
}

QString getFunctionCatalogueField(THostServices* host, const QString& funcName, const QString& field) {
    return host ? host->Lookup(FunctionCatalogue(), QStringLiteral("NAME"), funcName, field) : QString();
}

void syncParamFields(TSpreadSheet& document, IClientObject* documentObject) {
    auto* callback = dynamic_cast<ISpreadSheetCallback*>(documentObject);
    // dynamic_cast of a null pointer gives null, so this one test covers both a missing object and
    // one without the interface.
    if (!callback) return;
    document.setParamsNamesWithValues(callback->GetParamValues(document.getParamsNamesWithFields()));
}

}  // namespace tabulon
