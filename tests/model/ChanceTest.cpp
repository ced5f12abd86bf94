// A fixed seed's place in its sequence: what a kept game needs to draw on as if never stopped.
#include "Chance.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

class ChanceTest : public testing::Test {
protected:
	void TearDown() override { Chance::Reset(); }
};

std::vector<int> Draws(int count)
{
	std::vector<int> draws;
	for (int i = 0; i < count; i++)
		draws.push_back(Chance::Draw());
	return draws;
}

TEST_F(ChanceTest, NoPositionWithoutAFixedSeed)
{
	Chance::Seed(5);
	Chance::Draw();
	unsigned seed = 1;
	uint64_t drawn = 1;
	EXPECT_FALSE(Chance::SeedPosition(&seed, &drawn));
}

// Over many seeds and stopping points: resumed at the position it was left at, the sequence
// goes on with exactly the numbers it would have given, and the reseeds with the time that
// every price draw asks for change nothing.
TEST_F(ChanceTest, ResumingAtThePositionGoesOnWithTheSameNumbers)
{
	std::mt19937 pick(20261226);
	for (int round = 0; round < 200; round++) {
		const unsigned seed = unsigned(pick());
		const int stop = int(pick() % 3000);
		Chance::FixSeed(seed);
		Draws(stop);
		Chance::Seed(unsigned(round));
		unsigned keptSeed = 0;
		uint64_t drawn = 0;
		ASSERT_TRUE(Chance::SeedPosition(&keptSeed, &drawn));
		ASSERT_EQ(keptSeed, seed);
		ASSERT_EQ(drawn, uint64_t(stop));
		const std::vector<int> unbroken = Draws(50);

		Chance::Reset();
		Chance::FixSeed(keptSeed + 1);
		Draws(7);
		Chance::ResumeSeed(keptSeed, drawn);
		ASSERT_EQ(Draws(50), unbroken) << "seed " << seed << " stopped after " << stop;
		ASSERT_TRUE(Chance::SeedPosition(&keptSeed, &drawn));
		EXPECT_EQ(drawn, uint64_t(stop) + 50);
		Chance::Reset();
	}
}

// A test's scripted draws are not the generator's: they do not move the position.
TEST_F(ChanceTest, ScriptedDrawsDoNotCount)
{
	Chance::FixSeed(9);
	Chance::ScriptDraws({4, Chance::kFromGenerator, 6});
	Draws(3);
	unsigned seed = 0;
	uint64_t drawn = 0;
	ASSERT_TRUE(Chance::SeedPosition(&seed, &drawn));
	EXPECT_EQ(drawn, 1u);
}

} // namespace
