// The support kit's smaller headers: class information, the stop watch, character set
// conversion, debugging macros and the texts of status codes.
#include <ClassInfo.h>
#include <Errors.h>
#include <StopWatch.h>
#include <UTF8.h>

#include <gtest/gtest.h>

#include <OS.h>

#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

// Outside the anonymous namespace, so that their names read as a program's classes do.
class KitShape {
public:
	virtual ~KitShape() {}
};
class KitCircle : public KitShape {};
class KitRing : public KitCircle {};

namespace {

TEST(ClassInfo, NamesKindsAndCasts)
{
	KitRing ring;
	KitShape* shape = &ring;
	EXPECT_STREQ(class_name(shape), "KitRing");
	EXPECT_TRUE(is_kind_of(shape, KitCircle));
	EXPECT_TRUE(is_kind_of(shape, KitShape));
	EXPECT_FALSE(is_instance_of(shape, KitCircle));
	EXPECT_TRUE(is_instance_of(shape, KitRing));
	EXPECT_EQ(cast_as(shape, KitCircle), static_cast<KitCircle*>(&ring));

	KitCircle circle;
	shape = &circle;
	EXPECT_FALSE(is_kind_of(shape, KitRing));
	EXPECT_EQ(cast_as(shape, KitRing), nullptr);
	KitShape* none = nullptr;
	EXPECT_EQ(class_name(none), nullptr);
	EXPECT_FALSE(is_instance_of(none, KitShape));
	// The same text each time, kept for the program's life.
	EXPECT_EQ(class_name(shape), class_name(shape));
}

// Standard output of a block, caught through a pipe.
std::string
stdout_of(void (*block)())
{
	fflush(stdout);
	int pipes[2];
	EXPECT_EQ(pipe(pipes), 0);
	int saved = dup(STDOUT_FILENO);
	dup2(pipes[1], STDOUT_FILENO);
	close(pipes[1]);
	block();
	fflush(stdout);
	dup2(saved, STDOUT_FILENO);
	close(saved);
	std::string text;
	char buffer[512];
	ssize_t got;
	while ((got = read(pipes[0], buffer, sizeof(buffer))) > 0)
		text.append(buffer, got);
	close(pipes[0]);
	return text;
}

TEST(StopWatch, TimesWithoutTheSuspendedStretchAndPrintsAtTheEnd)
{
	BStopWatch watch("suspended", true);
	snooze(20000);
	watch.Suspend();
	bigtime_t atSuspend = watch.ElapsedTime();
	snooze(50000);
	EXPECT_EQ(watch.ElapsedTime(), atSuspend);
	watch.Resume();
	bigtime_t lap = watch.Lap();
	EXPECT_GE(lap, 20000);
	// The 50 ms of the suspension are not counted (a busy machine may add to the rest).
	EXPECT_LT(lap, atSuspend + 45000);
	watch.Reset();
	EXPECT_LT(watch.ElapsedTime(), lap);
	EXPECT_STREQ(watch.Name(), "suspended");

	std::string printed = stdout_of([] {
		BStopWatch loud("Timer 0");
		loud.Lap();
		loud.Lap();
	});
	unsigned long long usecs = 0;
	EXPECT_EQ(sscanf(printed.c_str(), "StopWatch \"Timer 0\": %llu usecs.\n", &usecs), 1)
		<< printed;
	EXPECT_NE(printed.find("lap 1:"), std::string::npos) << printed;
	EXPECT_NE(printed.find("lap 2:"), std::string::npos) << printed;
	EXPECT_EQ(stdout_of([] { BStopWatch quiet("quiet", true); }), "");
}

TEST(UTF8, ConvertsBothWaysWithSubstitutes)
{
	struct Case {
		uint32 encoding;
		std::string legacy;
		std::string utf8;
	} cases[] = {
		{B_ISO1_CONVERSION, "caf\xe9", "caf\xc3\xa9"},
		{B_MS_WINDOWS_CONVERSION, "\x80 5", "\xe2\x82\xac 5"},
		{B_ISO15_CONVERSION, "\xa4", "\xe2\x82\xac"},
		{B_KOI8R_CONVERSION, "\xf0\xd2\xc9", "\xd0\x9f\xd1\x80\xd0\xb8"},
		{B_SJIS_CONVERSION, "\x93\xfa\x96\x7b", "\xe6\x97\xa5\xe6\x9c\xac"},
		{B_UNICODE_CONVERSION, std::string("\x00" "A" "\x30\x42", 4), "A\xe3\x81\x82"},
		{B_MAC_ROMAN_CONVERSION, "\x8e", "\xc3\xa9"},
	};
	for (const Case& c : cases) {
		char out[64];
		int32 inLength = c.legacy.size(), outLength = sizeof(out), state = 0;
		ASSERT_EQ(convert_to_utf8(c.encoding, c.legacy.data(), &inLength, out, &outLength,
					  &state),
			B_OK);
		EXPECT_EQ(inLength, (int32)c.legacy.size()) << c.encoding;
		EXPECT_EQ(std::string(out, outLength), c.utf8) << c.encoding;

		inLength = c.utf8.size();
		outLength = sizeof(out);
		ASSERT_EQ(convert_from_utf8(c.encoding, c.utf8.data(), &inLength, out, &outLength,
					  &state),
			B_OK);
		EXPECT_EQ(std::string(out, outLength), c.legacy) << c.encoding;
	}

	// A character Latin-1 has no room for becomes the substitute; the rest goes on.
	const char* text = "a\xe2\x82\xac" "b";
	char out[16];
	int32 inLength = strlen(text), outLength = sizeof(out), state = 0;
	ASSERT_EQ(convert_from_utf8(B_ISO1_CONVERSION, text, &inLength, out, &outLength, &state, '?'),
		B_OK);
	EXPECT_EQ(std::string(out, outLength), "a?b");
	EXPECT_EQ(inLength, (int32)strlen(text));

	// A full destination stops the conversion between characters, and says how far it got.
	inLength = 4;
	outLength = 3;
	ASSERT_EQ(convert_to_utf8(B_ISO1_CONVERSION, "\xe9\xe9\xe9\xe9", &inLength, out, &outLength,
				  &state),
		B_OK);
	EXPECT_EQ(inLength, 1);
	EXPECT_EQ(outLength, 2);

	// A character cut off at the end is left for the next call.
	inLength = 3;
	outLength = sizeof(out);
	ASSERT_EQ(convert_from_utf8(B_ISO1_CONVERSION, "a\xc3\xa9", &inLength, out, &outLength,
				  &state),
		B_OK);
	inLength = 2;
	outLength = sizeof(out);
	ASSERT_EQ(convert_from_utf8(B_ISO1_CONVERSION, "a\xc3", &inLength, out, &outLength, &state),
		B_OK);
	EXPECT_EQ(inLength, 1);
	EXPECT_EQ(outLength, 1);

	EXPECT_EQ(convert_to_utf8(9999, "x", &inLength, out, &outLength, &state), B_ERROR);
	EXPECT_EQ(convert_to_utf8(B_ISO1_CONVERSION, NULL, &inLength, out, &outLength, &state),
		B_BAD_VALUE);
}

TEST(Errors, StrerrorNamesTheApiCodesAndLeavesErrnoAlone)
{
	struct Case {
		int code;
		const char* text;
	} cases[] = {
		{B_ENTRY_NOT_FOUND, "No such file or directory"},
		{B_BAD_VALUE, "Bad value"},
		{B_NO_MEMORY, "Out of memory"},
		{B_BAD_PORT_ID, "Bad port ID"},
		{B_TIMED_OUT, "Operation timed out"},
		{B_NOT_SUPPORTED, "Not supported"},
		{B_NO_MORE_PORTS, "No more ports"},
		{B_ERROR, "General system error"},
	};
	for (const Case& c : cases) {
		EXPECT_STREQ(strerror(c.code), c.text) << c.code;
		EXPECT_STREQ(strerror_be(c.code), c.text) << c.code;
	}
	char expected[128];
	EXPECT_STREQ(strerror(ENOENT), "No such file or directory");
	EXPECT_STREQ(strerror(EACCES), "Permission denied");
	snprintf(expected, sizeof(expected), "Unknown error %d", -12345);
	EXPECT_STREQ(strerror(-12345), expected);
}

} // namespace
