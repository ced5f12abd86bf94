// The message container: typed fields in insertion order, lookups that leave out-parameters
// alone on failure, copies, nesting and pointers.
#include <Message.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

TEST(MessageTest, StatusValuesAreThePlatformsOwn)
{
	EXPECT_EQ(B_OK, 0);
	EXPECT_EQ(B_ERROR, -1);
	EXPECT_EQ(uint32(B_ENTRY_NOT_FOUND), 0x80006003u);
	EXPECT_EQ(B_QUIT_REQUESTED, 0x5f515251u); // '_QRQ'
	EXPECT_EQ(FourCC('m', 'O', 'N', 'z'), 1833913978u);
}

TEST(MessageTest, EveryTypeReadsBackWhatWasAdded)
{
	BMessage message(42);
	BMessage nested(7);
	nested.AddInt16("X", -3);
	int anchor = 0;
	ASSERT_EQ(message.AddBool("b", true), B_OK);
	ASSERT_EQ(message.AddInt8("i8", -5), B_OK);
	ASSERT_EQ(message.AddInt16("i16", -300), B_OK);
	ASSERT_EQ(message.AddInt32("i32", 2147483647), B_OK);
	ASSERT_EQ(message.AddInt64("i64", -9000000000LL), B_OK);
	ASSERT_EQ(message.AddFloat("f", 2.5f), B_OK);
	ASSERT_EQ(message.AddDouble("d", 3.25), B_OK);
	ASSERT_EQ(message.AddString("s", "Bo Li"), B_OK);
	ASSERT_EQ(message.AddMessage("m", &nested), B_OK);
	ASSERT_EQ(message.AddPointer("p", &anchor), B_OK);

	bool b = false;
	int8 i8 = 0;
	int16 i16 = 0;
	int32 i32 = 0;
	int64 i64 = 0;
	float f = 0;
	double d = 0;
	const char* s = nullptr;
	BMessage m;
	void* p = nullptr;
	EXPECT_EQ(message.FindBool("b", &b), B_OK);
	EXPECT_EQ(message.FindInt8("i8", &i8), B_OK);
	EXPECT_EQ(message.FindInt16("i16", &i16), B_OK);
	EXPECT_EQ(message.FindInt32("i32", &i32), B_OK);
	EXPECT_EQ(message.FindInt64("i64", &i64), B_OK);
	EXPECT_EQ(message.FindFloat("f", &f), B_OK);
	EXPECT_EQ(message.FindDouble("d", &d), B_OK);
	EXPECT_EQ(message.FindString("s", &s), B_OK);
	EXPECT_EQ(message.FindMessage("m", &m), B_OK);
	EXPECT_EQ(message.FindPointer("p", &p), B_OK);
	EXPECT_TRUE(b);
	EXPECT_EQ(i8, -5);
	EXPECT_EQ(i16, -300);
	EXPECT_EQ(i32, 2147483647);
	EXPECT_EQ(i64, -9000000000LL);
	EXPECT_EQ(f, 2.5f);
	EXPECT_EQ(d, 3.25);
	EXPECT_STREQ(s, "Bo Li");
	EXPECT_EQ(m.what, 7u);
	int16 x = 0;
	EXPECT_EQ(m.FindInt16("X", &x), B_OK);
	EXPECT_EQ(x, -3);
	EXPECT_EQ(p, &anchor);
}

struct FailedFind {
	const char* label;
	const char* name;
	int32 index;
};

class MessageFindFailure : public testing::TestWithParam<FailedFind> {};

TEST_P(MessageFindFailure, AnswersAnErrorAndLeavesTheOutParameterAlone)
{
	BMessage message;
	message.AddInt32("n", 1);
	message.AddInt32("n", 2);
	message.AddString("s", "x");
	int32 value = 99;
	const FailedFind& c = GetParam();
	EXPECT_NE(message.FindInt32(c.name, c.index, &value), B_OK);
	EXPECT_EQ(value, 99);
}

INSTANTIATE_TEST_SUITE_P(Cases, MessageFindFailure,
                         testing::Values(FailedFind{"wrong_type", "s", 0},
                                         FailedFind{"missing_name", "none", 0},
                                         FailedFind{"index_past_end", "n", 2},
                                         FailedFind{"negative_index", "n", -1},
                                         FailedFind{"null_name", nullptr, 0}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(MessageTest, AddingAnotherTypeUnderAnExistingNameIsRefused)
{
	BMessage message;
	message.AddInt32("n", 1);
	EXPECT_NE(message.AddString("n", "x"), B_OK);
	type_code type = 0;
	int32 count = 0;
	ASSERT_EQ(message.GetInfo("n", &type, &count), B_OK);
	EXPECT_EQ(type, B_INT32_TYPE);
	EXPECT_EQ(count, 1);
}

TEST(MessageTest, GetInfoEnumeratesFieldsInInsertionOrder)
{
	BMessage message;
	message.AddString("Name", "Ann");
	message.AddInt32("Score", 850);
	message.AddString("Name", "Bo");
	message.AddBool("Alive", true);

	const char* expected[] = {"Name", "Score", "Alive"};
	const type_code types[] = {B_STRING_TYPE, B_INT32_TYPE, B_BOOL_TYPE};
	const int32 counts[] = {2, 1, 1};
	for (int32 i = 0; i < 3; i++) {
		char* name = nullptr;
		type_code type = 0;
		int32 count = 0;
		ASSERT_EQ(message.GetInfo(B_ANY_TYPE, i, &name, &type, &count), B_OK) << i;
		EXPECT_STREQ(name, expected[i]);
		EXPECT_EQ(type, types[i]);
		EXPECT_EQ(count, counts[i]);
	}
	char* name = nullptr;
	EXPECT_NE(message.GetInfo(B_ANY_TYPE, 3, &name, nullptr, nullptr), B_OK);
	EXPECT_EQ(name, nullptr);
	EXPECT_EQ(message.CountNames(B_ANY_TYPE), 3);
	EXPECT_EQ(message.CountNames(B_STRING_TYPE), 1);
	ASSERT_EQ(message.GetInfo(B_BOOL_TYPE, 0, &name, nullptr, nullptr), B_OK);
	EXPECT_STREQ(name, "Alive");
}

TEST(MessageTest, CopiesAreDeepAndIndependent)
{
	BMessage inner(1);
	inner.AddString("s", "inner");
	BMessage original(5);
	original.AddMessage("m", &inner);
	original.AddInt32("n", 3);

	BMessage copy(original);
	BMessage assigned;
	assigned = original;
	original.MakeEmpty();
	original.what = 0;

	for (BMessage* m : {&copy, &assigned}) {
		EXPECT_EQ(m->what, 5u);
		BMessage found;
		ASSERT_EQ(m->FindMessage("m", &found), B_OK);
		const char* s = nullptr;
		ASSERT_EQ(found.FindString("s", &s), B_OK);
		EXPECT_STREQ(s, "inner");
		int32 n = 0;
		EXPECT_EQ(m->FindInt32("n", &n), B_OK);
		EXPECT_EQ(n, 3);
	}
	EXPECT_TRUE(original.IsEmpty());
}

// A text handed out by FindString lives in its field, and adding fields (far past the first few
// blocks of them and several growths of the index) leaves every field where it is.
TEST(MessageTest, TextsHandedOutStayPutWhileFieldsAreAdded)
{
	BMessage message;
	std::vector<std::pair<std::string, const char*>> handedOut;
	for (int32 i = 0; i < 20000; i++) {
		const std::string name = "f" + std::to_string(i);
		ASSERT_EQ(message.AddString(name.c_str(), "t" + std::to_string(i)), B_OK);
		if (i % 997 == 0) {
			const char* text = nullptr;
			ASSERT_EQ(message.FindString(name.c_str(), &text), B_OK);
			handedOut.emplace_back("t" + std::to_string(i), text);
		}
	}
	for (const auto& [wanted, text] : handedOut)
		EXPECT_STREQ(text, wanted.c_str());
}

TEST(MessageTest, LookupByIndexStaysFastWithManyFields)
{
	BMessage message;
	for (int32 i = 0; i < 100000; i++)
		message.AddInt32(("f" + std::to_string(i)).c_str(), i);
	char* name = nullptr;
	int32 count = 0;
	ASSERT_EQ(message.GetInfo(B_ANY_TYPE, 99999, &name, nullptr, &count), B_OK);
	EXPECT_STREQ(name, "f99999");
	ASSERT_EQ(message.GetInfo(B_INT32_TYPE, 99998, &name, nullptr, &count), B_OK);
	EXPECT_STREQ(name, "f99998");
	EXPECT_EQ(message.GetInfo(B_STRING_TYPE, 0, &name, nullptr, &count), B_BAD_TYPE);
	int32 value = 0;
	ASSERT_EQ(message.FindInt32("f54321", &value), B_OK);
	EXPECT_EQ(value, 54321);
}

} // namespace

namespace {

TEST(MessageTest, AMessageNestedInItselfOrFilledFromItselfStaysWhole)
{
	BMessage message(3);
	message.AddInt32("n", 7);
	ASSERT_EQ(message.AddMessage("self", &message), B_OK);
	BMessage nested;
	ASSERT_EQ(message.FindMessage("self", &nested), B_OK);
	int32 n = 0;
	EXPECT_EQ(nested.FindInt32("n", &n), B_OK);
	EXPECT_EQ(n, 7);
	EXPECT_FALSE(nested.HasField("self")) << "the copy was taken before the field was added";

	ASSERT_EQ(message.FindMessage("self", &message), B_OK);
	EXPECT_EQ(message.what, 3u);
	EXPECT_EQ(message.FindInt32("n", &n), B_OK);
	EXPECT_FALSE(message.HasField("self"));
}

// The text a Find hands out lives in the field, which moves when the field grows; adding it
// back must copy it first. Short texts sit inside their value, long ones on the heap.
TEST(MessageTest, AFieldsOwnTextCanBeAddedBackToIt)
{
	for (const std::string text : {"short", "a text too long to sit inside the string itself"}) {
		BMessage message;
		ASSERT_EQ(message.AddString("s", text), B_OK);
		for (int32 i = 0; i < 40; i++) {
			const char* own = nullptr;
			ASSERT_EQ(message.FindString("s", i, &own), B_OK);
			ASSERT_EQ(message.AddString("s", own), B_OK);
		}
		std::string last;
		ASSERT_EQ(message.FindString("s", 40, &last), B_OK);
		EXPECT_EQ(last, text);
	}
}

} // namespace

namespace {

// Small messages scan their fields and large ones index them; lookups agree on either side.
TEST(MessageTest, LookupsAgreeAsAMessageGrowsPastItsIndexThreshold)
{
	BMessage message;
	for (int32 n = 0; n < 40; n++) {
		const std::string name = "f" + std::to_string(n);
		if (n % 2 == 0)
			ASSERT_EQ(message.AddInt32(name.c_str(), n), B_OK);
		else
			ASSERT_EQ(message.AddString(name.c_str(), name.c_str()), B_OK);
		for (int32 k = 0; k <= n; k++) {
			const std::string wanted = "f" + std::to_string(k);
			char* name = nullptr;
			type_code type = 0;
			ASSERT_EQ(message.GetInfo(B_ANY_TYPE, k, &name, &type), B_OK);
			EXPECT_EQ(wanted, name);
			ASSERT_EQ(
			    message.GetInfo(k % 2 == 0 ? B_INT32_TYPE : B_STRING_TYPE, k / 2, &name, nullptr),
			    B_OK)
			    << n << " fields, field " << k;
			EXPECT_EQ(wanted, name);
			EXPECT_TRUE(message.HasField(wanted.c_str(), type));
		}
		EXPECT_EQ(message.CountNames(B_INT32_TYPE), n / 2 + 1);
		EXPECT_EQ(message.CountNames(B_STRING_TYPE), (n + 1) / 2);
	}
	ASSERT_EQ(message.RemoveName("f0"), B_OK);
	int32 value = 0;
	EXPECT_NE(message.FindInt32("f0", &value), B_OK);
	EXPECT_EQ(message.FindInt32("f38", &value), B_OK);
	EXPECT_EQ(value, 38);
}

} // namespace

namespace {

// A message against a plain list of what it should hold, through random adds (with clashing
// names and types), removals, copies, assignments, moves and emptying, so that it crosses its index
// threshold both ways and its name table grows and is rebuilt.
struct ModelField {
	std::string name;
	type_code type;
	std::vector<int32> values;
};

void ExpectMatches(const BMessage& message, const std::vector<ModelField>& model)
{
	ASSERT_EQ(message.CountNames(B_ANY_TYPE), int32(model.size()));
	std::map<type_code, int32> ofType;
	for (size_t i = 0; i < model.size(); i++) {
		const ModelField& field = model[i];
		SCOPED_TRACE(field.name);
		char* name = nullptr;
		type_code type = 0;
		int32 count = 0;
		ASSERT_EQ(message.GetInfo(B_ANY_TYPE, int32(i), &name, &type, &count), B_OK);
		EXPECT_EQ(name, field.name);
		EXPECT_EQ(type, field.type);
		EXPECT_EQ(count, int32(field.values.size()));
		ASSERT_EQ(message.GetInfo(field.type, ofType[field.type]++, &name, nullptr), B_OK);
		EXPECT_EQ(name, field.name);
		for (size_t j = 0; j < field.values.size(); j++) {
			int32 number = -1;
			const char* text = nullptr;
			if (field.type == B_INT32_TYPE) {
				ASSERT_EQ(message.FindInt32(field.name.c_str(), int32(j), &number), B_OK);
			} else {
				ASSERT_EQ(message.FindString(field.name.c_str(), int32(j), &text), B_OK);
				number = std::stoi(text);
			}
			EXPECT_EQ(number, field.values[j]);
		}
	}
	for (const auto& [type, count] : ofType)
		EXPECT_EQ(message.CountNames(type), count);
	int32 untouched = 5;
	EXPECT_EQ(message.FindInt32("never added", &untouched), B_NAME_NOT_FOUND);
	EXPECT_EQ(untouched, 5);
}

void AddTo(BMessage* message, std::vector<ModelField>* model, const std::string& name,
           type_code type, int32 value)
{
	auto field = std::find_if(model->begin(), model->end(),
	                          [&](const ModelField& each) { return each.name == name; });
	const status_t status = type == B_INT32_TYPE
	                            ? message->AddInt32(name.c_str(), value)
	                            : message->AddString(name.c_str(), std::to_string(value));
	const bool fits = field == model->end() || field->type == type;
	ASSERT_EQ(status, fits ? B_OK : B_BAD_TYPE) << name;
	if (!fits)
		return;
	if (field == model->end())
		field = model->insert(model->end(), ModelField{name, type, {}});
	field->values.push_back(value);
}

TEST(MessageTest, StaysTrueToAPlainListThroughRandomChanges)
{
	std::mt19937 random(20261222);
	for (int round = 0; round < 24; round++) {
		BMessage message;
		std::vector<ModelField> model;
		// Every fourth round draws from enough names that the index grows several times, its
		// tags collide and removed fields' places are taken again by new ones.
		const bool large = round % 4 == 3;
		const uint32 names = large ? 300 + random() % 700 : 1 + random() % 60;
		for (int step = 0; step < (large ? 1500 : 500); step++) {
			const std::string name = "n" + std::to_string(random() % names);
			const uint32 action = random() % 100;
			if (action < 65) {
				AddTo(&message, &model, name, random() % 2 ? B_INT32_TYPE : B_STRING_TYPE,
				      int32(random() % 1000));
			} else if (action < 85) {
				auto field = std::find_if(model.begin(), model.end(), [&](const ModelField& each) {
					return each.name == name;
				});
				ASSERT_EQ(message.RemoveName(name.c_str()),
				          field == model.end() ? B_NAME_NOT_FOUND : B_OK);
				if (field != model.end())
					model.erase(field);
			} else if (action < 92) {
				BMessage copy(message);
				BMessage other(9);
				other = copy;
				message = other;
			} else if (action < 94) {
				message.MakeEmpty();
				model.clear();
			} else if (action < 97) {
				BMessage moved(std::move(message));
				ASSERT_TRUE(message.IsEmpty());
				BMessage other(9);
				other.AddInt32("gone", 1);
				other = std::move(moved);
				message = std::move(other);
			}
			ASSERT_NO_FATAL_FAILURE(ExpectMatches(message, model))
			    << "round " << round << ", step " << step;
		}
	}
}

} // namespace
