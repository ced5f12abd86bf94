// The message container: typed fields in insertion order, lookups that leave out-parameters
// alone on failure, copies, nesting and pointers.
#include <Message.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <unordered_map>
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
	status_t status;
};

class MessageFindFailure : public testing::TestWithParam<FailedFind> {};

TEST_P(MessageFindFailure, AnswersWhyAndLeavesTheOutParameterAlone)
{
	BMessage message;
	message.AddInt32("n", 1);
	message.AddInt32("n", 2);
	message.AddString("s", "x");
	int32 value = 99;
	const FailedFind& c = GetParam();
	EXPECT_EQ(message.FindInt32(c.name, c.index, &value), c.status);
	EXPECT_EQ(value, 99);
}

INSTANTIATE_TEST_SUITE_P(Cases, MessageFindFailure,
                         testing::Values(FailedFind{"wrong_type", "s", 0, B_BAD_TYPE},
                                         FailedFind{"missing_name", "none", 0, B_NAME_NOT_FOUND},
                                         FailedFind{"index_past_end", "n", 2, B_BAD_INDEX},
                                         FailedFind{"negative_index", "n", -1, B_BAD_INDEX},
                                         FailedFind{"null_name", nullptr, 0, B_NAME_NOT_FOUND}),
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

// byType also looks each field up by its index within its type, a scan of the fields each,
// which would make a check of thousands of fields take their square.
void ExpectMatches(const BMessage& message, const std::vector<ModelField>& model,
                   bool byType = true)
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
		ASSERT_EQ(message.GetInfo(field.name.c_str(), &type, &count), B_OK);
		EXPECT_EQ(type, field.type);
		EXPECT_EQ(count, int32(field.values.size()));
		if (byType) {
			ASSERT_EQ(message.GetInfo(field.type, ofType[field.type]++, &name, nullptr), B_OK);
			EXPECT_EQ(name, field.name);
		}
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

namespace {

// A large message places new names in its index a batch at a time; the ones not yet placed must
// answer every lookup as placed ones do. The sizes below run past several batches and growths,
// and a run of consecutive sizes meets every count of names left waiting.

// Fields "n0" to "n<count - 1>", one int32 each; a search of the list for each name would take
// the square of the count.
void AddNew(BMessage* message, std::vector<ModelField>* model, int32 count)
{
	for (int32 i = 0; i < count; i++) {
		const std::string name = "n" + std::to_string(i);
		ASSERT_EQ(message->AddInt32(name.c_str(), i), B_OK) << name;
		model->push_back(ModelField{name, B_INT32_TYPE, {i}});
	}
}

TEST(MessageTest, ANameAddedAgainRightAfterItWasAddedJoinsItsField)
{
	BMessage message;
	for (int32 i = 0; i < 5000; i++) {
		const std::string name = "f" + std::to_string(i);
		ASSERT_EQ(message.AddInt32(name.c_str(), i), B_OK);
		ASSERT_EQ(message.AddInt32(name.c_str(), -i), B_OK) << name;
		ASSERT_EQ(message.AddString(name.c_str(), "x"), B_BAD_TYPE) << name;
		// One of the names added a little before, which may or may not have been placed yet.
		const std::string earlier = "f" + std::to_string(i - i % 41);
		ASSERT_EQ(message.AddInt32(earlier.c_str(), 7), B_OK) << earlier;
		ASSERT_EQ(message.AddBool(earlier.c_str(), true), B_BAD_TYPE) << earlier;
		ASSERT_EQ(message.CountNames(B_ANY_TYPE), i + 1);
	}
	for (int32 i = 0; i < 5000; i++) {
		const std::string name = "f" + std::to_string(i);
		type_code type = 0;
		int32 count = 0;
		ASSERT_EQ(message.GetInfo(name.c_str(), &type, &count), B_OK) << name;
		EXPECT_EQ(type, B_INT32_TYPE);
		int32 sevens = 0;
		for (int32 k = i; k < 5000 && k - k % 41 == i; k++)
			sevens++;
		EXPECT_EQ(count, 2 + sevens) << name;
		int32 first = -1;
		int32 second = 1;
		ASSERT_EQ(message.FindInt32(name.c_str(), 0, &first), B_OK);
		ASSERT_EQ(message.FindInt32(name.c_str(), 1, &second), B_OK);
		EXPECT_EQ(first, i);
		EXPECT_EQ(second, -i);
	}
}

TEST(MessageTest, EveryNameIsFoundAfterAFillAndNoOtherIs)
{
	for (int32 fields : {8, 9, 40, 100, 1000, 4999, 5000, 5001, 30000}) {
		BMessage message;
		for (int32 i = 0; i < fields; i++)
			ASSERT_EQ(message.AddInt32(("field " + std::to_string(i)).c_str(), i * 3), B_OK);
		for (int32 i = 0; i < fields; i++) {
			int32 value = -1;
			ASSERT_EQ(message.FindInt32(("field " + std::to_string(i)).c_str(), &value), B_OK)
			    << fields << " fields, field " << i;
			EXPECT_EQ(value, i * 3);
		}
		// Names that differ from those added by a little, and by a lot.
		for (int32 i = 0; i < fields; i++) {
			int32 untouched = 5;
			ASSERT_EQ(
			    message.FindInt32(("field " + std::to_string(i + fields)).c_str(), &untouched),
			    B_NAME_NOT_FOUND);
			ASSERT_EQ(message.FindInt32(("Field " + std::to_string(i)).c_str(), &untouched),
			          B_NAME_NOT_FOUND);
			ASSERT_EQ(message.FindInt32(("other" + std::to_string(i)).c_str(), &untouched),
			          B_NAME_NOT_FOUND);
			EXPECT_EQ(untouched, 5);
		}
	}
}

TEST(MessageTest, FieldsRemovedWhileNewOnesWaitLeaveTheRestWhole)
{
	for (int32 fields = 2000; fields < 2070; fields++) {
		BMessage message;
		std::vector<ModelField> model;
		ASSERT_NO_FATAL_FAILURE(AddNew(&message, &model, fields));
		// The newest field, an old one and one in between go; then one of the newest is added
		// back under another type, and a new field comes after.
		for (const int32 gone : {fields - 1, 3, fields - 20}) {
			const std::string name = "n" + std::to_string(gone);
			ASSERT_EQ(message.RemoveName(name.c_str()), B_OK) << fields << " fields, " << name;
			model.erase(std::find_if(model.begin(), model.end(),
			                         [&](const ModelField& each) { return each.name == name; }));
			ASSERT_EQ(message.RemoveName(name.c_str()), B_NAME_NOT_FOUND);
		}
		ASSERT_NO_FATAL_FAILURE(
		    AddTo(&message, &model, "n" + std::to_string(fields - 1), B_STRING_TYPE, 1));
		ASSERT_NO_FATAL_FAILURE(AddTo(&message, &model, "new", B_INT32_TYPE, 2));
		ASSERT_NO_FATAL_FAILURE(AddTo(&message, &model, "new", B_STRING_TYPE, 3));
		ASSERT_NO_FATAL_FAILURE(ExpectMatches(message, model, false)) << fields << " fields";
	}
}

TEST(MessageTest, CopiesAndMovesOfALargeMessageHoldEveryField)
{
	for (int32 fields = 1000; fields < 1070; fields++) {
		BMessage message;
		std::vector<ModelField> model;
		ASSERT_NO_FATAL_FAILURE(AddNew(&message, &model, fields));
		SCOPED_TRACE(std::to_string(fields) + " fields");
		BMessage copy(message);
		BMessage assigned(3);
		assigned.AddInt32("gone", 1);
		assigned = message;
		BMessage moved(std::move(copy));
		BMessage moveAssigned(4);
		moveAssigned.AddInt32("gone", 1);
		moveAssigned = std::move(assigned);
		EXPECT_TRUE(copy.IsEmpty());
		EXPECT_TRUE(assigned.IsEmpty());

		// Each goes on alone: what one adds the others do not see.
		std::vector<ModelField> movedModel = model;
		for (int32 i = 0; i < 40; i++) {
			const std::string name = "m" + std::to_string(i);
			ASSERT_NO_FATAL_FAILURE(AddTo(&moved, &movedModel, name, B_INT32_TYPE, i));
			ASSERT_NO_FATAL_FAILURE(AddTo(&moved, &movedModel, "n0", B_INT32_TYPE, i));
			ASSERT_FALSE(message.HasField(name.c_str()));
			ASSERT_FALSE(moveAssigned.HasField(name.c_str()));
		}
		ASSERT_NO_FATAL_FAILURE(ExpectMatches(moved, movedModel, false));
		ASSERT_NO_FATAL_FAILURE(ExpectMatches(message, model, false));
		ASSERT_NO_FATAL_FAILURE(ExpectMatches(moveAssigned, model, false));
	}
}

// Mostly new names, as a file being read adds them, with names just added and long ago added
// again, clashing types, removals, copies and moves among them.
TEST(MessageTest, StaysTrueToAPlainListThroughThousandsOfFields)
{
	std::mt19937 random(20261224);
	for (int round = 0; round < 3; round++) {
		BMessage message;
		std::vector<ModelField> model;
		// Where each name is in the list, so that thousands of fields need no search.
		std::unordered_map<std::string, size_t> where;
		int32 next = 0;
		for (int step = 0; step < 8000; step++) {
			SCOPED_TRACE("round " + std::to_string(round) + ", step " + std::to_string(step));
			const uint32 action = random() % 1000;
			const type_code type = random() % 2 ? B_INT32_TYPE : B_STRING_TYPE;
			const int32 value = int32(random() % 1000);
			std::string name;
			if (action < 700 || model.empty()) {
				name = "n" + std::to_string(next++);
			} else if (action < 900) {
				const size_t back = std::min(model.size(), size_t(1 + random() % 40));
				name = model[model.size() - back].name;
			} else if (action < 960) {
				name = model[random() % model.size()].name;
			} else if (action < 990) {
				const size_t at = random() % model.size();
				ASSERT_EQ(message.RemoveName(model[at].name.c_str()), B_OK);
				ASSERT_EQ(message.RemoveName(model[at].name.c_str()), B_NAME_NOT_FOUND);
				where.erase(model[at].name);
				model.erase(model.begin() + long(at));
				for (auto& [each, place] : where)
					place -= place > at ? 1 : 0;
			} else if (action < 995) {
				BMessage copy(message);
				message = copy;
			} else {
				BMessage moved(std::move(message));
				message = std::move(moved);
			}
			if (!name.empty()) {
				const auto found = where.find(name);
				const status_t status =
				    type == B_INT32_TYPE ? message.AddInt32(name.c_str(), value)
				                         : message.AddString(name.c_str(), std::to_string(value));
				if (found == where.end()) {
					ASSERT_EQ(status, B_OK) << name;
					where[name] = model.size();
					model.push_back(ModelField{name, type, {value}});
				} else if (model[found->second].type == type) {
					ASSERT_EQ(status, B_OK) << name;
					model[found->second].values.push_back(value);
				} else {
					ASSERT_EQ(status, B_BAD_TYPE) << name;
				}
			}
			if (step % 997 == 0 || step == 7999) {
				ASSERT_NO_FATAL_FAILURE(ExpectMatches(message, model, false));
			}
		}
	}
}

// Lookups only read, so threads may share one const message, its newest fields and all.
TEST(MessageTest, ThreadsLookUpNamesInOneConstMessageAtOnce)
{
	BMessage filled;
	const int32 fields = 4000 + 17;
	for (int32 i = 0; i < fields; i++)
		ASSERT_EQ(filled.AddInt32(("f" + std::to_string(i)).c_str(), i), B_OK);
	const BMessage& message = filled;
	std::vector<int32> wrong(4, 0);
	std::vector<std::thread> threads;
	for (size_t t = 0; t < wrong.size(); t++)
		threads.emplace_back([&message, &wrong, t, fields] {
			for (int32 i = fields - 1; i >= 0; i--) {
				int32 value = -1;
				if (message.FindInt32(("f" + std::to_string(i)).c_str(), &value) != B_OK
				    || value != i)
					wrong[t]++;
				if (message.HasField(("g" + std::to_string(i)).c_str()))
					wrong[t]++;
			}
		});
	for (std::thread& thread : threads)
		thread.join();
	for (int32 count : wrong)
		EXPECT_EQ(count, 0);
}

} // namespace
