// The storage kit: files, folders, links, paths, attributes, MIME types, resources,
// volumes, queries and the node monitor.
// One header per line; a new public header of the kit is added here.
#ifndef _STORAGE_KIT_H
#define _STORAGE_KIT_H

#include <AppFileInfo.h>
#include <Directory.h>
#include <Entry.h>
#include <EntryList.h>
#include <File.h>
#include <FilePanel.h>
#include <FindDirectory.h>
#include <Mime.h>
#include <MimeType.h>
#include <Node.h>
#include <NodeInfo.h>
#include <NodeMonitor.h>
#include <Path.h>
#include <Query.h>
#include <Resources.h>
#include <SafeSave.h>
#include <Statable.h>
#include <StorageDefs.h>
#include <SymLink.h>
#include <Volume.h>
#include <VolumeRoster.h>
#include <fs_attr.h>

#endif // _STORAGE_KIT_H
