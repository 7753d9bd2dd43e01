// Test environment of the multi-trait analyses: a fresh folder with family files written in the
// layout of the clone runs, the shared tables emptied before each run, the result file read back,
// the console and the error stream redirected, and an independent fixed-point formatting.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "comum/pasta_temporaria.h"
#include "multitrait/multitrait.h"
#include "platform/arquivos.h"
#include "platform/console.h"
#include "platform/parada.h"
#include "tables/blocos.h"
#include "tables/constantes.h"
#include "tables/dados.h"
#include "tables/execucao.h"
#include "tables/familias.h"
#include "tables/fatores4.h"
#include "tables/fatores5.h"
#include "tables/individuos.h"
#include "tables/parametros.h"
#include "tables/parcelas.h"

namespace teste {

using Genotipos = std::vector<std::pair<std::string, double>>;

// Fixed-point field of width w with d decimals; asterisks when it does not fit.
inline std::string fx(double x, int w, int d) {
  if (std::isnan(x)) return std::string(static_cast<std::size_t>(w - 3), ' ') + "NaN";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%*.*f", w, d, x);
  std::string s = buf;
  if (static_cast<int>(s.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  return s;
}
inline std::string f104(double x) { return fx(x, 10, 4); }

inline std::string inteiro(long v, int w) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%*ld", w, v);
  return buf;
}

// The text blank-padded (or cut) to w characters.
inline std::string largura(std::string s, std::size_t w) {
  s.resize(w, ' ');
  return s;
}

inline std::string sem_finais(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Mean and sample standard deviation by the two-pass formula.
inline std::pair<double, double> media_desvio(const std::vector<double>& x) {
  double m = 0;
  for (double v : x) m += v;
  m /= static_cast<double>(x.size());
  double q = 0;
  for (double v : x) q += (v - m) * (v - m);
  return {m, std::sqrt(q / static_cast<double>(x.size() - 1))};
}

// Sample covariance by the two-pass formula.
inline double covariancia(const std::vector<double>& x, const std::vector<double>& y) {
  const double mx = media_desvio(x).first, my = media_desvio(y).first;
  double s = 0;
  for (std::size_t i = 0; i < x.size(); ++i) s += (x[i] - mx) * (y[i] - my);
  return s / static_cast<double>(x.size() - 1);
}

inline std::vector<std::string> ler_linhas(const std::filesystem::path& arquivo) {
  std::ifstream in(arquivo, std::ios::binary);
  std::vector<std::string> linhas;
  std::string linha;
  while (std::getline(in, linha)) linhas.push_back(linha);
  return linhas;
}

// The numbers of a line of fixed-width fields after `inicio` columns.
inline std::vector<double> campos(const std::string& linha, std::size_t inicio, std::size_t w) {
  std::vector<double> v;
  for (std::size_t p = inicio; p + w <= linha.size(); p += w) {
    const std::string campo = linha.substr(p, w);
    if (campo.find_first_not_of(' ') == std::string::npos) break;
    v.push_back(std::stod(campo));
  }
  return v;
}

// Index of the first line equal to `texto` (trailing blanks ignored), or -1.
inline int procurar(const std::vector<std::string>& linhas, const std::string& texto, int desde = 0) {
  for (int i = desde; i < static_cast<int>(linhas.size()); ++i) {
    if (sem_finais(linhas[static_cast<std::size_t>(i)]) == sem_finais(texto)) return i;
  }
  return -1;
}

// The folder of the environment is the test's own (teste_comum::nova_pasta): removed when the test
// passed, kept when it failed.
class Ambiente {
 public:
  explicit Ambiente(const std::string& nome) {
    pasta = teste_comum::nova_pasta("vornace_multitrait_", nome);
    arqnome = (pasta / "ensaio.txt").string();
    DADOS::LIBERAR();
    CONSTANTES::MAXFAMILIAS = 0;
    CONSTANTES::MAXINDIVIDUOS = 0;
    CONSTANTES::MAXMARCADORES = 0;
    FAMILIAS::NFAMILIAS = 0;
    INDIVIDUOS::NINDIVIDUOS = 0;
    BLOCOS::NBLOCOS = 0;
    PARCELAS::NPARCELAS = 0;
    FATORES4::NFATORES4 = 0;
    FATORES5::NFATORES5 = 0;
    // Record 8 as in a parameter file of one trait: the family files of traits 1 to the highest
    // found are those expected. Model 11 counts its traits in it, from 0.
    PARAMETROS::NVARIAVEIS = 1;
    EXECUCAO::OPCAOSELECAO = 'A';
    plataforma::redirecionar_erro(&erro);
    plataforma::redirecionar_console(&entrada, &console);
  }
  ~Ambiente() {
    plataforma::redirecionar_erro(nullptr);
    plataforma::redirecionar_console(nullptr, nullptr);
  }

  // A family file of trait V in the layout of the clone runs: the value block, two separator lines,
  // the header and ranked rows that the reader must not take.
  void familia(int V, const Genotipos& g) {
    char nome[32];
    std::snprintf(nome, sizeof nome, "ensaio_V%06d.Fam", V);
    std::ofstream out(pasta / nome, std::ios::binary);
    for (const auto& [codigo, valor] : g) out << largura(codigo, 15) << ' ' << f104(valor) << '\n';
    out << " \n \n";
    out << "  Ordem Genotipo         VG  Acuracia    LIIC      LSIC      Med Fenot \n";
    int k = 0;
    for (const auto& [codigo, valor] : g) {
      out << inteiro(++k, 7) << ' ' << largura(codigo, 15) << ' ' << f104(valor) << f104(0.5) << '\n';
    }
  }
  // Any text file in the folder.
  void arquivo(const std::string& nome, const std::string& texto) {
    std::ofstream out(pasta / nome, std::ios::binary);
    out << texto;
  }

  // Runs the report of model 11 to 14 on a result file in the folder and returns its lines.
  std::vector<std::string> executar(int modelo) {
    plataforma::Saida res;
    res.criar((pasta / "ensaio.Res").string());
    switch (modelo) {
      case 11: SOLUCAO101::RESOLVER101(res, arqnome); break;
      case 12: SOLUCAO102::RESOLVER102(res, arqnome); break;
      case 13: SOLUCAO103::RESOLVER103(res, arqnome); break;
      default: SOLUCAO104::RESOLVER104(res, arqnome); break;
    }
    EXPECT_FALSE(res.aberta()) << "the report closes the result file";
    return ler_linhas(pasta / "ensaio.Res");
  }

  // Runs a report that must stop; returns the exit status (-1 when it did not stop) and leaves the
  // result file's lines in `linhas`.
  int executar_parada(int modelo, std::vector<std::string>& linhas) {
    int status = -1;
    {
      plataforma::Saida res;
      res.criar((pasta / "ensaio.Res").string());
      try {
        switch (modelo) {
          case 11: SOLUCAO101::RESOLVER101(res, arqnome); break;
          case 12: SOLUCAO102::RESOLVER102(res, arqnome); break;
          case 13: SOLUCAO103::RESOLVER103(res, arqnome); break;
          default: SOLUCAO104::RESOLVER104(res, arqnome); break;
        }
      } catch (const plataforma::Parada& p) {
        status = p.status;
      }
    }
    linhas = ler_linhas(pasta / "ensaio.Res");
    return status;
  }

  std::filesystem::path pasta;
  std::string arqnome;
  std::ostringstream erro;
  std::istringstream entrada;
  std::ostringstream console;
};

// The lines of a text, without their line ends.
inline std::vector<std::string> linhas_de(const std::string& texto) {
  std::vector<std::string> v;
  std::istringstream in(texto);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

// The error file of the run, created in the test folder and registered as the program does, read
// back after closing.
struct ArquivoErro {
  explicit ArquivoErro(const Ambiente& amb) : caminho(amb.pasta / "ensaio.txt.Err") {
    CONSTANTES::UNIDADEERR.criar(caminho.string());
    plataforma::registrar_arquivo_erro(&CONSTANTES::UNIDADEERR);
  }
  ~ArquivoErro() {
    plataforma::registrar_arquivo_erro(nullptr);
    CONSTANTES::UNIDADEERR.fechar();
  }
  std::vector<std::string> linhas() {
    plataforma::registrar_arquivo_erro(nullptr);
    CONSTANTES::UNIDADEERR.fechar();
    return ler_linhas(caminho);
  }
  std::filesystem::path caminho;
};

}  // namespace teste
