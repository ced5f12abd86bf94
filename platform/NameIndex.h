// The name index of a large message. Kit internals: BMessage's own storage.
#pragma once

#include <string_view>
#include <vector>

#include "LargePageAllocator.h"
#include "SupportDefs.h"

namespace kit {

// Open addressing in groups of 16 slots, at most three quarters full. Each slot has a tag byte
// (0 for a free slot, else 8 bits of the name's hash) and, in a table of its own, the number of
// its field. A probe reads the tags of one group at once and looks at a field number, and
// then a name, only where a tag matches; a new name (what filling a message asks most) touches
// nothing but one group's tags, a byte a slot, which stay in the caches far longer than the
// slots themselves would. Each field's hash is kept in field order, so that growing or
// rebuilding the table reads no name and walks that list straight through.
class NameIndex {
public:
	using Hashes = std::vector<uint32, LargePageAllocator<uint32>>;

	static constexpr size_t kNotFound = size_t(-1);
	static constexpr size_t kMostFields = size_t(1) << 31;

	static uint32 Hash(std::string_view name);

	bool IsBuilt() const { return !fTags.empty(); }
	size_t size() const { return fHashes.size(); }
	void Clear();
	// Fields 0 to size() - 1 are the ones whose hashes are given, in their order.
	void Build(Hashes hashes);

	// The field under the name, or kNotFound; sameName(i) says whether field i bears it.
	template <typename SameName>
	size_t Find(uint32 hash, SameName&& sameName) const
	{
		if (fTags.empty())
			return kNotFound;
		const uint8 tag = TagOf(hash);
		for (size_t group = GroupOf(hash);; group = NextGroup(group)) {
			for (uint32 match = Matches(group, tag); match != 0; match &= match - 1) {
				const uint32 field = fFields[group * kGroup + size_t(__builtin_ctz(match))];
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
	static constexpr size_t kGroup = 16;

	static uint8 TagOf(uint32 hash)
	{
		const uint8 tag = uint8(hash >> 24);
		return tag == 0 ? 1 : tag;
	}
	size_t GroupOf(uint32 hash) const { return size_t(hash) & (fTags.size() / kGroup - 1); }
	size_t NextGroup(size_t group) const { return (group + 1) & (fTags.size() / kGroup - 1); }
	// One bit for each slot of the group whose tag is this one.
	uint32 Matches(size_t group, uint8 tag) const;
	void Rebuild(size_t slots);
	void Place(uint32 field, uint32 hash);

	std::vector<uint8, LargePageAllocator<uint8>> fTags;
	std::vector<uint32, LargePageAllocator<uint32>> fFields;
	Hashes fHashes;
};

} // namespace kit
