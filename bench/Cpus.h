// Where a benchmark's threads run: two threads that hand work to each other are pinned to two
// fixed CPUs, or the scheduler's choice of places makes the figures jump between runs.
#pragma once

namespace bench {

// The two CPUs the benchmark's threads use: SKELVANE_BENCH_CPUS="A,B" if set, otherwise the
// last two the process may run on.
void BenchCpus(int* first, int* second);
// False if the CPU cannot be had (the thread then runs where the scheduler puts it).
bool PinThisThread(int cpu);

} // namespace bench
