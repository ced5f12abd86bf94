// Names the cases of a table test after their name field.
#pragma once

#include <gtest/gtest.h>

#include <string>

template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& info)
{
	return info.param.name;
}
