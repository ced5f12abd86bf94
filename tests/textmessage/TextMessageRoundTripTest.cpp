// Random containers of every value the text form holds exactly survive a write and a read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <random>
#include <set>
#include <string>

#include "MessageDump.h"
#include "TempDirectory.h"
#include "TextMessage.h"

namespace {

// Generates random containers from a seeded generator and checks that each survives being written
// and read. Next draws the names, types and values and calls itself through AddValue for nested
// containers. The draws are limited to what the text form can hold exactly, so any difference in
// the dumps counts as a failure. The test then writes the container it read and compares the two
// files byte by byte.
class RandomMessages {
public:
	explicit RandomMessages(uint32 seed) : fRandom(seed) {}

	BMessage Next(int depth = 0)
	{
		BMessage message(Pick<uint32>(0, UINT32_MAX));
		// Names are unique within a container, since a repeated name with another type would be a
		// conflict and lose its value on reading.
		std::set<std::string> names;
		const int fields = Pick(0, 8);
		for (int f = 0; f < fields; f++) {
			const std::string name = Name(names);
			// Type 8 is a nested container and is offered only at depths 0 to 2, which ends the
			// recursion at depth 3.
			const int type = Pick(0, depth < 3 ? 8 : 7);
			const int values = Pick(1, 3);
			for (int v = 0; v < values; v++)
				AddValue(message, name.c_str(), type, depth);
		}
		return message;
	}

private:
	template <typename T = int>
	T Pick(T low, T high)
	{
		return std::uniform_int_distribution<T>(low, high)(fRandom);
	}

	// Words of bytes that are not the reader's whitespace, joined by single spaces; never the
	// word "=", which would end the name.
	std::string Name(std::set<std::string>& used)
	{
		static const std::string kBytes = "abcXYZ019_-.:{}[]()#!?*&%$@'\"=<>/\\|~^`+,;"
		                                  "\xC3\xA9\xE2\x82\xAC\xFF\x80\x01\x7F";
		for (;;) {
			std::string name;
			const int words = Pick(1, 3);
			for (int w = 0; w < words; w++) {
				std::string word;
				// Only a word that is exactly one equals sign is redrawn; the sign may still occur
				// inside longer words.
				do {
					word.clear();
					const int length = Pick(1, 6);
					for (int i = 0; i < length; i++)
						word += kBytes[size_t(Pick<size_t>(0, kBytes.size() - 1))];
				} while (word == "=");
				name += (w > 0 ? " " : "") + word;
			}
			if (used.insert(name).second)
				return name;
		}
	}

	// Anything but a line end or a NUL, padding included.
	std::string Text()
	{
		std::string text;
		const int length = Pick(0, 20);
		for (int i = 0; i < length; i++) {
			char byte;
			do
				byte = char(Pick(1, 255));
			while (byte == '\n' || byte == '\r');
			text += byte;
		}
		return text;
	}

	// Six significant digits in exponent form, which %g with precision 6 gives back exactly.
	std::string SixDigits(int lowExponent, int highExponent)
	{
		// The first digit is never 0: 314159 with exponent 5 becomes 3.14159e5.
		std::string digits = std::to_string(Pick(100000, 999999));
		return std::string(Pick(0, 1) ? "-" : "") + digits[0] + "." + digits.substr(1) + "e"
		       + std::to_string(Pick(lowExponent, highExponent));
	}

	double Double()
	{
		switch (Pick(0, 9)) {
		case 0:
			return Pick(-1000, 1000);
		case 1:
			// The dump shows the sign of zero, so minus zero has to survive too.
			return Pick(0, 1) ? 0.0 : -0.0;
		case 2:
			return Pick(0, 1) ? std::numeric_limits<double>::infinity()
			                  : -std::numeric_limits<double>::infinity();
		case 3:
			return std::numeric_limits<double>::quiet_NaN();
		default:
			return strtod(SixDigits(-300, 300).c_str(), nullptr);
		}
	}

	float Float()
	{
		if (Pick(0, 4) == 0)
			return float(Pick(-1000, 1000));
		// These exponents stay within the normal range of a float, about 1.2e-38 to 3.4e38.
		return strtof(SixDigits(-37, 37).c_str(), nullptr);
	}

	void AddValue(BMessage& message, const char* name, int type, int depth)
	{
		switch (type) {
		case 0:
			message.AddBool(name, Pick(0, 1) == 1);
			break;
		case 1:
			// Drawn as int because uniform_int_distribution isn't defined for character-sized
			// types.
			message.AddInt8(name, int8(Pick(-128, 127)));
			break;
		case 2:
			message.AddInt16(name, int16(Pick(-32768, 32767)));
			break;
		case 3:
			message.AddInt32(name, Pick<int32>(INT32_MIN, INT32_MAX));
			break;
		case 4:
			message.AddInt64(name, Pick<int64>(INT64_MIN, INT64_MAX));
			break;
		case 5:
			message.AddFloat(name, Float());
			break;
		case 6:
			message.AddDouble(name, Double());
			break;
		case 7:
			message.AddString(name, Text());
			break;
		case 8: {
			const BMessage nested = Next(depth + 1);
			message.AddMessage(name, &nested);
			break;
		}
		}
	}

	// Shared by all draws, so adding or reordering one changes every later container.
	std::mt19937 fRandom;
};

TEST(TextMessageRoundTrip, RandomContainersReadBackEqual)
{
	TempDirectory dir;
	const std::string path = dir.File("random");
	const std::string again = dir.File("again");
	// Made once outside the loop, so each round gets a new container while a run can be repeated.
	RandomMessages random(20240611);
	for (int round = 0; round < 400; round++) {
		SCOPED_TRACE("round " + std::to_string(round));
		const BMessage message = random.Next();

		TextMessage text;
		ASSERT_EQ(text.WriteToTextFile(path.c_str(), &message), B_OK);
		// A new reader each round, because reading appends.
		TextMessage read;
		ASSERT_EQ(read.ReadFromTextFile(path.c_str()), B_OK);
		ASSERT_EQ(DumpMessage(read), DumpMessage(message)) << TempDirectory::ReadAll(path);

		// Without a container argument the message writes itself.
		ASSERT_EQ(read.WriteToTextFile(again.c_str()), B_OK);
		ASSERT_EQ(TempDirectory::ReadAll(again), TempDirectory::ReadAll(path));
	}
}

} // namespace
