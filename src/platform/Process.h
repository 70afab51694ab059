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

// Whether no process has the id `id` now: one that left files under its id
// has ended, however it ended. False for any process that runs, this one or
// another user's, and for ids that name no single process (0 and below). In a
// browser every id counts as ended: the page runs no other process, has the
// same id on every load and one thread, so no write of its own stands half
// done while it asks.
bool processEnded(ProcessId id);

}  // namespace platform
