#pragma once

namespace tabulon {

// The package's registration point: its formula functions and its synchronizer join the engine
// and the document the first time it is called in a process, and the application (when there is
// one already) gets the Russian texts of the platform's own buttons unless it has a translation of
// them; the widgets' entry points learn that the package's errors (ESSError) are refusals to show
// the user. The control calls it when it is first created; a host that uses the document without
// widgets calls it once itself.
void RegisterPackage();

}  // namespace tabulon
