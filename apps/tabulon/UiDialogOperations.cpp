#include "UiOperations.h"

#include "dialogs/SSInputQuery.h"
#include "dialogs/SSWaitingDialog_Object.h"
#include "frame/SpreadSheet_Frame.h"

#include <array>

namespace tabulon::app {

namespace {

using Frame = TSpreadSheetFrame;
using Args = UiArguments;

constexpr std::array<const char*, 6> kBorderStyles = {"bsNone",   "bsSingle",     "bsSizeable",
                                                      "bsDialog", "bsToolWindow", "bsSizeToolWin"};

TFormBorderStyle borderStyle(const Args& args, int index) {
    for (std::size_t i = 0; i < kBorderStyles.size(); ++i)
        if (args.text(index) == QLatin1String(kBorderStyles[i])) return static_cast<TFormBorderStyle>(i);
    throw UiScriptError{QStringLiteral("аргумент %1 «%2»: ожидается bsNone, bsSingle, bsSizeable, bsDialog, "
                                       "bsToolWindow или bsSizeToolWin")
                            .arg(index + 1)
                            .arg(args.text(index))};
}

// The input query answers "true VALUE" when confirmed, "false VALUE" (the value it was given) when not.
UiAnswer inputQuery(Frame& frame, const Args& args, TFormBorderStyle style) {
    QString value = args.text(2);
    const bool ok = InputQueryEx(args.text(0), args.text(1), value, args.integer(3), style, &frame);
    return answer((ok ? QStringLiteral("true ") : QStringLiteral("false ")) + value);
}

// The waiting window of the script: one for the whole run, as a host keeps one.
TSSWaitingDialog& waitingDialog() {
    static TSSWaitingDialog dialog;
    return dialog;
}

}  // namespace

// The dialogs that the package offers its host besides the frame's: the input query (whose lines
// then act inside it) and the waiting window (shown by its own program, beside the player's).
std::vector<UiOperation> dialogOperations() {
    return {
        {"InputQueryEx", 4,
         [](Frame& f, const Args& a) { return inputQuery(f, a, TFormBorderStyle::bsDialog); }},
        {"InputQueryEx", 5, [](Frame& f, const Args& a) { return inputQuery(f, a, borderStyle(a, 4)); }},
        {"WaitOn", 0, [](Frame&, const Args&) { return answer(waitingDialog().WaitOn()); }},
        {"WaitOff", 0, [](Frame&, const Args&) { return answer(waitingDialog().WaitOff()); }},
        {"GetClosed", 0, [](Frame&, const Args&) { return answer(waitingDialog().GetClosed()); }},
        {"SetMainText", 1, procedure([](Frame&, const Args& a) { waitingDialog().SetMainText(a.text(0)); })},
    };
}

}  // namespace tabulon::app
