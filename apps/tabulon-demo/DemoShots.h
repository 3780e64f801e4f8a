#pragma once

#include <QString>

namespace tabulon::demo {

class TDemoMainWindow;

// The pictures of the README, taken of the demo as a user sees it: the document with its data and
// computed functions, a formula being edited in the formula bar, the function picker, and the cell
// format dialog. Real mouse and key events drive the window. Raises ESSError when a picture cannot
// be written.
void TakeDocumentationShots(TDemoMainWindow& window, const QString& folder);

}  // namespace tabulon::demo
