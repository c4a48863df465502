// BArchivable and the platform's table of classes that can be rebuilt from archives.
#include <Archivable.h>

#include <Bitmap.h>
#include <Box.h>
#include <Button.h>
#include <CheckBox.h>
#include <ColorControl.h>
#include <Control.h>
#include <Handler.h>
#include <ListItem.h>
#include <ListView.h>
#include <Message.h>
#include <OutlineListView.h>
#include <Picture.h>
#include <PictureButton.h>
#include <RadioButton.h>
#include <ScrollView.h>
#include <Shape.h>
#include <Slider.h>
#include <StatusBar.h>
#include <StringView.h>
#include <TabView.h>
#include <TextControl.h>
#include <TextView.h>
#include <View.h>

#include <cxxabi.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <typeinfo>

namespace {

struct KnownClass {
	const char* name;
	instantiation_func function;
};

const KnownClass kKnownClasses[] = {
	{"BBitmap", BBitmap::Instantiate},
	{"BShape", BShape::Instantiate},
	{"BPicture", BPicture::Instantiate},
	{"BHandler", BHandler::Instantiate},
	{"BView", BView::Instantiate},
	{"BControl", BControl::Instantiate},
	{"BRadioButton", BRadioButton::Instantiate},
	{"BSlider", BSlider::Instantiate},
	{"BColorControl", BColorControl::Instantiate},
	{"BPictureButton", BPictureButton::Instantiate},
	{"BTab", BTab::Instantiate},
	{"BTabView", BTabView::Instantiate},
	{"BCheckBox", BCheckBox::Instantiate},
	{"BButton", BButton::Instantiate},
	{"BTextControl", BTextControl::Instantiate},
	{"BStringView", BStringView::Instantiate},
	{"BBox", BBox::Instantiate},
	{"BListView", BListView::Instantiate},
	{"BOutlineListView", BOutlineListView::Instantiate},
	{"BStringItem", BStringItem::Instantiate},
	{"BTextView", BTextView::Instantiate},
	{"BScrollView", BScrollView::Instantiate},
	{"BStatusBar", BStatusBar::Instantiate},
};

} // namespace

BArchivable::BArchivable()
{
}

BArchivable::BArchivable(BMessage*)
{
}

BArchivable::~BArchivable()
{
}

status_t
BArchivable::Archive(BMessage* into, bool) const
{
	if (into == nullptr)
		return B_BAD_VALUE;
	int status = 0;
	char* name = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
	status_t result = into->AddString("class", name != nullptr ? name : typeid(*this).name());
	free(name);
	return result;
}

BArchivable*
BArchivable::Instantiate(BMessage*)
{
	return nullptr;
}

status_t
BArchivable::Perform(perform_code, void*)
{
	return B_ERROR;
}

bool
validate_instantiation(BMessage* from, const char* className)
{
	if (from == nullptr || className == nullptr) {
		errno = B_BAD_VALUE;
		return false;
	}
	const char* name = nullptr;
	for (int32 i = 0; from->FindString("class", i, &name) == B_OK; i++) {
		if (strcmp(name, className) == 0)
			return true;
	}
	errno = B_MISMATCHED_VALUES;
	return false;
}

instantiation_func
find_instantiation_func(const char* className)
{
	if (className == nullptr)
		return nullptr;
	for (const KnownClass& known : kKnownClasses) {
		if (strcmp(known.name, className) == 0)
			return known.function;
	}
	return nullptr;
}

instantiation_func
find_instantiation_func(BMessage* archive)
{
	const char* name = nullptr;
	if (archive == nullptr || archive->FindString("class", &name) != B_OK)
		return nullptr;
	return find_instantiation_func(name);
}

BArchivable*
instantiate_object(BMessage* from)
{
	if (from == nullptr) {
		errno = B_BAD_VALUE;
		return nullptr;
	}
	// The first "class" value is the most derived class.
	instantiation_func function = find_instantiation_func(from);
	if (function == nullptr) {
		errno = B_BAD_VALUE;
		return nullptr;
	}
	return function(from);
}
