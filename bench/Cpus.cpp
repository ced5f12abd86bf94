// Pinning threads to CPUs.
#include "Cpus.h"

#include <pthread.h>
#include <sched.h>

#include <cstdio>
#include <cstdlib>

namespace bench {

void BenchCpus(int* first, int* second)
{
	// Without two numbers in the value, the zeros set below replace whatever sscanf stored.
	if (const char* chosen = getenv("SKELVANE_BENCH_CPUS");
	    chosen != nullptr && sscanf(chosen, "%d,%d", first, second) == 2)
		return;
	cpu_set_t allowed;
	CPU_ZERO(&allowed);
	*first = *second = 0;
	if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
		return;
	int found = 0;
	// Counts down, filling second before first: with CPUs 0, 2 and 5 allowed, first is 2 and
	// second is 5.
	for (int cpu = CPU_SETSIZE - 1; cpu >= 0 && found < 2; cpu--) {
		if (!CPU_ISSET(cpu, &allowed))
			continue;
		*(found == 0 ? second : first) = cpu;
		found++;
	}
	// With one CPU allowed only second was filled, so both threads share it.
	if (found < 2)
		*first = *second;
}

bool PinThisThread(int cpu)
{
	cpu_set_t one;
	CPU_ZERO(&one);
	CPU_SET(cpu, &one);
	return pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0;
}

} // namespace bench
