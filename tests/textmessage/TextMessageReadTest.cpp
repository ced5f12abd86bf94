// Reading the text form back: every rule of the reader, its failures and hostile files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>

#include "MessageDump.h"
#include "TempDirectory.h"
#include "TextMessage.h"

namespace {

using Fill = std::function<void(BMessage&)>;

// Checks what reading a text file adds to a container by comparing dumps. The table pairs a file's
// bytes with a function that builds the expected container, and one parameterized test runs every
// row through a real file in a fresh directory. Separate tests cover what a row can't express:
// error statuses, the size bound, the choice of container, type names and very deep nesting. The
// deep tests build their input in code, partly through string streams instead of files, and use
// the nesting bound as the exact depth that must survive.
struct ReadCase {
	const char* label;
	std::string file;
	// Applied on top of before, so it states just what the reading adds or changes.
	Fill expected;
	// Fills the container ahead of the reading; by default it starts empty.
	Fill before = [](BMessage&) {};
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const ReadCase& c, std::ostream* os)
{
	*os << c.label;
}

class TextMessageReadCases : public testing::TestWithParam<ReadCase> {};

TEST_P(TextMessageReadCases, ReadsAsExpected)
{
	const ReadCase& c = GetParam();
	TempDirectory dir;
	const std::string path = dir.File("in");
	TempDirectory::WriteAll(path, c.file);

	TextMessage reader;
	// The same start goes into both containers, since reading appends to what is held and a
	// difference here would show up as a reader error.
	c.before(reader);
	BMessage expected;
	c.before(expected);
	c.expected(expected);

	// Each row expects B_OK, also those with a cut, empty or malformed file: bad content limits
	// what is added but isn't reported in the status.
	EXPECT_EQ(reader.ReadFromTextFile(path.c_str()), B_OK);
	EXPECT_EQ(DumpMessage(reader), DumpMessage(expected));
}

BMessage Nested(uint32 what, const Fill& fill)
{
	BMessage message(what);
	fill(message);
	return message;
}

const double kInfinity = std::numeric_limits<double>::infinity();

const ReadCase kReadCases[] = {
    {"EmptyContainer", "what = 0\n", [](BMessage&) {}},
    {"TopBitWhat", "what = 4294967295\n", [](BMessage& m) { m.what = 0xFFFFFFFF; }},
    {"WhatOverwrittenInAFilledContainer", "what = 5\n", [](BMessage& m) { m.what = 5; },
     [](BMessage& m) { m.what = 77; }},
    {"FirstTwoWordsNotLookedAt", "anything goes 12\n", [](BMessage& m) { m.what = 12; }},
    {"WhatLineWithoutLineFeed", "what = 8", [](BMessage& m) { m.what = 8; }},
    {"ThreeValuesAppendedInOrder", "what = 0\nint32 v = 3\nint32 v = 1\nint32 v = 2\n",
     [](BMessage& m) {
	     // The dump lists values by index, so a reader that sorted or prepended them would fail
	     // here.
	     m.AddInt32("v", 3);
	     m.AddInt32("v", 1);
	     m.AddInt32("v", 2);
     }},
    {"AppendedAfterHeldValues", "what = 1\nstring Name = Ann\nint32 Other = 4\n",
     [](BMessage& m) {
	     // The what code 9 is replaced, but Name keeps its earlier value and ends as Zed, Ann.
	     m.what = 1;
	     m.AddString("Name", "Ann");
	     m.AddInt32("Other", 4);
     },
     [](BMessage& m) {
	     m.what = 9;
	     m.AddString("Name", "Zed");
     }},
    {"EmptyStringWithTrailingSpace", "what = 0\nstring s = \n",
     [](BMessage& m) { m.AddString("s", ""); }},
    {"EmptyStringWithoutTrailingSpace", "what = 0\nstring s =\n",
     [](BMessage& m) { m.AddString("s", ""); }},
    {"PaddedStringKeepsItsPadding", "what = 0\nstring s =  \t a b \t \n",
     [](BMessage& m) { m.AddString("s", " \t a b \t "); }},
    {"StringAfterATabTakesTheRest", "what = 0\nstring s =\tx = y\n",
     [](BMessage& m) { m.AddString("s", "x = y"); }},
    {"CrLfLinesKeepTheCarriageReturnInStrings",
     "what = 3\r\nstring s = a\r\nint32 n = 5\r\nbool b = True\r\n",
     [](BMessage& m) {
	     m.what = 3;
	     // A string takes everything up to the line feed, so the carriage return stays in it,
	     // while the number and the boolean end before it.
	     m.AddString("s", "a\r");
	     m.AddInt32("n", 5);
	     m.AddBool("b", true);
     }},
    {"TwoWordNameRebuiltWithSingleSpaces", "what = 0\nint32 High   Score\t= 5\n",
     [](BMessage& m) { m.AddInt32("High Score", 5); }},
    {"SecondWordStartsTheNameEvenIfItIsEquals", "what = 0\nint32 = = 5\n",
     [](BMessage& m) { m.AddInt32("=", 5); }},
    {"BooleansTrueInAnyCase", "what = 0\nbool b = true\nbool b = True\nbool b = TRUE\n",
     [](BMessage& m) {
	     for (int i = 0; i < 3; i++)
		     m.AddBool("b", true);
     }},
    {"BooleansFalseForAnyOtherWord",
     "what = 0\nbool b = 1\nbool b = yes\nbool b = False\nbool b = truest\nbool b =\n",
     [](BMessage& m) {
	     // The five values are 1, yes, False, truest and a missing one; a line with no value still
	     // adds false.
	     for (int i = 0; i < 5; i++)
		     m.AddBool("b", false);
     }},
    {"Int8KeepsTheLowEightBits",
     "what = 0\nint8 a = -5\nint8 a = 300\nint8 a = 200\nint8 a = -129\n",
     [](BMessage& m) {
	     // 300 is 256 + 44 and gives 44, 200 - 256 gives -56, and -129 + 256 gives 127; -5 fits
	     // and stays.
	     m.AddInt8("a", -5);
	     m.AddInt8("a", 44);
	     m.AddInt8("a", -56);
	     m.AddInt8("a", 127);
     }},
    {"IntegersDecimalOnly",
     "what = 0\nint32 n = +7\nint32 n = 0x10\nint32 n = 012\nint32 n = 12abc\n"
     "int32 n = -0\n",
     [](BMessage& m) {
	     // Digits are taken up to the first character that isn't one: 0x10 stops at the x and
	     // gives 0, 12abc gives 12, and 012 is 12 because a leading zero doesn't mean octal.
	     for (int32 n : {7, 0, 12, 12, 0})
		     m.AddInt32("n", n);
     }},
    {"IntegersBeyondTheirRangeClamped",
     "what = 0\nint16 a = 40000\nint16 a = -40000\nint32 b = 99999999999\n"
     "int64 c = 99999999999999999999\nint64 c = -9223372036854775808\n",
     [](BMessage& m) {
	     // Unlike int8, the wider types stop at their limits: 40000 becomes 32767 instead of
	     // wrapping to -25536. The last int64 in the file is exactly INT64_MIN and must come
	     // through unchanged.
	     m.AddInt16("a", 32767);
	     m.AddInt16("a", -32768);
	     m.AddInt32("b", 2147483647);
	     m.AddInt64("c", INT64_MAX);
	     m.AddInt64("c", INT64_MIN);
     }},
    {"UnparsableValuesStillAddZero",
     "what = 0\nint32 n = abc\nint64 l =\ndouble d = x1\nfloat f = -\nint32 n = +-1\n",
     [](BMessage& m) {
	     // The values of n come from abc and from +-1, where the second sign spoils the number; l
	     // has no value at all.
	     m.AddInt32("n", 0);
	     m.AddInt64("l", 0);
	     m.AddDouble("d", 0);
	     m.AddFloat("f", 0);
	     m.AddInt32("n", 0);
     }},
    {"RealsInFixedAndExponentForm",
     "what = 0\ndouble d = 3.14159\ndouble d = 2.5e+06\ndouble d = -1E-5\ndouble d = .5\n"
     "float f = 2.5e+06\nfloat f = 0.1\n",
     [](BMessage& m) {
	     m.AddDouble("d", 3.14159);
	     m.AddDouble("d", 2.5e6);
	     m.AddDouble("d", -1e-5);
	     m.AddDouble("d", 0.5);
	     // The expected floats are float literals because the dump is exact: 0.1 rounded to float
	     // differs from 0.1 as a double.
	     m.AddFloat("f", 2.5e6f);
	     m.AddFloat("f", 0.1f);
     }},
    {"RealsBeyondRangeAndTheWritersInfinities",
     "what = 0\ndouble d = 1e999\ndouble d = -1e999\ndouble d = 1e-999\ndouble d = inf\n"
     "double d = -inf\nfloat f = 1e39\ndouble d = 0x10\n",
     [](BMessage& m) {
	     // Overflow gives an infinity with the sign of the input, and underflow gives zero.
	     m.AddDouble("d", kInfinity);
	     m.AddDouble("d", -kInfinity);
	     m.AddDouble("d", 0.0);
	     m.AddDouble("d", kInfinity);
	     m.AddDouble("d", -kInfinity);
	     // 1e39 fits a double but is above the largest float, about 3.4e38. The 0x10 after it
	     // gives 0, so reals aren't read as hexadecimal either.
	     m.AddFloat("f", std::numeric_limits<float>::infinity());
	     m.AddDouble("d", 0.0);
     }},
    {"NestingAtLevelZeroAndOne",
     "what = 0\nBMessage outer = {\n\twhat = 1\n\tint32 x = 1\n\tBMessage inner = \t{\n"
     "\t\twhat = 2\n\t\tbool deep = True\n\t}\n\tint32 y = 2\n}\nstring after = z\n",
     [](BMessage& m) {
	     // Built from the inside out, as a container has to be complete before it is added to its
	     // parent. The values x, inner and y keep the order of the file.
	     BMessage inner = Nested(2, [](BMessage& i) { i.AddBool("deep", true); });
	     BMessage outer = Nested(1, [&](BMessage& o) {
		     o.AddInt32("x", 1);
		     o.AddMessage("inner", &inner);
		     o.AddInt32("y", 2);
	     });
	     m.AddMessage("outer", &outer);
	     m.AddString("after", "z");
     }},
    {"IndentationPlaysNoPart",
     "what = 0\n\t\t\tint32 a = 1\nBMessage m = {\nwhat = 4\n   int32 b = 2\n\t\t}\n",
     [](BMessage& m) {
	     m.AddInt32("a", 1);
	     BMessage inner = Nested(4, [](BMessage& i) { i.AddInt32("b", 2); });
	     m.AddMessage("m", &inner);
     }},
    {"NestedWhatLineMaySpanLines", "what = 0\nBMessage m = {\nwhat\n=\n6 int32 a = 1\n}\n",
     [](BMessage& m) {
	     // The rest of the what line is read as a line of its own.
	     BMessage inner = Nested(6, [](BMessage& i) { i.AddInt32("a", 1); });
	     m.AddMessage("m", &inner);
     }},
    {"BlankAndForeignLinesAddNothing",
     "what = 2\n\n   \t\nfoo bar = 1\nInt32 n = 5\n# comment\nint32 n = 6\n\n",
     [](BMessage& m) {
	     // Type names are matched by case, so Int32 is as foreign as foo or a comment sign, and
	     // its line is skipped whole.
	     m.what = 2;
	     m.AddInt32("n", 6);
     }},
    {"LinesWithoutNameOrEqualsAddNothing",
     "what = 0\nint32\nint32 n 5\nstring s\nBMessage m\nint32 n = 7\n",
     [](BMessage& m) { m.AddInt32("n", 7); }},
    {"TypeConflictAddsNothing", "what = 0\nint32 a = 1\nstring a = x\n",
     [](BMessage& m) { m.AddInt32("a", 1); }},
    {"UnknownTypeSkipped", "what = 0\nint32 a = 1\npointer p = 0x1234\nint32 b = 2\n",
     [](BMessage& m) {
	     // Only the pointer line is lost; the reading goes on with the next line.
	     m.AddInt32("a", 1);
	     m.AddInt32("b", 2);
     }},
    {"ClosingBraceAtTopEndsTheReading", "what = 1\nint32 a = 1\n} trailing words\nint32 b = 2\n",
     [](BMessage& m) {
	     // The brace counts even with words after it, and b is not read although no block was
	     // open.
	     m.what = 1;
	     m.AddInt32("a", 1);
     }},
    {"MissingClosingLineTakesTheRest", "what = 0\nBMessage m = {\nwhat = 3\nint32 a = 1\n",
     [](BMessage& m) {
	     // The end of the file closes the open block, which is still added to its parent.
	     BMessage inner = Nested(3, [](BMessage& i) { i.AddInt32("a", 1); });
	     m.AddMessage("m", &inner);
     }},
    {"TruncatedFileKeepsValuesUpToTheCut", "what = 0\nint32 a = 1\nstring s = hal",
     [](BMessage& m) {
	     // A cut inside a value keeps the part that is there, whereas a cut inside the name, as in
	     // the next case, leaves no equals sign and adds nothing.
	     m.AddInt32("a", 1);
	     m.AddString("s", "hal");
     }},
    {"TruncatedInTheName", "what = 0\nint32 a = 1\nstring Na",
     [](BMessage& m) { m.AddInt32("a", 1); }},
    {"NonNumericWhatStopsAtOnce", "what = seven\nint32 a = 1\n", [](BMessage&) {},
     [](BMessage& m) { m.what = 21; }},
    {"EmptyFileAddsNothing", "", [](BMessage&) {},
     [](BMessage& m) {
	     // With no what line to read, both the old what code and the held value stay.
	     m.what = 21;
	     m.AddInt32("kept", 1);
     }},
    {"FailedNestedWhatEndsEveryLevelKeepingWhatWasRead",
     "what = 1\nint32 a = 1\nBMessage m = {\nwhat = x\nint32 b = 2\n}\nint32 c = 3\n",
     [](BMessage& m) {
	     m.what = 1;
	     m.AddInt32("a", 1);
	     // The inner container stays as constructed, since its what line failed before b was
	     // reached. It is added all the same, but c is missing because the failure also ends the
	     // outer level.
	     BMessage inner;
	     m.AddMessage("m", &inner);
     }},
    {"OpeningLinesWithoutWhatLinesFailAtTheFirst",
     "what = 1\nBMessage m = {\nBMessage m = {\nBMessage m = {\n",
     [](BMessage& m) {
	     m.what = 1;
	     // The second opening line is consumed as the what line of the first block and yields no
	     // number, so one empty container remains instead of three nested ones.
	     BMessage inner;
	     m.AddMessage("m", &inner);
     }},
};

INSTANTIATE_TEST_SUITE_P(Table, TextMessageReadCases, testing::ValuesIn(kReadCases),
                         [](const testing::TestParamInfo<ReadCase>& info) {
	                         // The label becomes part of the test name, so it must be unique in
	                         // the table and hold only letters, digits and underscores.
	                         return std::string(info.param.label);
                         });

TEST(TextMessageRead, MissingFileIsEntryNotFoundAndLeavesTheContainer)
{
	TempDirectory dir;
	TextMessage message(5);
	// A held value and a what code other than 0 make any clearing or partial filling visible in
	// the dump.
	message.AddInt32("kept", 1);
	const std::string before = DumpMessage(message);
	EXPECT_EQ(message.ReadFromTextFile(dir.File("missing").c_str()), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(message.ReadFromTextFile(dir.File("no/such/dir").c_str()), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(message.ReadFromTextFile(nullptr), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(DumpMessage(message), before);
}

// Only a regular file up to the size bound is read; anything else answers at once, without
// blocking (a FIFO with no writer) or growing (an endless device), and leaves the container.
TEST(TextMessageRead, OnlyARegularFileWithinTheBoundIsRead)
{
	TempDirectory dir;
	// 27 bytes long, so a limit of 26 is refused and a limit of 27 is accepted: the bound itself
	// is still allowed.
	const std::string record = "what = 7\nint32 Score = 850\n";
	TempDirectory::WriteAll(dir.File("record"), record);
	ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0644), 0);
	struct Case {
		const char* label;
		std::string path;
		size_t limit;
		status_t status;
	} cases[] = {
	    {"Folder", dir.Path(), TextMessage::kDefaultReadLimit, B_BAD_TYPE},
	    {"FifoWithoutWriter", dir.File("fifo"), TextMessage::kDefaultReadLimit, B_BAD_TYPE},
	    {"EndlessDevice", "/dev/zero", TextMessage::kDefaultReadLimit, B_BAD_TYPE},
	    {"OneByteOverTheBound", dir.File("record"), record.size() - 1, B_BAD_VALUE},
	    {"ExactlyTheBound", dir.File("record"), record.size(), B_OK},
	};
	for (const Case& c : cases) {
		TextMessage message(5);
		message.AddInt32("kept", 1);
		const std::string before = DumpMessage(message);
		// The null container selects the message itself, which is why its own dump is compared
		// afterwards.
		EXPECT_EQ(message.ReadFromTextFile(c.path.c_str(), nullptr, c.limit), c.status) << c.label;
		if (c.status != B_OK)
			EXPECT_EQ(DumpMessage(message), before) << c.label;
		else
			EXPECT_EQ(message.what, 7u) << c.label;
	}
	EXPECT_LE(size_t(1) << 20, TextMessage::kDefaultReadLimit)
	    << "the default takes at least what the game reads";
}

TEST(TextMessageRead, NullContainerFillsTheTextMessageItself)
{
	TempDirectory dir;
	const std::string path = dir.File("self");
	TempDirectory::WriteAll(path, "what = 4\nint32 Score = 850\n");
	TextMessage message;
	ASSERT_EQ(message.ReadFromTextFile(path.c_str()), B_OK);
	BMessage expected(4);
	expected.AddInt32("Score", 850);
	EXPECT_EQ(DumpMessage(message), DumpMessage(expected));

	BMessage other;
	ASSERT_EQ(message.ReadFromTextFile(path.c_str(), &other), B_OK);
	EXPECT_EQ(DumpMessage(other), DumpMessage(expected));
	// Had the second reading gone into the message as well, Score would be held twice.
	EXPECT_EQ(DumpMessage(message), DumpMessage(expected)) << "filled the wrong one";
}

TEST(TextMessageRead, TypeNamesBothWays)
{
	const TextMessage converter;
	const std::pair<type_code, const char*> names[] = {
	    {B_BOOL_TYPE, "bool"},     {B_INT8_TYPE, "int8"},     {B_INT16_TYPE, "int16"},
	    {B_INT32_TYPE, "int32"},   {B_INT64_TYPE, "int64"},   {B_FLOAT_TYPE, "float"},
	    {B_DOUBLE_TYPE, "double"}, {B_STRING_TYPE, "string"}, {B_MESSAGE_TYPE, "BMessage"}};
	for (auto [code, name] : names) {
		EXPECT_EQ(converter.myConvertTypeConstant(code), name);
		// The string_view argument selects the overload that goes from a name to a code.
		EXPECT_EQ(converter.myConvertTypeConstant(std::string_view(name)), code);
	}
	for (type_code code : {B_POINTER_TYPE, B_ANY_TYPE, type_code(0), type_code(0xFFFFFFFF)})
		EXPECT_EQ(converter.myConvertTypeConstant(code), "");
	// The match is exact in case and length, so even a trailing space makes a name unknown.
	// 0xFFFFFFFF stands for an unknown name, and the loop above shows that it has no name itself.
	for (const char* word : {"Bool", "INT32", "message", "bmessage", "", "string ", "}"})
		EXPECT_EQ(converter.myConvertTypeConstant(std::string_view(word)), 0xFFFFFFFFu) << word;
}

// Builds a file of `levels` nested openings, each with its what line and a value naming its
// level, all closed again, and a value after them at the top.
std::string DeepFile(int levels)
{
	std::string text = "what = 0\n";
	// A rough size per level; a low estimate costs only a reallocation.
	text.reserve(size_t(levels) * 48);
	for (int i = 1; i <= levels; i++) {
		const std::string level = std::to_string(i);
		text += "BMessage x = {\nwhat = " + level + "\nint32 level = " + level + "\n";
	}
	for (int i = 0; i < levels; i++)
		text += "}\n";
	text += "int32 after = 1\n";
	return text;
}

TEST(TextMessageRead, MillionNestedLevelsEndNormallyAndKeepTheBoundedPart)
{
	TempDirectory dir;
	const std::string path = dir.File("deep");
	// A level with a six-digit number takes 52 bytes, so the file is nearly 52 million bytes long
	// and the default read limit must be above that.
	TempDirectory::WriteAll(path, DeepFile(1000000));

	TextMessage top;
	ASSERT_EQ(top.ReadFromTextFile(path.c_str()), B_OK);

	int32 after = 0;
	// The value stands after a million closing lines. If the braces inside the dropped part
	// weren't paired off, a leftover one would end the reading at the top before this line.
	EXPECT_EQ(top.FindInt32("after", &after), B_OK) << "the dropped block ended too early";
	EXPECT_EQ(after, 1);

	// Walk the kept chain down; each copy out of its parent is a level.
	BMessage current = top;
	int32 depth = 0;
	BMessage next;
	while (current.FindMessage("x", &next) == B_OK) {
		current = next;
		depth++;
		int32 level = 0;
		ASSERT_EQ(current.FindInt32("level", &level), B_OK);
		// The file numbers its levels from 1, so a level that was skipped or merged would break
		// the match with the depth walked.
		ASSERT_EQ(level, depth);
		ASSERT_EQ(current.what, uint32(depth));
	}
	EXPECT_EQ(depth, TextMessage::kMaxNesting);
}

TEST(TextMessageRead, MillionBareOpeningLinesEndNormally)
{
	std::string text = "what = 0\n";
	for (int i = 0; i < 1000000; i++)
		text += "BMessage x = {\n";
	std::istringstream stream(text);
	TextMessage top;
	// Reads from the stream directly, without the file checks and the size bound.
	top.myActualReadFromTextFile(stream, &top);
	// The second opening line is the first one's what line, and "{" is no number.
	BMessage inner;
	EXPECT_EQ(top.FindMessage("x", &inner), B_OK);
	EXPECT_TRUE(inner.IsEmpty());
}

// Containers with what codes 0 to deepest, each nested under "x" in the one before; the deepest
// one carries its level when marked.
BMessage Chain(int32 deepest, bool marked)
{
	BMessage chain(static_cast<uint32>(deepest));
	if (marked)
		chain.AddInt32("level", deepest);
	// Wraps from the deepest container outwards. Chain(2, true) starts with what code 2 and level
	// = 2, puts that under x in container 1, and that in container 0.
	for (int32 level = deepest - 1; level >= 0; level--) {
		BMessage parent(static_cast<uint32>(level));
		parent.AddMessage("x", &chain);
		chain = parent;
	}
	return chain;
}

BMessage WrittenAndRead(const BMessage& message)
{
	TextMessage text;
	std::ostringstream out;
	// EXPECT and not ASSERT, because a fatal assertion returns without a value and can't be used
	// in a function that returns one.
	EXPECT_EQ(text.myActualWriteToTextFile(out, &message), B_OK);
	std::istringstream in(out.str());
	BMessage read;
	text.myActualReadFromTextFile(in, &read);
	return read;
}

TEST(TextMessageRead, NestingDownToTheBoundRoundTrips)
{
	const BMessage chain = Chain(TextMessage::kMaxNesting, true);
	EXPECT_EQ(DumpMessage(WrittenAndRead(chain)), DumpMessage(chain));
}

TEST(TextMessageRead, OnlyTheBlockBeyondTheBoundIsDropped)
{
	BMessage deeper = Chain(TextMessage::kMaxNesting + 1, true);
	deeper.AddInt32("after", 1);
	// Unmarked, because the level value sat in the one container beyond the bound; the container
	// at the bound is kept but now has nothing in it.
	BMessage expected = Chain(TextMessage::kMaxNesting, false);
	expected.AddInt32("after", 1);
	EXPECT_EQ(DumpMessage(WrittenAndRead(deeper)), DumpMessage(expected));
}

} // namespace
