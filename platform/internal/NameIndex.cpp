// A large message's name index.
#include "NameIndex.h"

#include <cstring>
#include <memory>
#include <new>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kit {

namespace {

uint64 Mix(uint64 h)
{
	h ^= h >> 32;
	h *= 0xd6e8feb86659fd93ull;
	h ^= h >> 32;
	return h;
}

uint64 Word8(const char* bytes)
{
	uint64 word;
	memcpy(&word, bytes, 8);
	return word;
}

uint32 Word4(const char* bytes)
{
	uint32 word;
	memcpy(&word, bytes, 4);
	return word;
}

// Groups enough for this many fields at most three quarters full.
size_t GroupsFor(size_t fields, size_t perGroup)
{
	size_t groups = 2;
	while (4 * fields > 3 * perGroup * groups)
		groups *= 2;
	return groups;
}

} // namespace

// Field names are short: eight bytes at a time, each folded in with a multiply, the last few
// read as overlapping words (never a call to copy a tail of unknown length), and a final mix so
// that the low bits (the group) and the high ones (the tag) both depend on every byte.
uint32 NameIndex::Hash(std::string_view name)
{
	uint64 h = 0x9e3779b97f4a7c15ull ^ name.size();
	const char* bytes = name.data();
	size_t left = name.size();
	for (; left > 8; left -= 8, bytes += 8)
		h = Mix(h ^ Word8(bytes)) * 0x9e3779b97f4a7c15ull;
	uint64 tail = 0;
	if (left == 8)
		tail = Word8(bytes);
	else if (left >= 4)
		tail = (uint64(Word4(bytes)) << 32) | Word4(bytes + left - 4);
	else if (left > 0)
		tail = (uint64(uint8(bytes[0])) << 16) | (uint64(uint8(bytes[left / 2])) << 8)
		       | uint8(bytes[left - 1]);
	return uint32(Mix(Mix(h ^ tail) * 0x9e3779b97f4a7c15ull));
}

uint32 NameIndex::Matches(const Group& group, uint8 tag)
{
	constexpr uint32 kSlots = (1u << kGroup) - 1;
#if defined(__SSE2__)
	const __m128i tags = _mm_load_si128(reinterpret_cast<const __m128i*>(group.tags));
	return uint32(_mm_movemask_epi8(_mm_cmpeq_epi8(tags, _mm_set1_epi8(char(tag))))) & kSlots;
#else
	uint32 bits = 0;
	for (size_t k = 0; k < kGroup; k++)
		bits |= uint32(group.tags[k] == tag) << k;
	return bits & kSlots;
#endif
}

NameIndex::NameIndex(const NameIndex& other) : fHashes(other.fHashes), fPlaced(other.fPlaced)
{
	if (other.fGroups == nullptr)
		return;
	Allocate(other.fGroupCount);
	memcpy(static_cast<void*>(fGroups), other.fGroups, fGroupCount * sizeof(Group));
	memcpy(fFilter, other.fFilter, fGroupCount * sizeof(uint64));
}

NameIndex::NameIndex(NameIndex&& other) noexcept
{
	*this = std::move(other);
}

NameIndex& NameIndex::operator=(const NameIndex& other)
{
	if (this != &other) {
		NameIndex copy(other);
		*this = std::move(copy);
	}
	return *this;
}

// Moving the memory keeps its buffer, so the groups stay where they are.
NameIndex& NameIndex::operator=(NameIndex&& other) noexcept
{
	if (this == &other)
		return *this;
	fMemory = std::move(other.fMemory);
	fGroups = std::exchange(other.fGroups, nullptr);
	fFilter = std::exchange(other.fFilter, nullptr);
	fGroupCount = std::exchange(other.fGroupCount, 0);
	fHashes = std::move(other.fHashes);
	fPlaced = std::exchange(other.fPlaced, 0);
	other.Clear();
	return *this;
}

void NameIndex::Clear()
{
	fMemory = {};
	fGroups = nullptr;
	fFilter = nullptr;
	fGroupCount = 0;
	fHashes = {};
	fPlaced = 0;
}

// Room for this many groups, all slots free, and their filter words after them, all clear.
void NameIndex::Allocate(size_t groups)
{
	fMemory.clear();
	fMemory.resize((groups + 1) * sizeof(Group) + groups * sizeof(uint64));
	void* start = fMemory.data();
	size_t room = fMemory.size();
	std::align(kLine, groups * sizeof(Group), start, room);
	fGroups = static_cast<Group*>(start);
	for (size_t i = 0; i < groups; i++)
		memset(new (fGroups + i) Group, 0, sizeof(Group::tags));
	fFilter = reinterpret_cast<uint64*>(fGroups + groups);
	memset(fFilter, 0, groups * sizeof(uint64));
	fGroupCount = groups;
}

void NameIndex::Build(Hashes hashes)
{
	fHashes = std::move(hashes);
	Rebuild(GroupsFor(fHashes.size(), kGroup));
}

// Placed with the rest of its batch; until then the filter and the batch's hashes answer for it.
void NameIndex::Add(uint32 hash)
{
	fHashes.push_back(hash);
	if (4 * fHashes.size() > 3 * kGroup * fGroupCount) {
		Rebuild(GroupsFor(fHashes.size(), kGroup));
		return;
	}
	fFilter[GroupOf(hash)] |= FilterBits(hash);
	if (fHashes.size() - fPlaced == kBatch)
		PlacePending();
}

void NameIndex::Erase(size_t i)
{
	fHashes.erase(fHashes.begin() + long(i));
	Rebuild(GroupsFor(fHashes.size(), kGroup));
}

// The hashes are read in order and the groups they land in fetched a little ahead, so that the
// table's cache misses overlap instead of coming one after another.
void NameIndex::Rebuild(size_t groups)
{
	Allocate(groups);
	constexpr size_t kAhead = 16;
	for (size_t i = 0; i < fHashes.size(); i++) {
		if (i + kAhead < fHashes.size())
			__builtin_prefetch(&fGroups[GroupOf(fHashes[i + kAhead])], 1);
		Place(uint32(i), fHashes[i]);
		fFilter[GroupOf(fHashes[i])] |= FilterBits(fHashes[i]);
	}
	fPlaced = fHashes.size();
}

void NameIndex::PlacePending()
{
	for (size_t i = fPlaced; i < fHashes.size(); i++)
		__builtin_prefetch(&fGroups[GroupOf(fHashes[i])], 1);
	for (size_t i = fPlaced; i < fHashes.size(); i++)
		Place(uint32(i), fHashes[i]);
	fPlaced = fHashes.size();
}

void NameIndex::Place(uint32 field, uint32 hash)
{
	size_t at = GroupOf(hash);
	uint32 free = Matches(fGroups[at], 0);
	while (free == 0) {
		at = NextGroup(at);
		free = Matches(fGroups[at], 0);
	}
	const int slot = __builtin_ctz(free);
	fGroups[at].tags[slot] = TagOf(hash);
	fGroups[at].fields[slot] = field;
}

} // namespace kit
