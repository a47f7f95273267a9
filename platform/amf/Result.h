#pragma once

#include "amf/DecodeError.h"

#include <optional>
#include <utility>

namespace amf {

// A decoded value or the reason there is none. Decoding never throws; check ok() before value().
template <typename T> class Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(DecodeError error) : error_(std::move(error)) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }

    T& value() & { return *value_; }
    const T& value() const& { return *value_; }
    T&& value() && { return std::move(*value_); }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }

    const DecodeError& error() const { return error_; }

private:
    std::optional<T> value_;
    DecodeError error_;
};

} // namespace amf
