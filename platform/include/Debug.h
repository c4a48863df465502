// Debugging aids. With DEBUG defined to a non-zero value, the macros print and check; without
// it they are gone from the program. Output goes to standard error.
#ifndef _DEBUG_H
#define _DEBUG_H

#include <OS.h>
#include <SupportDefs.h>

#ifdef __cplusplus
extern "C" {
#endif
// Whether PRINT and friends print; on by default.
bool _debugFlag(void);
bool _setDebugFlag(bool enabled);
int _debugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int _sPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int _xdebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Prints where the assertion failed, then calls debugger().
int _debuggerAssert(const char* file, int line, const char* message);
#ifdef __cplusplus
}
#endif

#if defined(DEBUG) && DEBUG != 0
#define SET_DEBUG_ENABLED(flag) _setDebugFlag(flag)
#define IS_DEBUG_ENABLED() _debugFlag()
#define PRINT(ARGS) (_debugFlag() ? (void)_debugPrintf ARGS : (void)0)
#define PRINT_OBJECT(OBJECT) (_debugFlag() ? (OBJECT).PrintToStream() : (void)0)
#define TRACE()                                                                                  \
	(_debugFlag() ? (void)_debugPrintf("%s (%d): %s:%d: %s\n", "thread", (int)find_thread(NULL),  \
					   __FILE__, __LINE__, __PRETTY_FUNCTION__)                                  \
				  : (void)0)
#define SERIAL_PRINT(ARGS) (_debugFlag() ? (void)_sPrintf ARGS : (void)0)
#define SERIAL_TRACE()                                                                           \
	(_debugFlag() ? (void)_sPrintf("%s:%d: %s\n", __FILE__, __LINE__, __PRETTY_FUNCTION__)       \
				  : (void)0)
#define DEBUGGER(MESSAGE) (_debugFlag() ? debugger(MESSAGE) : (void)0)
#define ASSERT(E) ((E) ? (void)0 : (void)_debuggerAssert(__FILE__, __LINE__, #E))
#define ASSERT_WITH_MESSAGE(E, MESSAGE)                                                          \
	((E) ? (void)0 : (void)_debuggerAssert(__FILE__, __LINE__, MESSAGE))
#define TRESPASS() DEBUGGER("Should not be here")
#define DEBUG_ONLY(ARG) ARG
#else
#define SET_DEBUG_ENABLED(flag) (void)0
#define IS_DEBUG_ENABLED() false
#define PRINT(ARGS) (void)0
#define PRINT_OBJECT(OBJECT) (void)0
#define TRACE() (void)0
#define SERIAL_PRINT(ARGS) (void)0
#define SERIAL_TRACE() (void)0
#define DEBUGGER(MESSAGE) (void)0
#define ASSERT(E) (void)0
#define ASSERT_WITH_MESSAGE(E, MESSAGE) (void)0
#define TRESPASS() (void)0
#define DEBUG_ONLY(ARG)
#endif

// Checked by the compiler, with or without DEBUG.
#define STATIC_ASSERT(E) static_assert((E), #E)

#endif // _DEBUG_H
