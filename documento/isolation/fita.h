// A record as bytes, for what a child process hands back to its parent: fixed-size values and
// length-prefixed strings in the order they are put. Both ends are the same program, so values
// go in their memory layout; the reader checks every length against what is left and fails
// rather than reading past the end. A record's fields are listed once, for both ends, in
// isolation/campos.h.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "isolation/enumeracao.h"

class FITA {
 public:
  FITA() = default;
  explicit FITA(const std::string& bytes) : s_(bytes) {}

  template <class T>
  FITA& poe(const T& v) {
    static_assert(std::is_trivially_copyable<T>::value, "fixed-size values only");
    s_.append(reinterpret_cast<const char*>(&v), sizeof v);
    return *this;
  }
  FITA& poe(const std::string& v) {
    poe(static_cast<uint64_t>(v.size()));
    s_ += v;
    return *this;
  }

  // Each returns false, and leaves v as it was, when the record ends too soon.
  template <class T>
  bool tira(T& v) {
    static_assert(std::is_trivially_copyable<T>::value, "fixed-size values only");
    if (s_.size() - i_ < sizeof v) return falha();
    std::memcpy(&v, s_.data() + i_, sizeof v);
    i_ += sizeof v;
    return ok_;
  }
  bool tira(std::string& v) {
    uint64_t n = 0;
    if (!tira(n) || n > s_.size() - i_) return falha();
    v.assign(s_, i_, n);
    i_ += n;
    return ok_;
  }

  // An enum as a 32-bit value, and back only as one of its values (isolation/enumeracao.h): a
  // value outside the enum fails the record as a short one does.
  template <class E>
  FITA& poeenum(E e) {
    return poe(static_cast<int32_t>(e));
  }
  template <class E>
  bool tiraenum(E& e) {
    int32_t v = 0;
    if (!tira(v)) return false;
    if (!valorde<E>(v)) return falha();
    e = static_cast<E>(v);
    return true;
  }

  bool ok() const { return ok_; }
  bool acabou() const { return i_ == s_.size(); }
  size_t resta() const { return s_.size() - i_; }
  const std::string& bytes() const { return s_; }

 private:
  bool falha() {
    ok_ = false;
    i_ = s_.size();
    return false;
  }
  std::string s_;
  size_t i_ = 0;
  bool ok_ = true;
};
