// 1-based arrays stored by columns, as the algorithms are written: Vetor<T> (one index) and
// Matriz<T> (row, column). alocar() creates zero-filled storage (an extent below 1 gives an empty
// array); sizes are 64-bit and checked before allocating; running out of memory ends the run
// through the stop service with status 1. Index checks are active when NDEBUG is not defined.
#pragma once

#include <cassert>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <utility>

namespace plataforma {

// Stops the run (status 1) with a message about an allocation of the given number of elements.
[[noreturn]] void falha_alocacao(std::int64_t elementos, std::int64_t bytes_elemento);

namespace detalhe {
// Creates n value-initialised elements (zero for numbers); stops the run on failure.
template <class T>
std::unique_ptr<T[]> criar_elementos(std::int64_t n) {
  if (n <= 0) return nullptr;
  const auto limite = static_cast<std::int64_t>(std::numeric_limits<std::ptrdiff_t>::max() / sizeof(T));
  if (n > limite) falha_alocacao(n, static_cast<std::int64_t>(sizeof(T)));
  try {
    return std::unique_ptr<T[]>(new T[static_cast<std::size_t>(n)]());
  } catch (const std::bad_alloc&) {
    falha_alocacao(n, static_cast<std::int64_t>(sizeof(T)));
  }
}
}  // namespace detalhe

template <class T>
class Vetor {
 public:
  Vetor() = default;
  explicit Vetor(std::int64_t n) { alocar(n); }
  Vetor(const Vetor& outro) { copiar_de(outro); }
  Vetor& operator=(const Vetor& outro) {
    if (this != &outro) copiar_de(outro);
    return *this;
  }
  Vetor(Vetor&& outro) noexcept { trocar(outro); }
  Vetor& operator=(Vetor&& outro) noexcept {
    if (this != &outro) {
      liberar();
      trocar(outro);
    }
    return *this;
  }

  // Creates n zero-filled elements, indexed 1..n (replacing any earlier contents).
  void alocar(std::int64_t n) {
    if (n < 0) n = 0;
    dados_ = detalhe::criar_elementos<T>(n);
    n_ = n;
    alocado_ = true;
  }
  void liberar() {
    dados_.reset();
    n_ = 0;
    alocado_ = false;
  }
  bool existe() const { return alocado_; }
  std::int64_t tamanho() const { return n_; }
  T* dados() { return dados_.get(); }
  const T* dados() const { return dados_.get(); }
  // Sets every element to v.
  void preencher(const T& v) {
    for (std::int64_t k = 0; k < n_; ++k) dados_[k] = v;
  }

  T& operator()(std::int64_t i) {
    assert(i >= 1 && i <= n_ && "indice fora do vetor");
    return dados_[i - 1];
  }
  const T& operator()(std::int64_t i) const {
    assert(i >= 1 && i <= n_ && "indice fora do vetor");
    return dados_[i - 1];
  }

  // Elements i1..i2 (1-based, inclusive) as a span; empty when i2 < i1.
  std::span<T> fatia(std::int64_t i1, std::int64_t i2) {
    if (i2 < i1) return {};
    assert(i1 >= 1 && i2 <= n_ && "fatia fora do vetor");
    return std::span<T>(dados_.get() + (i1 - 1), static_cast<std::size_t>(i2 - i1 + 1));
  }
  std::span<const T> fatia(std::int64_t i1, std::int64_t i2) const {
    if (i2 < i1) return {};
    assert(i1 >= 1 && i2 <= n_ && "fatia fora do vetor");
    return std::span<const T>(dados_.get() + (i1 - 1), static_cast<std::size_t>(i2 - i1 + 1));
  }
  std::span<T> todos() { return std::span<T>(dados_.get(), static_cast<std::size_t>(n_)); }
  std::span<const T> todos() const { return std::span<const T>(dados_.get(), static_cast<std::size_t>(n_)); }

  T* begin() { return dados_.get(); }
  T* end() { return dados_.get() + n_; }
  const T* begin() const { return dados_.get(); }
  const T* end() const { return dados_.get() + n_; }

 private:
  void copiar_de(const Vetor& outro) {
    auto novo = detalhe::criar_elementos<T>(outro.n_);
    for (std::int64_t k = 0; k < outro.n_; ++k) novo[k] = outro.dados_[k];
    dados_ = std::move(novo);
    n_ = outro.n_;
    alocado_ = outro.alocado_;
  }
  void trocar(Vetor& outro) noexcept {
    std::swap(dados_, outro.dados_);
    std::swap(n_, outro.n_);
    std::swap(alocado_, outro.alocado_);
  }
  std::unique_ptr<T[]> dados_;
  std::int64_t n_ = 0;
  bool alocado_ = false;
};

template <class T>
class Matriz {
 public:
  Matriz() = default;
  Matriz(std::int64_t n, std::int64_t m) { alocar(n, m); }
  Matriz(const Matriz& outro) { copiar_de(outro); }
  Matriz& operator=(const Matriz& outro) {
    if (this != &outro) copiar_de(outro);
    return *this;
  }
  Matriz(Matriz&& outro) noexcept { trocar(outro); }
  Matriz& operator=(Matriz&& outro) noexcept {
    if (this != &outro) {
      liberar();
      trocar(outro);
    }
    return *this;
  }

  // Creates an n x m zero-filled matrix, indexed (1..n, 1..m); an extent below 1 gives 0.
  void alocar(std::int64_t n, std::int64_t m) {
    if (n < 0) n = 0;
    if (m < 0) m = 0;
    if (n > 0 && m > std::numeric_limits<std::int64_t>::max() / n) falha_alocacao(-1, static_cast<std::int64_t>(sizeof(T)));
    dados_ = detalhe::criar_elementos<T>(n * m);
    n_ = n;
    m_ = m;
    alocado_ = true;
  }
  void liberar() {
    dados_.reset();
    n_ = m_ = 0;
    alocado_ = false;
  }
  bool existe() const { return alocado_; }
  std::int64_t tamanho() const { return n_ * m_; }
  std::int64_t linhas() const { return n_; }
  std::int64_t colunas() const { return m_; }
  T* dados() { return dados_.get(); }
  const T* dados() const { return dados_.get(); }
  void preencher(const T& v) {
    for (std::int64_t k = 0; k < n_ * m_; ++k) dados_[k] = v;
  }

  T& operator()(std::int64_t i, std::int64_t j) {
    assert(i >= 1 && i <= n_ && j >= 1 && j <= m_ && "indice fora da matriz");
    return dados_[(i - 1) + (j - 1) * n_];
  }
  const T& operator()(std::int64_t i, std::int64_t j) const {
    assert(i >= 1 && i <= n_ && j >= 1 && j <= m_ && "indice fora da matriz");
    return dados_[(i - 1) + (j - 1) * n_];
  }

  // Column j (contiguous in storage) as a span.
  std::span<T> coluna(std::int64_t j) {
    assert(j >= 1 && j <= m_ && "coluna fora da matriz");
    return std::span<T>(dados_.get() + (j - 1) * n_, static_cast<std::size_t>(n_));
  }
  std::span<const T> coluna(std::int64_t j) const {
    assert(j >= 1 && j <= m_ && "coluna fora da matriz");
    return std::span<const T>(dados_.get() + (j - 1) * n_, static_cast<std::size_t>(n_));
  }

 private:
  void copiar_de(const Matriz& outro) {
    auto novo = detalhe::criar_elementos<T>(outro.n_ * outro.m_);
    for (std::int64_t k = 0; k < outro.n_ * outro.m_; ++k) novo[k] = outro.dados_[k];
    dados_ = std::move(novo);
    n_ = outro.n_;
    m_ = outro.m_;
    alocado_ = outro.alocado_;
  }
  void trocar(Matriz& outro) noexcept {
    std::swap(dados_, outro.dados_);
    std::swap(n_, outro.n_);
    std::swap(m_, outro.m_);
    std::swap(alocado_, outro.alocado_);
  }
  std::unique_ptr<T[]> dados_;
  std::int64_t n_ = 0;
  std::int64_t m_ = 0;
  bool alocado_ = false;
};

}  // namespace plataforma
