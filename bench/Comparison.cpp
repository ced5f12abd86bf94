// Interleaved runs, medians with their range, ratios within a round.
#include "Comparison.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

namespace {

// Times several arms against each other and prints the results as a Markdown table. Arms are
// registered with Add; RunAndPrint then picks those the filter wants, warms them up, measures them
// round by round and passes them to Print. Each arm gathers one time per round, in round order,
// and PrintRatio relies on that to pair the times of two arms.
struct Spread {
	double median = 0;
	double min = 0;
	double max = 0;
};

// Takes a copy because it sorts, while the caller's values stay in round order. An even count
// averages the middle two: 1, 2, 4, 9 gives 3. No values give zeros.
Spread SpreadOf(std::vector<double> values)
{
	Spread spread;
	if (values.empty())
		return spread;
	std::sort(values.begin(), values.end());
	const size_t n = values.size();
	spread.median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
	spread.min = values.front();
	spread.max = values.back();
	return spread;
}

// The result tells whether the prefix matched, not whether a number followed: "--repetitions=abc"
// matches and stores 0, which the range check in ParseOptions then refuses.
bool ReadInt(const char* arg, const char* prefix, int* out)
{
	const size_t length = strlen(prefix);
	if (strncmp(arg, prefix, length) != 0)
		return false;
	*out = atoi(arg + length);
	return true;
}

} // namespace

bool ParseOptions(int argc, char** argv, ComparisonOptions* options)
{
	for (int i = 1; i < argc; i++) {
		const char* arg = argv[i];
		if (ReadInt(arg, "--repetitions=", &options->repetitions)
		    || ReadInt(arg, "--warmups=", &options->warmups))
			continue;
		if (strncmp(arg, "--filter=", 9) == 0) {
			options->filter = arg + 9;
			continue;
		}
		fprintf(stderr, "%s: unknown argument %s (--repetitions=N --warmups=N --filter=TEXT)\n",
		        argv[0], arg);
		return false;
	}
	if (options->repetitions < 1 || options->warmups < 0) {
		fprintf(stderr, "%s: --repetitions must be at least 1, --warmups at least 0\n", argv[0]);
		return false;
	}
	return true;
}

Comparison::Comparison(std::string title, std::string itemName, RatioKind kind)
    : fTitle(std::move(title)), fItemName(std::move(itemName)), fKind(kind)
{
}

void Comparison::Add(std::string name, double items, Run run, std::vector<std::string> baselines)
{
	fArms.push_back(Arm{std::move(name), items, std::move(run), std::move(baselines), {}});
}

const Comparison::Arm* Comparison::Find(const std::string& name) const
{
	for (const Arm& arm : fArms)
		if (arm.name == name)
			return &arm;
	return nullptr;
}

bool Comparison::Selected(const Arm& arm, const std::string& filter) const
{
	if (filter.empty() || arm.name.find(filter) != std::string::npos)
		return true;
	// A baseline of a matching arm runs too, or there would be no ratio to print. This goes one
	// step only: the baseline's own baselines are not drawn in.
	for (const Arm& other : fArms)
		if (other.name.find(filter) != std::string::npos
		    && std::find(other.baselines.begin(), other.baselines.end(), arm.name)
		           != other.baselines.end())
			return true;
	return false;
}

bool Comparison::RunAndPrint(const ComparisonOptions& options)
{
	// Pointers, so the times land in fArms itself, where Find looks up the baselines.
	std::vector<Arm*> arms;
	for (Arm& arm : fArms)
		if (Selected(arm, options.filter))
			arms.push_back(&arm);
	if (arms.empty())
		return true;
	// Warm-up times are dropped; a negative one means the arm failed and ends the run.
	for (int w = 0; w < options.warmups; w++)
		for (Arm* arm : arms)
			if (arm->run() < 0)
				return false;
	for (int round = 0; round < options.repetitions; round++) {
		for (size_t k = 0; k < arms.size(); k++) {
			// The starting arm moves on each round, so no arm keeps the first place: three arms
			// run as 0 1 2, then 1 2 0, then 2 0 1.
			Arm* arm = arms[(k + size_t(round)) % arms.size()];
			const double seconds = arm->run();
			if (seconds < 0) {
				fprintf(stderr, "%s: %s failed\n", fTitle.c_str(), arm->name.c_str());
				return false;
			}
			arm->seconds.push_back(seconds);
		}
	}
	Print(arms, options.repetitions);
	return true;
}

void Comparison::Print(const std::vector<Arm*>& arms, int repetitions) const
{
	printf("\n%s: %d rounds, median [min to max]\n", fTitle.c_str(), repetitions);
	printf("| arm | ms per run | ns per %s | ratio to baseline |\n|---|---|---|---|\n",
	       fItemName.c_str());
	for (const Arm* arm : arms) {
		std::vector<double> ms;
		std::vector<double> ns;
		for (double s : arm->seconds) {
			ms.push_back(s * 1e3);
			ns.push_back(s * 1e9 / arm->items);
		}
		const Spread time = SpreadOf(ms);
		const Spread perItem = SpreadOf(ns);
		printf("| %s | %.3f [%.3f to %.3f] | %.1f [%.1f to %.1f] | ", arm->name.c_str(),
		       time.median, time.min, time.max, perItem.median, perItem.min, perItem.max);
		if (arm->baselines.empty())
			printf("baseline");
		for (size_t b = 0; b < arm->baselines.size(); b++) {
			if (b > 0)
				printf("; ");
			// Find searches all registered arms, including those the filter left out; PrintRatio
			// reports these as not run.
			const Arm* base = Find(arm->baselines[b]);
			if (base == arm)
				printf("the size the others are taken against");
			else if (base != nullptr)
				PrintRatio(*arm, *base);
		}
		printf(" |\n");
	}
	fflush(stdout);
}

// Per item, so arms of different sizes compare too.
void Comparison::PrintRatio(const Arm& arm, const Arm& base) const
{
	if (base.seconds.size() != arm.seconds.size()) {
		printf("(%s did not run)", base.name.c_str());
		return;
	}
	// Ratios are taken round by round and only then reduced to a median, so a slow spell that
	// covers a whole round largely cancels out.
	std::vector<double> ratios;
	for (size_t i = 0; i < arm.seconds.size(); i++) {
		const double mine = arm.seconds[i] / arm.items;
		const double theirs = base.seconds[i] / base.items;
		// With 2 ns per item against a baseline of 4 ns, throughput gives 2.00x and the other kind
		// 0.50x.
		ratios.push_back(fKind == RatioKind::kThroughput ? theirs / mine : mine / theirs);
	}
	const Spread ratio = SpreadOf(ratios);
	printf("%.2fx [%.2f to %.2f] of %s", ratio.median, ratio.min, ratio.max, base.name.c_str());
}

} // namespace bench
