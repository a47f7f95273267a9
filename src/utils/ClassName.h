#pragma once

#include <QString>
#include <typeinfo>

// The readable class name of an object's dynamic type.
QString demangledName(const std::type_info& type);

template <class T> QString classNameOf(const T& object) {
    return demangledName(typeid(object));
}
