// Arrays, stop service, console, clock, random numbers and text helpers.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>

#include "comum/pasta_temporaria.h"
#include "platform/aleatorio.h"
#include "platform/arquivos.h"
#include "platform/arranjos.h"
#include "platform/console.h"
#include "platform/formato.h"
#include "platform/leitura.h"
#include "platform/parada.h"
#include "platform/relogio.h"
#include "platform/texto.h"

using namespace plataforma;

namespace {

TEST(Arranjos, UmABaseZeradosPorColunas) {
  Vetor<double> v;
  EXPECT_FALSE(v.existe());
  v.alocar(4);
  EXPECT_TRUE(v.existe());
  EXPECT_EQ(v.tamanho(), 4);
  for (std::int64_t i = 1; i <= 4; ++i) EXPECT_EQ(v(i), 0.0);
  v(4) = 2.5;
  EXPECT_EQ(v.dados()[3], 2.5);
  EXPECT_EQ(v.fatia(3, 4).size(), 2u);
  EXPECT_EQ(v.fatia(3, 4)[1], 2.5);
  EXPECT_TRUE(v.fatia(3, 2).empty());

  Matriz<float> m(3, 2);
  EXPECT_EQ(m.linhas(), 3);
  EXPECT_EQ(m.colunas(), 2);
  EXPECT_EQ(m.tamanho(), 6);
  int k = 0;
  for (std::int64_t j = 1; j <= 2; ++j)
    for (std::int64_t i = 1; i <= 3; ++i) m(i, j) = static_cast<float>(++k);
  // stored by columns
  for (int p = 0; p < 6; ++p) EXPECT_EQ(m.dados()[p], static_cast<float>(p + 1));
  EXPECT_EQ(m.coluna(2)[0], 4.0f);

  // copies are deep; a new allocation zero-fills again
  Matriz<float> c = m;
  c(1, 1) = 99.0f;
  EXPECT_EQ(m(1, 1), 1.0f);
  m.alocar(2, 2);
  EXPECT_EQ(m(2, 2), 0.0f);

  // an extent below 1 gives an empty (but existing) array
  Vetor<int> vazio;
  vazio.alocar(0);
  EXPECT_TRUE(vazio.existe());
  EXPECT_EQ(vazio.tamanho(), 0);
  Matriz<double> mv(-3, 5);
  EXPECT_EQ(mv.tamanho(), 0);
  EXPECT_EQ(mv.linhas(), 0);
  mv.liberar();
  EXPECT_FALSE(mv.existe());

  Vetor<std::string> textos(2);
  EXPECT_EQ(textos(2), "");
}

// AddressSanitizer's operator new ends the process with a report when it cannot allocate, instead of
// throwing std::bad_alloc (allocator_may_return_null changes malloc and the nothrow new only).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool NEW_SEM_BAD_ALLOC = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool NEW_SEM_BAD_ALLOC = true;
#else
constexpr bool NEW_SEM_BAD_ALLOC = false;
#endif
#else
constexpr bool NEW_SEM_BAD_ALLOC = false;
#endif

TEST(Arranjos, FaltaDeMemoriaParaComStatus1) {
  std::ostringstream erro;
  redirecionar_erro(&erro);
  auto tentar = [&](auto&& alocar) {
    try {
      alocar();
      ADD_FAILURE();
    } catch (const Parada& p) {
      EXPECT_EQ(p.status, 1);
    }
  };
  tentar([] { Vetor<double> v(std::numeric_limits<std::int64_t>::max() / 2); });
  tentar([] { Matriz<double> m(std::int64_t{1} << 40, std::int64_t{1} << 40); });  // product overflows
  if (!NEW_SEM_BAD_ALLOC) tentar([] { Vetor<double> v(std::int64_t{1} << 50); });  // 8 PiB: bad_alloc
  redirecionar_erro(nullptr);
  EXPECT_NE(erro.str().find("Mem\xF3ria insuficiente"), std::string::npos) << erro.str();
  if (NEW_SEM_BAD_ALLOC) {
    GTEST_SKIP() << "the allocation of 8 PiB that fails with std::bad_alloc is not tried: under AddressSanitizer "
                    "operator new ends the process instead of throwing (allocator_may_return_null=1 does not "
                    "change that); the two sizes refused before allocating were checked";
  }
}

#ifndef NDEBUG
TEST(ArranjosDeathTest, IndiceForaDosLimites) {
  Vetor<int> v(3);
  EXPECT_DEATH(v(4) = 1, "");
  EXPECT_DEATH(v(0) = 1, "");
  Matriz<int> m(2, 2);
  EXPECT_DEATH(m(1, 3) = 1, "");
}
#endif

TEST(Parada, TextoNoErroEStatus) {
  std::ostringstream erro;
  redirecionar_erro(&erro);
  try {
    parar(7, "FATORA - DIMENSAO DA YN INSUFICIENTE");
  } catch (const Parada& p) {
    EXPECT_EQ(p.status, 7);
  }
  EXPECT_EQ(erro.str(), "FATORA - DIMENSAO DA YN INSUFICIENTE\n");
  erro.str("");
  try {
    parar(1);
  } catch (const Parada& p) {
    EXPECT_EQ(p.status, 1);
  }
  EXPECT_EQ(erro.str(), "");
  // a stop is not a std::exception: generic handlers elsewhere do not swallow it
  bool engolida = false;
  try {
    try {
      parar(3);
    } catch (const std::exception&) {
      engolida = true;
    }
  } catch (const Parada& p) {
    EXPECT_EQ(p.status, 3);
  }
  EXPECT_FALSE(engolida);
  redirecionar_erro(nullptr);
}

// A warning is one free-format line on the console and the same line in the registered error file,
// on disk at once (before the file is closed); without a registered file, or with a closed one, it
// reaches the console alone.
TEST(Console, AvisoNoConsoleENoArquivoDeErro) {
  const auto dir = teste_comum::nova_pasta("vn_plataforma_aviso_");
  const std::string nome_err = (dir / "dados.txt.Err").string();
  const auto conteudo = [&] {
    std::ifstream f(nome_err, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  };
  std::istringstream entrada;
  std::ostringstream console;
  redirecionar_console(&entrada, &console);
  avisar("sem arquivo de erros");
  Saida err;
  err.criar(nome_err);
  registrar_arquivo_erro(&err);
  avisar("Aviso: o registro 10 (\"3\") foi lido como 3e-06.");
  EXPECT_EQ(conteudo(), " Aviso: o registro 10 (\"3\") foi lido como 3e-06.\n");
  avisar(" com branco inicial");
  err.fechar();
  avisar("depois do fechamento");
  registrar_arquivo_erro(nullptr);
  redirecionar_console(nullptr, nullptr);
  EXPECT_EQ(console.str(),
            " sem arquivo de erros\n Aviso: o registro 10 (\"3\") foi lido como 3e-06.\n  com branco inicial\n"
            " depois do fechamento\n");
  EXPECT_EQ(conteudo(), " Aviso: o registro 10 (\"3\") foi lido como 3e-06.\n  com branco inicial\n");
  std::filesystem::remove_all(dir);
}

TEST(Parada, FalhaDeArquivoCopiadaNoArquivoDeErro) {
  const auto dir = teste_comum::nova_pasta("vn_plataforma_parada_");
  const std::string nome_err = (dir / "dados.txt.Err").string();
  Saida err;
  err.criar(nome_err);
  registrar_arquivo_erro(&err);
  std::ostringstream erro;
  redirecionar_erro(&erro);
  try {
    falha_arquivo("dados.txt", 12, 3, "valor inv\xE1lido");
    ADD_FAILURE();
  } catch (const Parada& p) {
    EXPECT_EQ(p.status, 2);
  }
  registrar_arquivo_erro(nullptr);
  redirecionar_erro(nullptr);
  err.fechar();
  const std::string linha = "Erro no arquivo \"dados.txt\", linha 12, campo 3: valor inv\xE1lido";
  EXPECT_EQ(erro.str(), linha + "\n");
  std::ifstream f(nome_err, std::ios::binary);
  std::string tudo((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(tudo, linha + "\n");
  std::filesystem::remove_all(dir);
}

// The message of every stop reaches the registered error file once: a caller that wrote it there
// already (with the leading blank of a free-format line) is not repeated; a closed file gets nothing.
TEST(Parada, MensagemTambemNoArquivoDeErro) {
  const auto dir = teste_comum::nova_pasta("vn_plataforma_mensagem_");
  const std::string nome_err = (dir / "dados.txt.Err").string();
  Saida err;
  err.criar(nome_err);
  registrar_arquivo_erro(&err);
  std::ostringstream erro;
  redirecionar_erro(&erro);
  const auto status = [](auto&& acao) {
    try {
      acao();
    } catch (const Parada& p) {
      return p.status;
    }
    return -1;
  };
  EXPECT_EQ(status([] { parar(1, "A_ELEMENTOINCLUIR - DIMENSAO DA AN INSUFICIENTE"); }), 1);
  escrever_livre(err, "Montagem interrompida");
  EXPECT_EQ(status([] { parar(1, "Montagem interrompida"); }), 1);
  EXPECT_EQ(status([] { parar(4, "4"); }), 4);
  err.fechar();
  EXPECT_EQ(status([] { parar(1, "depois do fechamento"); }), 1);
  registrar_arquivo_erro(nullptr);
  redirecionar_erro(nullptr);
  EXPECT_EQ(erro.str(),
            "A_ELEMENTOINCLUIR - DIMENSAO DA AN INSUFICIENTE\nMontagem interrompida\n4\ndepois do fechamento\n");
  std::ifstream f(nome_err, std::ios::binary);
  std::string tudo((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(tudo, "A_ELEMENTOINCLUIR - DIMENSAO DA AN INSUFICIENTE\n Montagem interrompida\n4\n");
  std::filesystem::remove_all(dir);
}

// A write or a close that fails (the full device) stops the run in the file layer with the file's
// name and the system's reason, whether the failure shows at a write (more than the buffer) or
// only at the close (a short text).
TEST(ArquivosDeSaida, GravacaoQueFalhaParaComARazaoDoSistema) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const std::string linha = "Erro no arquivo \"/dev/full\": falha na grava\xE7\xE3o (No space left on device)\n";
  for (int linhas : {1, 100000}) {
    SCOPED_TRACE(linhas);
    std::ostringstream erro;
    redirecionar_erro(&erro);
    Saida s;
    s.criar("/dev/full");
    int status = -1;
    int escritas = 0;
    try {
      for (; escritas < linhas; ++escritas) s.escrever_linha("0123456789");
      s.fechar();
    } catch (const Parada& p) {
      status = p.status;
    }
    redirecionar_erro(nullptr);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(erro.str(), linha);
    EXPECT_FALSE(s.aberta());
    if (linhas > 1) {  // stopped at the write that failed
      EXPECT_LT(escritas, linhas);
    }
  }
}

// The file-size limit of the process lowered while it lives, SIGXFSZ ignored: a write beyond the limit
// fails with EFBIG, as a write to a full device fails with ENOSPC.
class LimiteDeTamanho {
 public:
  explicit LimiteDeTamanho(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &anterior_);
    sinal_anterior_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limite = anterior_;
    limite.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limite);
  }
  ~LimiteDeTamanho() {
    ::setrlimit(RLIMIT_FSIZE, &anterior_);
    std::signal(SIGXFSZ, sinal_anterior_);
  }
  LimiteDeTamanho(const LimiteDeTamanho&) = delete;
  LimiteDeTamanho& operator=(const LimiteDeTamanho&) = delete;

 private:
  rlimit anterior_{};
  void (*sinal_anterior_)(int) = SIG_DFL;
};

// A file created to replace an older one takes its place only when complete: a run that stops
// while writing it (a write that fails: beyond the file-size limit) leaves the older file as it was
// and no provisional file; a complete one replaces it.
TEST(ArquivosDeSaida, SubstituicaoSoComArquivoCompleto) {
  const auto dir = teste_comum::nova_pasta("vn_plataforma_substituicao_");
  const std::string nome = (dir / "dados_V000001.Fam").string();
  const auto conteudo = [&] {
    std::ifstream f(nome, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  };
  { std::ofstream(nome, std::ios::binary) << "antigo\n"; }
  std::ostringstream erro;
  redirecionar_erro(&erro);
  int status = -1;
  {
    const LimiteDeTamanho limite(4096);
    Saida s;
    try {
      s.criar_substituindo(nome);
      for (int k = 0; k < 1000; ++k) s.escrever_linha("0123456789");
      EXPECT_EQ(conteudo(), "antigo\n");  // nothing replaced while writing
      s.fechar();
    } catch (const Parada& p) {
      status = p.status;
    }
  }
  redirecionar_erro(nullptr);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(erro.str(), "Erro no arquivo \"" + nome + "\": falha na grava\xE7\xE3o (File too large)\n");
  EXPECT_EQ(conteudo(), "antigo\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator{}), 1);

  Saida s;
  s.criar_substituindo(nome);
  s.escrever_linha("novo");
  s.fechar();
  EXPECT_EQ(conteudo(), "novo\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator{}), 1);
  std::filesystem::remove_all(dir);
}

TEST(Console, LinhasLivresEPerguntas) {
  std::istringstream entrada("param.txt\r\ns\n");
  std::ostringstream saida;
  redirecionar_console(&entrada, &saida);
  escrever_console("Forneca a identificacao do arquivo : ");
  std::string resposta;
  EXPECT_TRUE(ler_linha_console(resposta));
  EXPECT_EQ(resposta, "param.txt");
  escrever_console(5000, " itera\xE7\xF5" "es ! Continuar ? ");
  EXPECT_TRUE(ler_linha_console(resposta));
  EXPECT_EQ(resposta, "s");
  EXPECT_FALSE(ler_linha_console(resposta));  // end of input
  EXPECT_EQ(resposta, "");
  escrever(Saida::console(), "( a, i4 )", "N = ", 12);
  redirecionar_console(nullptr, nullptr);
  EXPECT_EQ(saida.str(),
            " Forneca a identificacao do arquivo : \n"
            " 5000 itera\xE7\xF5" "es ! Continuar ? \n"
            "N =   12\n");
}

// Free-format answers: blank lines are passed over, a char takes the first letter of the word,
// a number converts, and the end of input is told apart.
TEST(Console, LeituraLivre) {
  std::istringstream entrada("\n   sim\n\n 2.5 \n");
  std::ostringstream saida;
  redirecionar_console(&entrada, &saida);
  char resposta = '?';
  EXPECT_TRUE(ler_console(resposta).ok());
  EXPECT_EQ(resposta, 's');
  double peso = 0.0;
  EXPECT_TRUE(ler_console(peso).ok());
  EXPECT_EQ(peso, 2.5);
  EXPECT_EQ(ler_console(resposta).estado, EstadoLeitura::FIM_ANTES_DO_REGISTRO);
  EXPECT_EQ(resposta, 's');
  // a fixed-format answer: the direction word in columns 1 to 5, the weight in 6 to 11
  std::string direcao;
  EXPECT_EQ(ler_formatado("menor15", "( a, f6.3 )", texto_fixo(direcao, 5), peso), 0);
  EXPECT_EQ(direcao, "menor");
  EXPECT_EQ(peso, 0.015);
  redirecionar_console(nullptr, nullptr);
}

// One-word answers: blank lines are passed over until a word comes, the rest of its line is not
// read, and the end of input is told apart from an answer.
TEST(Console, PalavraDeResposta) {
  std::istringstream entrada("\n   \n  s resto\n\nN\n\n \n");
  std::ostringstream saida;
  redirecionar_console(&entrada, &saida);
  std::string palavra = "?";
  EXPECT_TRUE(ler_palavra_console(palavra));
  EXPECT_EQ(palavra, "s");
  EXPECT_TRUE(ler_palavra_console(palavra));
  EXPECT_EQ(palavra, "N");
  EXPECT_FALSE(ler_palavra_console(palavra));
  EXPECT_EQ(palavra, "");
  redirecionar_console(nullptr, nullptr);
}

TEST(Relogio, FixadoParaTestes) {
  fixar_relogio(DataHora{2026, 3, 7, 9, 5, 0});
  const DataHora d = agora();
  EXPECT_EQ(formatar("( a, i2.2, '/', i2.2, '/', i4.4  )", "Data : ", d.dia, d.mes, d.ano), "Data : 07/03/2026");
  EXPECT_EQ(formatar("( a, i2.2, ':', i2.2, ':', i2.2 )", "Hora : ", d.hora, d.minuto, d.segundo), "Hora : 09:05:00");
  fixar_relogio(std::nullopt);
  const DataHora real = agora();
  EXPECT_GE(real.ano, 2024);
  EXPECT_GE(real.mes, 1);
  EXPECT_LE(real.mes, 12);
}

TEST(Aleatorio, SementeUnicaEFaixa) {
  reiniciar_aleatorio();
  std::mt19937 referencia(5555);
  for (int k = 0; k < 1000; ++k) {
    const double r = aleatorio();
    EXPECT_EQ(r, referencia() / 4294967296.0);
    EXPECT_GE(r, 0.0);
    EXPECT_LT(r, 1.0);
  }
  reiniciar_aleatorio();
  std::mt19937 de_novo(5555);
  EXPECT_EQ(aleatorio(), de_novo() / 4294967296.0);
  injetar_aleatorio([] { return 0.25; });
  EXPECT_EQ(aleatorio(), 0.25);
  injetar_aleatorio({});
  reiniciar_aleatorio();
}

TEST(Texto, Auxiliares) {
  EXPECT_EQ(maiusculas("r s d \xE7"), "R S D \xE7");  // only ASCII letters change
  EXPECT_EQ(sem_brancos_finais("abc   "), "abc");
  EXPECT_EQ(sem_brancos("  abc  "), "abc");
  EXPECT_EQ(completar("abc", 5), "abc  ");
  EXPECT_EQ(completar("abcdef", 3), "abc");
  EXPECT_TRUE(iguais_sem_brancos("NA   ", "NA"));
  EXPECT_EQ(cp1252("itera\xC3\xA7\xC3\xB5" "es"), "itera\xE7\xF5" "es");
  EXPECT_EQ(cp1252("N\xC3\xBAmero \xE2\x82\xAC"), "N\xFAmero \x80");
  EXPECT_EQ(cp1252("\xE4\xB8\xAD"), "?");
}

}  // namespace
