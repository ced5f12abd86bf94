// The message container.
#include "Message.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>
#include <variant>

#include "Messenger.h"
#include "ReplyChannel.h"

namespace kit {

namespace {

// A nested message is copied whole; the source may be nested in the destination, so the copy
// is made before anything is replaced.
decltype(MessageValue::data) CopyData(const MessageValue& other)
{
	return std::visit(
	    [](const auto& v) -> decltype(MessageValue::data) {
		    using T = std::decay_t<decltype(v)>;
		    // A unique_ptr cannot be copied, so this alternative gets a new message built from the
		    // one it points to, and so on down through deeper nesting. The pointer is followed
		    // unchecked: a value of this kind must hold a message, which one that was moved from
		    // no longer does.
		    if constexpr (std::is_same_v<T, std::unique_ptr<BMessage>>)
			    return std::make_unique<BMessage>(*v);
		    else
			    return v;
	    },
	    other.data);
}

} // namespace

// Defaulted here, where BMessage is a complete type, as deleting through the unique_ptr
// alternative requires.
MessageValue::MessageValue() = default;
MessageValue::MessageValue(MessageValue&&) noexcept = default;
MessageValue& MessageValue::operator=(MessageValue&&) noexcept = default;
MessageValue::~MessageValue() = default;

MessageValue::MessageValue(const MessageValue& other) : data(CopyData(other)) {}

MessageValue& MessageValue::operator=(const MessageValue& other)
{
	// Self-assignment needs no check, since the copy is finished before the old data goes.
	data = CopyData(other);
	return *this;
}

} // namespace kit

BMessage::BMessage() : what(0) {}

BMessage::BMessage(uint32 command) : what(command) {}

// A new message carries the fields and none of the reply bookkeeping; being new, it cannot hold
// the source, so the fields are copied straight into place.
BMessage::BMessage(const BMessage& other)
    : what(other.what), fFields(other.fFields), fIndex(other.fIndex)
{
}

BMessage& BMessage::operator=(const BMessage& other)
{
	// Assigning a message to itself must change nothing: CopyFrom() would abandon the reply its
	// sender may still wait for.
	if (this != &other) {
		// Read before CopyFrom(), which destroys the source along with the old fields if it is
		// nested in this message.
		what = other.what;
		CopyFrom(other);
	}
	return *this;
}

BMessage::BMessage(BMessage&& other) noexcept : what(other.what)
{
	TakeFrom(other);
}

BMessage& BMessage::operator=(BMessage&& other) noexcept
{
	if (this != &other) {
		// The sender of the message being overwritten is told now; once TakeFrom() has replaced
		// the channel it could not be reached.
		AbandonReply();
		what = other.what;
		TakeFrom(other);
	}
	return *this;
}

BMessage::~BMessage()
{
	AbandonReply();
}

// A waiting sender hears B_NO_REPLY when its message dies unanswered.
void BMessage::AbandonReply()
{
	// A message that was moved from has no channel left, and an answered one has fReplied set, so
	// neither abandons anything.
	if (fReplyChannel != nullptr && !fReplied)
		fReplyChannel->Abandon();
}

// Unlike a copy, a move takes the reply bookkeeping along: the duty to answer passes to this
// message, and the source can die without its sender hearing B_NO_REPLY.
void BMessage::TakeFrom(BMessage& other) noexcept
{
	fFields = std::move(other.fFields);
	fIndex = std::move(other.fIndex);
	// FieldIndex() trusts a built index over the field list, so none may stay behind for fields
	// that have moved away.
	other.fIndex.Clear();
	fReplyChannel = std::move(other.fReplyChannel);
	// -1 means no address: SendReply() then answers B_BAD_PORT_ID and Sender() returns an empty
	// messenger.
	fReplyLooper = std::exchange(other.fReplyLooper, -1);
	fReplyToken = std::exchange(other.fReplyToken, -1);
	fSenderLooper = std::exchange(other.fSenderLooper, -1);
	fReplied = std::exchange(other.fReplied, false);
}

// A copy is a new message: it carries the fields, not the reply bookkeeping. The fields are
// copied aside first, since the source may be nested in this very message.
void BMessage::CopyFrom(const BMessage& other)
{
	kit::FieldList fields(other.fFields);
	kit::NameIndex index(other.fIndex);
	fFields = std::move(fields);
	fIndex = std::move(index);
	// Whoever waits for an answer to what this message was hears that none will come.
	AbandonReply();
	// Only after the abandon, which needs the channel. With fReplied back to false the message can
	// be sent and answered afresh.
	fReplyChannel.reset();
	fReplyLooper = -1;
	fReplyToken = -1;
	fSenderLooper = -1;
	fReplied = false;
}

// Most messages hold a few fields, and a scan of those costs less than keeping an index; large
// ones get a name index from kIndexFrom fields on. Fields by type are always scanned: only
// GetInfo by type and CountNames ask for them, and nothing that reads a large message does.
void BMessage::Reindex()
{
	if (fFields.size() < kIndexFrom) {
		fIndex.Clear();
		return;
	}
	kit::NameIndex::Hashes hashes;
	hashes.reserve(fFields.size());
	// Hashes go in field order, so position i in the index stands for fFields[i]. Append() and
	// RemoveName() keep the two in step.
	for (size_t i = 0; i < fFields.size(); i++)
		hashes.push_back(kit::NameIndex::Hash(fFields[i].name));
	fIndex.Build(std::move(hashes));
}

uint32 BMessage::HashIfIndexed(std::string_view name) const
{
	// The 0 is a filler: without an index FieldIndex() compares names and does not look at the
	// hash.
	return fIndex.IsBuilt() ? kit::NameIndex::Hash(name) : 0;
}

// The hash is HashIfIndexed's.
size_t BMessage::FieldIndex(std::string_view name, uint32 hash) const
{
	if (fIndex.IsBuilt()) {
		// Different names can share a hash, so the names themselves are compared before a position
		// counts as found.
		const size_t i = fIndex.Find(hash, [&](size_t i) { return fFields[i].name == name; });
		return i == kit::NameIndex::kNotFound ? kNoField : i;
	}
	for (size_t i = 0; i < fFields.size(); i++)
		if (fFields[i].name == name)
			return i;
	return kNoField;
}

size_t BMessage::FieldIndex(const char* name) const
{
	// The name must not be null, as string_view measures its length; FindField() and RemoveName()
	// check before they call.
	const std::string_view key(name);
	return FieldIndex(key, HashIfIndexed(key));
}

// The index-th field of the type, or null.
const BMessage::Field* BMessage::FieldOfType(type_code type, int32 index) const
{
	// With fields of type int32, string, int32 and index 1, seen goes from -1 to 0 at the first
	// field, stays there at the second, where && skips the increment, and reaches 1 at the third,
	// which is returned.
	int32 seen = -1;
	for (size_t i = 0; i < fFields.size(); i++)
		if (fFields[i].type == type && ++seen == index)
			return &fFields[i];
	return nullptr;
}

BMessage::Field* BMessage::FindField(const char* name, type_code type)
{
	// The search is written once, in the const version; the cast only gives back the write access
	// this object already allows.
	return const_cast<Field*>(static_cast<const BMessage*>(this)->FindField(name, type));
}

const BMessage::Field* BMessage::FindField(const char* name, type_code type) const
{
	if (name == nullptr)
		return nullptr;
	const size_t at = FieldIndex(name);
	if (at == kNoField)
		return nullptr;
	const Field* field = &fFields[at];
	// A name has one field and so one type. Asked for with another type, it counts as not found.
	if (type != B_ANY_TYPE && field->type != type)
		return nullptr;
	return field;
}

const BMessage::Value* BMessage::FindValue(const char* name, type_code type, int32 index) const
{
	const Field* field = FindField(name, type);
	if (field == nullptr || index < 0 || size_t(index) >= field->values.size())
		return nullptr;
	return &field->values[size_t(index)];
}

// Why a value is not there: no such name, another type under it, or no such index.
status_t BMessage::Lookup(const char* name, type_code type, int32 index, const Value** value) const
{
	*value = FindValue(name, type, index);
	if (*value != nullptr)
		return B_OK;
	// Further searches run only after a miss. If "a" holds two int32 values, asking for "b" gives
	// B_NAME_NOT_FOUND, "a" as a string B_BAD_TYPE, and "a" as int32 at index 2 B_BAD_INDEX.
	if (FindField(name, B_ANY_TYPE) == nullptr)
		return B_NAME_NOT_FOUND;
	return FindField(name, type) == nullptr ? B_BAD_TYPE : B_BAD_INDEX;
}

// Finds the field or creates it, and returns a new value at its end for the caller to fill. On
// failure the reference is to a throwaway value, one per thread, so callers look at the status
// before they write.
BMessage::Value& BMessage::Append(const char* name, type_code type, status_t* status)
{
	static thread_local Value discard;
	if (name == nullptr) {
		*status = B_BAD_VALUE;
		return discard;
	}
	const std::string_view key(name);
	// Hashed once, for both the search and the fIndex.Add() below.
	const uint32 hash = HashIfIndexed(key);
	size_t at = FieldIndex(key, hash);
	if (at == kNoField) {
		// Checked before the field is added, so a refusal leaves the message as it was. A field
		// that exists can still take more values at the limit.
		if (fFields.size() >= kit::NameIndex::kMostFields) {
			*status = B_NO_MEMORY;
			return discard;
		}
		fFields.Append(key, type);
		at = fFields.size() - 1;
		// A built index takes just the new hash. Without one, the field that brings the count to
		// kIndexFrom has Reindex() build it for all fields, this one included; below that count
		// lookups go on scanning.
		if (fIndex.IsBuilt())
			fIndex.Add(hash);
		else if (fFields.size() >= kIndexFrom)
			Reindex();
	}
	Field& field = fFields[at];
	// A field created just above has the wanted type, so this stops only a name already in use: it
	// keeps the type it was first added with.
	if (field.type != type) {
		*status = B_BAD_TYPE;
		return discard;
	}
	*status = B_OK;
	return field.values.emplace_back();
}

status_t BMessage::GetInfo(type_code typeRequested, int32 index, char** nameFound,
                           type_code* typeFound, int32* countFound) const
{
	if (index < 0)
		return B_BAD_INDEX;
	// Fields of the wanted type are counted; B_ANY_TYPE counts them all.
	const Field* match = nullptr;
	if (typeRequested == B_ANY_TYPE) {
		if (size_t(index) < fFields.size())
			match = &fFields[size_t(index)];
		else
			return B_BAD_INDEX;
	} else {
		match = FieldOfType(typeRequested, index);
		// Tells a type that is absent from an index that is too high: with two int32 fields, index
		// 2 gives B_BAD_INDEX, while a type no field has gives B_BAD_TYPE. For B_ANY_TYPE even an
		// empty message answers B_BAD_INDEX.
		if (match == nullptr)
			return CountNames(typeRequested) == 0 ? B_BAD_TYPE : B_BAD_INDEX;
	}
	// The name is lent, not copied: it points into the field, so it must not be changed or freed
	// and lasts no longer than the field. Null out pointers are skipped.
	if (nameFound != nullptr)
		*nameFound = const_cast<char*>(match->name.c_str());
	if (typeFound != nullptr)
		*typeFound = match->type;
	if (countFound != nullptr)
		*countFound = int32(match->values.size());
	return B_OK;
}

status_t BMessage::GetInfo(const char* name, type_code* typeFound, int32* countFound) const
{
	// A null name ends here too, as B_NAME_NOT_FOUND.
	const Field* field = FindField(name, B_ANY_TYPE);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	if (typeFound != nullptr)
		*typeFound = field->type;
	if (countFound != nullptr)
		*countFound = int32(field->values.size());
	return B_OK;
}

int32 BMessage::CountNames(type_code type) const
{
	// Append() keeps one field per name, so counting fields counts names.
	if (type == B_ANY_TYPE)
		return int32(fFields.size());
	int32 count = 0;
	for (size_t i = 0; i < fFields.size(); i++)
		count += fFields[i].type == type ? 1 : 0;
	return count;
}

bool BMessage::IsEmpty() const
{
	return fFields.empty();
}

status_t BMessage::MakeEmpty()
{
	// Only the fields go. The command and the reply bookkeeping stay, so a sender waiting for an
	// answer goes on waiting.
	fFields.Clear();
	fIndex.Clear();
	return B_OK;
}

status_t BMessage::RemoveName(const char* name)
{
	if (name == nullptr)
		return B_NAME_NOT_FOUND;
	const size_t at = FieldIndex(name);
	if (at == kNoField)
		return B_NAME_NOT_FOUND;
	fFields.Erase(at);
	// The index must lose the same position as the field list, or its positions would no longer
	// match the fields. Below kIndexFrom it is dropped and lookups scan again.
	if (fFields.size() < kIndexFrom)
		fIndex.Clear();
	else
		fIndex.Erase(at);
	return B_OK;
}

bool BMessage::HasField(const char* name, type_code type) const
{
	return FindField(name, type) != nullptr;
}

// The C++ type picks the variant alternative and the code labels the field. The two must pair up
// as in KIT_FIND, where std::get throws if the stored alternative is another one. The value is
// written only on B_OK; otherwise the slot is Append()'s throwaway.
#define KIT_ADD(Name, Type, Code)                                                                  \
	status_t BMessage::Add##Name(const char* name, Type value)                                     \
	{                                                                                              \
		status_t status;                                                                           \
		Value& slot = Append(name, Code, &status);                                                 \
		if (status == B_OK)                                                                        \
			slot.data = value;                                                                     \
		return status;                                                                             \
	}

KIT_ADD(Bool, bool, B_BOOL_TYPE)
KIT_ADD(Int8, int8, B_INT8_TYPE)
KIT_ADD(Int16, int16, B_INT16_TYPE)
KIT_ADD(Int32, int32, B_INT32_TYPE)
KIT_ADD(Int64, int64, B_INT64_TYPE)
KIT_ADD(Float, float, B_FLOAT_TYPE)
KIT_ADD(Double, double, B_DOUBLE_TYPE)
KIT_ADD(Pointer, const void*, B_POINTER_TYPE)
#undef KIT_ADD

status_t BMessage::AddString(const char* name, const char* value)
{
	// Tested first because building a std::string from null is undefined.
	if (value == nullptr)
		return B_BAD_VALUE;
	return AppendString(name, std::string(value));
}

status_t BMessage::AddString(const char* name, const std::string& value)
{
	return AppendString(name, value);
}

// Takes its copy before the field grows: the text may be one of this field's own values.
status_t BMessage::AppendString(const char* name, std::string text)
{
	status_t status;
	Value& slot = Append(name, B_STRING_TYPE, &status);
	if (status == B_OK)
		slot.data = std::move(text);
	return status;
}

status_t BMessage::AddMessage(const char* name, const BMessage* message)
{
	if (message == nullptr)
		return B_BAD_VALUE;
	// Copied before the field grows: the message may be this one.
	auto copy = std::make_unique<BMessage>(*message);
	status_t status;
	// The nested copy holds fields only, so nobody waits for an answer to it. A message added to
	// itself nests its state from before the add.
	Value& slot = Append(name, B_MESSAGE_TYPE, &status);
	if (status == B_OK)
		slot.data = std::move(copy);
	return status;
}

// The form without an index asks for the first value. The lookup comes before the null check, so a
// missing field is reported as such even when value is null, and on failure the caller's variable
// is left untouched.
#define KIT_FIND(Name, Type, Code)                                                                 \
	status_t BMessage::Find##Name(const char* name, Type* value) const                             \
	{                                                                                              \
		return Find##Name(name, 0, value);                                                         \
	}                                                                                              \
	status_t BMessage::Find##Name(const char* name, int32 index, Type* value) const                \
	{                                                                                              \
		const Value* found = nullptr;                                                              \
		if (status_t status = Lookup(name, Code, index, &found); status != B_OK)                   \
			return status;                                                                         \
		if (value == nullptr)                                                                      \
			return B_BAD_VALUE;                                                                    \
		*value = std::get<Type>(found->data);                                                      \
		return B_OK;                                                                               \
	}

KIT_FIND(Bool, bool, B_BOOL_TYPE)
KIT_FIND(Int8, int8, B_INT8_TYPE)
KIT_FIND(Int16, int16, B_INT16_TYPE)
KIT_FIND(Int32, int32, B_INT32_TYPE)
KIT_FIND(Int64, int64, B_INT64_TYPE)
KIT_FIND(Float, float, B_FLOAT_TYPE)
KIT_FIND(Double, double, B_DOUBLE_TYPE)
#undef KIT_FIND

status_t BMessage::FindString(const char* name, const char** value) const
{
	return FindString(name, 0, value);
}

status_t BMessage::FindString(const char* name, int32 index, const char** value) const
{
	const Value* found = nullptr;
	if (status_t status = Lookup(name, B_STRING_TYPE, index, &found); status != B_OK)
		return status;
	// The text is lent from the stored string: the pointer is good only while that value stays in
	// the message unchanged.
	if (value == nullptr)
		return B_BAD_VALUE;
	*value = std::get<std::string>(found->data).c_str();
	return B_OK;
}

status_t BMessage::FindString(const char* name, std::string* value) const
{
	return FindString(name, 0, value);
}

status_t BMessage::FindString(const char* name, int32 index, std::string* value) const
{
	const char* text = nullptr;
	status_t status = FindString(name, index, &text);
	// Copied from the stored string and not from text, which would end at the first null
	// character: a stored value of 'a', null, 'b' arrives with all three characters. The lookup
	// has just succeeded, so FindValue() finds the value again.
	if (status == B_OK && value != nullptr)
		*value = std::get<std::string>(FindValue(name, B_STRING_TYPE, index)->data);
	// The inner call was given a pointer of its own, so a null value is noticed only here, after
	// lookup errors.
	return value == nullptr && status == B_OK ? B_BAD_VALUE : status;
}

status_t BMessage::FindMessage(const char* name, BMessage* message) const
{
	return FindMessage(name, 0, message);
}

status_t BMessage::FindMessage(const char* name, int32 index, BMessage* message) const
{
	const Value* found = nullptr;
	if (status_t status = Lookup(name, B_MESSAGE_TYPE, index, &found); status != B_OK)
		return status;
	// The assignment below replaces the caller's message whole: if a sender still waits for an
	// answer to that one, it hears that none will come.
	if (message == nullptr)
		return B_BAD_VALUE;
	*message = *std::get<std::unique_ptr<BMessage>>(found->data);
	return B_OK;
}

status_t BMessage::FindPointer(const char* name, void** pointer) const
{
	return FindPointer(name, 0, pointer);
}

status_t BMessage::FindPointer(const char* name, int32 index, void** pointer) const
{
	const Value* found = nullptr;
	if (status_t status = Lookup(name, B_POINTER_TYPE, index, &found); status != B_OK)
		return status;
	// Pointers are stored as const void* and handed back without the const. The message holds just
	// the address and does not keep the target alive.
	if (pointer == nullptr)
		return B_BAD_VALUE;
	*pointer = const_cast<void*>(std::get<const void*>(found->data));
	return B_OK;
}

bool BMessage::IsSourceWaiting() const
{
	// A sender that left only a reply address does not count as waiting, although SendReply() can
	// still reach it.
	return fReplyChannel != nullptr && !fReplied;
}

void BMessage::SetReplyChannel(std::shared_ptr<kit::ReplyChannel> channel)
{
	fReplyChannel = std::move(channel);
}

BMessenger BMessage::Sender() const
{
	// Only the sender's looper is recorded, so the messenger is made with no handler token.
	return fSenderLooper < 0 ? BMessenger() : BMessenger::ForIds(fSenderLooper, -1);
}

void BMessage::SetReplyAddress(int32 looperId, int32 handlerToken)
{
	fReplyLooper = looperId;
	fReplyToken = handlerToken;
}

status_t BMessage::SendReply(uint32 command)
{
	BMessage reply(command);
	return SendReply(&reply);
}

status_t BMessage::SendReply(BMessage* reply, BHandler* replyTo, bigtime_t timeout)
{
	// Without a handler the messenger is empty, and the overload below then puts no address on the
	// reply.
	return SendReply(reply, replyTo ? BMessenger(replyTo) : BMessenger(), timeout);
}

status_t BMessage::SendReply(BMessage* reply, BMessenger replyTo, bigtime_t timeout)
{
	if (reply == nullptr)
		return B_BAD_VALUE;
	// A message is answered once, by channel or by address; later calls end here.
	if (fReplied)
		return B_DUPLICATE_REPLY;
	// A waiting sender's channel goes before the reply address, and on this path replyTo and
	// timeout play no part. With fReplied set, the destructor will not abandon the channel.
	if (fReplyChannel != nullptr) {
		fReplied = true;
		fReplyChannel->Fulfil(*reply);
		return B_OK;
	}
	// fReplied is still false here, so a reply can be tried again once an address has been set.
	if (fReplyLooper < 0)
		return B_BAD_PORT_ID;
	// Set before the send and kept whatever its result: after a failed send, another try gets
	// B_DUPLICATE_REPLY.
	fReplied = true;
	// The address for an answer to the reply goes on a copy, which leaves the caller's message
	// unchanged.
	BMessage copy(*reply);
	if (replyTo.IsValid())
		copy.SetReplyAddress(replyTo.LooperId(), replyTo.HandlerToken());
	return BMessenger::ForIds(fReplyLooper, fReplyToken)
	    .SendMessage(&copy, static_cast<BHandler*>(nullptr), timeout);
}
