// The robot's one way onto the display's thread.
#include "OnDisplay.h"

#include <gtest/gtest.h>

#include "Display.h"
#include "SupportDefs.h"

namespace robot {

namespace {

// How long the display may take to get round to a robot's request before the test fails.
constexpr int64 kDisplayDeadline = 30 * 1000 * 1000;

} // namespace

void OnDisplay(const std::function<void()>& fn)
{
	if (!display::CallWithin(fn, kDisplayDeadline))
		ADD_FAILURE() << "robot: the display did not answer within " << kDisplayDeadline / 1000000
		              << " s";
}

} // namespace robot
