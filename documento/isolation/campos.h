// A child's record described once: its fields listed in their order, and the same list both
// writes the record into a FITA and reads it back. The description is a function template beside
// the record, in the record's namespace (it is found by argument-dependent lookup):
//
//   template <class F, class R>
//   CAMPOSDE<R, PARTE> campos(F& f, R& p) {
//     f(p.lida, p.linhas, p.colunas);
//     f.exige(p.linhas >= 0);
//   }
//
// R is the record, const when it is written. f.exige(c) is a check the reader fails the record
// on; the writer ignores it.
//
// A field is a fixed-size value (in its memory layout), an enum (32 bits, read back only as one
// of its values: isolation/enumeracao.h), a string (its length, then its bytes), a vector (its
// count, then its elements; never more than the bytes left could hold), a shared_ptr (whether it
// holds one, then that), a record with its own description, or a type with its own poe and tira
// (images: isolation/fitaimagem.h).
//
// A record read fails as a whole: tira is false and leaves its target as it was when the bytes
// end too soon or a value or check is refused.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "isolation/fita.h"

// The return type of a record's description: void, for R the record T or T const.
template <class R, class T>
using CAMPOSDE = std::enable_if_t<std::is_same<std::remove_const_t<R>, T>::value>;

template <class T>
void poe(FITA& f, const T& v);
template <class T>
bool tira(FITA& f, T& v);
template <class T>
void poe(FITA& f, const std::vector<T>& v);
template <class T>
bool tira(FITA& f, std::vector<T>& v);
template <class T>
void poe(FITA& f, const std::shared_ptr<T>& v);
template <class T>
bool tira(FITA& f, std::shared_ptr<T>& v);

// The two ends of a description.
struct ESCRITOR {
  FITA& f;
  template <class... T>
  void operator()(const T&... v) {
    (poe(f, v), ...);
  }
  void exige(bool) {}
};

struct LEITOR {
  FITA& f;
  bool ok = true;
  template <class... T>
  void operator()(T&... v) {
    ((ok = ok && tira(f, v)), ...);
  }
  void exige(bool c) { ok = ok && c; }
};

template <class T, class = void>
struct TEMCAMPOS : std::false_type {};
template <class T>
struct TEMCAMPOS<T, std::void_t<decltype(campos(std::declval<ESCRITOR&>(), std::declval<const T&>()))>>
    : std::true_type {};

// A record through its description.
template <class R>
void poecampos(FITA& f, const R& r) {
  ESCRITOR e{f};
  campos(e, r);
}
template <class R>
bool tiracampos(FITA& f, R& r) {
  R x = r;
  LEITOR l{f};
  campos(l, x);
  if (!l.ok) return false;
  r = std::move(x);
  return true;
}

template <class T>
void poe(FITA& f, const T& v) {
  if constexpr (TEMCAMPOS<T>::value)
    poecampos(f, v);
  else if constexpr (std::is_enum<T>::value)
    f.poeenum(v);
  else
    f.poe(v);  // a fixed-size value or a string
}

template <class T>
bool tira(FITA& f, T& v) {
  static_assert(!std::is_const<T>::value, "a field read into something const");
  if constexpr (TEMCAMPOS<T>::value)
    return tiracampos(f, v);
  else if constexpr (std::is_enum<T>::value)
    return f.tiraenum(v);
  else
    return f.tira(v);
}

template <class T>
void poe(FITA& f, const std::vector<T>& v) {
  static_assert(!std::is_same<T, bool>::value, "a vector of bools has no elements to point at");
  f.poe(static_cast<uint64_t>(v.size()));
  for (const T& x : v) poe(f, x);
}

// A count the bytes left cannot hold is refused before anything is made: an element in its
// memory layout takes its size, any other at least a byte.
template <class T>
bool tira(FITA& f, std::vector<T>& v) {
  constexpr bool cru =
      std::is_trivially_copyable<T>::value && !std::is_enum<T>::value && !TEMCAMPOS<T>::value;
  constexpr size_t menor = cru ? sizeof(T) : 1;
  uint64_t n = 0;
  if (!f.tira(n) || n > f.resta() / menor) return false;
  std::vector<T> x(static_cast<size_t>(n));
  for (T& e : x)
    if (!tira(f, e)) return false;
  v = std::move(x);
  return true;
}

template <class T>
void poe(FITA& f, const std::shared_ptr<T>& v) {
  f.poe(static_cast<bool>(v));
  if (v) poe(f, *v);
}

template <class T>
bool tira(FITA& f, std::shared_ptr<T>& v) {
  bool tem = false;
  if (!f.tira(tem)) return false;
  if (!tem) {
    v.reset();
    return true;
  }
  auto x = std::make_shared<T>();
  if (!tira(f, *x)) return false;
  v = std::move(x);
  return true;
}

// A record as the bytes a child hands back, and back: false, r as it was, for bytes that are not
// exactly one record.
template <class R>
std::string empacota(const R& r) {
  FITA f;
  poe(f, r);
  return f.bytes();
}
template <class R>
bool desempacota(const std::string& s, R& r) {
  FITA f(s);
  R x = r;
  if (!tira(f, x) || !f.acabou()) return false;
  r = std::move(x);
  return true;
}
