// The name index of a large message. Kit internals: BMessage's own storage.
#pragma once

#include <string_view>
#include <vector>

#include "LargePageAllocator.h"
#include "SupportDefs.h"

namespace kit {

// Open addressing in groups of 12 slots, at most three quarters full. A group is one cache
// line: a tag byte for each slot (0 for a free one, else 8 bits of the name's hash) and the
// number of each slot's field. A probe compares a group's tags at once and reads a name only
// where a tag matches. Each field's hash is kept in field order, so that growing or rebuilding
// the table reads no name and walks that list straight through.
//
// In a large message a new name's group is a line out of cache, and the caller's next name is
// not known in time to fetch it early. So each group also has a 64-bit word of a filter, with
// three bits set for each name whose first group it is: a name missing one of its bits is not
// there, and is told so without its group being read. New names go into their groups a batch
// at a time, the batch's groups fetched first so that their misses overlap; until then a
// lookup finds them among the batch's hashes, the last ones kept, just written.
class NameIndex {
public:
	using Hashes = std::vector<uint32, LargePageAllocator<uint32>>;

	static constexpr size_t kNotFound = size_t(-1);
	static constexpr size_t kMostFields = size_t(1) << 31;

	static uint32 Hash(std::string_view name);

	NameIndex() = default;
	NameIndex(const NameIndex& other);
	NameIndex(NameIndex&& other) noexcept;
	NameIndex& operator=(const NameIndex& other);
	NameIndex& operator=(NameIndex&& other) noexcept;

	bool IsBuilt() const { return fGroups != nullptr; }
	size_t size() const { return fHashes.size(); }
	void Clear();
	// Fields 0 to size() - 1 are the ones whose hashes are given, in their order.
	void Build(Hashes hashes);

	// The field under the name, or kNotFound; sameName(i) says whether field i bears it.
	// Reads only: threads may look names up in one const message at once.
	template <typename SameName>
	size_t Find(uint32 hash, SameName&& sameName) const
	{
		if (fGroups == nullptr)
			return kNotFound;
		const uint64 bits = FilterBits(hash);
		if ((fFilter[GroupOf(hash)] & bits) != bits)
			return kNotFound;
		for (size_t i = fPlaced; i < fHashes.size(); i++)
			if (fHashes[i] == hash && sameName(i))
				return i;
		const uint8 tag = TagOf(hash);
		for (size_t at = GroupOf(hash);; at = NextGroup(at)) {
			const Group& group = fGroups[at];
			for (uint32 match = Matches(group, tag); match != 0; match &= match - 1) {
				const uint32 field = group.fields[__builtin_ctz(match)];
				if (sameName(size_t(field)))
					return size_t(field);
			}
			if (Matches(group, 0) != 0)
				return kNotFound;
		}
	}

	// The next field, number size().
	void Add(uint32 hash);
	// Field i is gone; the ones after it move down by one.
	void Erase(size_t i);

private:
	static constexpr size_t kGroup = 12;

	static constexpr size_t kLine = 64;
	// New fields wait this many at a time to be placed in their groups, fetched together.
	static constexpr size_t kBatch = 32;

	struct Group {
		uint8 tags[16];
		uint32 fields[kGroup];
	};
	static_assert(sizeof(Group) == kLine);

	static uint8 TagOf(uint32 hash)
	{
		const uint8 tag = uint8(hash >> 24);
		return tag == 0 ? 1 : tag;
	}
	size_t GroupOf(uint32 hash) const { return size_t(hash) & (fGroupCount - 1); }
	size_t NextGroup(size_t group) const { return (group + 1) & (fGroupCount - 1); }
	// Three bits of the group's filter word. The group takes the hash's low bits and the
	// tag its top ones, so the bits come from a remix of all of it.
	static uint64 FilterBits(uint32 hash)
	{
		hash ^= hash >> 16;
		hash *= 0x85ebca6bu;
		hash ^= hash >> 13;
		hash *= 0xc2b2ae35u;
		hash ^= hash >> 16;
		return (uint64(1) << (hash & 63)) | (uint64(1) << ((hash >> 6) & 63))
		       | (uint64(1) << ((hash >> 12) & 63));
	}
	// One bit for each slot of the group whose tag is this one.
	static uint32 Matches(const Group& group, uint8 tag);
	void Allocate(size_t groups);
	void Rebuild(size_t groups);
	void Place(uint32 field, uint32 hash);
	void PlacePending();

	// The groups start on a cache line inside memory one line longer than they need. Asking
	// the allocator for memory aligned to a line instead takes a path that reuses freed memory
	// poorly: a message of 100,000 fields then faulted in fresh pages on every fill.
	std::vector<uint8, LargePageAllocator<uint8>> fMemory;
	Group* fGroups = nullptr;
	// One word per group, each name's FilterBits set in its first group's word.
	uint64* fFilter = nullptr;
	size_t fGroupCount = 0;
	Hashes fHashes;
	// Fields from fPlaced on are in the filter but not yet in the groups.
	size_t fPlaced = 0;
};

} // namespace kit
