/*
 * Answers the package's host calls from the demo's database, from the functions given to the
 * constructor, or through the server object it owns. Code masks and the tables assigned to
 * references are queried once and then kept in hashes, including the answer that there is none. A
 * look-up goes from the reference to a table name, then to the columns of that table, and builds
 * its statement from the names the database itself reports. What cannot be resolved on that way
 * gives the empty text, not an exception.
 */
#include "host/DemoHostServices.h"

#include "host/DemoSql.h"

#include <QSqlDriver>
#include <QSqlField>
#include <QSqlRecord>

namespace tabulon::demo {

namespace {

// These texts are compared with the MODULE column of HOST_REFERENCES and form part of the cache
// key, so changing one cuts off the rows stored under it.
QString moduleName(THostDataModule module) {
    switch (module) {
        case THostDataModule::SpreadSheetDM:
            return QStringLiteral("SpreadSheetDM");
        case THostDataModule::ClientDM:
            return QStringLiteral("ClientDM");
        case THostDataModule::ExpenseDM:
            return QStringLiteral("ExpenseDM");
        case THostDataModule::PlanningDM:
            return QStringLiteral("PlanningDM");
        case THostDataModule::StdDM:
            return QStringLiteral("StdDM");
        case THostDataModule::SysDM:
            return QStringLiteral("SysDM");
    }
    // Reached only by a value outside the enumerators. With no default branch, compilers can warn
    // when a new enumerator is not handled.
    return {};
}

bool isIntegerColumn(const QSqlField& field) {
    switch (field.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return true;
        default:
            return false;
    }
}

}  // namespace

QString ApplyCodeMask(const QString& mask, const QString& code) {
    // Equal numbers also keep next within the code below. The mask "##.##" turns "0102" into
    // "01.02", while "010" has three characters for four places and comes back as it is.
    if (mask.count(u'#') != code.size()) return code;
    QString formatted;
    qsizetype next = 0;
    for (const QChar c : mask) formatted += c == u'#' ? code[next++] : c;
    return formatted;
}

// server_ is built from the member database_, because the parameter has been moved from by then.
// This needs database_ to be declared before server_ in the class.
TDemoHostServices::TDemoHostServices(QSqlDatabase database, Prompt prompt, WaitIndication wait)
    : database_(std::move(database)), prompt_(std::move(prompt)), wait_(std::move(wait)), server_(database_) {}

QString TDemoHostServices::ExecXML(const QString& request) {
    return server_.Handle(request);
}

QString TDemoHostServices::GetSysParamValue(const QString& name, bool, const QString& defaultValue) {
    const QVariant value =
        QueryValue(database_, QStringLiteral("SELECT VALUE FROM SYS_PARAMS WHERE NAME = ?"), {name});
    // An entry that exists but holds the empty text is answered as such; the default replaces only
    // an invalid value.
    return value.isValid() ? value.toString() : defaultValue;
}

TMessageResult TDemoHostServices::ShowMessage(const QString& text, TMessageStyle style) {
    return prompt_ ? prompt_(text, style) : TMessageResult::Ok;
}

void TDemoHostServices::WaitOn() {
    if (wait_) wait_(true);
}

void TDemoHostServices::WaitOff() {
    if (wait_) wait_(false);
}

QString TDemoHostServices::GetFormattedCode(const QString& codeKind, const QString& code) {
    auto mask = masks_.constFind(codeKind);
    // A kind without a mask is stored with the empty text, so it is queried once as well. A mask
    // changed in the database later is not noticed by this object.
    if (mask == masks_.cend())
        mask = masks_.insert(codeKind, QueryValue(database_, QStringLiteral("SELECT MASK FROM CODE_FORMATS WHERE KIND = ?"),
                                                  {codeKind})
                                           .toString());
    return mask->isEmpty() ? code : ApplyCodeMask(*mask, code);
}

QString TDemoHostServices::referenceTable(const THostReference& reference) {
    // Module names contain no "/", so two different pairs cannot give the same key.
    const QString key = moduleName(reference.module) + u'/' + reference.dataSet;
    auto found = referenceTables_.constFind(key);
    if (found == referenceTables_.cend()) {
        const QString assigned =
            QueryValue(database_, QStringLiteral("SELECT TABLE_NAME FROM HOST_REFERENCES WHERE MODULE = ? AND DATASET = ?"),
                       {moduleName(reference.module), reference.dataSet})
                .toString();
        // Only a table of the catalogue may be named in a statement.
        QString spelled;
        for (const QString& known : database_.tables(QSql::Tables))
            if (!assigned.isEmpty() && known.compare(assigned, Qt::CaseInsensitive) == 0) spelled = known;
        // The empty text is stored too when nothing is assigned or the assigned table does not
        // exist, and Lookup then stops at once.
        found = referenceTables_.insert(key, spelled);
    }
    return *found;
}

QString TDemoHostServices::Lookup(const THostReference& reference, const QString& keyField, const QString& keyValue,
                                  const QString& resultField) {
    const QString table = referenceTable(reference);
    if (table.isEmpty()) return {};
    // The column names asked for are used just to find positions in the table's record; the
    // statement takes its spelling from there.
    const QSqlRecord shape = database_.record(table);
    const int key = shape.indexOf(keyField);
    const int result = shape.indexOf(resultField);
    if (key < 0 || result < 0) return {};
    QVariant bound = keyValue;
    // PostgreSQL does not compare an integer column with a text value, so the key is bound as a
    // number. " 12 " is bound as 12, while "12a" cannot match a row and is answered without a
    // query.
    if (isIntegerColumn(shape.field(key))) {
        bool number = false;
        bound = keyValue.trimmed().toLongLong(&number);
        if (!number) return {};
    }
    QSqlDriver* driver = database_.driver();
    const QVariant value =
        QueryValue(database_,
                   QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                       .arg(driver->escapeIdentifier(shape.fieldName(result), QSqlDriver::FieldName),
                            driver->escapeIdentifier(table, QSqlDriver::TableName),
                            driver->escapeIdentifier(shape.fieldName(key), QSqlDriver::FieldName)),
                   {bound});
    // A missing row and a NULL in the result column look the same to the caller.
    return value.isNull() ? QString() : value.toString();
}

}  // namespace tabulon::demo
