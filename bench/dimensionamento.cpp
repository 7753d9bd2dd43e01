// Benchmark of the sizing at large scale: writes the input files of one case into a directory, for
// the program to run on there (bench/dimensionamento.sh runs every case under /usr/bin/time -v and
// prints the table of equations, elements, wall time and peak memory).
//
//   bench_dimensionamento <directory> <case>
//
// Cases (synthetic trials: every clone once in each of two blocks, random genotypes with a marker
// frequency drawn per marker, 500 more markers than clones so that the genomic matrices are regular):
//   c6d3000, c6d5000      code 6 with dominance (H2A 0.3, H2G 0.5), REML off
//   c6d3000r, c6d5000r    the same with REML (tolerance 5.0E-3: a few iterations)
//   c15_8000              code 15 on 8000 clones
//   c6d<n>, c6d<n>r, c15_<n>   any other number of clones
//   mice1                 the mice data set with code 1, REML off (one pass)
// It prints the name of the parameter file it wrote, the equations of the run and the element
// capacity that the sizing gives them (a dense system: the square of its order; code 15 factors only
// the additive genomic matrix of the clones).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

#ifndef VORNACE_DATA
#define VORNACE_DATA "/work/shared/data"
#endif

namespace {

namespace fs = std::filesystem;

// The 24 records of a parameter file.
void gravar_parametros(const fs::path& nome, const std::string& dados, int modelo, bool reml, int marcadores,
                       double h2a, double h2g, const std::string& genotipos) {
  std::ofstream f(nome);
  f << dados << "\n" << modelo << "\nN\n" << (reml ? "R" : "N") << "\n" << marcadores << "\n0\n1.0\n1\n1\n"
    << h2a << "\n0.0\n0.0\n0.0\n0.0\n0.0\n0.0\n"
    << h2g << "\n0.0\n" << (reml ? "P5.0E-3" : "P1.0E-2") << "\n1.0\n" << genotipos << "\nN\n0.500\nnada.txt\n";
}

// Field trial of n clones in two blocks and their genotypes at n + 500 markers.
void gravar_ensaio(const fs::path& pasta, int clones) {
  const int marcadores = clones + 500;
  std::mt19937_64 gerador(5555);
  std::uniform_real_distribution<double> uniforme(0.0, 1.0);
  std::normal_distribution<double> normal(0.0, 1.0);
  std::vector<double> p(static_cast<std::size_t>(marcadores));
  for (double& x : p) x = 0.05 + 0.9 * uniforme(gerador);

  std::ofstream g(pasta / "genotipos.txt");
  g << "Clone";
  for (int j = 1; j <= marcadores; ++j) g << " M" << j;
  g << "\n";
  std::vector<double> efeito(static_cast<std::size_t>(clones));
  std::string linha;
  for (int i = 1; i <= clones; ++i) {
    char codigo[32];
    std::snprintf(codigo, sizeof codigo, "C%06d", i);
    linha = codigo;
    double valor = 0.0;
    for (int j = 0; j < marcadores; ++j) {
      const int genotipo = (uniforme(gerador) < p[j]) + (uniforme(gerador) < p[j]);
      linha += ' ';
      linha += static_cast<char>('0' + genotipo);
      if (j % 50 == 0) valor += 0.1 * (genotipo - 2.0 * p[j]);
    }
    efeito[static_cast<std::size_t>(i - 1)] = valor;
    g << linha << "\n";
  }

  std::ofstream e(pasta / "ensaio.txt");
  e << "Planta Clone Bloco Parcela Familia Arvore Altura\n";
  int planta = 0;
  for (int b = 1; b <= 2; ++b) {
    for (int i = 1; i <= clones; ++i) {
      char registro[160];
      std::snprintf(registro, sizeof registro, "P%07d C%06d B%d B%dC%06d F1 1 %.4f\n", ++planta, i, b, b, i,
                    10.0 + 0.5 * b + efeito[static_cast<std::size_t>(i - 1)] + normal(gerador));
      e << registro;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "uso: bench_dimensionamento <pasta> <caso>\n";
    return 2;
  }
  const fs::path pasta = argv[1];
  const std::string caso = argv[2];
  fs::create_directories(pasta);

  if (caso == "mice1") {
    const fs::path origem = fs::path(VORNACE_DATA) / "mice";
    fs::copy_file(origem / "mice_dados.txt", pasta / "mice_dados.txt", fs::copy_options::overwrite_existing);
    gravar_parametros(pasta / "mice1.par", "mice_dados.txt", 1, false, 10346, 0.5, 0.5, "nada.txt");
    std::cout << (pasta / "mice1.par").string() << " 10347 " << 10347LL * 10347LL << "\n";
    return 0;
  }

  int modelo = 0;
  bool reml = false;
  std::string resto;
  if (caso.rfind("c6d", 0) == 0) {
    modelo = 6;
    resto = caso.substr(3);
    if (!resto.empty() && resto.back() == 'r') {
      reml = true;
      resto.pop_back();
    }
  } else if (caso.rfind("c15_", 0) == 0) {
    modelo = 15;
    resto = caso.substr(4);
  }
  const int clones = resto.empty() ? 0 : std::atoi(resto.c_str());
  if (modelo == 0 || clones < 1) {
    std::cerr << "caso desconhecido: " << caso << "\n";
    return 2;
  }
  gravar_ensaio(pasta, clones);
  const fs::path parametros = pasta / (caso + ".par");
  gravar_parametros(parametros, "ensaio.txt", modelo, reml, clones + 500, 0.3, modelo == 6 ? 0.5 : 0.3,
                    "genotipos.txt");
  const long long equacoes = modelo == 6 ? 2 + 2LL * clones : 2 + clones;
  const long long elementos = modelo == 6 ? equacoes * equacoes : 1LL * clones * clones;
  std::cout << parametros.string() << " " << equacoes << " " << elementos << "\n";
  return 0;
}
