// BArchivable: objects that store themselves in a BMessage and are rebuilt from one.
#ifndef _ARCHIVABLE_H
#define _ARCHIVABLE_H

#include <SupportDefs.h>

class BMessage;

class BArchivable {
public:
	BArchivable();
	BArchivable(BMessage* from);
	virtual ~BArchivable();

	// Adds the "class" field naming the object's class; subclasses add their data.
	virtual status_t Archive(BMessage* into, bool deep = true) const;
	static BArchivable* Instantiate(BMessage* from);

	virtual status_t Perform(perform_code d, void* arg);
};

typedef BArchivable* (*instantiation_func)(BMessage*);

// True when `from` is an archive of class `className` (its "class" field).
bool validate_instantiation(BMessage* from, const char* className);
// The instantiation function of the archive's class, or NULL when the platform does
// not know it.
instantiation_func find_instantiation_func(const char* className);
instantiation_func find_instantiation_func(BMessage* archive);
// Rebuilds the object an archive describes (classes of the platform only); NULL when
// the archive names no known class or its data is rejected.
BArchivable* instantiate_object(BMessage* from);

#endif // _ARCHIVABLE_H
