// Scenario scripts, parsed as the scenario runner does before it runs anything.
#include "tools/Scenario.h"
#include "support/Scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tools::parseScenario(fuzzing::text(data, size), "fuzzed.scn");
    return 0;
}
