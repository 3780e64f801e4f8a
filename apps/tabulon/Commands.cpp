/*
 * Gathers the subcommands into one table, built on the first call and handed out by reference
 * after that.
 */
#include "Command.h"
#include "DocCommand.h"
#include "EvalCommand.h"
#include "RecalcCommand.h"
#include "UiCommand.h"

namespace tabulon::app {

const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        evalCommand(),
        recalcCommand(),
        docCommand(),
        uiCommand(),
    };
    return table;
}

}  // namespace tabulon::app
