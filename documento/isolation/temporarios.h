// Files that must not outlive the run that made them: temporary outputs and private copies.
// Each is removed by the process that made it in every ending: a normal exit, an error, a
// signal (the handler may only call what is safe there, so the names wait in fixed slots).
#pragma once

#include <string>

// Notes nome as this process's, removed when it ends unless esquecetemporario is called first.
// false when no slot is left (the file is then only removed by whoever made it).
bool notatemporario(const std::string& nome);

// nome is in place or gone: it is no longer removed at the end.
void esquecetemporario(const std::string& nome);

// Removes every file this process noted and has not forgotten. Safe in a signal handler.
void removetemporarios();
