/*
 * Ties one frame to the demo's host: the constructor installs the host services and the event
 * handlers, and the destructor takes them off again. Loading and saving pass an XML element to or
 * from the frame, while the file work is done here. The database operations and the calculation
 * first make sure that a document is open, then show the waiting window and let the frame do the
 * work. The root tag of the last loaded file is remembered, so that a saved document gets the same
 * one.
 */
#include "host/DemoDocument.h"

#include "control/SSControlDocument.h"
#include "control/SpreadSheet_Control.h"
#include "data/SQLDataSet.h"
#include "dialogs/SSWaitingDialog_Object.h"
#include "foundation/SSErrors.h"
#include "foundation/SSHostContract.h"
#include "frame/SpreadSheet_Frame.h"
#include "host/DemoHost.h"
#include "host/DemoSql.h"

#include <QDomDocument>
#include <QFile>
#include <QSaveFile>

namespace tabulon::demo {

namespace {

// Values a document hands back that have no column of its table; the last one of a name stays.
class DocumentValues : public ISpreadSheetCallback {
public:
    explicit DocumentValues(QSqlDatabase database) : database_(std::move(database)) {}
    QString GetParamValues(const QString& paramFields) override { return paramFields; }
    void SetCustomValue(const QString& fieldName, const QString& value) override {
        // Delete and insert together replace a value whether or not it was there before. In the
        // other order the delete would take the new row away as well.
        RunQuery(database_, QStringLiteral("DELETE FROM DOCUMENT_VALUES WHERE NAME = ?"), {fieldName});
        RunQuery(database_, QStringLiteral("INSERT INTO DOCUMENT_VALUES (NAME, VALUE) VALUES (?, ?)"), {fieldName, value});
    }

private:
    QSqlDatabase database_;
};

// The frame may show no document, and a shown one may have no spreadsheet; both end in the same
// message. The operations below ignore the result and call this just for the exception.
TSpreadSheet& documentOf(TSpreadSheetFrame& frame) {
    ControlDocument* shown = frame.SpreadSheetControl().Document();
    TSpreadSheet* document = shown ? shown->SpreadSheet() : nullptr;
    if (!document) throw ESSError(QStringLiteral("Документ не открыт"));
    return *document;
}

}  // namespace

TDemoDocument::TDemoDocument(TSpreadSheetFrame& frame, TDemoHost& host) : FFrame(frame), FHost(host) {
    // The frame receives a pointer into FHost, and the handlers capture this, so neither may stay
    // on the frame once this object is gone.
    FFrame.SetHostServices(&FHost.services);
    FFrame.OnFastCalculate = [this](TSpreadSheetFrame&, const QString& func, const QString& rows, const QString& params,
                                    QString& result) { result = FHost.calculator.FastCalculate(func, rows, params); };
    FFrame.OnGetFormulaFunctions = [this](TSpreadSheetFrame&, QString& result) {
        result = FHost.calculator.FormulaFunctions();
    };
    FFrame.OnCallbackGetCustomValue = [this](TSpreadSheetFrame& sender, const QString& field, QString& value) {
        FHost.parameters.CustomValue(sender.getParamFields(), field, value);
    };
    FFrame.OnCallbackGetCustomParams = [this](TSpreadSheetFrame&, const QString& names, QString& values) {
        values = FHost.parameters.CustomParams(names);
    };
    FFrame.OnParamFieldsLoaded = [this](TSpreadSheetFrame&, QString& name, QString& caption, QString&, QString& value) {
        FHost.parameters.ParamFieldLoaded(name, caption, value);
    };
}

TDemoDocument::~TDemoDocument() {
    // The frame lives on after this object, and a handler left in place would call through a
    // dangling pointer.
    FFrame.OnFastCalculate = nullptr;
    FFrame.OnGetFormulaFunctions = nullptr;
    FFrame.OnCallbackGetCustomValue = nullptr;
    FFrame.OnCallbackGetCustomParams = nullptr;
    FFrame.OnParamFieldsLoaded = nullptr;
    FFrame.SetHostServices(nullptr);
}

void TDemoDocument::Load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ESSError(QStringLiteral("Не удалось открыть файл «%1»: %2").arg(path, file.errorString()));
    QDomDocument xml;
    QString error;
    int line = 0;
    if (!xml.setContent(&file, &error, &line))
        throw ESSError(QStringLiteral("Файл «%1» не является документом XML: %2 (строка %3)").arg(path, error).arg(line));
    // The tag and the path change only after LoadFromXML has returned, so a load that throws keeps
    // those of the previous document.
    FFrame.LoadFromXML(xml.documentElement());
    FElementName = xml.documentElement().tagName();
    FPath = path;
}

void TDemoDocument::Save(const QString& path) {
    write(path, [this](QDomElement& element, QString& messages) { FFrame.SaveToXML(element, messages); });
    FPath = path;
}

void TDemoDocument::SaveAsTemplate(const QString& path, const QString& name) {
    // FPath stays as it is, so the open document still belongs to its own file and not to the
    // template.
    write(path, [&](QDomElement& element, QString& messages) { FFrame.SaveAsTemplate(element, name, messages); });
}

void TDemoDocument::write(const QString& path, const std::function<void(QDomElement&, QString&)>& save) {
    QDomDocument xml;
    QDomElement element = xml.createElement(FElementName);
    xml.appendChild(element);
    QString messages;
    // The document is built in memory before the file is opened, so an exception from the frame
    // touches no file.
    save(element, messages);
    QSaveFile file(path);
    // The conditions run from left to right, so a failed write never reaches commit. Without a
    // commit QSaveFile drops its temporary file when it is destroyed, and the old file remains.
    if (!file.open(QIODevice::WriteOnly) || file.write(xml.toByteArray(1)) < 0 || !file.commit())
        throw ESSError(QStringLiteral("Не удалось сохранить документ в «%1»: %2").arg(path, file.errorString()));
}

QString TDemoDocument::factTable() const {
    const QString table = FFrame.FactTable();
    if (table.isEmpty()) throw ESSError(QStringLiteral("У документа не задана таблица фактов (FACT_TABLE)"));
    return table;
}

qsizetype TDemoDocument::SyncFromDatabase() {
    // Checked before the waiting window is announced. From there on the scope object ends the
    // wait, also when factTable or the frame throws.
    documentOf(FFrame);
    const TSSWaitingScope wait(QStringLiteral("Загрузка строк документа из базы…"));
    TSQLDataSet records(FHost.database.database(), factTable());
    FFrame.syncFromDataSet(records);
    return records.RecordCount();
}

void TDemoDocument::SyncToDatabase() {
    documentOf(FFrame);
    const TSSWaitingScope wait(QStringLiteral("Запись документа в базу…"));
    QSqlDatabase database = FHost.database.database();
    TSQLDataSet records(database, factTable());
    // Shares the connection of the data set. The frame hands its values over during syncToDataSet,
    // so they are written before ApplyUpdates is called for the fact table.
    DocumentValues values(database);
    FFrame.syncToDataSet(records, &values);
    records.ApplyUpdates();
}

void TDemoDocument::CalculateFunctions() {
    documentOf(FFrame);
    const TSSWaitingScope wait(QStringLiteral("Расчёт функций документа…"));
    FFrame.calculateAllFunctions();
}

}  // namespace tabulon::demo
