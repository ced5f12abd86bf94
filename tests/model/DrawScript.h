// Exact draws for a rule under test: the draws given, then one more that must be left over, so
// that a rule taking a draw too few or too many is caught.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "Chance.h"

class DrawScript {
public:
	explicit DrawScript(const std::vector<int>& draws)
	{
		Chance::Reset();
		Chance::ScriptDraws(draws);
		Chance::ScriptDraws({kLeftOver});
	}
	~DrawScript() { Chance::Reset(); }

	DrawScript(const DrawScript&) = delete;
	DrawScript& operator=(const DrawScript&) = delete;

	// Were exactly the given draws taken?
	static testing::AssertionResult AllTaken()
	{
		const int left = Chance::PendingDraws();
		if (left == 1)
			return testing::AssertionSuccess();
		if (left == 0)
			return testing::AssertionFailure() << "a draw more than scripted was taken";
		return testing::AssertionFailure() << left - 1 << " scripted draws were not taken";
	}

private:
	// Any value would do; this one fires no one-in-n test the game makes.
	static constexpr int kLeftOver = 1;
};
