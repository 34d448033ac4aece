/*
 * Answers false as a constant; nothing is probed at run time.
 */
#include "tests/wine_check.h"

bool RunningUnderWine() { return false; }
