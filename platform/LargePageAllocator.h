// An allocator for large tables probed at random (a big message's name index): from 2 MiB on,
// it asks the kernel for huge pages, so that a probe costs a cache miss but rarely also a TLB
// miss. Kit internals.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

namespace kit {

template <typename T>
class LargePageAllocator {
public:
	using value_type = T;

	LargePageAllocator() = default;
	template <typename U>
	LargePageAllocator(const LargePageAllocator<U>&)
	{
	}

	T* allocate(size_t n)
	{
		const size_t bytes = n * sizeof(T);
		if (bytes < kLargePage)
			return std::allocator<T>().allocate(n);
		void* memory = nullptr;
		if (posix_memalign(&memory, kLargePage, bytes) != 0)
			throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
		// Only advice: without huge pages the table works the same.
		madvise(memory, bytes, MADV_HUGEPAGE);
#endif
		return static_cast<T*>(memory);
	}

	void deallocate(T* pointer, size_t n)
	{
		if (n * sizeof(T) < kLargePage)
			std::allocator<T>().deallocate(pointer, n);
		else
			free(pointer);
	}

	template <typename U>
	bool operator==(const LargePageAllocator<U>&) const
	{
		return true;
	}

private:
	static constexpr size_t kLargePage = size_t(2) << 20;
};

} // namespace kit
