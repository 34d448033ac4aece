/*
 * Keeps one process-wide flag that SIGINT or Raise sets and that stays set until Clear.
 */
#include "platform/interrupt_flag.h"

#include <csignal>

namespace platform {

namespace {

// A signal handler may portably write a volatile sig_atomic_t.
volatile std::sig_atomic_t g_raised = 0;

extern "C" void OnInterrupt(int) { g_raised = 1; }

}  // namespace

void CInterruptFlag::Install() { std::signal(SIGINT, OnInterrupt); }

bool CInterruptFlag::Raised() { return g_raised != 0; }

void CInterruptFlag::Clear() { g_raised = 0; }

void CInterruptFlag::Raise() { g_raised = 1; }

}  // namespace platform
