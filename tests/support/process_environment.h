#pragma once
// Sets and removes environment variables of the test process, on both systems.

void SetProcessVariable(const char* name, const char* value);
void UnsetProcessVariable(const char* name);
