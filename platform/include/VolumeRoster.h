// BVolumeRoster: the mounted volumes, and notices when volumes come and go.
#ifndef _VOLUME_ROSTER_H
#define _VOLUME_ROSTER_H

#include <Application.h>
#include <Messenger.h>
#include <Volume.h>

#include <vector>

class BVolumeRoster {
public:
	BVolumeRoster();
	virtual ~BVolumeRoster();

	// The volumes in mount order; B_BAD_VALUE after the last.
	status_t GetNextVolume(BVolume* volume);
	void Rewind();
	// The volume that holds "/".
	status_t GetBootVolume(BVolume* volume);

	// B_NODE_MONITOR messages with B_DEVICE_MOUNTED and B_DEVICE_UNMOUNTED go to the target
	// until StopWatching() or the roster's end.
	status_t StartWatching(BMessenger target = be_app_messenger);
	void StopWatching();
	BMessenger Messenger() const;

private:
	BVolumeRoster(const BVolumeRoster&) = delete;
	BVolumeRoster& operator=(const BVolumeRoster&) = delete;

	std::vector<dev_t> fDevices;
	size_t fPosition;
	bool fListed;
	BMessenger* fTarget;
};

#endif // _VOLUME_ROSTER_H
