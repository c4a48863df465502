// Every kit at once, for programs that include the whole API.
// One kit per line; a new kit's umbrella header is added here.
#ifndef _BE_H
#define _BE_H

#include <AppKit.h>
#include <InterfaceKit.h>
#include <KernelKit.h>
#include <NetKit.h>
#include <PrintKit.h>
#include <StorageKit.h>
#include <SupportKit.h>
#include <TranslationKit.h>

#endif // _BE_H
