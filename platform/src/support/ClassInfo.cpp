#include <ClassInfo.h>

#include <cxxabi.h>
#include <stdlib.h>

#include <map>
#include <mutex>
#include <string>

namespace BPrivate {

const char*
demangled_class_name(const std::type_info& type)
{
	static std::mutex lock;
	// Names are kept for good: callers hold on to the pointer.
	static std::map<std::string, std::string>* names = new std::map<std::string, std::string>;
	std::lock_guard<std::mutex> guard(lock);
	std::string mangled = type.name();
	auto found = names->find(mangled);
	if (found != names->end())
		return found->second.c_str();
	int status = 0;
	char* readable = abi::__cxa_demangle(mangled.c_str(), NULL, NULL, &status);
	std::string name = status == 0 && readable != NULL ? readable : mangled;
	free(readable);
	std::string& kept = (*names)[mangled];
	kept = name;
	return kept.c_str();
}

} // namespace BPrivate
