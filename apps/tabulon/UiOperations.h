#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace tabulon {
class TSpreadSheetFrame;
}

namespace tabulon::app {

// A line of a `tabulon ui` script that cannot be run (an unknown command, a place that does not
// exist, an argument of the wrong form): the player stops with exit code 1.
struct UiScriptError {
    QString message;
};

// The words after an operation's name on a `call` line. A word that does not read as asked raises
// UiScriptError naming the argument.
class UiArguments {
public:
    explicit UiArguments(QStringList words) : words_(std::move(words)) {}
    int count() const { return static_cast<int>(words_.size()); }
    const QString& text(int index) const { return words_.at(index); }
    int integer(int index) const;
    // true or false
    bool boolean(int index) const;
    // L,T,R,B
    QRect rect(int index) const;

private:
    QStringList words_;
};

// What an operation answers: a text for a function, nothing for a procedure.
using UiAnswer = std::optional<QString>;
UiAnswer answer(const QString& text);
UiAnswer answer(int number);
UiAnswer answer(bool flag);

// One row of the `call` table: a host-API operation of the frame by its name and number of
// arguments (overloads are rows of the same name). Whatever it raises is printed as "! MESSAGE".
struct UiOperation {
    QString name;
    int arguments;
    std::function<UiAnswer(TSpreadSheetFrame& frame, const UiArguments& args)> run;
};

// The tables of the operations, one per topic of the frame, each in its own unit
// (UiFrameOperations.cpp for the frame's core). A topic that adds operations to the frame declares
// its table here and lists it in uiOperations() (UiOperations.cpp).
std::vector<UiOperation> frameCoreOperations();
std::vector<UiOperation> dialogOperations();
std::vector<UiOperation> framePickerOperations();  // UiPickerOperations.cpp
std::vector<UiOperation> functionOperations();  // UiFunctionOperations.cpp
std::vector<UiOperation> frameControlOperations();  // UiControlOperations.cpp

// A row's run for an operation that answers nothing: `call` then prints "=".
template <class Run>
auto procedure(Run run) {
    return [run](TSpreadSheetFrame& frame, const UiArguments& args) -> UiAnswer {
        run(frame, args);
        return std::nullopt;
    };
}

// Every table, concatenated.
const std::vector<UiOperation>& uiOperations();

}  // namespace tabulon::app
