#pragma once

#include "document/SSDocumentSynchronizer.h"
#include "document/SSExtraSection_Object.h"
#include "document/SSSheet_Object.h"
#include "structures/SSField_Object.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class QDomElement;
class QIODevice;

namespace tabulon::engine {
class Book;
class Sheet;
}  // namespace tabulon::engine

namespace tabulon {

class ISpreadSheetCallback;
class THostServices;
class TNDataSet;

// What a document asks of whoever shows it (the spreadsheet control): the host's answers. A
// document without an owner works alone; it then gets no answers and raises no events.
class TSpreadSheetOwner {
public:
    virtual ~TSpreadSheetOwner();
    virtual void GetCallbackCustomValues(const QString& fieldName, QString& value) = 0;
    virtual void GetCallbackCustomParams(const QString& params, QString& values) = 0;
    // Told of each parameter field after a load; changes to the four texts go back into the field.
    virtual void OnParamFieldsLoaded(QString& name, QString& caption, QString& fieldName, QString& value) = 0;
    // The host's services that turn values into captions; none means values are their own captions.
    virtual THostServices* HostServices() = 0;
};

// The document: the book with every page, the models of its main sheets and of the extra section,
// the parameter fields and the identifying texts. It travels as an XML element whose attributes
// carry the texts and whose "SPREADSHEET" child holds the book stream in base64.
class TSpreadSheet {
public:
    explicit TSpreadSheet(TSpreadSheetOwner* owner = nullptr, bool blankBook = false);
    ~TSpreadSheet();
    TSpreadSheet(const TSpreadSheet&) = delete;
    TSpreadSheet& operator=(const TSpreadSheet&) = delete;

    // --- persistence ------------------------------------------------------------------------
    // A load that fails (a damaged element, a stream that is no book) leaves the document as it
    // was; so does a save that fails, apart from the key columns, which show captions again.
    void LoadFromXML(const QDomElement& xml);
    void SaveToXML(QDomElement& xml, QString& messages);
    void LoadFromStream(QIODevice& stream);
    void SaveToStream(QIODevice& stream, QString& messages);

    // --- pages ------------------------------------------------------------------------------
    engine::Sheet* getPageByName(const QString& name) const;
    int indexOfName(const QString& name) const;
    engine::Sheet* getPageByIndex(std::uint16_t index) const;
    void SetPagesVisible();

    // --- key captions -----------------------------------------------------------------------
    void LoadKeyCaptions() { FSheets->LoadKeyCaptions(); }
    void RestoreKeyCaptions() { FSheets->RestoreKeyCaptions(); }
    void RestoreKeyValues() { FSheets->RestoreKeyValues(); }

    // --- parameters -------------------------------------------------------------------------
    QString getParams() const { return FParamFields->getNamesWithValues(); }
    QString getParamsNamesWithFields() const;
    void setParamsNamesWithValues(const QString& params) { FParamFields->setNamesWithValues(params); }
    void addParamField(const QString& caption, const QString& name, const QString& field,
                       const QString& value);
    void setParamFieldValue(const QString& name, const QString& value);
    const TSSParamFields& ParamFields() const { return *FParamFields; }

    // --- data exchange with the host ------------------------------------------------------------
    static void SetSynchronizerFactory(TSSSynchronizerFactory factory);
    void syncFromDataSet(TNDataSet& dataSet);
    void syncFromDataSet(const QString& rows);
    void syncToDataSet(TNDataSet& dataSet, ISpreadSheetCallback* document);

    // --- properties -------------------------------------------------------------------------
    engine::Book* Book() const { return FBook; }
    void SetBook(engine::Book* book) { FBook = book; }
    TSSSheets& Sheets() { return *FSheets; }
    const TSSSheets& Sheets() const { return *FSheets; }
    TSSExtraSection& ExtraSection() { return *FExtraSection; }
    const TSSExtraSection& ExtraSection() const { return *FExtraSection; }
    const QString& FactTable() const { return FFactTable; }
    void SetFactTable(const QString& value) { FFactTable = value; }
    const QString& SheetName() const { return FSheetName; }
    const QString& ParentTemplate() const { return FParentTemplate; }
    bool IsTemplate() const { return FIsTemplate; }
    void SetIsTemplate(bool value) { FIsTemplate = value; }
    const QString& CaptionRule() const { return FCaptionRule; }
    void SetCaptionRule(const QString& value) { FCaptionRule = value; }
    const QString& ParentTemplateID() const { return FParentTemplateID; }
    void SetParentTemplateID(const QString& value) { FParentTemplateID = value; }
    bool IsStdTemplate() const { return FIsTemplate && FSheetName == FParentTemplate; }

    // The nine identifying texts as the element carries them, in the order a save writes them.
    std::vector<std::pair<QString, QString>> getAttributes() const;

    // The caption rule with every %NAME% replaced by the caption of that parameter's value and
    // every "|" by a line break.
    QString getCaption();

    // --- host callbacks: nothing happens without an owner ---------------------------------------
    void GetCallbackCustomValues(const QString& fieldName, QString& value);
    void GetCallbackCustomParams(const QString& params, QString& values);
    QString getCaptionByFuncParam(const QString& funcParam, const QString& value) const;

private:
    struct Attributes;
    struct Models;
    Attributes readAttributes(const QDomElement& xml) const;
    void applyAttributes(Attributes attributes);
    void writeAttributes(QDomElement& xml);
    Models loadModels();
    void loadXML(const QDomElement& xml);
    void saveXML(QDomElement& xml, QString& messages);
    void loadStream(QIODevice& stream);
    void saveStream(QIODevice& stream, QString& messages);
    void OnParamFieldsLoaded(TSSParamFields& fields);
    template <class Exchange>
    void exchangeData(bool loading, Exchange exchange);

    TSpreadSheetOwner* FOwner;
    std::unique_ptr<TSSSheets> FSheets;
    std::unique_ptr<TSSExtraSection> FExtraSection;
    std::unique_ptr<TSSParamFields> FParamFields;
    QString FCaption;
    QString FCaptionRule;
    bool FIsTemplate = false;
    QString FSheetName;
    QString FParentTemplate;
    QString FKeyFields;
    engine::Book* FBook = nullptr;
    std::unique_ptr<engine::Book> FBookSelf;
    QString FFactTable;
    QString FBudgetID;
    QString FParentTemplateID;
};

}  // namespace tabulon
