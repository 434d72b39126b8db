/// A guard for a change that must be undone on every way out.
#pragma once

#include <type_traits>
#include <utility>

/// Gives a variable another value until the end of the scope.
template <class T>
class ScopedValue {
public:
    ScopedValue(T& target, std::type_identity_t<T> value)
        : variable(target), saved(std::exchange(target, std::move(value)))
    {
    }
    ~ScopedValue() { variable = std::move(saved); }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& variable;
    T saved;
};
