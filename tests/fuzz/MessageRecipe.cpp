// A message from fuzz bytes.
#include "MessageRecipe.h"

#include <cstring>
#include <string>

namespace fuzzing {

namespace {

// Turns bytes into a message by letting them decide its what code, field types, names, counts and
// values. BuildMessage makes one Recipe, whose read position advances through all the Fill and
// AddValue calls. Those two call each other for nested messages, down to this depth. Changing the
// order of the reads changes which message an existing input stands for.
constexpr int kMaxDepth = 3;

// Borrows the bytes without copying, so they must outlive it.
class Recipe {
public:
	Recipe(const uint8_t* data, size_t size) : fData(data), fSize(size) {}

	uint8_t Byte() { return fAt < fSize ? fData[fAt++] : 0; }

	template <typename T>
	T Bits()
	{
		unsigned char bytes[sizeof(T)];
		for (unsigned char& byte : bytes)
			byte = Byte();
		T value;
		std::memcpy(&value, bytes, sizeof(T));
		return value;
	}

	// The bytes 0, 1, 0, 27 give one word of two letters, "aB".
	std::string Name()
	{
		static constexpr char kLetters[] =
		    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-_";
		std::string name;
		const int words = 1 + Byte() % 3;
		for (int w = 0; w < words; w++) {
			if (w > 0)
				name += ' ';
			const int length = 1 + Byte() % 6;
			for (int i = 0; i < length; i++)
				name += kLetters[Byte() % (sizeof(kLetters) - 1)];
		}
		return name;
	}

	// Dropped bytes still count towards the length, so the result may be shorter than drawn.
	std::string Text()
	{
		std::string text;
		const int length = Byte() % 24;
		for (int i = 0; i < length; i++) {
			const char c = char(Byte());
			if (c != '\0' && c != '\r' && c != '\n')
				text += c;
		}
		return text;
	}

private:
	const uint8_t* fData;
	size_t fSize;
	size_t fAt = 0;
};

void Fill(BMessage* message, Recipe& recipe, int depth);

void AddValue(BMessage* message, const char* name, int kind, Recipe& recipe, int depth)
{
	switch (kind) {
	case 0:
		message->AddBool(name, recipe.Byte() & 1);
		break;
	case 1:
		message->AddInt8(name, recipe.Bits<int8>());
		break;
	case 2:
		message->AddInt16(name, recipe.Bits<int16>());
		break;
	case 3:
		message->AddInt32(name, recipe.Bits<int32>());
		break;
	case 4:
		message->AddInt64(name, recipe.Bits<int64>());
		break;
	case 5:
		message->AddFloat(name, recipe.Bits<float>());
		break;
	case 6:
		message->AddDouble(name, recipe.Bits<double>());
		break;
	case 7:
		message->AddString(name, recipe.Text());
		break;
	default: {
		BMessage nested;
		// At the limit the nested message is added empty and reads no bytes.
		if (depth < kMaxDepth)
			Fill(&nested, recipe, depth + 1);
		message->AddMessage(name, &nested);
		break;
	}
	}
}

void Fill(BMessage* message, Recipe& recipe, int depth)
{
	message->what = recipe.Bits<uint32>();
	const int fields = recipe.Byte() % 8;
	for (int f = 0; f < fields; f++) {
		// Drawn once per field, so all values added by the loop below share one type and name.
		const int kind = recipe.Byte() % 9;
		const std::string name = recipe.Name();
		const int count = 1 + recipe.Byte() % 3;
		for (int i = 0; i < count; i++)
			AddValue(message, name.c_str(), kind, recipe, depth);
	}
}

} // namespace

BMessage BuildMessage(const uint8_t* data, size_t size)
{
	Recipe recipe(data, size);
	BMessage message;
	Fill(&message, recipe, 0);
	return message;
}

} // namespace fuzzing
