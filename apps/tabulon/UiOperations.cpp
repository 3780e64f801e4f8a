/*
 * Turns script words into typed values, results into answer texts, and the separate topic tables
 * into one list. A word that does not parse raises UiScriptError with its position counted from 1,
 * so index 0 is reported as argument 1.
 */
#include "UiOperations.h"

namespace tabulon::app {

namespace {

UiScriptError badArgument(int index, const QString& word, const char* expected) {
    return {QStringLiteral("аргумент %1 «%2»: ожидается %3")
                .arg(index + 1)
                .arg(word, QString::fromUtf8(expected))};
}

}  // namespace

int UiArguments::integer(int index) const {
    bool ok = false;
    const int value = text(index).toInt(&ok);
    if (!ok) throw badArgument(index, text(index), "целое число");
    return value;
}

bool UiArguments::boolean(int index) const {
    if (text(index) == QLatin1String("true")) return true;
    if (text(index) == QLatin1String("false")) return false;
    throw badArgument(index, text(index), "true или false");
}

QRect UiArguments::rect(int index) const {
    const QStringList parts = text(index).split(QLatin1Char(','));
    int numbers[4] = {};
    bool ok = parts.size() == 4;
    // The loop ends at the first part that is not a number, leaving ok false for the check below.
    for (int i = 0; ok && i < 4; ++i) numbers[i] = parts[i].trimmed().toInt(&ok);
    if (!ok) throw badArgument(index, text(index), "прямоугольник L,T,R,B");
    // Both corners belong to the rectangle, so "1,2,3,4" is 3 wide and 3 high.
    return QRect(QPoint(numbers[0], numbers[1]), QPoint(numbers[2], numbers[3]));
}

UiAnswer answer(const QString& text) {
    return text;
}

UiAnswer answer(int number) {
    return QString::number(number);
}

UiAnswer answer(bool flag) {
    return flag ? QStringLiteral("true") : QStringLiteral("false");
}

const std::vector<UiOperation>& uiOperations() {
    // Built once, on the first call; later calls return the same vector, so references to its rows
    // stay valid.
    static const std::vector<UiOperation> all = [] {
        std::vector<UiOperation> rows;
        for (auto table : {frameCoreOperations, dialogOperations, framePickerOperations, functionOperations,
                           frameControlOperations}) {
            std::vector<UiOperation> topic = table();
            rows.insert(rows.end(), topic.begin(), topic.end());
        }
        return rows;
    }();
    return all;
}

}  // namespace tabulon::app
