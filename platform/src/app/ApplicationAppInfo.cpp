#include <Application.h>

#include <Roster.h>

#include <unistd.h>

status_t
BApplication::GetAppInfo(app_info* info) const
{
	if (info == NULL)
		return B_BAD_VALUE;
	return be_roster->GetRunningAppInfo(getpid(), info);
}
