// Writing and reading text message files against a plain stream copy of the same bytes, and
// filling the container alone, at 10k, 100k and 1M fields. Wall time throughout; reading
// includes freeing what was read.
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Comparison.h"
#include "TextMessage.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int64 kSizes[] = {10000, 100000, 1000000};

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

// What reading costs the container alone: the same fields added with no text, then freed.
bool ContainerFill(const Size& size)
{
	auto message = std::make_unique<BMessage>();
	Fill(message.get(), size.fields);
	const bool ok = message->CountNames(B_ANY_TYPE) == int32(size.fields);
	message.reset();
	return ok;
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
		comparison.Add("BMessage fill" + n, items,
		               [s] { return Timed([s] { return ContainerFill(*s); }); },
		               {"BMessage fill " + smallest});
	}
	return comparison.RunAndPrint(options) ? 0 : 1;
}
