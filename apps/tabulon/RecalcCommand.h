#pragma once

#include "Command.h"

namespace tabulon::app {

// `tabulon recalc IN.xlsx OUT.xlsx`: loads a book, recalculates every formula ignoring the cached
// values and saves it with the new values. OUT is written whole or not at all: a failure leaves
// any file already there as it was.
Command recalcCommand();

}  // namespace tabulon::app
