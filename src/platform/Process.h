#pragma once

#include <string>
#include <vector>

namespace platform {

using ProcessId = long;

// Starts `program`, looked up on PATH, with `args` after its name and no
// shell between: default signal handling, nothing blocked, and a process
// group of its own, so a Ctrl-C meant for the game does not reach it. False
// with the reason in `error` when it cannot start.
bool startProcess(const std::string& program, const std::vector<std::string>& args, ProcessId& id,
                  std::string& error);

enum class ProcessState { Running, Succeeded, Failed, Gone };

// Never waits. Once it answers other than Running the process is collected
// and `how` says how a failed one ended.
ProcessState pollProcess(ProcessId id, std::string& how);

}  // namespace platform
