// Comma texts come from service pages, hosts and row lists: reading never fails, and what is read
// writes back to a text that reads as the same items.
#include "foundation/StringList.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using tabulon::TStringList;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const TStringList items = TStringList::FromCommaText(text);
    const TStringList again = TStringList::FromCommaText(items.CommaText());
    if (again.Count() != items.Count()) std::abort();
    for (qsizetype i = 0; i < items.Count(); ++i)
        if (again.Strings(i) != items.Strings(i)) std::abort();
    return 0;
}
