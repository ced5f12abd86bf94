// The fuzz entry on the text form. The bytes are read twice over: as text, which must not crash
// or hang the reader and whose text form must be stable; and as a recipe for a message, which
// must come back from its text, in memory and through a file, field by field and value by value.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "MessageCompare.h"
#include "MessageRecipe.h"
#include "TextMessage.h"

namespace {

// The reader rebuilds a name from its words up to a word "="; a name that does not come out of
// that rebuild unchanged cannot be held by the text form (an empty one, one with a space at an
// end, one ending in " ="). The reader itself makes such names only when a NUL byte cuts a name
// short, as names are NUL-terminated.
bool SurvivesRebuild(const std::string& name)
{
	std::istringstream words(name + " = ");
	std::string rebuilt, word;
	words >> rebuilt;
	while (words >> word && word != "=")
		rebuilt += " " + word;
	return !name.empty() && rebuilt == name;
}

bool HoldsUnwritableName(const BMessage& message)
{
	char* name = nullptr;
	type_code type = 0;
	int32 count = 0;
	for (int32 index = 0; message.GetInfo(B_ANY_TYPE, index, &name, &type, &count) == B_OK;
	     index++) {
		if (!SurvivesRebuild(name))
			return true;
		if (type != B_MESSAGE_TYPE)
			continue;
		for (int32 i = 0; i < count; i++) {
			BMessage nested;
			if (message.FindMessage(name, i, &nested) == B_OK && HoldsUnwritableName(nested))
				return true;
		}
	}
	return false;
}

[[noreturn]] void Fail(const char* what, const std::string& first, const std::string& second)
{
	fprintf(stderr, "textmessage fuzz: %s\n--- first ---\n%s\n--- second ---\n%s\n", what,
	        first.c_str(), second.c_str());
	abort();
}

BMessage Read(TextMessage& text, const std::string& bytes)
{
	std::istringstream stream(bytes);
	BMessage message;
	text.myActualReadFromTextFile(stream, &message);
	return message;
}

// One file for the whole run, unlinked as soon as it is made and reached through its open
// descriptor, so that nothing is left behind however the run ends (libFuzzer's own exit does
// not run atexit handlers). In memory where the machine has /dev/shm: on ext4 a file truncated
// and written again is flushed on close, which would slow every run.
const std::string& ScratchFile()
{
	static const std::string path = [] {
		const char* base = getenv("TMPDIR");
		const std::string folder = access("/dev/shm", W_OK) == 0      ? "/dev/shm"
		                           : base != nullptr && *base != '\0' ? base
		                                                              : "/tmp";
		std::string pattern = folder + "/textfuzz-XXXXXX";
		const int fd = mkstemp(pattern.data());
		if (fd < 0) {
			perror("textmessage fuzz: mkstemp");
			abort();
		}
		unlink(pattern.c_str());
		return "/proc/self/fd/" + std::to_string(fd);
	}();
	return path;
}

void RoundTrip(const uint8_t* data, size_t size)
{
	const BMessage written = fuzzing::BuildMessage(data, size);
	TextMessage text;
	std::ostringstream out;
	if (text.myActualWriteToTextFile(out, &written) != B_OK)
		Fail("a message the text form can hold was refused", "", "");
	if (std::string wrong = fuzzing::TypeWordMismatch(written, out.str()); !wrong.empty())
		Fail(("type words: " + wrong).c_str(), out.str(), "");

	BMessage read;
	std::istringstream in(out.str());
	text.myActualReadFromTextFile(in, &read);
	if (std::string wrong = fuzzing::Difference(written, read); !wrong.empty())
		Fail(("read back from the stream: " + wrong).c_str(), out.str(), "");

	if (text.WriteToTextFile(ScratchFile().c_str(), &written) != B_OK)
		Fail("WriteToTextFile failed", out.str(), "");
	BMessage fromFile;
	if (text.ReadFromTextFile(ScratchFile().c_str(), &fromFile) != B_OK)
		Fail("ReadFromTextFile failed", out.str(), "");
	if (std::string wrong = fuzzing::Difference(written, fromFile); !wrong.empty())
		Fail(("read back from the file: " + wrong).c_str(), out.str(), "");
}

void ReadTextTwice(const uint8_t* data, size_t size)
{
	TextMessage text;
	const BMessage first = Read(text, std::string(reinterpret_cast<const char*>(data), size));

	std::ostringstream firstText;
	// A string value read from CR LF lines keeps its CR, which the writer refuses.
	if (text.myActualWriteToTextFile(firstText, &first) != B_OK)
		return;
	if (!text.myGetTabs().empty())
		Fail("depth not restored", firstText.str(), "");
	if (HoldsUnwritableName(first))
		return;

	// Not the input but its first text must come back: numbers lose digits and the reader
	// drops what it cannot place, once.
	const BMessage second = Read(text, firstText.str());
	std::ostringstream secondText;
	if (text.myActualWriteToTextFile(secondText, &second) != B_OK)
		Fail("writing what was read from written text failed", firstText.str(), "");
	if (secondText.str() != firstText.str())
		Fail("text form not stable", firstText.str(), secondText.str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	ReadTextTwice(data, size);
	RoundTrip(data, size);
	return 0;
}
