/*
 * Stands up a ControlDocument with plain pages, so that tests of the control can choose the
 * sheets, key columns and totals they need. A PlainControl hands a copy of its layout to the
 * PlainDocument it creates, and that document builds its pages from the copy when it loads. Column
 * edits change the document's copy, so a later load builds pages by the edited captions. The extra
 * section's width and state are read from the element on a load and written back on a save.
 */
#pragma once

#include "control/SSControlDocument.h"
#include "control/SpreadSheet_Control.h"
#include "engine/Book.h"
#include "sheetview/TestApp.h"

#include <QDomDocument>
#include <QDomElement>

#include <stdexcept>
#include <vector>

namespace tabulon::control::test {

// A main sheet as a test lays it out: captions fix its columns, the first ones hold keys.
struct PlainSheet {
    QString name;
    QStringList captions;
    int keyColumns = 0;
    int rows = 10;
    int totalsRows = 3;  // -1: no totals page
};

struct PlainLayout {
    std::vector<PlainSheet> sheets;
    bool extraSection = true;
    int extraRows = 4;
};

inline const QString kExtraPage = QStringLiteral("$БК");

// A document over a plain book: the pages are made from a layout at every load, the extra section's
// width and state travel in the element's attributes. What a load reads of the element decides
// nothing else; an element with a BAD attribute fails to load.
class PlainDocument : public ControlDocument {
public:
    PlainDocument(engine::Book& book, PlainLayout layout) : book_(book), layout_(std::move(layout)) {}

    void LoadFromXML(const QDomElement& xml) override {
        // This check comes before anything is built, so a failed load leaves the book, the width
        // and the state as they were.
        if (xml.hasAttribute("BAD")) throw std::runtime_error("damaged document");
        engine::Book incoming;
        for (const PlainSheet& s : layout_.sheets) {
            engine::Sheet& page = incoming.addSheet(s.name);
            // A value tells its own place: row 2, column 3 holds 203.
            for (int r = 0; r < s.rows; ++r)
                for (int c = 0; c < s.captions.size(); ++c) page.setValue(r, c, r * 100.0 + c);
            // The main page is already added at this point; a count of 0 still gives a totals
            // page, just one without values.
            if (s.totalsRows < 0) continue;
            engine::Sheet& totals = incoming.addSheet(totalsPageName(s.name));
            for (int r = 0; r < s.totalsRows; ++r) totals.setValue(r, s.keyColumns, 1000.0 + r);
            // Totals are written into a single column, the first one after the keys, so the extent
            // is set by hand to make the page as wide as its main sheet.
            totals.setExtent(s.totalsRows, static_cast<int>(s.captions.size()));
        }
        if (layout_.extraSection) {
            engine::Sheet& extra = incoming.addSheet(kExtraPage);
            for (int r = 0; r < layout_.extraRows; ++r) {
                extra.setValue(r, 0, QStringLiteral("Показатель %1").arg(r + 1));
                extra.setValue(r, 1, r * 1.5);
            }
        }
        // Both the totals names and kExtraPage begin with $, which is what keeps them off the
        // visible pages.
        for (int i = 0; i < incoming.sheetCount(); ++i)
            if (incoming.sheet(i).caption().startsWith('$')) incoming.setSheetVisible(i, false);
        width_ = xml.attribute("EXTRASECTION_WIDTH", "320").toInt();
        // A missing attribute reads as visible, while a text other than "1" reads as hidden.
        state_ = xml.attribute("EXTRASECTION_VISIBLE", "1") == "1" ? TExtraSectionState::essVisible
                                                                   : TExtraSectionState::essHidden;
        // The pages were built in a book of their own and go in with one swap, so the control's
        // book does not pass through a half-built state.
        book_.swapContent(incoming);
    }
    void SaveToXML(QDomElement& xml, QString&) override {
        xml.setAttribute("EXTRASECTION_WIDTH", width_);
        xml.setAttribute("EXTRASECTION_VISIBLE", state_ == TExtraSectionState::essVisible ? "1" : "0");
    }
    void LoadFromStream(QIODevice&) override { throw std::logic_error("not used"); }
    void SaveToStream(QIODevice&, QString&) override { throw std::logic_error("not used"); }

    QStringList sheetNames() const override {
        QStringList names;
        for (const PlainSheet& s : layout_.sheets) names << s.name;
        return names;
    }
    engine::Sheet* page(const QString& caption) const override { return book_.findSheet(caption); }
    QString totalsPageName(const QString& sheetName) const override { return "$" + sheetName + "_Итоги"; }
    int columnCount(const QString& sheetName) const override {
        return static_cast<int>(captions(sheetName).size());
    }
    QString columnCaption(const QString& sheetName, int column) const override {
        return captions(sheetName).value(column);
    }
    int keyColumnCount(const QString& sheetName) const override {
        const PlainSheet* s = find(sheetName);
        return s ? s->keyColumns : 0;
    }
    // Follows a column edit in the captions alone and leaves the book's page untouched. From A, B,
    // C: (1, -1) gives A, C; (3, 1) gives A, an empty caption, B, C; (2, 0) gives C, A, B.
    void columnChanged(const QString& sheetName, int from, int to) override {
        for (PlainSheet& s : layout_.sheets) {
            if (s.name != sheetName) continue;
            if (to == -1)
                s.captions.removeAt(from);
            else if (from >= s.captions.size())
                s.captions.insert(to, QString());
            else
                s.captions.move(from, to);
        }
    }
    QString extraSectionPageName() const override { return kExtraPage; }
    int extraSectionWidth() const override { return width_; }
    TExtraSectionState extraSectionState() const override { return state_; }
    void setExtraSection(TExtraSectionState state, int width) override {
        state_ = state;
        width_ = width;
    }

private:
    const PlainSheet* find(const QString& name) const {
        for (const PlainSheet& s : layout_.sheets)
            if (s.name == name) return &s;
        return nullptr;
    }
    QStringList captions(const QString& name) const {
        // The extra page is not part of the layout's sheets, so its captions are answered before
        // the search.
        if (name == kExtraPage) return {"Показатель", "Значение"};
        const PlainSheet* s = find(name);
        return s ? s->captions : QStringList();
    }

    engine::Book& book_;
    PlainLayout layout_;
    int width_ = 0;
    TExtraSectionState state_ = TExtraSectionState::essVisible;
};

// The control with the plain document.
class PlainControl : public TSpreadSheetControl {
public:
    using TSpreadSheetControl::TSpreadSheetControl;
    // Set this before the control creates its document; a later change does not reach the copy
    // already handed over.
    PlainLayout layout;

protected:
    std::unique_ptr<ControlDocument> CreateDocument() override {
        return std::make_unique<PlainDocument>(Book(), layout);
    }
};

// An element that loads a document with the given extra-section settings.
inline QDomElement documentElement(QDomDocument& dom, int width = 250, bool visible = true) {
    QDomElement xml = dom.createElement("DOCUMENT");
    xml.setAttribute("EXTRASECTION_WIDTH", width);
    xml.setAttribute("EXTRASECTION_VISIBLE", visible ? "1" : "0");
    dom.appendChild(xml);
    return xml;
}

}  // namespace tabulon::control::test
