// Run-time class information: what class an object is, and safe casts down the hierarchy.
#ifndef _CLASS_INFO_H
#define _CLASS_INFO_H

#include <typeinfo>

namespace BPrivate {
// The readable name of a class ("BButton"); the text lives as long as the program.
const char* demangled_class_name(const std::type_info& type);
template<class T>
inline const char* class_name_of(const T* object)
{
	return object != 0 ? demangled_class_name(typeid(*object)) : 0;
}
} // namespace BPrivate

// The class of the object the pointer points to; NULL for a NULL pointer.
#define class_name(ptr) (BPrivate::class_name_of(ptr))
// Of exactly that class.
#define is_instance_of(ptr, class) ((ptr) != 0 && typeid(*(ptr)) == typeid(class))
// Of that class or one derived from it.
#define is_kind_of(ptr, class) (dynamic_cast<class*>(ptr) != 0)
// The pointer as that class, or NULL when the object is not of it.
#define cast_as(ptr, class) (dynamic_cast<class*>(ptr))

#endif // _CLASS_INFO_H
