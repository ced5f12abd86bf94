// Runs a robot's request on the display's thread, failing the test when the display does not
// get round to it in time.
#pragma once

#include <functional>

namespace robot {

void OnDisplay(const std::function<void()>& fn);

template <typename T>
T OnDisplay(const std::function<T()>& fn)
{
	T result{};
	OnDisplay([&] { result = fn(); });
	return result;
}

} // namespace robot
