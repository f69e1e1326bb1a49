// The limits a child runs under (isolation/isolamento.h), in one table: each kind of child by
// name, with why it gets what it gets. The wall clock catches a child stuck waiting; the
// processor time, one that computes without end; memory, one that would take the machine's.
// A child started inside another (a read inside verify's page) has limits well inside its
// parent's, so that the inner one is what ends, and the parent lives to report it and go on.
#pragma once

#include <sys/resource.h>

struct LIMITES {
  rlim_t cpu;      // seconds of processor time
  double parede;   // seconds of wall-clock time
  rlim_t memoria;  // bytes of address space (not under the sanitizers)
};

// Every child's memory: room for the largest page's work, and a bound that leaves the rest of
// the machine to the children beside it.
constexpr rlim_t MEMORIADOFILHO = rlim_t(6) << 30;

//                                         cpu   wall
// Any child not named below (a PDF opened or rewritten, a page marked or rendered, a copy
// written): a whole page's work at most.
constexpr LIMITES LIMITESGERAIS          = {600, 1200, MEMORIADOFILHO};
// A page of verify: its ladder of reads, pages side by side on the machine's cores, so that its
// wall clock runs on while it waits for theirs.
constexpr LIMITES LIMITESPAGINA          = {600, 1800, MEMORIADOFILHO};
// One read of a page (reading/leitura.h), inside a page's child: a read stuck on one rung ends
// alone, and the page still has the time to answer.
constexpr LIMITES LIMITESLEITURA         = {600, 900, MEMORIADOFILHO};
// A part's dots found and turned once for all its reads (reading/fragmento.h): the first half
// of a read, given what a read is.
constexpr LIMITES LIMITESPONTOSDAPARTE   = {600, 900, MEMORIADOFILHO};
// A photographed part unwarped (reading/homografia.h): one resampling, half a read's.
constexpr LIMITES LIMITESDESENTORTA      = {300, 600, MEMORIADOFILHO};
// The dot lattice measured (reading/malha.h): three passes of the detector and the transforms
// of 16 windows take seconds; two minutes is a measure that will not end.
constexpr LIMITES LIMITESMALHA           = {120, 300, MEMORIADOFILHO};
