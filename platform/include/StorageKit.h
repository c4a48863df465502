// The storage kit: files, folders, paths, attributes, MIME types, resources.
// One header per line; a new public header of the kit is added here.
#ifndef _STORAGE_KIT_H
#define _STORAGE_KIT_H

#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <FilePanel.h>
#include <FindDirectory.h>
#include <Mime.h>
#include <MimeType.h>
#include <Node.h>
#include <NodeInfo.h>
#include <Path.h>
#include <Resources.h>
#include <SafeSave.h>
#include <Statable.h>
#include <StorageDefs.h>
#include <fs_attr.h>

#endif // _STORAGE_KIT_H
