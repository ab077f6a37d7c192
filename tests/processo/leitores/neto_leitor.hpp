// For the test reader: a process of the reader's own that keeps its output
// open long after the reader is gone.
#pragma once

#include <string>

// Starts it and writes its process id to `arquivo_pid`. On Windows it does
// nothing: there the hang alone is tried.
void deixar_neto(const std::string& arquivo_pid);
