#pragma once

#include <QSqlDatabase>
#include <QString>

namespace tabulon::demo {

// The application server of the demo, in-process: it answers the package's SPREADSHEET requests
// from the database.
//   action="get_templates"                      the document templates, one element with BASIC and NAME each
//   action="get_root_category" SPREADSHEET_ID   the spreadsheet's ROOT_CATEGORY_ID
//   action="recalc_by_facttable" tablename      a new data version: computed functions answer it
//   action="recalc_facttable" tablename + LINKS the same for linked records
// A request that is not well-formed, an unknown action, an unknown spreadsheet or table raise
// ESSError with a message for the user; nothing is changed then.
class TDemoServer {
public:
    explicit TDemoServer(QSqlDatabase database) : database_(std::move(database)) {}

    QString Handle(const QString& request);
    // The version of the fact data: it grows with every recalculation.
    int DataVersion() const;

private:
    QString templates();
    QString rootCategory(const QString& spreadSheetId);
    QString recalculate(const QString& tableName);

    QSqlDatabase database_;
};

}  // namespace tabulon::demo
