// A canonical text of a message container for comparing containers in tests.
#include "MessageDump.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

// Walks a container field by field and value by value and writes each value as text, so that two
// containers can be compared as strings. Names and strings pass through Escape and reals through
// Real, which keep an odd byte or a last-bit difference visible; a nested container is dumped by a
// recursive call one level deeper.
std::string Escape(const char* text)
{
	std::string out;
	for (const char* c = text; *c != '\0'; c++) {
		// Without the cast a byte such as 0xC3 could be negative and print as FFFFFFC3.
		unsigned char byte = (unsigned char)*c;
		if (byte < 0x20 || byte == '\\' || byte == '"' || byte >= 0x7F) {
			char hex[8];
			snprintf(hex, sizeof(hex), "\\x%02X", byte);
			out += hex;
		} else {
			out += char(byte);
		}
	}
	return out;
}

std::string Real(double value)
{
	// %a is exact; the sign of a NaN is kept, its payload is not.
	char text[64];
	// Minus zero gives -0x0p+0, so it differs from zero.
	snprintf(text, sizeof(text), "%a", value);
	return text;
}

} // namespace

std::string DumpMessage(const BMessage& message, int depth)
{
	const std::string indent(size_t(depth) * 2, ' ');
	std::string out = indent + "what " + std::to_string(message.what) + "\n";
	char* name = nullptr;
	type_code type = 0;
	int32 count = 0;
	for (int32 index = 0; message.GetInfo(B_ANY_TYPE, index, &name, &type, &count) == B_OK;
	     index++) {
		for (int32 i = 0; i < count; i++) {
			// The code's four bytes, highest first, as text: 0x4C4F4E47 gives LONG.
			char code[5] = {char(type >> 24), char(type >> 16), char(type >> 8), char(type), 0};
			out += indent + code + " \"" + Escape(name) + "\" ";
			// The first Find call to return B_OK picks the branch, and only its variable is read.
			bool b;
			int8 i8;
			int16 i16;
			int32 i32;
			int64 i64;
			float f;
			double d;
			const char* s;
			BMessage nested;
			void* pointer;
			if (message.FindBool(name, i, &b) == B_OK)
				out += b ? "true" : "false";
			else if (message.FindInt8(name, i, &i8) == B_OK)
				out += std::to_string(i8);
			else if (message.FindInt16(name, i, &i16) == B_OK)
				out += std::to_string(i16);
			else if (message.FindInt32(name, i, &i32) == B_OK)
				out += std::to_string(i32);
			else if (message.FindInt64(name, i, &i64) == B_OK)
				out += std::to_string(i64);
			else if (message.FindFloat(name, i, &f) == B_OK)
				out += Real(double(f));
			else if (message.FindDouble(name, i, &d) == B_OK)
				out += Real(d);
			else if (message.FindString(name, i, &s) == B_OK)
				out += "\"" + Escape(s) + "\"";
			else if (message.FindMessage(name, i, &nested) == B_OK)
				out += "{\n" + DumpMessage(nested, depth + 1) + indent + "}";
			else if (message.FindPointer(name, i, &pointer) == B_OK)
				out += pointer == nullptr ? "null" : "pointer";
			else
				out += "?";
			out += "\n";
		}
	}
	return out;
}
