#pragma once

#include <atomic>

// A value shared between the window thread and a phase worker without a lock.
// Each access is a single relaxed atomic load or store: the worker only needs
// to see a change eventually, at its next test. Copyable, so records that hold
// such fields stay plain values.
template <typename T>
class RelaxedAtomic {
public:
    constexpr RelaxedAtomic(T value = T{}) noexcept : value_(value) {}
    RelaxedAtomic(const RelaxedAtomic& other) noexcept : value_(other.Load()) {}
    RelaxedAtomic& operator=(const RelaxedAtomic& other) noexcept {
        Store(other.Load());
        return *this;
    }
    RelaxedAtomic& operator=(T value) noexcept {
        Store(value);
        return *this;
    }
    operator T() const noexcept { return Load(); }

    T Load() const noexcept { return value_.load(std::memory_order_relaxed); }
    void Store(T value) noexcept { value_.store(value, std::memory_order_relaxed); }

private:
    std::atomic<T> value_;
};
