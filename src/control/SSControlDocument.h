#pragma once

#include "foundation/SSHostContract.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QDomElement;
class QIODevice;

namespace tabulon::engine {
class Book;
class Sheet;
}  // namespace tabulon::engine

namespace tabulon {

class TSpreadSheet;
class TSSSheet;
class TSpreadSheetOwner;

// What the spreadsheet control asks of the document that it shows: the sheet models with their
// columns, captions and key columns, the totals page of each main sheet, and the extra section
// with its pane width and state. Sheet models are named by their main page's caption; the extra
// section answers under the caption of its page like a sheet model. The document fills the
// control's book when it loads and writes it when it saves.
class ControlDocument {
public:
    virtual ~ControlDocument() = default;

    virtual void LoadFromXML(const QDomElement& xml) = 0;
    virtual void SaveToXML(QDomElement& xml, QString& messages) = 0;
    virtual void LoadFromStream(QIODevice& stream) = 0;
    virtual void SaveToStream(QIODevice& stream, QString& messages) = 0;

    // The main sheet models in document order.
    virtual QStringList sheetNames() const = 0;
    bool hasSheet(const QString& name) const { return sheetNames().contains(name); }
    // The book page with that caption, or nullptr.
    virtual engine::Sheet* page(const QString& caption) const = 0;
    virtual QString totalsPageName(const QString& sheetName) const = 0;
    // The page of the sheet's row templates, which follows its columns; empty when there is none.
    virtual QString templatesPageName(const QString& /*sheetName*/) const { return {}; }

    // Columns of a sheet model: how many are captioned, their titles ("upper|lower"), how many
    // leading ones hold key fields. Unknown names answer 0 and empty titles.
    virtual int columnCount(const QString& sheetName) const = 0;
    virtual QString columnCaption(const QString& sheetName, int column) const = 0;
    virtual int keyColumnCount(const QString& sheetName) const = 0;
    // Raises ESSError when the model refuses a column change (old = -1: insert; new = -1: delete)
    // as it stands; changes nothing.
    virtual void checkColumnChange(const QString& /*sheetName*/, int /*oldColumn*/, int /*newColumn*/) const {
    }
    // A column or row of the model moved (new = -1: deleted; old past the model's end: inserted):
    // its structures follow. The book's cells have been shifted already.
    virtual void columnChanged(const QString& sheetName, int oldColumn, int newColumn) = 0;
    virtual void rowChanged(const QString& /*sheetName*/, int /*oldRow*/, int /*newRow*/) {}
    // The model's structures as they are now go into the book's open undo step, so that undoing
    // the step puts them back; `modelRestored` is called after each undo or redo of them. The
    // book's history is cleared whenever a load replaces the document.
    virtual void rememberModel(const QString& /*sheetName*/) {}
    std::function<void()> modelRestored;

    virtual QString extraSectionPageName() const = 0;
    virtual int extraSectionWidth() const = 0;
    virtual TExtraSectionState extraSectionState() const = 0;
    virtual void setExtraSection(TExtraSectionState state, int width) = 0;

    // The package's document behind the queries, when there is one.
    virtual TSpreadSheet* SpreadSheet() { return nullptr; }
};

// The queries answered by the package's document, which fills the given book.
class TSSControlDocument : public ControlDocument {
public:
    TSSControlDocument(engine::Book& book, TSpreadSheetOwner* owner);
    ~TSSControlDocument() override;

    void LoadFromXML(const QDomElement& xml) override;
    void SaveToXML(QDomElement& xml, QString& messages) override;
    void LoadFromStream(QIODevice& stream) override;
    void SaveToStream(QIODevice& stream, QString& messages) override;
    QStringList sheetNames() const override;
    engine::Sheet* page(const QString& caption) const override;
    QString totalsPageName(const QString& sheetName) const override;
    QString templatesPageName(const QString& sheetName) const override;
    int columnCount(const QString& sheetName) const override;
    QString columnCaption(const QString& sheetName, int column) const override;
    int keyColumnCount(const QString& sheetName) const override;
    void checkColumnChange(const QString& sheetName, int oldColumn, int newColumn) const override;
    void columnChanged(const QString& sheetName, int oldColumn, int newColumn) override;
    void rowChanged(const QString& sheetName, int oldRow, int newRow) override;
    void rememberModel(const QString& sheetName) override;
    QString extraSectionPageName() const override;
    int extraSectionWidth() const override;
    TExtraSectionState extraSectionState() const override;
    void setExtraSection(TExtraSectionState state, int width) override;
    TSpreadSheet* SpreadSheet() override { return FDocument.get(); }

private:
    class ModelChange;
    TSSSheet* model(const QString& sheetName) const;

    engine::Book& FBook;
    std::unique_ptr<TSpreadSheet> FDocument;
};

}  // namespace tabulon
