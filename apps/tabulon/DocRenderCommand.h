#pragma once

#include "Command.h"

namespace tabulon::app {

// `tabulon doc render DOC.xml OUT.png [--size WxH] [--sheet NAME] [--extra-section visible|hidden]`:
// loads a document into the spreadsheet control off screen, lays it out at the size (1280x800 by
// default) and saves a picture of it. One of the actions of `doc`.
Command docRenderCommand();

}  // namespace tabulon::app
