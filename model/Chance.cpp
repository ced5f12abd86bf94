// Chance and the clock, with the hooks that let tests decide both.
#include "Chance.h"

#include <cstdlib>
#include <deque>
#include <mutex>

namespace {

// Draws come from the travel window's thread while a test scripts them from its own.
std::mutex sMutex;
std::deque<int> sScript;
bool sClockFixed = false;
std::time_t sFixedNow = 0;
bool sSeedFixed = false;
unsigned sFixedSeed = 0;
uint64_t sDrawn = 0;

// With the mutex held: rand() itself is not kept apart from other threads.
int Generate()
{
	if (sSeedFixed)
		sDrawn++;
	return std::rand();
}

} // namespace

void Chance::Seed(unsigned seed)
{
	std::lock_guard lock(sMutex);
	if (!sSeedFixed)
		std::srand(seed);
}

void Chance::FixSeed(unsigned seed)
{
	std::lock_guard lock(sMutex);
	sSeedFixed = true;
	sFixedSeed = seed;
	sDrawn = 0;
	std::srand(seed);
}

bool Chance::SeedPosition(unsigned* seed, uint64_t* drawn)
{
	std::lock_guard lock(sMutex);
	if (!sSeedFixed)
		return false;
	*seed = sFixedSeed;
	*drawn = sDrawn;
	return true;
}

void Chance::ResumeSeed(unsigned seed, uint64_t drawn)
{
	std::lock_guard lock(sMutex);
	sSeedFixed = true;
	sFixedSeed = seed;
	sDrawn = 0;
	std::srand(seed);
	while (sDrawn < drawn)
		Generate();
}

int Chance::Draw()
{
	std::lock_guard lock(sMutex);
	if (!sScript.empty()) {
		const int draw = sScript.front();
		sScript.pop_front();
		if (draw != kFromGenerator)
			return draw;
	}
	return Generate();
}

bool Chance::OneIn(int n)
{
	return Draw() % n == 0;
}

std::time_t Chance::Now()
{
	{
		std::lock_guard lock(sMutex);
		if (sClockFixed)
			return sFixedNow;
	}
	return std::time(nullptr);
}

void Chance::ScriptDraws(const std::vector<int>& draws)
{
	std::lock_guard lock(sMutex);
	for (int draw : draws)
		sScript.push_back(draw);
}

void Chance::FixClock(std::time_t now)
{
	std::lock_guard lock(sMutex);
	sClockFixed = true;
	sFixedNow = now;
}

void Chance::Reset()
{
	std::lock_guard lock(sMutex);
	sScript.clear();
	sClockFixed = false;
	sSeedFixed = false;
	sDrawn = 0;
}

int Chance::PendingDraws()
{
	std::lock_guard lock(sMutex);
	return int(sScript.size());
}
