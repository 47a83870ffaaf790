#pragma once
// The watchdog moved to tests/common, where every test executable can reach it.
#include "tests/common/HangWatchdog.h"
