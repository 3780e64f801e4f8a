#include "Command.h"
#include "DocCommand.h"
#include "EvalCommand.h"

namespace tabulon::app {

const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        evalCommand(),
        docCommand(),
    };
    return table;
}

}  // namespace tabulon::app
