// The message container: a command code and named fields of typed values.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "FieldList.h"
#include "Messenger.h"
#include "NameIndex.h"
#include "SupportDefs.h"

class BHandler;
class BMessenger;

namespace kit {
struct ReplyChannel;
}

// Fields keep their insertion order; GetInfo by index over all types and lookup by name are
// both O(1), GetInfo by index within one type a scan.
// Every Find leaves its out-parameter alone unless it answers B_OK.
class BMessage {
public:
	uint32 what;

	BMessage();
	explicit BMessage(uint32 command);
	BMessage(const BMessage& other);
	BMessage& operator=(const BMessage& other);
	// A move is the same message in a new place, reply bookkeeping and all; the source is left
	// empty, owing no reply.
	BMessage(BMessage&& other) noexcept;
	BMessage& operator=(BMessage&& other) noexcept;
	virtual ~BMessage();

	status_t GetInfo(type_code typeRequested, int32 index, char** nameFound, type_code* typeFound,
	                 int32* countFound = nullptr) const;
	status_t GetInfo(const char* name, type_code* typeFound, int32* countFound = nullptr) const;
	int32 CountNames(type_code type) const;
	bool IsEmpty() const;
	status_t MakeEmpty();
	status_t RemoveName(const char* name);
	bool HasField(const char* name, type_code type = B_ANY_TYPE) const;

	status_t AddBool(const char* name, bool value);
	status_t AddInt8(const char* name, int8 value);
	status_t AddInt16(const char* name, int16 value);
	status_t AddInt32(const char* name, int32 value);
	status_t AddInt64(const char* name, int64 value);
	status_t AddFloat(const char* name, float value);
	status_t AddDouble(const char* name, double value);
	status_t AddString(const char* name, const char* value);
	status_t AddString(const char* name, const std::string& value);
	status_t AddMessage(const char* name, const BMessage* message);
	status_t AddPointer(const char* name, const void* pointer);

	status_t FindBool(const char* name, bool* value) const;
	status_t FindBool(const char* name, int32 index, bool* value) const;
	status_t FindInt8(const char* name, int8* value) const;
	status_t FindInt8(const char* name, int32 index, int8* value) const;
	status_t FindInt16(const char* name, int16* value) const;
	status_t FindInt16(const char* name, int32 index, int16* value) const;
	status_t FindInt32(const char* name, int32* value) const;
	status_t FindInt32(const char* name, int32 index, int32* value) const;
	status_t FindInt64(const char* name, int64* value) const;
	status_t FindInt64(const char* name, int32 index, int64* value) const;
	status_t FindFloat(const char* name, float* value) const;
	status_t FindFloat(const char* name, int32 index, float* value) const;
	status_t FindDouble(const char* name, double* value) const;
	status_t FindDouble(const char* name, int32 index, double* value) const;
	status_t FindString(const char* name, const char** value) const;
	status_t FindString(const char* name, int32 index, const char** value) const;
	status_t FindString(const char* name, std::string* value) const;
	status_t FindString(const char* name, int32 index, std::string* value) const;
	status_t FindMessage(const char* name, BMessage* message) const;
	status_t FindMessage(const char* name, int32 index, BMessage* message) const;
	status_t FindPointer(const char* name, void** pointer) const;
	status_t FindPointer(const char* name, int32 index, void** pointer) const;

	// Replies. A message sent synchronously carries a channel the reply fills; one sent with
	// a reply handler carries its address. Only the first reply counts.
	bool IsSourceWaiting() const;
	status_t SendReply(uint32 command);
	status_t SendReply(BMessage* reply, BHandler* replyTo = nullptr,
	                   bigtime_t timeout = B_INFINITE_TIMEOUT);
	status_t SendReply(BMessage* reply, BMessenger replyTo, bigtime_t timeout = B_INFINITE_TIMEOUT);

	// The looper whose thread sent or posted the message; not valid when it came from a thread
	// that is no looper's. Not in the original kit: an answer that names no question can
	// still be told apart from the answer of an older one.
	BMessenger Sender() const;

	// Kit internals: who sent it and where replies go.
	void SetSender(int32 looperId) { fSenderLooper = looperId; }
	void SetReplyChannel(std::shared_ptr<kit::ReplyChannel> channel);
	void SetReplyAddress(int32 looperId, int32 handlerToken);

private:
	using Value = kit::MessageValue;
	using Field = kit::MessageField;

	Field* FindField(const char* name, type_code type);
	const Field* FindField(const char* name, type_code type) const;
	const Value* FindValue(const char* name, type_code type, int32 index) const;
	status_t Lookup(const char* name, type_code type, int32 index, const Value** value) const;
	Value& Append(const char* name, type_code type, status_t* status);
	status_t AppendString(const char* name, std::string text);
	void CopyFrom(const BMessage& other);
	void TakeFrom(BMessage& other) noexcept;
	void AbandonReply();
	void Reindex();
	size_t FieldIndex(std::string_view name, uint32 hash) const;
	size_t FieldIndex(const char* name) const;
	uint32 HashIfIndexed(std::string_view name) const;
	const Field* FieldOfType(type_code type, int32 index) const;

	static constexpr size_t kIndexFrom = 8;
	static constexpr size_t kNoField = size_t(-1);

	kit::FieldList fFields;
	// Only from kIndexFrom fields on.
	kit::NameIndex fIndex;
	std::shared_ptr<kit::ReplyChannel> fReplyChannel;
	int32 fReplyLooper = -1;
	int32 fReplyToken = -1;
	int32 fSenderLooper = -1;
	bool fReplied = false;
};
