/*
 * Changes the environment through setenv and unsetenv; an existing value is overwritten.
 */
#include <cstdlib>

#include "tests/support/process_environment.h"

void SetProcessVariable(const char* name, const char* value) { ::setenv(name, value, 1); }

void UnsetProcessVariable(const char* name) { ::unsetenv(name); }
