// 1-based views over the raw arrays the eigen routines receive, so that the code reads D(i) and
// A(i, j) as the algorithms are written. A matrix view keeps the declared row count NM.
#pragma once

#include <cstddef>
#include <cstdint>

namespace eispack_interno {

template <class T>
struct Vet {
  T* p;
  T& operator()(std::int64_t i) const { return p[i - 1]; }
};

template <class T>
struct Mat {
  T* p;
  std::int64_t nm;
  T& operator()(std::int64_t i, std::int64_t j) const { return p[(j - 1) * nm + (i - 1)]; }
};

template <class T>
Vet<T> vet(T* p) {
  return Vet<T>{p};
}
template <class T>
Mat<T> mat(T* p, std::int32_t nm) {
  return Mat<T>{p, nm};
}

// Stops the run (status 1) when an order does not fit the declared row count NM or an array is
// smaller than the declared dimensions: a fault of the caller, reported with the routine's name.
[[noreturn]] void parar_dimensao(const char* rotina, std::int32_t NM, std::int32_t N);

}  // namespace eispack_interno
