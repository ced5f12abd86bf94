// Runs the arms of one benchmark in turn and prints each arm's figure against its baseline.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bench {

// What a ratio says: for a throughput, the arm's rate over the baseline's (0.8x: four fifths
// of the baseline's rate); for a cost, the arm's time over the baseline's (2x: twice as long).
enum class RatioKind { kThroughput, kCost };

struct ComparisonOptions {
	int repetitions = 15;
	int warmups = 1;
	// Only arms whose name holds this text run (their baselines too).
	std::string filter;
};

// Reads --repetitions=N, --warmups=N and --filter=TEXT; false (and a line on stderr) on anything
// else.
bool ParseOptions(int argc, char** argv, ComparisonOptions* options);

// Every repetition runs each arm once, in an order turned by one place each round, so slow
// spells on a shared machine fall on every arm alike. A ratio is taken within each round, so
// both of its runs saw the same machine; the table shows the median ratio and its range.
class Comparison {
public:
	// One run: the wall time it took, in seconds, or a negative number if it failed.
	using Run = std::function<double()>;

	Comparison(std::string title, std::string itemName, RatioKind kind);

	// items: what one run handles (messages, fields), for the time per item. No baselines make
	// the arm a baseline of its own.
	void Add(std::string name, double items, Run run, std::vector<std::string> baselines = {});
	// Runs and prints; false if any run failed.
	bool RunAndPrint(const ComparisonOptions& options);

private:
	struct Arm {
		std::string name;
		double items;
		Run run;
		std::vector<std::string> baselines;
		std::vector<double> seconds;
	};

	bool Selected(const Arm& arm, const std::string& filter) const;
	const Arm* Find(const std::string& name) const;
	void Print(const std::vector<Arm*>& arms, int repetitions) const;
	void PrintRatio(const Arm& arm, const Arm& base) const;

	std::string fTitle;
	std::string fItemName;
	RatioKind fKind;
	std::vector<Arm> fArms;
};

} // namespace bench
