// The display check follows QT_QPA_PLATFORM's list as Qt does: a platform further down that
// needs no server, or whose server answers, is enough.
#include "DisplayProbe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

struct ProbeCase {
	const char* name;
	const char* platforms; // nullptr: unset
	const char* x;         // DISPLAY, nullptr: unset
	status_t expected;
	const char* problem; // the whole line when refused
};

std::ostream& operator<<(std::ostream& out, const ProbeCase& c)
{
	return out << c.name;
}

// Puts a variable back as the test found it.
class KeptVariable {
public:
	explicit KeptVariable(const char* name) : fName(name)
	{
		if (const char* value = std::getenv(name))
			fValue = value;
	}
	~KeptVariable()
	{
		if (fValue)
			setenv(fName, fValue->c_str(), 1);
		else
			unsetenv(fName);
	}
	void Set(const char* value) const
	{
		if (value != nullptr)
			setenv(fName, value, 1);
		else
			unsetenv(fName);
	}

private:
	const char* fName;
	std::optional<std::string> fValue;
};

class DisplayProbeTest : public testing::TestWithParam<ProbeCase> {};

// No server answers on this display number.
constexpr const char* kDeadX = ":4093";

TEST_P(DisplayProbeTest, FollowsThePlatformList)
{
	const ProbeCase& c = GetParam();
	const KeptVariable platforms("QT_QPA_PLATFORM");
	const KeptVariable x("DISPLAY");
	const KeptVariable wayland("WAYLAND_DISPLAY");
	platforms.Set(c.platforms);
	x.Set(c.x);
	wayland.Set(nullptr);
	std::string problem;
	EXPECT_EQ(check_display(&problem), c.expected);
	EXPECT_EQ(problem, c.problem);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, DisplayProbeTest,
    testing::Values(
        ProbeCase{"Offscreen", "offscreen", nullptr, B_OK, ""},
        ProbeCase{"OffscreenAfterAWaylandThatIsNotThere", "wayland;offscreen", nullptr, B_OK, ""},
        ProbeCase{"OffscreenAfterADeadX", "xcb:no_grab;offscreen", kDeadX, B_OK, ""},
        ProbeCase{"NoServerAnswersAnyOfThem", "wayland;xcb", kDeadX, B_ERROR,
                  "cannot open a display: DISPLAY \":4093\" does not answer, WAYLAND_DISPLAY is "
                  "not set"},
        ProbeCase{"UnsetTriesBoth", nullptr, nullptr, B_ERROR,
                  "cannot open a display: DISPLAY is not set, WAYLAND_DISPLAY is not set"},
        ProbeCase{"EmptyEntriesAreSkipped", ";;xcb;", nullptr, B_ERROR,
                  "cannot open a display: DISPLAY is not set, WAYLAND_DISPLAY is not set"}),
    [](const testing::TestParamInfo<ProbeCase>& info) { return std::string(info.param.name); });

} // namespace
