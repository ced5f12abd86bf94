// Counts the windows and alerts the display shows while it lives, including any that are gone
// again before a test could look.
#pragma once

#include <memory>

namespace robot {

class ShowCounter {
public:
	ShowCounter();
	~ShowCounter();
	ShowCounter(const ShowCounter&) = delete;
	ShowCounter& operator=(const ShowCounter&) = delete;

	int Count() const;

private:
	class Filter;
	std::unique_ptr<Filter> fFilter;
};

} // namespace robot
