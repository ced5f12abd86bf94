// An allocator for a big message's large tables and blocks: from 2 MiB on, it asks the kernel
// for huge pages, so that a probe at random costs a cache miss but rarely also a TLB miss, and
// filling fresh memory takes one page fault per 2 MiB rather than per 4 KiB. Kit internals.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>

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
		if (posix_memalign(&memory, kLargePage, Rounded(bytes)) != 0)
			throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
		// Only advice: without huge pages the table works the same.
		madvise(memory, Rounded(bytes), MADV_HUGEPAGE);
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

	// Made without a value, a new element is default-initialised: a large table of numbers
	// that are all written before they are read need not be zeroed first.
	template <typename U>
	void construct(U* place) noexcept(noexcept(::new (static_cast<void*>(place)) U))
	{
		::new (static_cast<void*>(place)) U;
	}
	template <typename U, typename... Args>
	void construct(U* place, Args&&... args)
	{
		::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
	}

	template <typename U>
	bool operator==(const LargePageAllocator<U>&) const
	{
		return true;
	}

private:
	static constexpr size_t kLargePage = size_t(2) << 20;

	// A whole number of huge pages: the kernel gives a huge page only to a range the advice
	// covers whole, so a block a little short of 4 MiB would get one huge page and then 4 KiB
	// ones.
	static size_t Rounded(size_t bytes)
	{
		return (bytes + kLargePage - 1) / kLargePage * kLargePage;
	}
};

} // namespace kit
