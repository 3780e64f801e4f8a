/*
 * Stands in for THostServices in memory, so code that needs a host can run without a server or
 * dialogs. A test fills the public tables and the canned reply and answer, runs the code, then
 * compares calls and requests with what it expects. GetFormattedCode is the one service that
 * leaves no trace in calls.
 */
#pragma once

#include "foundation/SSHostServices.h"

#include <QMap>
#include <QStringList>

#include <functional>

namespace tabulon::fakes {

// A host that answers from tables and writes down every call in order.
class FakeHostServices : public THostServices {
public:
    QMap<QString, QString> sysParams;
    // Keyed by "dataset/keyField=keyValue/resultField".
    QMap<QString, QString> references;
    QString reply = QStringLiteral("<R/>");
    // Runs after the request has been written down, so a test can throw from here and still find
    // "exec" in the log. Left empty, it does nothing.
    std::function<void()> failOnExec;
    TMessageResult answer = TMessageResult::Ok;
    QStringList calls;
    QStringList requests;
    int sysParamReads = 0;

    QString ExecXML(const QString& request) override {
        calls << QStringLiteral("exec");
        requests << request;
        if (failOnExec) failOnExec();
        return reply;
    }
    QString GetSysParamValue(const QString& name, bool flag, const QString& defaultValue) override {
        ++sysParamReads;
        // The bool is written as 1 or 0, so asking for "x" with true logs "param x 1".
        calls << QStringLiteral("param %1 %2").arg(name).arg(flag);
        return sysParams.value(name, defaultValue);
    }
    TMessageResult ShowMessage(const QString& text, TMessageStyle style) override {
        calls << QStringLiteral("message %1 %2").arg(static_cast<int>(style)).arg(text);
        return answer;
    }
    void WaitOn() override { calls << QStringLiteral("wait on"); }
    void WaitOff() override { calls << QStringLiteral("wait off"); }
    QString GetFormattedCode(const QString& codeKind, const QString& code) override {
        return QStringLiteral("%1[%2]").arg(codeKind, code);
    }
    QString Lookup(const THostReference& reference, const QString& keyField, const QString& keyValue,
                   const QString& resultField) override {
        // The key starts with the module's number, so equal data set names in two modules stay
        // apart. It must keep the same layout as referenceKey, or prepared entries are never
        // found.
        const QString key = QStringLiteral("%1:%2/%3=%4/%5")
                                .arg(static_cast<int>(reference.module))
                                .arg(reference.dataSet, keyField, keyValue, resultField);
        calls << QStringLiteral("lookup ") + key;
        // A key without an entry gives an empty string.
        return references.value(key);
    }

    static QString referenceKey(THostDataModule module, const QString& dataSet, const QString& keyValue,
                                const QString& resultField, const QString& keyField = QStringLiteral("ID")) {
        return QStringLiteral("%1:%2/%3=%4/%5")
            .arg(static_cast<int>(module))
            .arg(dataSet, keyField, keyValue, resultField);
    }
};

}  // namespace tabulon::fakes
