// The game's one source of chance and of the time of day: every srand, rand and time goes here.
#pragma once

#include <cstdint>
#include <ctime>
#include <vector>

// Tests script it: queued draws come out first, in order, and then rand() takes over again;
// the clock can be fixed at a given second.
class Chance {
public:
	static void Seed(unsigned seed);
	// From now on the game follows this seed alone: the reseeds with the time that every
	// price draw makes are passed over, so the same answers give the same game.
	static void FixSeed(unsigned seed);
	// Where a fixed seed's sequence stands: the seed and how many numbers rand() has given since
	// it was set (scripted draws are not counted). False when no seed is fixed.
	static bool SeedPosition(unsigned* seed, uint64_t* drawn);
	// Fixes the seed and passes over drawn numbers, so the next draw is the one that followed
	// them: a game kept and taken up again goes on with the same chances.
	static void ResumeSeed(unsigned seed, uint64_t drawn);
	// A non-negative number, as rand() gives.
	static int Draw();
	// One chance in n, from a fresh draw: Draw() % n == 0.
	static bool OneIn(int n);
	// The time in whole seconds.
	static std::time_t Now();

	// Test hooks. A queued kFromGenerator is a draw left to rand().
	static constexpr int kFromGenerator = -1;
	static void ScriptDraws(const std::vector<int>& draws);
	static void FixClock(std::time_t now);
	// Back to rand(), reseeded as the game asks, and the real clock.
	static void Reset();
	static int PendingDraws();
};
