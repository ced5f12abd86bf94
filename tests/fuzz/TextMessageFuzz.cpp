// The fuzz entry on the text reader: no bytes crash or hang it, and its text form is stable.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	TextMessage text;
	const BMessage first = Read(text, std::string(reinterpret_cast<const char*>(data), size));

	std::ostringstream firstText;
	// A string value read from CR LF lines keeps its CR, which the writer refuses.
	if (text.myActualWriteToTextFile(firstText, &first) != B_OK)
		return 0;
	if (!text.myGetTabs().empty())
		Fail("depth not restored", firstText.str(), "");
	if (HoldsUnwritableName(first))
		return 0;

	// Not the input but its first text must come back: numbers lose digits and the reader
	// drops what it cannot place, once.
	const BMessage second = Read(text, firstText.str());
	std::ostringstream secondText;
	if (text.myActualWriteToTextFile(secondText, &second) != B_OK)
		Fail("writing what was read from written text failed", firstText.str(), "");
	if (secondText.str() != firstText.str())
		Fail("text form not stable", firstText.str(), secondText.str());
	return 0;
}
