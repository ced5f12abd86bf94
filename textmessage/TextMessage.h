// A message container that keeps itself, or any other container, in a tab-indented text file.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

#include "Message.h"

// One line per value: "<type> <name> = <value>", a "what = <code>" line at the head of every
// message, and nested messages between an opening "BMessage <name> = {" line and a "}" line.
// Nine types are kept (bool, int8..int64, float, double, string, BMessage); other fields are
// left out. Numbers are written and read in the "C" locale whatever the process locale is.
//
// Reading keeps nested blocks down to kMaxNesting levels below the top. A block deeper than that
// is still read through with the same rules, so that its closing line ends it and the lines after
// it land where they belong, but it is dropped with everything in it: a hostile file can exhaust
// neither the stack nor the time (closing a level copies it into its parent).
//
// One object serves one call at a time: myDepth belongs to it.
class TextMessage : public BMessage {
public:
	static constexpr int32 kMaxNesting = 64;
	// What the name lookup answers for a word that names no kept type.
	static constexpr type_code kUnknownType = 0xFFFFFFFF;
	// The largest file ReadFromTextFile reads unless told otherwise.
	static constexpr size_t kDefaultReadLimit = size_t(256) << 20;

	TextMessage();
	explicit TextMessage(const BMessage& message);
	// A null pointer gives an empty container.
	explicit TextMessage(const BMessage* message);
	explicit TextMessage(uint32 what);
	// A copy takes the fields, never a write in progress.
	TextMessage(const TextMessage& other);
	TextMessage& operator=(const TextMessage& other);
	~TextMessage() override;

	// A null message means this object. A new file gets mode 0664 less the process umask.
	// B_ENTRY_NOT_FOUND when the file cannot be opened, B_ERROR for a refused field name or
	// string value and for any output error, the final flush and close included.
	status_t WriteToTextFile(const char* path, const BMessage* message = nullptr);
	// A null message means this object. Values read are appended, the what code is overwritten.
	// Only a regular file of at most limit bytes is read, and it is opened without waiting, so
	// that neither a FIFO nor a device can block or fill memory. B_ENTRY_NOT_FOUND when the
	// file cannot be opened, B_BAD_TYPE when it is not a regular file, B_BAD_VALUE when it is
	// larger than the limit (all three leave the container untouched, unless the file grew past
	// the limit while it was read), B_ERROR when it could not be read to its end (what was read
	// stays), B_OK otherwise: bad content is never an error.
	status_t ReadFromTextFile(const char* path, BMessage* message = nullptr,
	                          size_t limit = kDefaultReadLimit);

	// B_ERROR also when the stream has failed.
	status_t myActualWriteToTextFile(std::ostream& stream, const BMessage* message);
	void myActualReadFromTextFile(std::istream& stream, BMessage* message);

	// "" for a type that is not kept.
	std::string myConvertTypeConstant(type_code type) const;
	// kUnknownType for a word that names no kept type.
	type_code myConvertTypeConstant(std::string_view name) const;
	std::string myGetTabs() const;

private:
	int32 myDepth = 0;
};
