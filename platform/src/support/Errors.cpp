#include <Errors.h>

#include <string.h>

namespace {

struct ErrorText {
	int code;
	const char* text;
};

const ErrorText kErrorTexts[] = {
	{B_OK, "No error"},
	{B_ERROR, "General system error"},
	{B_NO_MEMORY, "Out of memory"},
	{B_IO_ERROR, "General input/output error"},
	{B_PERMISSION_DENIED, "Permission denied"},
	{B_BAD_INDEX, "Index not in range for the data set"},
	{B_BAD_TYPE, "Bad argument type passed to function"},
	{B_BAD_VALUE, "Bad value"},
	{B_MISMATCHED_VALUES, "Mismatched values passed to function"},
	{B_NAME_NOT_FOUND, "Name not found"},
	{B_NAME_IN_USE, "Name in use"},
	{B_TIMED_OUT, "Operation timed out"},
	{B_INTERRUPTED, "Interrupted system call"},
	{B_WOULD_BLOCK, "Operation would block"},
	{B_CANCELED, "Operation canceled"},
	{B_NO_INIT, "Initialization failed"},
	{B_BUSY, "Device/File/Resource busy"},
	{B_NOT_ALLOWED, "Operation not allowed"},
	{B_BAD_DATA, "Bad data"},
	{B_BAD_SEM_ID, "Bad semaphore ID"},
	{B_BAD_THREAD_ID, "No such thread"},
	{B_BAD_TEAM_ID, "No such team"},
	{B_BAD_PORT_ID, "Bad port ID"},
	{B_BAD_REPLY, "Bad reply"},
	{B_BAD_HANDLER, "Bad handler"},
	{B_ALREADY_RUNNING, "Already running"},
	{B_LAUNCH_FAILED, "Launch failed"},
	{B_UNKNOWN_MIME_TYPE, "Unknown MIME type"},
	{B_NOT_A_MESSAGE, "Not a message"},
	{B_FILE_ERROR, "Bad file descriptor"},
	{B_FILE_EXISTS, "File exists"},
	{B_ENTRY_NOT_FOUND, "No such file or directory"},
	{B_NAME_TOO_LONG, "File name too long"},
	{B_NOT_A_DIRECTORY, "Not a directory"},
	{B_DIRECTORY_NOT_EMPTY, "Directory not empty"},
	{B_DEVICE_FULL, "No space left on device"},
	{B_READ_ONLY_DEVICE, "Read-only file system"},
	{B_IS_A_DIRECTORY, "Is a directory"},
	{B_NO_MORE_FDS, "Too many open files"},
	{B_CROSS_DEVICE_LINK, "Cross-device link"},
	{B_LINK_LIMIT, "Too many symbolic links"},
	{B_BUSTED_PIPE, "Broken pipe"},
	{B_UNSUPPORTED, "Operation not supported"},
	{B_PARTIAL_READ, "Fewer bytes read than requested"},
	{B_PARTIAL_WRITE, "Fewer bytes written than requested"},
	{B_NO_TRANSLATOR, "No translator found"},
	{B_ILLEGAL_DATA, "Illegal data"},
	{B_NOT_SUPPORTED, "Not supported"},
	{B_BUFFER_OVERFLOW, "Buffer overflow"},
	{B_DONT_DO_THAT, "Operation not permitted here"},
	{B_NO_MORE_SEMS, "No more semaphores"},
	{B_NO_MORE_THREADS, "No more threads"},
	{B_BAD_THREAD_STATE, "Thread is in the wrong state"},
	{B_NO_MORE_TEAMS, "No more teams"},
	{B_NO_MORE_PORTS, "No more ports"},
	{B_BAD_IMAGE_ID, "Bad image ID"},
	{B_BAD_ADDRESS, "Bad address"},
	{B_NOT_AN_EXECUTABLE, "Not an executable"},
	{B_MISSING_LIBRARY, "Missing library"},
	{B_MISSING_SYMBOL, "Symbol not found"},
	{B_DEBUGGER_ALREADY_INSTALLED, "A debugger is already installed"},
	{B_DUPLICATE_REPLY, "Reply already sent"},
	{B_MESSAGE_TO_SELF, "Message sent to self"},
	{B_AMBIGUOUS_APP_LAUNCH, "Ambiguous application launch"},
	{B_BAD_SCRIPT_SYNTAX, "Bad script syntax"},
	{B_LAUNCH_FAILED_NO_RESOLVE_LINK, "Launch failed: the link could not be resolved"},
	{B_LAUNCH_FAILED_EXECUTABLE, "Launch failed: not an executable"},
	{B_LAUNCH_FAILED_APP_NOT_FOUND, "Launch failed: application not found"},
	{B_LAUNCH_FAILED_APP_IN_TRASH, "Launch failed: the application is in the Trash"},
	{B_LAUNCH_FAILED_NO_PREFERRED_APP, "Launch failed: no preferred application"},
	{B_LAUNCH_FAILED_FILES_APP_NOT_FOUND, "Launch failed: the file's application was not found"},
	{B_BAD_MIME_SNIFFER_RULE, "Bad MIME sniffer rule"},
	{B_SHUTDOWN_CANCELLED, "Shutdown cancelled"},
	{B_SHUTTING_DOWN, "System is shutting down"},
	{B_FILE_NOT_FOUND, "File not found"},
	{B_PARTITION_TOO_SMALL, "Partition too small"},
	{B_NO_PRINT_SERVER, "No print server"},
	{B_DEV_INVALID_IOCTL, "Invalid device control call"},
	{B_DEV_NO_MEMORY, "Device out of memory"},
	{B_DEV_BAD_DRIVE_NUM, "Bad drive number"},
	{B_DEV_NO_MEDIA, "No media present"},
	{B_DEV_UNREADABLE, "Media unreadable"},
	{B_DEV_FORMAT_ERROR, "Media format error"},
	{B_DEV_TIMEOUT, "Device timed out"},
	{B_DEV_RECALIBRATE_ERROR, "Device recalibration error"},
	{B_DEV_SEEK_ERROR, "Device seek error"},
	{B_DEV_ID_ERROR, "Device ID error"},
	{B_DEV_READ_ERROR, "Device read error"},
	{B_DEV_WRITE_ERROR, "Device write error"},
	{B_DEV_NOT_READY, "Device not ready"},
	{B_DEV_MEDIA_CHANGED, "Media changed"},
	{B_DEV_MEDIA_CHANGE_REQUESTED, "Media change requested"},
	{B_DEV_RESOURCE_CONFLICT, "Device resource conflict"},
	{B_DEV_CONFIGURATION_ERROR, "Device configuration error"},
	{B_DEV_DISABLED_BY_USER, "Device disabled by the user"},
	{B_DEV_DOOR_OPEN, "Device door open"},
	{B_RESULT_NOT_REPRESENTABLE, "Result not representable"},
};

} // namespace

namespace {

const char*
api_text(int error)
{
	for (const ErrorText& entry : kErrorTexts) {
		if (entry.code == error)
			return entry.text;
	}
	return NULL;
}

// The C library's own text, without calling strerror(), which this library replaces.
const char*
system_text(int error)
{
	static thread_local char buffer[128];
	return strerror_r(error, buffer, sizeof(buffer));
}

} // namespace

extern "C" const char* strerror_be(int error)
{
	const char* text = api_text(error);
	if (text != NULL)
		return text;
	if (error > 0)
		return system_text(error);
	return "Unknown error";
}

// Be API programs print status codes with strerror(); the API's codes are negative, where
// errno values never are, so those get the API's texts and all others the C library's.
extern "C" char*
strerror(int error) __THROW
{
	const char* text = error < 0 ? api_text(error) : NULL;
	return const_cast<char*>(text != NULL ? text : system_text(error));
}
