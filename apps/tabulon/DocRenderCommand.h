#pragma once

#include "Command.h"

#include <QSize>

namespace tabulon::app {

// `tabulon doc render DOC.xml OUT.png [--size WxH] [--sheet NAME] [--extra-section visible|hidden]`:
// loads a document into the spreadsheet control off screen, lays it out at the size (1280x800 by
// default) and saves a picture of it. One of the actions of `doc`.
Command docRenderCommand();

// A window or picture size WxH from 100x100 to 8000x8000: BadUsage when it is no size, BadInput when
// it is out of range.
QSize parseWindowSize(const QString& text);

}  // namespace tabulon::app
