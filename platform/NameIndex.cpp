// A large message's name index.
#include "NameIndex.h"

#include <cstring>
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

// Room for this many fields at most three quarters full.
size_t SlotsFor(size_t fields)
{
	size_t slots = 32;
	while (4 * fields > 3 * slots)
		slots *= 2;
	return slots;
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

uint32 NameIndex::Matches(size_t group, uint8 tag) const
{
	const uint8* tags = fTags.data() + group * kGroup;
#if defined(__SSE2__)
	const __m128i group16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tags));
	return uint32(_mm_movemask_epi8(_mm_cmpeq_epi8(group16, _mm_set1_epi8(char(tag)))));
#else
	uint32 bits = 0;
	for (size_t k = 0; k < kGroup; k++)
		bits |= uint32(tags[k] == tag) << k;
	return bits;
#endif
}

void NameIndex::Clear()
{
	fTags = {};
	fFields = {};
	fHashes = {};
}

void NameIndex::Build(Hashes hashes)
{
	fHashes = std::move(hashes);
	Rebuild(SlotsFor(fHashes.size()));
}

void NameIndex::Add(uint32 hash)
{
	fHashes.push_back(hash);
	const uint32 field = uint32(fHashes.size() - 1);
	if (4 * fHashes.size() <= 3 * fTags.size())
		Place(field, hash);
	else
		Rebuild(SlotsFor(fHashes.size()));
}

void NameIndex::Erase(size_t i)
{
	fHashes.erase(fHashes.begin() + long(i));
	Rebuild(SlotsFor(fHashes.size()));
}

// The hashes are read in order and the groups they land in fetched a little ahead, so that the
// table's cache misses overlap instead of coming one after another.
void NameIndex::Rebuild(size_t slots)
{
	fTags.assign(slots, 0);
	// Read only where a tag is set, so written before it is read.
	fFields.clear();
	fFields.resize(slots);
	constexpr size_t kAhead = 16;
	for (size_t i = 0; i < fHashes.size(); i++) {
		if (i + kAhead < fHashes.size()) {
			const size_t group = GroupOf(fHashes[i + kAhead]);
			__builtin_prefetch(&fTags[group * kGroup], 1);
			__builtin_prefetch(&fFields[group * kGroup], 1);
		}
		Place(uint32(i), fHashes[i]);
	}
}

void NameIndex::Place(uint32 field, uint32 hash)
{
	size_t group = GroupOf(hash);
	uint32 free = Matches(group, 0);
	while (free == 0) {
		group = NextGroup(group);
		free = Matches(group, 0);
	}
	const size_t at = group * kGroup + size_t(__builtin_ctz(free));
	fTags[at] = TagOf(hash);
	fFields[at] = field;
}

} // namespace kit
