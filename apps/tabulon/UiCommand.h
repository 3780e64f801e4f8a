#pragma once

#include "Command.h"

namespace tabulon::app {

// `tabulon ui DOC.xml SCRIPT.txt [-o OUT.xml] [--size WxH]`: shows the frame off screen in a window
// of that size (1280x800 unless told), loads the document with the frame's LoadFromXML, plays the
// script's lines with real input events through Qt and the frame's public operations only, prints
// what they show and every event the frame fires to the host, and with -o saves SaveToXML into
// OUT.xml (written whole or not at all).
//
// Script lines (blank and # lines skipped; words separated by blanks; a word with blanks in double
// quotes, \" and \\ inside):
//   click PLACE | dblclick PLACE | rclick PLACE | drag PLACE PLACE
//   type TEXT | key KEYS (Qt's portable text: Enter, Escape, Tab, F2, Ctrl+Z, Shift+Down, …)
//   call OPERATION ARG…      → "= ANSWER", "=" for a procedure, "! MESSAGE" when it raises
//   show editor | show cell PLACE | show active | show dialog
//   host functions FILE | host calc ANSWERS.xml | host value NAME VALUE
//     (host calc answers each OnFastCalculate from a file of recorded answers as `doc calc` reads
//     it, RecordedAnswers.h; a request it has no answer for prints "note\t…" and gets none)
//   dialog click TEXT | dialog type TEXT | dialog key KEYS | dialog select TEXT
//   shot FILE.png
// PLACE: main!A1, extra!B2, totals!C1 (a cell of that canvas's page), tab:NAME, grid:main:3 and
// grid:extra:0 (a title of a header grid by its grid column), header:main:C and header:main:5
// (a column or a row header; rows counted from 1), button:functions, strip.
// What the lines print (fields of event and cell lines separated by tabs, texts escaped as eval
// escapes them):
//   event NAME ARG…                      every event the frame fires to the host
//   = ANSWER | = | ! MESSAGE             call
//   editor visible=1|0 x= y= w= h= editing=1|0 selection=START,LENGTH text="…" (relative to the
//     frame), then span START LENGTH #RRGGBB bold|plain for each highlighted stretch
//   cell PLACE TYPE VALUE TEXT shown="…"  TYPE and VALUE as eval prints them (- - when empty), TEXT
//     as typed, shown what the canvas paints
//   active main|extra|totals SHEET!A1 SELECTION
//   dialog TITLE, then label|button|edit|combo|row TEXT… per control (menu TITLE, item TEXT for a
//     popup menu)
// The operations that `call` reaches are the tables of UiOperations.h.
// Exit 0 when the script ran; 1 with "tabulon: SCRIPT:LINE: message" for a line that cannot run.
Command uiCommand();

}  // namespace tabulon::app
