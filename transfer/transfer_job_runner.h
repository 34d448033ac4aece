#pragma once
// Runs a number of jobs with at most a given number at once: the calling thread and up to
// atOnce - 1 helper threads each take the next job not yet taken until none is left, so jobs
// start in index order. Returns when every job has returned.
#include <cstddef>
#include <functional>

class CTransferJobRunner {
public:
    // Runs job(0) ... job(count - 1). `atOnce` below 1 counts as 1. A helper thread that cannot
    // be started leaves its share to the others, so every job still runs.
    static void Run(size_t count, int atOnce, const std::function<void(size_t)>& job);
};
