// Debug.h with DEBUG on: PRINT and friends print while enabled, ASSERT stops the program.
#define DEBUG 1
#include <Debug.h>

#include <gtest/gtest.h>

#include <stdio.h>
#include <unistd.h>

#include <string>

namespace {

std::string
stderr_of(void (*block)())
{
	fflush(stderr);
	int pipes[2];
	EXPECT_EQ(pipe(pipes), 0);
	int saved = dup(STDERR_FILENO);
	dup2(pipes[1], STDERR_FILENO);
	close(pipes[1]);
	block();
	fflush(stderr);
	dup2(saved, STDERR_FILENO);
	close(saved);
	std::string text;
	char buffer[512];
	ssize_t got;
	while ((got = read(pipes[0], buffer, sizeof(buffer))) > 0)
		text.append(buffer, got);
	close(pipes[0]);
	return text;
}

TEST(DebugMacros, PrintWhileEnabled)
{
	EXPECT_TRUE(IS_DEBUG_ENABLED());
	EXPECT_EQ(stderr_of([] { PRINT(("value %d\n", 42)); }), "value 42\n");
	std::string traced = stderr_of([] { TRACE(); });
	EXPECT_NE(traced.find("debug_macros_test.cpp"), std::string::npos) << traced;
	SET_DEBUG_ENABLED(false);
	EXPECT_EQ(stderr_of([] { PRINT(("hidden\n")); }), "");
	SET_DEBUG_ENABLED(true);
	ASSERT(1 + 1 == 2);
	int counted = 0;
	DEBUG_ONLY(counted++);
	EXPECT_EQ(counted, 1);
	STATIC_ASSERT(sizeof(int32) == 4);
}

TEST(DebugMacrosDeathTest, FailedAssertionNamesItselfAndStops)
{
	EXPECT_DEATH(ASSERT(1 + 1 == 3), "Assert failed: File: .*debug_macros_test.cpp, Line: [0-9]+\\. 1 \\+ 1 == 3");
	EXPECT_DEATH(debugger("stop here"), "debugger\\(\\) called: stop here");
}

} // namespace
