/*
 * Answers the ui folder's hooks from the program's fatal stop and settings.
 */
#include "base/fatal.h"
#include "base/settings.h"
#include "ui/hooks.h"

void call_breakout(const char* name, int code)
{
    breakout(name, static_cast<Fatal>(code));
}

bool masksThroughDpmiHost()
{
    return dpmivisf != 0;
}
