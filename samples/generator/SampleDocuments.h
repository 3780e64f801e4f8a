#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace tabulon::samples {

struct SampleFile {
    QString name;
    QByteArray content;
};

// The sample documents, each a whole XML file: the budget template and a document built on it.
std::vector<SampleFile> buildSamples();

}  // namespace tabulon::samples
