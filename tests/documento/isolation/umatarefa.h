// One task run in a child of its own, as the isolation tests look at it: how that child ended.
#pragma once

#include <functional>
#include <string>

#include "isolation/isolamento.h"
#include "isolation/limites.h"

inline TAREFAFEITA umatarefa(const std::function<std::string()>& t,
                             const LIMITES& l = LIMITESGERAIS) {
  TAREFAFEITA feita;
  isola(1, [&](int) { return t(); }, [&](int, const TAREFAFEITA& d) { feita = d; }, 1, l);
  return feita;
}
