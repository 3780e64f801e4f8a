/*
 * Gives engine tests short ways to move a formula between text and parsed form, to send a book
 * through its stream format and back, and to assemble workbook packages by hand. Both formula
 * helpers work in the user dialect at a given cell position. For a package, sheetXml wraps cell
 * markup into a worksheet part, the test stores it in a map under its path, and packageOf adds the
 * workbook parts that tie the sheets together and zips the result.
 */
#pragma once

#include "engine/Book.h"
#include "engine/BookContext.h"
#include "engine/BookStream.h"
#include "engine/FormulaParser.h"
#include "engine/FormulaRenderer.h"
#include "engine/XlsxZip.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

namespace tabulon::engine::testing {

inline std::shared_ptr<const Formula> userFormula(const Book& book, const QString& text, int row, int col) {
    return FormulaParser::parse(text, Dialect::User, {row, col}, BookContext(book)).formula;
}

// The cell must hold a formula, since its pointer is dereferenced as it is.
inline QString userText(const Book& book, const Cell& cell, int row, int col) {
    return FormulaRenderer::render(*cell.formula, {row, col}, Dialect::User, BookContext(book));
}

inline QByteArray saveAndLoad(const Book& book, Book& into) {
    QByteArray data = BookStream::save(book);
    BookStream::load(into, data);
    return data;
}

// A workbook put together from hand-written parts, as another program might write one. The
// sheet parts are xl/worksheets/sheetN.xml; `sheets` gives their names in order.
inline QByteArray packageOf(std::map<QString, QByteArray> parts, const QStringList& sheets = {"Лист1"}) {
    // A part supplied by the test wins over the generated one. A key with a null QByteArray counts
    // as supplied here but is skipped when zipping, so a test can leave a part out altogether.
    if (!parts.contains("xl/workbook.xml")) {
        QByteArray wb =
            "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>";
        for (int i = 0; i < sheets.size(); ++i)
            wb += QStringLiteral("<sheet name=\"%1\" sheetId=\"%2\" r:id=\"rId%2\"/>")
                      .arg(sheets[i])
                      .arg(i + 1)
                      .toUtf8();
        parts["xl/workbook.xml"] = wb + "</sheets></workbook>";
    }
    if (!parts.contains("xl/_rels/workbook.xml.rels")) {
        QByteArray rels =
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
        // The ids must agree with the r:id values in the workbook part: the second sheet is rId2
        // in both and leads to worksheets/sheet2.xml.
        for (int i = 0; i < sheets.size(); ++i)
            rels += QStringLiteral(
                        "<Relationship Id=\"rId%1\" Type=\"http://schemas.openxmlformats.org/"
                        "officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet%1.xml\"/>")
                        .arg(i + 1)
                        .toUtf8();
        const std::pair<const char*, const char*> optional[] = {{"xl/styles.xml", "styles"},
                                                                {"xl/sharedStrings.xml", "sharedStrings"},
                                                                {"xl/theme/theme1.xml", "theme"}};
        // Targets are relative to xl/, so mid(3) cuts that prefix: xl/styles.xml gets the id
        // rstyles and the target styles.xml.
        for (const auto& [part, type] : optional)
            if (parts.contains(part))
                rels += QStringLiteral(
                            "<Relationship Id=\"r%1\" Type=\"http://schemas.openxmlformats.org/"
                            "officeDocument/2006/relationships/%1\" Target=\"%2\"/>")
                            .arg(type, QString(part).mid(3))
                            .toUtf8();
        parts["xl/_rels/workbook.xml.rels"] = rels + "</Relationships>";
    }
    ZipWriter zip;
    for (auto& [name, content] : parts)
        if (!content.isNull()) zip.add(name, content);
    return zip.finish();
}

// Markup in `after` lands behind the cell data but still inside the worksheet element.
inline QByteArray sheetXml(const QByteArray& sheetData, const QByteArray& after = {}) {
    return "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
           sheetData + "</sheetData>" + after + "</worksheet>";
}

}  // namespace tabulon::engine::testing
