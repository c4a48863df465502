#include <VolumeRoster.h>

#include <NodeMonitor.h>

#include <sys/stat.h>

#include "MountTable.h"

using namespace BPrivate;

BVolumeRoster::BVolumeRoster()
	: fPosition(0), fListed(false), fTarget(NULL)
{
}

BVolumeRoster::~BVolumeRoster()
{
	StopWatching();
}

status_t
BVolumeRoster::GetNextVolume(BVolume* volume)
{
	if (volume == NULL)
		return B_BAD_VALUE;
	if (!fListed) {
		std::vector<Mount> mounts;
		read_mounts(&mounts);
		fDevices.clear();
		for (const Mount& mount : mounts)
			fDevices.push_back(mount.device);
		fListed = true;
	}
	// A volume unmounted since the list was read is passed over.
	while (fPosition < fDevices.size()) {
		if (volume->SetTo(fDevices[fPosition++]) == B_OK)
			return B_OK;
	}
	return B_BAD_VALUE;
}

void
BVolumeRoster::Rewind()
{
	fPosition = 0;
	fListed = false;
}

status_t
BVolumeRoster::GetBootVolume(BVolume* volume)
{
	if (volume == NULL)
		return B_BAD_VALUE;
	struct stat st;
	if (stat("/", &st) != 0)
		return B_ENTRY_NOT_FOUND;
	return volume->SetTo(st.st_dev);
}

status_t
BVolumeRoster::StartWatching(BMessenger target)
{
	StopWatching();
	status_t status = watch_node(NULL, B_WATCH_MOUNT, target);
	if (status == B_OK)
		fTarget = new BMessenger(target);
	return status;
}

void
BVolumeRoster::StopWatching()
{
	if (fTarget == NULL)
		return;
	watch_node(NULL, B_STOP_WATCHING, *fTarget);
	delete fTarget;
	fTarget = NULL;
}

BMessenger
BVolumeRoster::Messenger() const
{
	return fTarget != NULL ? *fTarget : BMessenger();
}
