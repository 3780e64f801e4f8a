#include "Command.h"
#include "EvalCommand.h"

namespace tabulon::app {

const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        evalCommand(),
    };
    return table;
}

}  // namespace tabulon::app
