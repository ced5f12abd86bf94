// Field by field, value by value.
#include "MessageCompare.h"

#include <cmath>
#include <limits>
#include <map>
#include <sstream>

namespace fuzzing {

namespace {

// The format's words for the types, written down here apart from the code under test.
const std::map<type_code, std::string>& TypeWords()
{
	// CountTypes and Difference look words up with at(), which throws for a type not listed, so a
	// new type needs an entry here as well as a case in CompareValue.
	static const std::map<type_code, std::string> words = {
	    {B_BOOL_TYPE, "bool"},     {B_INT8_TYPE, "int8"},     {B_INT16_TYPE, "int16"},
	    {B_INT32_TYPE, "int32"},   {B_INT64_TYPE, "int64"},   {B_FLOAT_TYPE, "float"},
	    {B_DOUBLE_TYPE, "double"}, {B_STRING_TYPE, "string"}, {B_MESSAGE_TYPE, "BMessage"},
	};
	return words;
}

// Exact equality, used for bool, integers and strings. The float and double specialisations below
// go through CloseEnough instead, since their text form loses digits.
template <typename T>
bool Same(T written, T read)
{
	return written == read;
}

template <typename T>
bool CloseEnough(T written, T read)
{
	if (std::isnan(written) || std::isnan(read))
		return std::isnan(written) && std::isnan(read);
	// Needed for equal infinities, whose difference is NaN and would fail the test below.
	if (written == read)
		return true;
	// %g keeps six significant digits; the smallest subnormals keep fewer.
	const T slack = T(1e-5) * std::fabs(written) + 4 * std::numeric_limits<T>::denorm_min();
	// For example, 1234567 is written as 1.23457e+06 and reads back 3 away, inside a slack of
	// about 12.3, while 1234600 would be 33 away and count as different.
	return std::fabs(written - read) <= slack;
}

template <>
bool Same(float written, float read)
{
	return CloseEnough(written, read);
}

template <>
bool Same(double written, double read)
{
	return CloseEnough(written, read);
}

template <typename T>
std::string Show(const T& value)
{
	std::ostringstream out;
	out.precision(17);
	// The unary plus promotes int8 to int, which would otherwise print as a character.
	out << +value;
	return out.str();
}

// Strings need their own version because unary plus is not defined for them.
template <>
std::string Show(const std::string& value)
{
	return "\"" + value + "\"";
}

// Naming the output type in the pointer picks the matching overload when a Find method has
// several.
template <typename T>
using Finder = status_t (BMessage::*)(const char*, int32, T*) const;

// The find results are not checked, so this relies on Difference having matched the field's name,
// type and count first.
template <typename T>
std::string CompareAs(Finder<T> find, const BMessage& a, const BMessage& b, const char* name,
                      int32 i)
{
	T x{}, y{};
	(a.*find)(name, i, &x);
	(b.*find)(name, i, &y);
	if (Same(x, y))
		return "";
	return "wrote " + Show(x) + ", read " + Show(y);
}

// Recurses through Difference, so each level puts its own field in front of the problem, as in
// "a"[0]: "b"[1]: wrote 1, read 2.
std::string CompareNested(const BMessage& a, const BMessage& b, const char* name, int32 i)
{
	BMessage x, y;
	a.FindMessage(name, i, &x);
	b.FindMessage(name, i, &y);
	return Difference(x, y);
}

std::string CompareValue(const BMessage& a, const BMessage& b, const char* name, type_code type,
                         int32 i)
{
	std::string problem;
	switch (type) {
	case B_BOOL_TYPE:
		problem = CompareAs<bool>(&BMessage::FindBool, a, b, name, i);
		break;
	case B_INT8_TYPE:
		problem = CompareAs<int8>(&BMessage::FindInt8, a, b, name, i);
		break;
	case B_INT16_TYPE:
		problem = CompareAs<int16>(&BMessage::FindInt16, a, b, name, i);
		break;
	case B_INT32_TYPE:
		problem = CompareAs<int32>(&BMessage::FindInt32, a, b, name, i);
		break;
	case B_INT64_TYPE:
		problem = CompareAs<int64>(&BMessage::FindInt64, a, b, name, i);
		break;
	case B_FLOAT_TYPE:
		problem = CompareAs<float>(&BMessage::FindFloat, a, b, name, i);
		break;
	case B_DOUBLE_TYPE:
		problem = CompareAs<double>(&BMessage::FindDouble, a, b, name, i);
		break;
	case B_STRING_TYPE:
		problem = CompareAs<std::string>(&BMessage::FindString, a, b, name, i);
		break;
	case B_MESSAGE_TYPE:
		problem = CompareNested(a, b, name, i);
		break;
	default:
		problem = "a type the text form does not keep";
		break;
	}
	if (problem.empty())
		return problem;
	return std::string("\"") + name + "\"[" + std::to_string(i) + "]: " + problem;
}

// Adds to the counts already there, which lets nested levels share one map. A message with two
// nested messages of one int32 each gives BMessage 2 and int32 2; the outermost message itself is
// not counted.
void CountTypes(const BMessage& message, std::map<std::string, long>* counts)
{
	char* name = nullptr;
	type_code type = 0;
	int32 count = 0;
	for (int32 index = 0; message.GetInfo(B_ANY_TYPE, index, &name, &type, &count) == B_OK;
	     index++) {
		(*counts)[TypeWords().at(type)] += count;
		for (int32 i = 0; type == B_MESSAGE_TYPE && i < count; i++) {
			BMessage nested;
			message.FindMessage(name, i, &nested);
			CountTypes(nested, counts);
		}
	}
}

} // namespace

// Walks both messages by the same field index and returns at the first difference, so a changed
// field order is reported even when the contents match.
std::string Difference(const BMessage& written, const BMessage& read)
{
	if (written.what != read.what)
		return "what " + std::to_string(written.what) + " came back as "
		       + std::to_string(read.what);
	int32 index = 0;
	for (;; index++) {
		char* name = nullptr;
		type_code type = 0;
		int32 count = 0;
		if (written.GetInfo(B_ANY_TYPE, index, &name, &type, &count) != B_OK)
			break;
		char* readName = nullptr;
		type_code readType = 0;
		int32 readCount = 0;
		if (read.GetInfo(B_ANY_TYPE, index, &readName, &readType, &readCount) != B_OK)
			return "field " + std::to_string(index) + " \"" + name + "\" is missing";
		// Must come before the values are compared, as the loop below uses the written name, type
		// and count for both messages.
		if (std::string(name) != readName || type != readType || count != readCount)
			return "field " + std::to_string(index) + " \"" + name + "\" (" + TypeWords().at(type)
			       + " x" + std::to_string(count) + ") came back as \"" + readName + "\" ("
			       + (TypeWords().count(readType) ? TypeWords().at(readType) : "?") + " x"
			       + std::to_string(readCount) + ")";
		for (int32 i = 0; i < count; i++) {
			if (std::string problem = CompareValue(written, read, name, type, i); !problem.empty())
				return problem;
		}
	}
	// The loop ended when the written message ran out, so index is now its field count; any excess
	// on the read side shows only here.
	if (read.CountNames(B_ANY_TYPE) != index)
		return "the read message has " + std::to_string(read.CountNames(B_ANY_TYPE))
		       + " fields, not " + std::to_string(index);
	return "";
}

std::string TypeWordMismatch(const BMessage& message, const std::string& text)
{
	std::map<std::string, long> expected, found;
	CountTypes(message, &expected);
	std::istringstream lines(text);
	std::string line;
	// Every line is judged by its first word, so a string value holding a line break would be
	// miscounted; BuildMessage drops CR and LF from strings.
	while (std::getline(lines, line)) {
		std::istringstream words(line);
		std::string first;
		if (words >> first && first != "what" && first != "}")
			found[first]++;
	}
	// A value written under a wrong word shows as a shortfall of the right one: three int32 values
	// with one line starting with int16 give "3 int32 values, 2 lines of that type".
	for (const auto& [word, count] : expected) {
		if (found[word] != count)
			return std::to_string(count) + " " + word + " values, " + std::to_string(found[word])
			       + " lines of that type";
	}
	return "";
}

} // namespace fuzzing
