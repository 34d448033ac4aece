#include <cstdlib>

#include "tests/support/process_environment.h"

void SetProcessVariable(const char* name, const char* value) { _putenv_s(name, value); }

// An empty value removes the variable.
void UnsetProcessVariable(const char* name) { _putenv_s(name, ""); }
