// Writing and reading text message files against a plain stream copy of the same bytes, and
// filling the container alone against a plain hash map of the same fields and against writing
// as many fresh bytes as it holds, at 10k, 100k and 1M fields. Wall time throughout; reading and
// filling include freeing.
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "Comparison.h"
#include "LargePageAllocator.h"
#include "TextMessage.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int64 kSizes[] = {10000, 100000, 1000000};

// One value per field, the types in turn, as a settings file would hold them; put(name, value)
// adds one.
template <typename Put>
void ForEachField(int64 fields, Put&& put)
{
	for (int64 i = 0; i < fields; i++) {
		std::string name = "field " + std::to_string(i);
		switch (i % 5) {
		case 0:
			put(std::move(name), int32(i * 7919));
			break;
		case 1:
			put(std::move(name), "player number " + std::to_string(i));
			break;
		case 2:
			put(std::move(name), double(i) / 7.0);
			break;
		case 3:
			put(std::move(name), i % 2 == 0);
			break;
		case 4:
			put(std::move(name), int64(-i * 1000003));
			break;
		}
	}
}

struct MessageAdder {
	BMessage* message;
	void operator()(const std::string& name, int32 value)
	{
		message->AddInt32(name.c_str(), value);
	}
	void operator()(const std::string& name, const std::string& value)
	{
		message->AddString(name.c_str(), value);
	}
	void operator()(const std::string& name, double value)
	{
		message->AddDouble(name.c_str(), value);
	}
	void operator()(const std::string& name, bool value) { message->AddBool(name.c_str(), value); }
	void operator()(const std::string& name, int64 value)
	{
		message->AddInt64(name.c_str(), value);
	}
};

void Fill(BMessage* message, int64 fields)
{
	ForEachField(fields, MessageAdder{message});
}

std::string ScratchPath(const std::string& what)
{
	const char* base = getenv("TMPDIR");
	return std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/textmessage-bench-"
	       + std::to_string(getpid()) + "-" + what;
}

std::string Contents(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::ostringstream bytes;
	bytes << in.rdbuf();
	return bytes.str();
}

template <typename Work>
double Timed(Work&& work)
{
	const Clock::time_point start = Clock::now();
	if (!work())
		return -1;
	return std::chrono::duration<double>(Clock::now() - start).count();
}

// The files and containers of one size, made once; the scratch files go with it.
struct Size {
	explicit Size(int64 n) : fields(n), message(1234)
	{
		Fill(&message, fields);
		file = ScratchPath(std::to_string(fields));
		TextMessage writer;
		ok = writer.WriteToTextFile(file.c_str(), &message) == B_OK;
		bytes = Contents(file);
		written = ScratchPath("write-" + std::to_string(fields));
		copied = ScratchPath("copy-" + std::to_string(fields));
	}

	~Size()
	{
		for (const std::string* path : {&file, &written, &copied})
			unlink(path->c_str());
	}

	int64 fields;
	BMessage message;
	std::string file;
	std::string bytes;
	std::string written;
	std::string copied;
	bool ok = false;
};

bool Write(const Size& size)
{
	TextMessage writer;
	return writer.WriteToTextFile(size.written.c_str(), &size.message) == B_OK;
}

// The baseline: the same bytes through std::ofstream, as one block.
bool CopyWrite(const Size& size)
{
	std::ofstream out(size.copied, std::ios::binary | std::ios::trunc);
	out.write(size.bytes.data(), std::streamsize(size.bytes.size()));
	out.close();
	return bool(out);
}

bool Read(const Size& size)
{
	auto reader = std::make_unique<TextMessage>();
	const bool ok = reader->ReadFromTextFile(size.file.c_str()) == B_OK
	                && reader->CountNames(B_ANY_TYPE) == int32(size.fields);
	reader.reset();
	return ok;
}

// The baseline: the same bytes back through std::ifstream, line by line as the reader goes.
bool CopyRead(const Size& size)
{
	std::ifstream in(size.file, std::ios::binary);
	std::string line;
	size_t total = 0;
	while (std::getline(in, line))
		total += line.size() + 1;
	return total == size.bytes.size();
}

// The allocator merges small freed chunks only when a large request comes, so whichever arm asks
// next would pay for what this one freed. Asking here makes each arm pay for its own frees.
void MergeFreed()
{
	free(malloc(4096));
}

// What reading costs the container alone: the same fields added with no text, then freed.
bool ContainerFill(int64 fields)
{
	auto message = std::make_unique<BMessage>();
	Fill(message.get(), fields);
	const bool ok = message->CountNames(B_ANY_TYPE) == int32(fields);
	message.reset();
	MergeFreed();
	return ok;
}

// The baseline: what a plain C++ program would fill instead, a hash map from name to value.
using PlainValue = std::variant<int32, std::string, double, bool, int64>;

bool PlainFill(int64 fields)
{
	auto map = std::make_unique<std::unordered_map<std::string, PlainValue>>();
	ForEachField(fields, [&map](std::string name, auto value) {
		map->emplace(std::move(name), PlainValue(std::move(value)));
	});
	const bool ok = int64(map->size()) == fields;
	map.reset();
	MergeFreed();
	return ok;
}

size_t HeapInUse()
{
	const struct mallinfo2 info = mallinfo2();
	return info.uordblks + info.hblkhd;
}

// How many bytes a container of this many fields holds once filled.
size_t FilledBytes(int64 fields)
{
	const size_t before = HeapInUse();
	auto message = std::make_unique<BMessage>();
	Fill(message.get(), fields);
	return HeapInUse() - before;
}

// The floor: as many bytes as the container holds, taken from the heap in blocks as the
// container takes its large ones (huge pages from 2 MiB on), each written once, then freed.
bool FreshMemory(size_t bytes)
{
	constexpr size_t kBlock = size_t(4) << 20;
	kit::LargePageAllocator<char> allocator;
	std::vector<std::pair<char*, size_t>> blocks;
	for (size_t done = 0; done < bytes; done += kBlock) {
		const size_t size = std::min(kBlock, bytes - done);
		char* block = allocator.allocate(size);
		memset(block, 1, size);
		// The writes must happen although the block is freed unread.
		asm volatile("" : : "r"(block) : "memory");
		blocks.emplace_back(block, size);
	}
	for (const auto& [block, size] : blocks)
		allocator.deallocate(block, size);
	MergeFreed();
	return true;
}

bench::Comparison::Run FillRun(int64 fields)
{
	return [fields] { return Timed([fields] { return ContainerFill(fields); }); };
}

// The fill against the floor of its own bytes and against its cost at the smallest size.
void AddFills(bench::Comparison* comparison, int64 fields, const std::string& smallest)
{
	const std::string n = std::string(" ").append(std::to_string(fields));
	const size_t bytes = FilledBytes(fields);
	printf("%lld fields: the container holds %zu bytes\n", static_cast<long long>(fields), bytes);
	comparison->Add("fresh memory" + n, double(fields),
	                [bytes] { return Timed([bytes] { return FreshMemory(bytes); }); });
	std::vector<std::string> baselines{"fresh memory" + n};
	if (n != " " + smallest)
		baselines.push_back("BMessage fill " + smallest);
	comparison->Add("BMessage fill" + n, double(fields), FillRun(fields), baselines);
}

// The plain map goes in rounds of its own: its millions of small frees leave the allocator
// and the kernel in a state that made the floor beside it about twenty times slower at a
// million fields.
void AddPlainFills(bench::Comparison* comparison, int64 fields)
{
	const std::string n = std::string(" ").append(std::to_string(fields));
	comparison->Add("plain map fill" + n, double(fields),
	                [fields] { return Timed([fields] { return PlainFill(fields); }); });
	comparison->Add("BMessage fill" + n, double(fields), FillRun(fields), {"plain map fill" + n});
}

} // namespace

int main(int argc, char** argv)
{
	bench::ComparisonOptions options;
	if (!bench::ParseOptions(argc, argv, &options))
		return 2;
	std::vector<std::unique_ptr<Size>> sizes;
	for (int64 n : kSizes) {
		sizes.push_back(std::make_unique<Size>(n));
		if (!sizes.back()->ok) {
			fprintf(stderr, "textmessage_bench: could not write %s\n", sizes.back()->file.c_str());
			return 1;
		}
		printf("%lld fields: %zu bytes\n", static_cast<long long>(n), sizes.back()->bytes.size());
	}
	bench::Comparison comparison("Text message files", "field", bench::RatioKind::kCost);
	const std::string smallest = std::to_string(kSizes[0]);
	for (const auto& size : sizes) {
		const Size* s = size.get();
		const std::string n = std::string(" ").append(std::to_string(s->fields));
		const double items = double(s->fields);
		comparison.Add("stream write" + n, items,
		               [s] { return Timed([s] { return CopyWrite(*s); }); });
		comparison.Add("WriteToTextFile" + n, items,
		               [s] { return Timed([s] { return Write(*s); }); },
		               {"stream write" + n, "WriteToTextFile " + smallest});
		comparison.Add("stream read" + n, items,
		               [s] { return Timed([s] { return CopyRead(*s); }); });
		comparison.Add("ReadFromTextFile" + n, items,
		               [s] { return Timed([s] { return Read(*s); }); },
		               {"stream read" + n, "ReadFromTextFile " + smallest});
		AddFills(&comparison, s->fields, smallest);
	}
	bench::Comparison plain("Container fill against a plain map", "field", bench::RatioKind::kCost);
	for (int64 n : kSizes)
		AddPlainFills(&plain, n);
	return comparison.RunAndPrint(options) && plain.RunAndPrint(options) ? 0 : 1;
}
