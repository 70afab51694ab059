#pragma once

// Checked, non-owning references for editor-set fields.
//
// Behaviours use their references without testing them, as the game's scripts
// always have. A missing reference or an index outside an array throws a
// GameError instead of crashing; the engine catches it per call, logs class,
// operation and object, and the frame goes on.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

class GameError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// "SceneObject", "std::string": a type as a log line names it.
std::string readableTypeName(const std::type_info& type);
[[noreturn]] void throwMissingReference(const std::type_info& type);
[[noreturn]] void throwIndexOutOfRange(long long index, std::size_t size);

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(T* p) : p_(p) {}  // NOLINT: implicit on purpose, a Ref is a pointer

    T* operator->() const { return &operator*(); }
    T& operator*() const {
        if (!p_) throwMissingReference(typeid(T));
        return *p_;
    }
    T* get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.p_ == b.p_; }

  private:
    T* p_ = nullptr;
};

// A fixed-size editor array (or a run-time array the game makes) whose index
// operator is checked.
template <class T>
class Array {
  public:
    Array() = default;
    explicit Array(std::size_t n) : items_(n) {}
    Array(std::initializer_list<T> items) : items_(items) {}

    T& operator[](long long i) { return items_[check(i)]; }
    const T& operator[](long long i) const { return items_[check(i)]; }
    int size() const { return static_cast<int>(items_.size()); }
    bool empty() const { return items_.empty(); }
    void push_back(T v) { items_.push_back(std::move(v)); }
    void resize(std::size_t n) { items_.resize(n); }
    void clear() { items_.clear(); }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    std::vector<T>& items() { return items_; }
    const std::vector<T>& items() const { return items_; }

  private:
    std::size_t check(long long i) const {
        if (i < 0 || static_cast<std::size_t>(i) >= items_.size()) throwIndexOutOfRange(i, items_.size());
        return static_cast<std::size_t>(i);
    }
    std::vector<T> items_;
};

}  // namespace engine
