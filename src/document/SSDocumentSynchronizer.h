#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace tabulon::engine {
class Sheet;
}

namespace tabulon {

class ISpreadSheetCallback;
class TNDataSet;
class TSSExtraSection;
class TSSSheet;
class TSpreadSheet;

// What the document hands its data exchange to: rows of the host's datasets or row-list texts are
// merged into the primary sheet, and the sheet is written back. The synchronizer lives in a layer
// of its own, which registers how to make one.
class TSSDocumentSynchronizer {
public:
    virtual ~TSSDocumentSynchronizer();
    virtual void syncFromDataSet(engine::Sheet* page, const QString& keyFields, const QString& fields,
                                 engine::Sheet* templatesPage, TNDataSet& dataSet) = 0;
    virtual void syncFromCSV(engine::Sheet* page, const QString& keyFields, const QString& fields,
                             engine::Sheet* templatesPage, const QString& rows) = 0;
    virtual void syncTotalsWithDocument(TSSSheet& sheet, engine::Sheet* totalsPage) = 0;
    virtual void syncDataSetWithSheet(engine::Sheet* page, const QString& keyFields, const QString& fields,
                                      TNDataSet& dataSet, ISpreadSheetCallback* document) = 0;
    virtual void syncDocumentWithTotals(TSSSheet& sheet, engine::Sheet* totalsPage,
                                        ISpreadSheetCallback* document) = 0;
    virtual void syncSheetWithDocument(TSSExtraSection& extraSection) = 0;
    virtual void syncDocumentWithSheet(TSSExtraSection& extraSection, ISpreadSheetCallback* document) = 0;
};

using TSSSynchronizerFactory = std::function<std::unique_ptr<TSSDocumentSynchronizer>(TSpreadSheet& owner)>;

}  // namespace tabulon
