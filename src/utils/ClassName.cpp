/*
 * Demangles a type's name through the C++ ABI, returning the raw name when that fails; free
 * releases the malloc'd buffer.
 */
#include "utils/ClassName.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

QString demangledName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return QString::fromLatin1(status == 0 && name ? name.get() : type.name());
}
