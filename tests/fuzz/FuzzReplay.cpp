// Runs the fuzz entry without libFuzzer: every seed, then deterministic mutations of them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// Feeds the linked fuzz entry every regular file found in the directories named on the command
// line, then mutated copies of them. Main keeps all seeds in memory, because Mutate also splices
// one seed into another. One generator is handed by reference through every mutation, so each
// result depends on the draws before it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void Run(const std::string& bytes)
{
	LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string ReadAll(const std::filesystem::path& path)
{
	std::ifstream in(path, std::ios::binary);
	std::ostringstream bytes;
	bytes << in.rdbuf();
	return bytes.str();
}

// Pieces that steer the reader into its corners.
const char* const kTokens[] = {
    "BMessage", "string", "bool", "int8", "int16", "int32", "int64",
    "float",    "double", "what", "=",    " = ",   "{",     "}",
    "\n",       "\r\n",   "\t",   " ",    "-",     "+",     "e",
    "1e999",    "inf",    "nan",  "300",  "True",  "\n}\n", "BMessage x = {\nwhat = 1\n",
    "\0"};

std::string Mutate(std::string bytes, const std::vector<std::string>& seeds, std::mt19937& random)
{
	// Both bounds are inclusive, so an index into a container needs its size less one.
	auto pick = [&](size_t high) { return std::uniform_int_distribution<size_t>(0, high)(random); };
	const size_t steps = 1 + pick(7);
	for (size_t step = 0; step < steps; step++) {
		// The position may equal the size: inserts then append, and the overwrite below has to
		// skip it.
		const size_t at = pick(bytes.size());
		switch (pick(5)) {
		case 0:
			if (at < bytes.size())
				bytes[at] = char(pick(255));
			break;
		case 1: {
			const std::string token = kTokens[pick(std::size(kTokens) - 1)];
			// The "\0" token ends at its first character and converts to an empty string, so it is
			// turned into a one-byte NUL here.
			bytes.insert(at, token.empty() ? std::string(1, '\0') : token);
			break;
		}
		case 2:
			bytes.erase(at, pick(16));
			break;
		case 3:
			bytes.insert(at, bytes.substr(pick(bytes.size()), pick(64)));
			break;
		case 4: {
			const std::string& other = seeds[pick(seeds.size() - 1)];
			bytes = bytes.substr(0, at) + other.substr(pick(other.size()));
			break;
		}
		case 5:
			bytes.resize(at);
			break;
		}
	}
	return bytes;
}

} // namespace

int main(int argc, char** argv)
{
	std::vector<std::string> seeds;
	for (int i = 1; i < argc; i++) {
		for (const auto& entry : std::filesystem::directory_iterator(argv[i])) {
			if (entry.is_regular_file())
				seeds.push_back(ReadAll(entry.path()));
		}
	}
	// Without seeds the modulo below would divide by zero.
	if (seeds.empty()) {
		fprintf(stderr, "usage: %s CORPUS_DIRECTORY...\n", argv[0]);
		return 2;
	}
	for (const std::string& seed : seeds)
		Run(seed);

	const char* countText = getenv("TEXTMESSAGE_FUZZ_MUTATIONS");
	const long count = countText != nullptr ? strtol(countText, nullptr, 10) : 10000;
	// The fixed seed repeats the same mutations for the same seeds in the same order.
	std::mt19937 random(1);
	for (long i = 0; i < count; i++)
		Run(Mutate(seeds[size_t(random()) % seeds.size()], seeds, random));
	printf("%zu seeds and %ld mutations passed\n", seeds.size(), count);
	return 0;
}
