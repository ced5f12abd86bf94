// Reading the indented text form back into a message container.
#include <fcntl.h>
#include <locale.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <istream>
#include <limits>
#include <locale>
#include <memory>
#include <streambuf>
#include <string>
#include <type_traits>
#include <vector>

#include "TextMessage.h"

namespace {

// The reader's whitespace, that of the "C" locale.
constexpr std::string_view kSpace = " \t\n\r\v\f";

std::string_view NextWord(std::string_view line, size_t* position)
{
	size_t start = line.find_first_not_of(kSpace, *position);
	if (start == std::string_view::npos) {
		*position = line.size();
		return {};
	}
	size_t end = line.find_first_of(kSpace, start);
	if (end == std::string_view::npos)
		end = line.size();
	*position = end;
	return line.substr(start, end - start);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
	if (a.size() != b.size())
		return false;
	for (size_t i = 0; i < a.size(); i++) {
		unsigned char x = (unsigned char)a[i], y = (unsigned char)b[i];
		if (x >= 'A' && x <= 'Z')
			x = (unsigned char)(x - 'A' + 'a');
		if (y >= 'A' && y <= 'Z')
			y = (unsigned char)(y - 'A' + 'a');
		if (x != y)
			return false;
	}
	return true;
}

// An optional sign and decimal digits; the rest of the word is ignored. No digits give 0, a
// number beyond the type's range gives the nearest limit.
template <typename T>
T ParseInteger(std::string_view word)
{
	size_t i = 0;
	bool negative = false;
	if (i < word.size() && (word[i] == '+' || word[i] == '-'))
		negative = word[i++] == '-';
	uint64 magnitude = 0;
	bool overflow = false;
	for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; i++) {
		uint64 digit = uint64(word[i] - '0');
		if (magnitude > (UINT64_MAX - digit) / 10)
			overflow = true;
		else
			magnitude = magnitude * 10 + digit;
	}
	using Limits = std::numeric_limits<T>;
	if (negative) {
		uint64 limit = uint64(-(Limits::min() + 1)) + 1;
		return overflow || magnitude >= limit ? Limits::min() : T(-int64(magnitude));
	}
	return overflow || magnitude > uint64(Limits::max()) ? Limits::max() : T(magnitude);
}

locale_t CLocale()
{
	static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
	return locale;
}

// Decimal fixed or exponent notation, and the "inf" and "nan" the writer prints for those
// values; no hexadecimal. The rest of the word is ignored; no number gives 0.
template <typename T>
T ParseReal(std::string_view word)
{
	const char* begin = word.data();
	const char* end = begin + word.size();
	if (begin != end && *begin == '+') {
		begin++;
		if (begin != end && (*begin == '+' || *begin == '-'))
			return 0;
	}
	T value = 0;
	auto [stop, error] = std::from_chars(begin, end, value, std::chars_format::general);
	if (error == std::errc())
		return value;
	if (error != std::errc::result_out_of_range)
		return 0;
	// Beyond the range: what strtod gives, infinity or zero with the right sign.
	std::string number(begin, stop);
	if (CLocale() == locale_t(0))
		return 0;
	if constexpr (std::is_same_v<T, float>)
		return strtof_l(number.c_str(), nullptr, CLocale());
	else
		return strtod_l(number.c_str(), nullptr, CLocale());
}

// The two words before the what code are not looked at. A what code that is not a number fails
// the stream, which ends the reading at every level, and leaves the code as it was.
void ReadWhatLine(std::istream& stream, BMessage* message)
{
	std::string word;
	stream >> word >> word;
	uint32 what;
	if (stream >> what && message != nullptr)
		message->what = what;
}

// Reads a descriptor through a buffer, up to a number of bytes: a file that grows while it is
// read ends there, as if cut, and says so.
class BoundedBuffer : public std::streambuf {
public:
	BoundedBuffer(int fd, size_t limit) : fFd(fd), fLeft(limit) {}

	bool Failed() const { return fFailed; }
	bool OverLimit() const { return fOverLimit; }

protected:
	int_type underflow() override
	{
		if (gptr() < egptr())
			return traits_type::to_int_type(*gptr());
		// One byte more than is left tells a file at the limit from one past it.
		const size_t want = fLeft < sizeof(fBuffer) ? fLeft + 1 : sizeof(fBuffer);
		ssize_t got;
		do {
			got = ::read(fFd, fBuffer, want);
		} while (got < 0 && errno == EINTR);
		if (got < 0)
			fFailed = true;
		if (got > 0 && size_t(got) > fLeft) {
			fOverLimit = true;
			got = 0;
		}
		if (got <= 0)
			return traits_type::eof();
		fLeft -= size_t(got);
		setg(fBuffer, fBuffer, fBuffer + got);
		return traits_type::to_int_type(*gptr());
	}

private:
	int fFd;
	size_t fLeft;
	bool fFailed = false;
	bool fOverLimit = false;
	char fBuffer[1 << 16];
};

} // namespace

status_t TextMessage::ReadFromTextFile(const char* path, BMessage* message, size_t limit)
{
	if (message == nullptr)
		message = this;
	if (path == nullptr)
		return B_ENTRY_NOT_FOUND;
	// Non-blocking, so that opening a FIFO does not wait for a writer; it is refused below.
	const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
	if (fd < 0)
		return B_ENTRY_NOT_FOUND;
	struct stat info;
	status_t status = B_OK;
	if (::fstat(fd, &info) != 0)
		status = B_ERROR;
	else if (!S_ISREG(info.st_mode))
		status = B_BAD_TYPE;
	else if (uint64(info.st_size) > limit)
		status = B_BAD_VALUE;
	if (status == B_OK) {
		BoundedBuffer buffer(fd, limit);
		std::istream stream(&buffer);
		stream.imbue(std::locale::classic());
		myActualReadFromTextFile(stream, message);
		// A read error is not the end of the file: the caller must not take a part for the
		// whole.
		if (buffer.Failed())
			status = B_ERROR;
		else if (buffer.OverLimit())
			status = B_BAD_VALUE;
	}
	::close(fd);
	return status;
}

void TextMessage::myActualReadFromTextFile(std::istream& stream, BMessage* message)
{
	if (message == nullptr)
		return;

	// The levels below the top, without recursion: see kMaxNesting.
	struct Level {
		BMessage message;
		std::string name;
	};
	std::vector<std::unique_ptr<Level>> open;
	int64 dropped = 0;

	auto closeLevel = [&]() {
		std::unique_ptr<Level> level = std::move(open.back());
		open.pop_back();
		BMessage* parent = open.empty() ? message : &open.back()->message;
		parent->AddMessage(level->name.c_str(), &level->message);
	};

	ReadWhatLine(stream, message);
	std::string text;
	while (!stream.eof() && !stream.fail()) {
		std::getline(stream, text);
		const std::string_view line = text;
		size_t position = 0;
		const std::string_view typeWord = NextWord(line, &position);
		if (typeWord.empty())
			continue;
		if (typeWord == "}") {
			if (dropped > 0)
				dropped--;
			else if (open.empty())
				return;
			else
				closeLevel();
			continue;
		}
		const type_code type = myConvertTypeConstant(typeWord);
		if (type == kUnknownType)
			continue;

		const std::string_view first = NextWord(line, &position);
		if (first.empty())
			continue;
		std::string name(first);
		bool named = false;
		for (std::string_view word = NextWord(line, &position); !word.empty();
		     word = NextWord(line, &position)) {
			if (word == "=") {
				named = true;
				break;
			}
			name += ' ';
			name += word;
		}
		// Without its "=" the line was cut short; it is not taken for a value.
		if (!named)
			continue;

		if (type == B_MESSAGE_TYPE) {
			if (dropped > 0 || int32(open.size()) >= kMaxNesting) {
				dropped++;
				ReadWhatLine(stream, nullptr);
			} else {
				open.push_back(std::make_unique<Level>());
				open.back()->name = std::move(name);
				ReadWhatLine(stream, &open.back()->message);
			}
			continue;
		}
		if (dropped > 0)
			continue;

		BMessage* target = open.empty() ? message : &open.back()->message;
		const size_t afterEquals = position;
		const std::string_view word = NextWord(line, &position);
		switch (type) {
		case B_STRING_TYPE: {
			// Less the one character, a space from the writer, that follows the "=".
			std::string value;
			if (afterEquals < line.size())
				value = line.substr(afterEquals + 1);
			target->AddString(name.c_str(), value.c_str());
			break;
		}
		case B_BOOL_TYPE:
			target->AddBool(name.c_str(), EqualsIgnoringCase(word, "true"));
			break;
		case B_INT8_TYPE:
			// The low eight bits: 300 gives 44.
			target->AddInt8(name.c_str(), int8(ParseInteger<int64>(word)));
			break;
		case B_INT16_TYPE:
			target->AddInt16(name.c_str(), ParseInteger<int16>(word));
			break;
		case B_INT32_TYPE:
			target->AddInt32(name.c_str(), ParseInteger<int32>(word));
			break;
		case B_INT64_TYPE:
			target->AddInt64(name.c_str(), ParseInteger<int64>(word));
			break;
		case B_FLOAT_TYPE:
			target->AddFloat(name.c_str(), ParseReal<float>(word));
			break;
		case B_DOUBLE_TYPE:
			target->AddDouble(name.c_str(), ParseReal<double>(word));
			break;
		}
	}
	// The end of the file or a failure: every open level is complete as it stands.
	while (!open.empty())
		closeLevel();
}
