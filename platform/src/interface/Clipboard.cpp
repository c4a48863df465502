#include <Clipboard.h>

#include <Message.h>
#include <TypeConstants.h>

#include "server/DisplayServer.h"

using BPrivate::DisplayServer;

BClipboard* be_clipboard = new BClipboard("system");

namespace {

// The display's clipboard, when a display server runs or can start without complaint.
DisplayServer*
server()
{
	if (!DisplayServer::CanStart())
		return NULL;
	return DisplayServer::Get();
}

std::string
text_of(const BMessage* message)
{
	const void* data = NULL;
	ssize_t size = 0;
	if (message->FindData("text/plain", B_MIME_TYPE, &data, &size) != B_OK || data == NULL)
		return std::string();
	return std::string((const char*)data, (size_t)size);
}

} // namespace

BClipboard::BClipboard(const char* name, bool)
	: fName(name ? name : "system"),
	  fLockCount(0),
	  fData(new BMessage()),
	  fCommitted(new BMessage()),
	  fLocalCount(0),
	  fSystemCount(0)
{
}

BClipboard::~BClipboard()
{
	delete fData;
	delete fCommitted;
}

const char*
BClipboard::Name() const
{
	return fName.c_str();
}

bool
BClipboard::Lock()
{
	fLock.lock();
	if (fLockCount++ == 0)
		_Pull();
	return true;
}

void
BClipboard::Unlock()
{
	if (fLockCount <= 0)
		return;
	fLockCount--;
	fLock.unlock();
}

bool
BClipboard::IsLocked() const
{
	if (!fLock.try_lock())
		return false;
	bool locked = fLockCount > 0;
	fLock.unlock();
	return locked;
}

void
BClipboard::_Pull()
{
	DisplayServer* display = server();
	if (display == NULL || fName != "system")
		return;
	std::string text;
	if (!display->GetClipboardText(text) || text == fSystemText)
		return;
	// Another program put text there.
	fSystemText = text;
	fCommitted->MakeEmpty();
	if (!text.empty())
		fCommitted->AddData("text/plain", B_MIME_TYPE, text.data(), (ssize_t)text.size());
	*fData = *fCommitted;
	fSystemCount++;
}

BMessage*
BClipboard::Data() const
{
	return fLockCount > 0 ? fData : NULL;
}

status_t
BClipboard::Clear()
{
	if (fLockCount <= 0)
		return B_NOT_ALLOWED;
	fData->MakeEmpty();
	return B_OK;
}

status_t
BClipboard::Commit()
{
	return Commit(false);
}

status_t
BClipboard::Commit(bool failIfChanged)
{
	if (fLockCount <= 0)
		return B_NOT_ALLOWED;
	if (failIfChanged && fLocalCount != fSystemCount)
		return B_ERROR;
	*fCommitted = *fData;
	fLocalCount = ++fSystemCount;
	if (fName == "system") {
		if (DisplayServer* display = server()) {
			fSystemText = text_of(fCommitted);
			display->SetClipboardText(fSystemText);
		}
	}
	return B_OK;
}

status_t
BClipboard::Revert()
{
	if (fLockCount <= 0)
		return B_NOT_ALLOWED;
	*fData = *fCommitted;
	return B_OK;
}

BMessenger
BClipboard::DataSource() const
{
	return BMessenger();
}

uint32
BClipboard::LocalCount() const
{
	return fLocalCount;
}

uint32
BClipboard::SystemCount() const
{
	return fSystemCount;
}
