// Values of the Be key bytes, modifier masks and mouse buttons that the backends produce.
// They are the API's own values (InterfaceDefs.h); kept here so the server builds on its own.
#ifndef _BPRIVATE_KEY_CODES_H
#define _BPRIVATE_KEY_CODES_H

#include <SupportDefs.h>

namespace BPrivate {

enum {
	kByteBackspace = 0x08,
	kByteEnter = 0x0a,
	kByteTab = 0x09,
	kByteEscape = 0x1b,
	kByteLeftArrow = 0x1c,
	kByteRightArrow = 0x1d,
	kByteUpArrow = 0x1e,
	kByteDownArrow = 0x1f,
	kByteInsert = 0x05,
	kByteDelete = 0x7f,
	kByteHome = 0x01,
	kByteEnd = 0x04,
	kBytePageUp = 0x0b,
	kBytePageDown = 0x0c,
	kByteFunctionKey = 0x10
};

enum : uint32 {
	kShiftKey = 0x00000001,
	kCommandKey = 0x00000002,
	kControlKey = 0x00000004,
	kCapsLock = 0x00000008,
	kScrollLock = 0x00000010,
	kNumLock = 0x00000020,
	kOptionKey = 0x00000040,
	kMenuKey = 0x00000080,
	kLeftShiftKey = 0x00000100,
	kRightShiftKey = 0x00000200,
	kLeftCommandKey = 0x00000400,
	kRightCommandKey = 0x00000800,
	kLeftControlKey = 0x00001000,
	kRightControlKey = 0x00002000,
	kLeftOptionKey = 0x00004000,
	kRightOptionKey = 0x00008000
};

enum : uint32 {
	kPrimaryButton = 1,
	kSecondaryButton = 2,
	kTertiaryButton = 4
};

} // namespace BPrivate

#endif // _BPRIVATE_KEY_CODES_H
