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
};

} // namespace

extern "C" const char* strerror_be(int error)
{
	for (const ErrorText& entry : kErrorTexts) {
		if (entry.code == error)
			return entry.text;
	}
	if (error > 0)
		return strerror(error);
	return "Unknown error";
}
