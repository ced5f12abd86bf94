// The text form written by TextMessage, byte for byte, and the writer's failures.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <limits>
#include <locale>
#include <ostream>
#include <sstream>
#include <string>

#include "MessageDump.h"
#include "TempDirectory.h"
#include "TextMessage.h"

namespace {

// The container of the format's own example.
BMessage ExampleMessage()
{
	// The container has a field with two values, a number and a nested container, so one small
	// file shows repeated lines, plain lines and a block.
	BMessage message(7);
	message.AddString("Name", "Ann");
	message.AddString("Name", "Bo Li");
	message.AddInt32("Score", 850);
	BMessage pos(0);
	pos.AddInt16("X", -3);
	message.AddMessage("Pos", &pos);
	return message;
}

// Each value gets a line of its own, so "Name" stands twice. The nested container starts with its
// own what line, and its lines carry one tab, while its closing brace stands at the depth of the
// field that holds it.
const char* const kExampleText = "what = 7\n"
                                 "string Name = Ann\n"
                                 "string Name = Bo Li\n"
                                 "int32 Score = 850\n"
                                 "BMessage Pos = {\n"
                                 "\twhat = 0\n"
                                 "\tint16 X = -3\n"
                                 "}\n";

TEST(TextMessageWrite, ExampleIsWrittenByteForByteAndReadsBackEqual)
{
	TempDirectory dir;
	const std::string path = dir.File("example");
	const BMessage message = ExampleMessage();
	// This dump serves twice: it shows below that writing left the source alone, and it is what
	// the reader must arrive at.
	const std::string before = DumpMessage(message);

	TextMessage writer;
	ASSERT_EQ(writer.WriteToTextFile(path.c_str(), &message), B_OK);
	EXPECT_EQ(TempDirectory::ReadAll(path), kExampleText);
	EXPECT_EQ(DumpMessage(message), before) << "writing changed the container";
	EXPECT_EQ(DumpMessage(writer), DumpMessage(BMessage())) << "the writer filled itself";

	TextMessage reader;
	ASSERT_EQ(reader.ReadFromTextFile(path.c_str()), B_OK);
	EXPECT_EQ(DumpMessage(reader), before);
}

// One row of the table: what goes into the container, the status expected and the whole file
// expected. A row that fails has a file too, since the text put out before a refusal is still
// flushed to disk.
struct WriteCase {
	const char* label;
	// Gets an empty container, so a row that sets no what code expects "what = 0" as its first
	// line.
	std::function<void(BMessage&)> fill;
	status_t status;
	std::string file;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const WriteCase& c, std::ostream* os)
{
	*os << c.label;
}

class TextMessageWriteCases : public testing::TestWithParam<WriteCase> {};

TEST_P(TextMessageWriteCases, WritesExactly)
{
	const WriteCase& c = GetParam();
	BMessage message;
	c.fill(message);
	TempDirectory dir;
	const std::string path = dir.File("out");

	TextMessage writer;
	// Not an ASSERT, because the file is compared after a refusal as well as after a success.
	EXPECT_EQ(writer.WriteToTextFile(path.c_str(), &message), c.status);
	EXPECT_EQ(TempDirectory::ReadAll(path), c.file);
	EXPECT_EQ(writer.myGetTabs(), "") << "the depth was not restored";

	// The same object writes again from the top level.
	const std::string again = dir.File("again");
	// A depth left at 1 by a refused nested container would put a tab before both of these lines.
	BMessage small(1);
	small.AddInt32("n", 2);
	EXPECT_EQ(writer.WriteToTextFile(again.c_str(), &small), B_OK);
	EXPECT_EQ(TempDirectory::ReadAll(again), "what = 1\nint32 n = 2\n");
}

BMessage Nested(uint32 what, const std::function<void(BMessage&)>& fill)
{
	BMessage message(what);
	fill(message);
	return message;
}

const WriteCase kWriteCases[] = {
    {"EmptyContainer", [](BMessage&) {}, B_OK, "what = 0\n"},
    {"TopBitWhatIsUnsigned", [](BMessage& m) { m.what = 0xFFFFFFFF; }, B_OK, "what = 4294967295\n"},
    {"FourCharacterWhat", [](BMessage& m) { m.what = FourCC('m', 'O', 'N', 'z'); }, B_OK,
     "what = 1833913978\n"},
    {"ThreeValuesInIndexOrder",
     [](BMessage& m) {
	     m.AddInt32("v", 3);
	     m.AddInt32("v", 1);
	     m.AddInt32("v", 2);
     },
     B_OK, "what = 0\nint32 v = 3\nint32 v = 1\nint32 v = 2\n"},
    {"EmptyStringKeepsTrailingSpace", [](BMessage& m) { m.AddString("s", ""); }, B_OK,
     "what = 0\nstring s = \n"},
    {"PaddedStringUnchanged", [](BMessage& m) { m.AddString("s", " \t a b \t "); }, B_OK,
     "what = 0\nstring s =  \t a b \t \n"},
    {"StringBytesUnchanged", [](BMessage& m) { m.AddString("s", "= { } \xC3\xA9 what"); }, B_OK,
     "what = 0\nstring s = = { } \xC3\xA9 what\n"},
    {"TwoWordFieldName", [](BMessage& m) { m.AddInt32("High Score", 5); }, B_OK,
     "what = 0\nint32 High Score = 5\n"},
    {"Booleans",
     [](BMessage& m) {
	     m.AddBool("b", true);
	     m.AddBool("b", false);
     },
     B_OK, "what = 0\nbool b = True\nbool b = False\n"},
    {"IntegersInPlainDecimal",
     [](BMessage& m) {
	     m.AddInt8("a", -5);
	     m.AddInt8("a", -128);
	     m.AddInt16("b", -32768);
	     m.AddInt32("c", 0);
	     // Written as a subtraction because 2147483648 does not fit a 32-bit int, so the minus
	     // sign would apply to a wider type.
	     m.AddInt32("c", -2147483647 - 1);
	     m.AddInt64("d", INT64_MAX);
	     m.AddInt64("d", INT64_MIN);
     },
     B_OK,
     "what = 0\nint8 a = -5\nint8 a = -128\nint16 b = -32768\nint32 c = 0\n"
     "int32 c = -2147483648\nint64 d = 9223372036854775807\n"
     "int64 d = -9223372036854775808\n"},
    {"DoublesInShortestGeneralForm",
     [](BMessage& m) {
	     // Six significant digits are kept. 3.141592653589793 becomes 3.14159, and 123456 just
	     // fits without an exponent, while 1234567 has seven digits and becomes 1.23457e+06.
	     // Negative zero keeps its sign.
	     for (double d :
	          {100.0, 0.1, 3.141592653589793, 2.5e6, 1e-05, 123456.0, 1234567.0, -0.0, 1e300})
		     m.AddDouble("d", d);
     },
     B_OK,
     "what = 0\ndouble d = 100\ndouble d = 0.1\ndouble d = 3.14159\ndouble d = 2.5e+06\n"
     "double d = 1e-05\ndouble d = 123456\ndouble d = 1.23457e+06\ndouble d = -0\n"
     "double d = 1e+300\n"},
    {"FloatsWidenedThenAsDoubles",
     [](BMessage& m) {
	     m.AddFloat("f", 2.5e6f);
	     // Widened to double, 0.1f is about 0.10000000149; rounding to six digits hides the
	     // difference and gives 0.1.
	     m.AddFloat("f", 0.1f);
	     m.AddFloat("f", 1.0f / 3.0f);
     },
     B_OK, "what = 0\nfloat f = 2.5e+06\nfloat f = 0.1\nfloat f = 0.333333\n"},
    {"InfinityAndNaNAsPrintfGivesThem",
     [](BMessage& m) {
	     m.AddDouble("d", std::numeric_limits<double>::infinity());
	     m.AddDouble("d", -std::numeric_limits<double>::infinity());
	     m.AddDouble("d", std::numeric_limits<double>::quiet_NaN());
     },
     B_OK, "what = 0\ndouble d = inf\ndouble d = -inf\ndouble d = nan\n"},
    {"NestingAtLevelZeroAndOne",
     [](BMessage& m) {
	     // The head of a line ends in "= ", and the writer then puts the current tabs before the
	     // "{". At depth zero that adds nothing; for "inner", at depth one, a tab lands between
	     // the "=" and the brace, which the expected text below keeps.
	     BMessage inner = Nested(2, [](BMessage& i) { i.AddBool("deep", true); });
	     BMessage outer = Nested(1, [&](BMessage& o) {
		     o.AddInt32("x", 1);
		     o.AddMessage("inner", &inner);
		     o.AddInt32("y", 2);
	     });
	     m.AddMessage("outer", &outer);
	     m.AddString("after", "z");
     },
     B_OK,
     "what = 0\n"
     "BMessage outer = {\n"
     "\twhat = 1\n"
     "\tint32 x = 1\n"
     "\tBMessage inner = \t{\n"
     "\t\twhat = 2\n"
     "\t\tbool deep = True\n"
     "\t}\n"
     "\tint32 y = 2\n"
     "}\n"
     "string after = z\n"},
    {"TwoNestedValuesOfOneField",
     [](BMessage& m) {
	     BMessage a(1), b(2);
	     m.AddMessage("m", &a);
	     m.AddMessage("m", &b);
     },
     B_OK, "what = 0\nBMessage m = {\n\twhat = 1\n}\nBMessage m = {\n\twhat = 2\n}\n"},
    {"UnknownTypeLeftOut",
     [](BMessage& m) {
	     m.AddInt32("before", 1);
	     // The type table has no entry for pointers, so the name lookup answers an empty string
	     // and the writer moves on to the next field without an error.
	     m.AddPointer("pointer", &m);
	     m.AddInt32("after", 2);
     },
     B_OK, "what = 0\nint32 before = 1\nint32 after = 2\n"},
    {"TabInNameRefused",
     [](BMessage& m) {
	     m.AddInt32("before", 1);
	     // A refused name ends the whole write, not just its field: "after" is fit to be written
	     // and is still missing from the file.
	     m.AddInt32("a\tb", 2);
	     m.AddInt32("after", 3);
     },
     B_ERROR, "what = 0\nint32 before = 1\n"},
    {"DoubleSpaceInNameRefused",
     [](BMessage& m) {
	     m.AddInt32("before", 1);
	     // The reader joins the words of a name with single spaces, so this name would come back
	     // as "a b".
	     m.AddInt32("a  b", 2);
     },
     B_ERROR, "what = 0\nint32 before = 1\n"},
    {"EqualsInNameRefused",
     [](BMessage& m) {
	     m.AddString("s", "x");
	     // The reader ends a name at the first word that is "=". The line "int32 a = b = 2" would
	     // come back as a field "a" with the value 0, as "b" has no digits.
	     m.AddInt32("a = b", 2);
     },
     B_ERROR, "what = 0\nstring s = x\n"},
    {"LineFeedInNameRefused",
     [](BMessage& m) {
	     m.AddInt32("before", 1);
	     // The second half, "} = 2", would be read as a closing line and end the reading at the
	     // top level.
	     m.AddInt32("a\n}", 2);
     },
     B_ERROR, "what = 0\nint32 before = 1\n"},
    {"CarriageReturnInNameRefused", [](BMessage& m) { m.AddInt32("b\rc", 3); }, B_ERROR,
     "what = 0\n"},
    {"NameRefusedBeforeItsTypeIsLookedAt",
     [](BMessage& m) {
	     m.AddInt32("before", 1);
	     // Pointers are otherwise left out quietly, but the name is tested before the type, so
	     // this field stops the write.
	     m.AddPointer("a\tb", nullptr);
	     m.AddInt32("after", 3);
     },
     B_ERROR, "what = 0\nint32 before = 1\n"},
    {"LineFeedInStringRefusedMidLine",
     [](BMessage& m) {
	     m.AddString("s", "ok");
	     // A string value is tested only after the head of its line has gone out. The file
	     // therefore ends in "string s = " with no line end, and the third value is never reached.
	     m.AddString("s", "two\nlines");
	     m.AddString("s", "never");
     },
     B_ERROR, "what = 0\nstring s = ok\nstring s = "},
    {"CarriageReturnInStringRefused", [](BMessage& m) { m.AddString("s", "dos\r"); }, B_ERROR,
     "what = 0\nstring s = "},
    {"RefusalInsideNestedGoesUp",
     [](BMessage& m) {
	     // The inner call's B_ERROR is handed straight up, so neither the closing brace nor
	     // "after" is written. The depth is lowered before that status is looked at, which keeps
	     // the object usable.
	     BMessage inner = Nested(5, [](BMessage& i) {
		     i.AddInt32("fine", 1);
		     i.AddString("bad", "a\nb");
	     });
	     m.AddMessage("inner", &inner);
	     m.AddInt32("after", 2);
     },
     B_ERROR, "what = 0\nBMessage inner = {\n\twhat = 5\n\tint32 fine = 1\n\tstring bad = "},
};

// The label becomes part of the test's name, so labels must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, TextMessageWriteCases, testing::ValuesIn(kWriteCases),
                         [](const testing::TestParamInfo<WriteCase>& info) {
	                         return std::string(info.param.label);
                         });

TEST(TextMessageWrite, NullContainerWritesTheTextMessageItself)
{
	TempDirectory dir;
	const std::string path = dir.File("self");
	TextMessage message(42);
	message.AddString("Name", "Ann");
	ASSERT_EQ(message.WriteToTextFile(path.c_str()), B_OK);
	EXPECT_EQ(TempDirectory::ReadAll(path), "what = 42\nstring Name = Ann\n");
}

TEST(TextMessageWrite, ConstructorsCopyOrStartEmpty)
{
	const BMessage example = ExampleMessage();
	EXPECT_EQ(DumpMessage(TextMessage(example)), DumpMessage(example));
	EXPECT_EQ(DumpMessage(TextMessage(&example)), DumpMessage(example));
	// The cast names the pointer constructor, which skips its assignment on null and leaves the
	// base as the default constructor made it.
	EXPECT_EQ(DumpMessage(TextMessage(static_cast<const BMessage*>(nullptr))),
	          DumpMessage(BMessage()));
	EXPECT_EQ(DumpMessage(TextMessage(uint32(9))), DumpMessage(BMessage(9)));
	EXPECT_EQ(DumpMessage(TextMessage()), DumpMessage(BMessage()));
	EXPECT_EQ(TextMessage().myGetTabs(), "");
}

TEST(TextMessageWrite, MissingDirectoryIsEntryNotFound)
{
	TempDirectory dir;
	// Opening with O_CREAT makes a file but not the directories above it.
	const std::string path = dir.File("no/such/file");
	TextMessage message(1);
	EXPECT_EQ(message.WriteToTextFile(path.c_str()), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(message.WriteToTextFile(dir.Path().c_str()), B_ENTRY_NOT_FOUND)
	    << "a directory is no file";
	// A null path is turned away before open is called, with the same status as a failed open.
	EXPECT_EQ(message.WriteToTextFile(nullptr), B_ENTRY_NOT_FOUND);
}

// The umask is the process's; each case sets its own and puts the old one back.
class ScopedUmask {
public:
	// umask(2) returns the mask it replaces, which the destructor puts back even when an ASSERT
	// leaves the test early.
	explicit ScopedUmask(mode_t mask) : fOld(umask(mask)) {}
	~ScopedUmask() { umask(fOld); }

private:
	mode_t fOld;
};

mode_t ModeOf(const std::string& path)
{
	// Zeroed, so that a failed stat gives mode 0 and not leftover memory.
	struct stat info {};
	EXPECT_EQ(stat(path.c_str(), &info), 0);
	// Drops the file type bits and keeps the permission, set-id and sticky bits.
	return info.st_mode & 07777;
}

TEST(TextMessageWrite, NewFileIsCreatedWithMode664LessTheUmask)
{
	TempDirectory dir;
	TextMessage message;
	// The mask's bits are cleared from 0664: 022 takes away the group's write bit and gives 0644,
	// and 077 clears group and others and gives 0600.
	for (auto [mask, mode] : {std::pair<mode_t, mode_t>{0, 0664}, {022, 0644}, {077, 0600}}) {
		ScopedUmask scoped(mask);
		// Each mask needs a file of its own, since the mode passed to open counts only when the
		// file is created.
		const std::string path = dir.File("mode" + std::to_string(mask));
		ASSERT_EQ(message.WriteToTextFile(path.c_str()), B_OK);
		EXPECT_EQ(ModeOf(path), mode) << "umask " << std::oct << mask;
	}
}

TEST(TextMessageWrite, ExistingFileIsTruncatedAndKeepsItsMode)
{
	TempDirectory dir;
	const std::string path = dir.File("existing");
	// Much longer than the new text, so any bytes left over from the old content would show in the
	// comparison.
	TempDirectory::WriteAll(path, std::string(10000, 'x'));
	ASSERT_EQ(chmod(path.c_str(), 0600), 0);
	TextMessage message(3);
	ASSERT_EQ(message.WriteToTextFile(path.c_str()), B_OK);
	EXPECT_EQ(TempDirectory::ReadAll(path), "what = 3\n");
	EXPECT_EQ(ModeOf(path), mode_t(0600));
}

// /dev/full opens fine and fails every write with ENOSPC, as a full disk does.
TEST(TextMessageWrite, FullDiskIsAnError)
{
	struct stat info {};
	if (stat("/dev/full", &info) != 0)
		GTEST_SKIP() << "no /dev/full here";

	TextMessage small(1);
	// Two short lines stay in the 64 KiB buffer, so nothing fails until the flush, after the
	// writing itself has returned B_OK.
	small.AddInt32("n", 1);
	EXPECT_EQ(small.WriteToTextFile("/dev/full"), B_ERROR) << "lost in the final flush";

	TextMessage large(1);
	// Each line takes 72 bytes, about 1.4 MB in all, so the buffer has to drain many times during
	// the write. The stream is tested once per field, so the failure is reported only after the
	// loop over these values ends.
	for (int i = 0; i < 20000; i++)
		large.AddString("line", "a value long enough to fill the buffer several times over");
	EXPECT_EQ(large.WriteToTextFile("/dev/full"), B_ERROR) << "lost while writing";
	EXPECT_EQ(large.myGetTabs(), "");
}

TEST(TextMessageWrite, FailedStreamIsAnError)
{
	std::ostringstream stream;
	// The what line is silently dropped, and the test at the head of the field loop returns
	// B_ERROR before the first field is fetched.
	stream.setstate(std::ios::badbit);
	TextMessage writer;
	const BMessage example = ExampleMessage();
	EXPECT_EQ(writer.myActualWriteToTextFile(stream, &example), B_ERROR);
	EXPECT_EQ(writer.myGetTabs(), "");
}

// A numeric punctuation with a decimal comma and digit grouping, in place of the user's locale
// that a desktop application takes on at start.
class CommaPunctuation : public std::numpunct<char> {
protected:
	char do_decimal_point() const override { return ','; }
	char do_thousands_sep() const override { return '.'; }
	// The character with value 3, not the digit: groups of three. Inserted into a stream with this
	// locale, 1234567 would come out as 1.234.567.
	std::string do_grouping() const override { return "\3"; }
};

TEST(TextMessageWrite, NumbersIgnoreTheGlobalLocale)
{
	// The locale owns the facet and deletes it, so the bare new needs no delete here.
	const std::locale old =
	    std::locale::global(std::locale(std::locale::classic(), new CommaPunctuation));
	TempDirectory dir;
	const std::string path = dir.File("locale");
	TextMessage message(1234567);
	message.AddDouble("d", 1234.5);
	message.AddInt32("n", 1234567);
	// Both statuses are kept and checked later: an ASSERT that failed here would return with the
	// comma locale still set for the tests that follow.
	const status_t written = message.WriteToTextFile(path.c_str());
	TextMessage read;
	const status_t readStatus = read.ReadFromTextFile(path.c_str());
	std::locale::global(old);

	ASSERT_EQ(written, B_OK);
	ASSERT_EQ(readStatus, B_OK);
	EXPECT_EQ(TempDirectory::ReadAll(path),
	          "what = 1234567\ndouble d = 1234.5\nint32 n = 1234567\n");
	// Equal only because 1234.5 fits in six significant digits; a longer fraction would come back
	// rounded.
	EXPECT_EQ(DumpMessage(read), DumpMessage(message));
}

} // namespace
