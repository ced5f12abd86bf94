// Writing and reading text message files against a plain stream copy of the same bytes.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TextMessage.h"

namespace {

// One value per field, the types in turn, as a settings file would hold them.
void Fill(BMessage* message, int64 fields)
{
	for (int64 i = 0; i < fields; i++) {
		const std::string name = "field " + std::to_string(i);
		switch (i % 5) {
		case 0:
			message->AddInt32(name.c_str(), int32(i * 7919));
			break;
		case 1:
			message->AddString(name.c_str(), "player number " + std::to_string(i));
			break;
		case 2:
			message->AddDouble(name.c_str(), double(i) / 7.0);
			break;
		case 3:
			message->AddBool(name.c_str(), i % 2 == 0);
			break;
		case 4:
			message->AddInt64(name.c_str(), -i * 1000003);
			break;
		}
	}
}

const BMessage& Container(int64 fields)
{
	static std::map<int64, std::unique_ptr<BMessage>> cache;
	auto& slot = cache[fields];
	if (slot == nullptr) {
		slot = std::make_unique<BMessage>(1234);
		Fill(slot.get(), fields);
	}
	return *slot;
}

std::string ScratchPath()
{
	const char* base = getenv("TMPDIR");
	return std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/textmessage-bench-"
	       + std::to_string(getpid());
}

// The file of `fields` fields, written once.
const std::string& WrittenFile(int64 fields)
{
	static std::map<int64, std::string> paths;
	auto& path = paths[fields];
	if (path.empty()) {
		path = ScratchPath() + "-" + std::to_string(fields);
		TextMessage writer;
		if (writer.WriteToTextFile(path.c_str(), &Container(fields)) != B_OK)
			path.clear();
	}
	return path;
}

std::string Contents(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::ostringstream bytes;
	bytes << in.rdbuf();
	return bytes.str();
}

void Report(benchmark::State& state, size_t bytes)
{
	state.SetBytesProcessed(int64(state.iterations()) * int64(bytes));
	state.counters["fields"] = double(state.range(0));
	state.counters["ns/field"] =
	    benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate
	                                                   | benchmark::Counter::kInvert);
	state.SetComplexityN(state.range(0));
}

void TextMessageWrite(benchmark::State& state)
{
	const BMessage& message = Container(state.range(0));
	const std::string path = ScratchPath() + "-write";
	TextMessage writer;
	for (auto _ : state) {
		if (writer.WriteToTextFile(path.c_str(), &message) != B_OK)
			state.SkipWithError("write failed");
	}
	Report(state, Contents(path).size());
	unlink(path.c_str());
}

void TextMessageRead(benchmark::State& state)
{
	const std::string& path = WrittenFile(state.range(0));
	for (auto _ : state) {
		auto reader = std::make_unique<TextMessage>();
		if (reader->ReadFromTextFile(path.c_str()) != B_OK)
			state.SkipWithError("read failed");
		state.PauseTiming();
		reader.reset();
		state.ResumeTiming();
	}
	Report(state, Contents(path).size());
}

// The baseline: the same bytes through std::ofstream, as one block.
void StreamCopyWrite(benchmark::State& state)
{
	const std::string bytes = Contents(WrittenFile(state.range(0)));
	const std::string path = ScratchPath() + "-copy";
	for (auto _ : state) {
		std::ofstream out(path, std::ios::binary | std::ios::trunc);
		out.write(bytes.data(), std::streamsize(bytes.size()));
		out.close();
		if (!out)
			state.SkipWithError("copy write failed");
	}
	Report(state, bytes.size());
	unlink(path.c_str());
}

// The baseline: the same bytes back through std::ifstream, line by line as the reader goes.
void StreamCopyRead(benchmark::State& state)
{
	const std::string& path = WrittenFile(state.range(0));
	const size_t size = Contents(path).size();
	for (auto _ : state) {
		std::ifstream in(path, std::ios::binary);
		std::string line;
		size_t total = 0;
		while (std::getline(in, line))
			total += line.size() + 1;
		benchmark::DoNotOptimize(total);
	}
	Report(state, size);
}

// What reading costs the container alone: the same fields added without any text.
void ContainerFill(benchmark::State& state)
{
	const size_t size = Contents(WrittenFile(state.range(0))).size();
	for (auto _ : state) {
		auto message = std::make_unique<BMessage>();
		Fill(message.get(), state.range(0));
		state.PauseTiming();
		message.reset();
		state.ResumeTiming();
	}
	Report(state, size);
}

void Sizes(benchmark::internal::Benchmark* benchmark)
{
	benchmark->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
	benchmark->Complexity(benchmark::oN);
}

BENCHMARK(TextMessageWrite)->Apply(Sizes);
BENCHMARK(StreamCopyWrite)->Apply(Sizes);
BENCHMARK(TextMessageRead)->Apply(Sizes);
BENCHMARK(StreamCopyRead)->Apply(Sizes);
BENCHMARK(ContainerFill)->Apply(Sizes);

} // namespace

int main(int argc, char** argv)
{
	benchmark::Initialize(&argc, argv);
	if (benchmark::ReportUnrecognizedArguments(argc, argv))
		return 1;
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	for (int64 fields : {10000, 100000, 1000000}) {
		const std::string path = ScratchPath() + "-" + std::to_string(fields);
		unlink(path.c_str());
	}
	return 0;
}
