/*
 * Supplies the common fixture for the demo tests: a database filled from the sample data files,
 * with the services, calculator and parameters built over it. A test is parameterised by backend;
 * SetUp turns that into an address in `where`, and tests may open further hosts or databases on
 * the same address. Questions put to the user are answered from `answer` and recorded in
 * `messages`, so no dialog needs a person. A suite built on the fixture is instantiated with the
 * macro at the end, or by hand for one backend.
 */
#pragma once

#include "data/CsvDataSet.h"
#include "host/DemoCalculator.h"
#include "host/DemoDatabase.h"
#include "host/DemoHostServices.h"
#include "host/DemoParameters.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/PostgreSQLTestDatabase.h"

#include <memory>
#include <optional>

namespace tabulon::demo::testing {

enum class Backend { SQLite, PostgreSQL };

inline QString SourceDataFolder() {
    return QStringLiteral(TABULON_SOURCE_DIR "/samples/demo");
}

// A data file of the demo, read independently of the database, to check the answers against.
inline std::unique_ptr<TMemoryDataSet> DataFile(const QString& table) {
    QFile file(SourceDataFolder() + u'/' + table + QStringLiteral(".csv"));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("no data file");
    return ReadCsvDataSet(file.readAll());
}

// The demo's database made from the committed data files, on SQLite or on the test server, with
// the host objects over it; the user's answers to questions and the wait indication are recorded.
class DemoHost : public ::testing::TestWithParam<Backend> {
protected:
    // Builds from the bottom up: address, database, services, then what uses them. When the server
    // is unavailable the skip leaves the function at once, with the object pointers still null.
    void SetUp() override {
        if (GetParam() == Backend::PostgreSQL) {
            if (const auto reason = tabulon::testing::PostgreSQLTestDatabase::Unavailable()) GTEST_SKIP() << reason->toStdString();
            server = std::make_unique<tabulon::testing::PostgreSQLTestDatabase>();
            where = server->Address();
        } else {
            where = dir.filePath(QStringLiteral("data/demo.db"));
        }
        database = std::make_unique<TDemoDatabase>(where, SourceDataFolder());
        // The callbacks capture this fixture, so the services must not outlive it; TearDown
        // destroys them.
        services = std::make_unique<TDemoHostServices>(
            database->database(),
            [this](const QString& text, TMessageStyle) {
                messages << text;
                return answer;
            },
            [this](bool on) { waits += on ? 1 : -1; });
        // Needs the server object that belongs to the services, so the services have to exist
        // first.
        calculator = std::make_unique<TDemoCalculator>(database->database(), services->Server());
        parameters = std::make_unique<TDemoParameters>(database->database());
    }
    void TearDown() override {
        // Undoes SetUp in reverse, so that the database closes after its users. The test server's
        // database and the temporary folder go later, with the fixture's members.
        parameters.reset();
        calculator.reset();
        services.reset();
        database.reset();
    }

    QTemporaryDir dir;
    QString where;
    // Stays null on SQLite.
    std::unique_ptr<tabulon::testing::PostgreSQLTestDatabase> server;
    std::unique_ptr<TDemoDatabase> database;
    std::unique_ptr<TDemoHostServices> services;
    std::unique_ptr<TDemoCalculator> calculator;
    std::unique_ptr<TDemoParameters> parameters;
    QStringList messages;
    // Returned for each question; a test changes it before a call to play a user who declines.
    TMessageResult answer = TMessageResult::Ok;
    // Goes up by one for on and down by one for off, so 0 after an operation means that the two
    // were balanced.
    int waits = 0;
};

// Gives the test name a readable suffix in place of an index; googletest accepts only letters,
// digits and underscores there.
inline std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

}  // namespace tabulon::demo::testing

#define TABULON_DEMO_BACKENDS(suite)                                                                             \
    INSTANTIATE_TEST_SUITE_P(SQLite, suite, ::testing::Values(tabulon::demo::testing::Backend::SQLite),         \
                             tabulon::demo::testing::BackendName);                                               \
    INSTANTIATE_TEST_SUITE_P(PostgreSQL, suite, ::testing::Values(tabulon::demo::testing::Backend::PostgreSQL), \
                             tabulon::demo::testing::BackendName)
