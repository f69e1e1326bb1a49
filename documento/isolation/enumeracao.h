// The range of an enum whose values cross between processes or index a table: its last
// enumerator is QUANTOS, which is no value. Its values are [PRIMEIRO, QUANTOS), PRIMEIRO being 0
// unless the enum names its first value so (an alias, as PROVA's values start at 1). A record's
// reader takes only those (isolation/fita.h), and a table of names sized by quantosde<E>() does
// not build when a value is added without its name. QUANTOS is never put in a record, printed
// or stored: code names it only as the bound.
#pragma once

#include <cstddef>
#include <type_traits>

template <class E, class = void>
struct PRIMEIRODE {
  static constexpr int valor = 0;
};
template <class E>
struct PRIMEIRODE<E, std::void_t<decltype(E::PRIMEIRO)>> {
  static constexpr int valor = static_cast<int>(E::PRIMEIRO);
};

template <class E>
constexpr int primeirode() {
  static_assert(std::is_enum<E>::value, "an enum");
  return PRIMEIRODE<E>::valor;
}

template <class E>
constexpr int quantosde() {
  return static_cast<int>(E::QUANTOS) - primeirode<E>();
}

// Whether v is one of E's values.
template <class E>
constexpr bool valorde(long long v) {
  return v >= primeirode<E>() && v < static_cast<int>(E::QUANTOS);
}

// Whether a table lists E's values, one entry each, in order: a table of names (the value is the
// index), or of entries whose member m holds the value.
template <class E, size_t N>
constexpr bool cobre(const char* const (&)[N]) {
  return static_cast<int>(N) == quantosde<E>();
}
template <class E, class T, size_t N>
constexpr bool cobre(const T (&t)[N], E T::*m) {
  if (static_cast<int>(N) != quantosde<E>()) return false;
  for (size_t i = 0; i < N; i++)
    if (static_cast<int>(t[i].*m) != primeirode<E>() + static_cast<int>(i)) return false;
  return true;
}
