// Shared by the roster tests and the helper program they start.
#ifndef ROSTER_HELPER_H
#define ROSTER_HELPER_H

static const char kRoleVariable[] = "ROSTER_TEST_ROLE";

#endif
