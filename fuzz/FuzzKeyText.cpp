// Key texts come from pages and datasets: any text splits into elements, and keys made of elements
// without quotes and without a comma at an end split back into them (others are ambiguous in the
// form itself: `"a",","b"` may be a and ,"b or a", and b).
#include "sync/SSStdKey_Object.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using tabulon::TSSStdKey;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList elements = TSSStdKey::KeyElements(text);
    (void)TSSStdKey::GetKeyAsCommaText(text);
    for (const QString& element : elements)
        if (element.contains(u'"') || element.startsWith(u',') || element.endsWith(u',')) return 0;
    if (TSSStdKey::KeyElements(TSSStdKey::makeKey(elements)) != elements) std::abort();
    return 0;
}
