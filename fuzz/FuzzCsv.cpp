// CSV files come from users: any bytes give a dataset or a package error.
#include "data/CsvDataSet.h"
#include "foundation/SSErrors.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        tabulon::ReadCsvDataSet(
            QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    } catch (const tabulon::ESSError&) {
    }
    return 0;
}
