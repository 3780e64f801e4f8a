#pragma once

#include "document/SSPages.h"
#include "document/SpreadSheet_Object.h"
#include "engine/Book.h"
#include "engine/CellInput.h"
#include "engine/Sheet.h"
#include "structures/SSPageCells.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QDomElement>
#include <QFile>

#include <functional>
#include <ostream>

// Failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace tabulon::testing {

// A document of its own book, built page by page the way a template book comes from the designer:
// the main page "Лист" with a key column (0) and an amount column (1), and its service pages.
class DocumentFixture : public ::testing::Test {
protected:
    DocumentFixture() : document(nullptr, true), book(*document.Book()) {}

    engine::Sheet& page(const QString& caption) {
        engine::Sheet* found = FindPage(book, caption);
        return found ? *found : book.addSheet(caption);
    }
    void put(const QString& caption, int col, int row, const QString& text) {
        engine::cellinput::setText(page(caption), row, col, text);
    }
    QString text(const QString& caption, int col, int row) const {
        const engine::Sheet* found = FindPage(book, caption);
        return found ? GetCellText(*found, col, row) : QStringLiteral("<no page>");
    }

    // Key field KD in column 0 (two rows of data), amount field SUMMA in column 1.
    void buildBudgetBook() {
        put("Лист", 0, 0, "101");
        put("Лист", 1, 0, "10");
        put("Лист", 0, 1, "102");
        put("Лист", 1, 1, "20");
        const QString parameters = "$Лист_Параметры";
        put(parameters, 0, 0, "Код");
        put(parameters, 1, 0, "Сумма");
        put(parameters, 0, 2, "\"KD,KD_ID,KD_ID\"");
        put(parameters, 1, 3, "SUMMA");
        put(parameters, 0, 4, "COLUMN FUNCTIONS");
        page("$Лист_Шаблоны");
        page("$Лист_Итоги");
        put("Второй", 0, 0, "x");
    }

    // Saves into a fresh element of a fresh XML document.
    QDomElement saveElement(TSpreadSheet& doc, QString* messages = nullptr) {
        QDomElement element = xml.createElement("DOCUMENT");
        xml.appendChild(element);
        QString notes;
        doc.SaveToXML(element, notes);
        if (messages) *messages = notes;
        return element;
    }

    TSpreadSheet document;
    engine::Book& book;
    QDomDocument xml;
};

// The sample budget document, loaded without a host (key columns show their values); `adjust` may
// change its element before the load.
class SampleDocumentTest : public ::testing::Test {
protected:
    explicit SampleDocumentTest(const std::function<void(QDomElement&)>& adjust = {})
        : document(nullptr, true) {
        QFile file(QStringLiteral(TABULON_SOURCE_DIR "/samples/budget-document.xml"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(source.setContent(file.readAll()));
        QDomElement element = source.documentElement();
        if (adjust) adjust(element);
        document.LoadFromXML(element);
    }

    TSSSheet& sheet(const QString& name = QStringLiteral("Лист")) {
        return *document.Sheets().GetSheetByName(name, false);
    }
    engine::Sheet& page(const QString& caption) { return *document.getPageByName(caption); }
    QString text(const QString& caption, int col, int row) { return GetCellText(page(caption), col, row); }
    const engine::Style& style(const QString& caption, int col, int row) {
        const engine::Cell* cell = page(caption).cell(row, col);
        return document.Book()->styles().at(cell ? cell->style : 0);
    }
    engine::Color background(const QString& caption, int col, int row) {
        return style(caption, col, row).fill.foreground;
    }

    QDomDocument source;
    TSpreadSheet document;
};

}  // namespace tabulon::testing
