#pragma once
// Undoing a temporary change when a scope ends, however it ends.
#include <utility>

namespace tarv {

// Sets a value for the scope and puts the old one back.
template <class T>
class Restore {
 public:
  Restore(T& field, T during) : field_(field), saved_(field) { field_ = during; }
  ~Restore() { field_ = saved_; }
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;

 private:
  T& field_;
  T saved_;
};

// Runs f when the scope ends.
template <class F>
class Finally {
 public:
  explicit Finally(F f) : f_(std::move(f)) {}
  ~Finally() { f_(); }
  Finally(const Finally&) = delete;
  Finally& operator=(const Finally&) = delete;

 private:
  F f_;
};

}  // namespace tarv
