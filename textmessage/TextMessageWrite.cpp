// Writing a message container as indented text.
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

#include "TextMessage.h"

namespace {

// A buffered stream over a file descriptor, so that the file gets its mode from open(2) and
// every failed write shows in the stream's state.
class DescriptorBuffer : public std::streambuf {
public:
	explicit DescriptorBuffer(int fd) : fFd(fd) { setp(fBuffer, fBuffer + sizeof(fBuffer)); }

protected:
	int_type overflow(int_type c) override
	{
		if (!Drain())
			return traits_type::eof();
		if (!traits_type::eq_int_type(c, traits_type::eof())) {
			*pptr() = traits_type::to_char_type(c);
			pbump(1);
		}
		return traits_type::not_eof(c);
	}

	int sync() override { return Drain() ? 0 : -1; }

private:
	bool Drain()
	{
		const char* next = pbase();
		while (next < pptr()) {
			ssize_t written = ::write(fFd, next, size_t(pptr() - next));
			if (written < 0 && errno == EINTR)
				continue;
			if (written <= 0)
				return false;
			next += written;
		}
		setp(fBuffer, fBuffer + sizeof(fBuffer));
		return true;
	}

	int fFd;
	char fBuffer[1 << 16];
};

template <typename T>
std::string_view FormatInteger(char (&buffer)[32], T value)
{
	auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
	return std::string_view(buffer, size_t(result.ptr - buffer));
}

// %g with six significant digits, in the "C" locale.
std::string_view FormatReal(char (&buffer)[32], double value)
{
	auto result =
	    std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 6);
	return std::string_view(buffer, size_t(result.ptr - buffer));
}

// A line end in a name would split its line in two and let the name write lines of its own.
bool IsRefusedName(const char* name)
{
	return strstr(name, "  ") != nullptr || strpbrk(name, "\t\r\n") != nullptr
	       || strstr(name, " = ") != nullptr;
}

} // namespace

status_t TextMessage::WriteToTextFile(const char* path, const BMessage* message)
{
	if (message == nullptr)
		message = this;
	if (path == nullptr)
		return B_ENTRY_NOT_FOUND;
	// The mode is the usual request of a program writing a document; the umask trims it.
	int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0664);
	if (fd < 0)
		return B_ENTRY_NOT_FOUND;

	status_t status;
	{
		auto buffer = std::make_unique<DescriptorBuffer>(fd);
		std::ostream stream(buffer.get());
		status = myActualWriteToTextFile(stream, message);
		stream.flush();
		if (!stream && status == B_OK)
			status = B_ERROR;
	}
	// A full disk or a network file system may only tell on close.
	if (::close(fd) != 0 && status == B_OK)
		status = B_ERROR;
	return status;
}

status_t TextMessage::myActualWriteToTextFile(std::ostream& stream, const BMessage* message)
{
	if (message == nullptr)
		return B_ERROR;
	const std::string tabs = myGetTabs();
	char number[32];
	stream << tabs << "what = " << FormatInteger(number, message->what) << '\n';

	for (int32 index = 0;; index++) {
		if (!stream)
			return B_ERROR;
		char* name = nullptr;
		type_code type = 0;
		int32 count = 0;
		if (message->GetInfo(B_ANY_TYPE, index, &name, &type, &count) != B_OK)
			break;
		if (IsRefusedName(name))
			return B_ERROR;
		const std::string typeName = myConvertTypeConstant(type);
		if (typeName.empty())
			continue;

		const std::string head = tabs + typeName + " " + name + " = ";
		for (int32 i = 0; i < count; i++) {
			stream << head;
			switch (type) {
			case B_BOOL_TYPE: {
				bool value;
				if (message->FindBool(name, i, &value) == B_OK)
					stream << (value ? "True" : "False");
				break;
			}
			case B_INT8_TYPE: {
				int8 value;
				if (message->FindInt8(name, i, &value) == B_OK)
					stream << FormatInteger(number, int32(value));
				break;
			}
			case B_INT16_TYPE: {
				int16 value;
				if (message->FindInt16(name, i, &value) == B_OK)
					stream << FormatInteger(number, value);
				break;
			}
			case B_INT32_TYPE: {
				int32 value;
				if (message->FindInt32(name, i, &value) == B_OK)
					stream << FormatInteger(number, value);
				break;
			}
			case B_INT64_TYPE: {
				int64 value;
				if (message->FindInt64(name, i, &value) == B_OK)
					stream << FormatInteger(number, value);
				break;
			}
			case B_FLOAT_TYPE: {
				float value;
				if (message->FindFloat(name, i, &value) == B_OK)
					stream << FormatReal(number, double(value));
				break;
			}
			case B_DOUBLE_TYPE: {
				double value;
				if (message->FindDouble(name, i, &value) == B_OK)
					stream << FormatReal(number, value);
				break;
			}
			case B_STRING_TYPE: {
				const char* value;
				if (message->FindString(name, i, &value) == B_OK) {
					// The line stays unfinished: the reader cannot tell such a value apart.
					if (strpbrk(value, "\r\n") != nullptr)
						return B_ERROR;
					stream << value;
				}
				break;
			}
			case B_MESSAGE_TYPE: {
				BMessage nested;
				if (message->FindMessage(name, i, &nested) == B_OK) {
					stream << tabs << "{\n";
					myDepth++;
					status_t status = myActualWriteToTextFile(stream, &nested);
					myDepth--;
					if (status != B_OK)
						return status;
					stream << tabs << '}';
				}
				break;
			}
			}
			stream << '\n';
		}
	}
	return stream ? B_OK : B_ERROR;
}
