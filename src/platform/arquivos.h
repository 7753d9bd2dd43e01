// Sequential text files: an output target (a file created/replaced by name, or the console) and an
// input file read line by line. Lines are written with LF; lines read lose a trailing CR.
// Failures to open end the run in the file layer (exit status 2), and so does a write or a close of
// an output file that fails (a full device, an I/O error): the message names the file and the
// system's reason. The outputs of a run are created new under provisional names, never through a
// link, and renamed into place.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/conjunto_saidas.h"

namespace plataforma {

class ArquivoGravado;

// An output text: a file created or replaced by name, or the console (standard output, or the
// stream the console layer was redirected to).
class Saida {
 public:
  Saida();
  Saida(const Saida&) = delete;
  Saida& operator=(const Saida&) = delete;
  ~Saida();

  // The console as an output target (one shared instance); each line written to it is flushed at once.
  static Saida& console();

  // Creates or replaces the named file for writing, through a link or a special file of that name
  // (dumps, devices: no output of a run); failure stops the run in the file layer.
  void criar(const std::string& nome);
  // Creates the file new under a provisional name beside `nome`, a member of the run's set of outputs
  // (conjunto_saidas.h); fechar() flushes it to the disk and puts it in place of `nome` only when every
  // write and the close succeeded, so a run that stops while writing it leaves an older file of that
  // name as it was. While the outputs of a run are held (segurar_saidas), the file keeps its
  // provisional name after fechar() until the whole set takes its place. No existing file is opened: a
  // link of the provisional name is never followed, and a link of the name `nome` (to a folder too) is
  // replaced by the rename; a folder of that name stops the run. A special file of the name `nome` (a
  // FIFO, a device) is written through, as by criar(), when it is still one once it is open.
  void criar_substituindo(const std::string& nome);
  // The error file of a run: created new under a provisional name beside `nome` as by
  // criar_substituindo, and put in place of `nome` however the run ends: with the set of outputs at the
  // normal end, by fechar() after a stop, by the destructor, or by an interruption, whose handler writes
  // its line at its end first. An error file whose writing failed never takes the place of an older
  // one: the failure's message stays on the error stream.
  void criar_arquivo_erro(const std::string& nome);
  // Writes the remaining text and closes; a closed Saida ignores later writes.
  void fechar();
  // Writes the remaining text and, for a file of the run's set, flushes it to the disk; a failure
  // stops the run as a failed write.
  void sincronizar();
  bool aberta() const;
  const std::string& nome() const { return nome_; }

  // Writes one line followed by LF.
  void escrever_linha(std::string_view linha);
  // Writes text with no line end (prompts).
  void escrever_texto(std::string_view texto);
  void descarregar();
  // From now on every write goes to the file at once (the error file, which an interruption of the
  // run completes with a line of its own).
  void gravar_linha_a_linha() { linha_a_linha_ = true; }

  // The last line written (the stop service does not copy a message twice into the error file).
  const std::string& ultima_linha() const { return ultima_linha_; }
  // Lines written since the file was created, and those of them that hold more than blanks.
  std::int64_t linhas_escritas() const { return linhas_; }
  std::int64_t linhas_com_texto() const { return linhas_com_texto_; }
  // True the first time it is asked for a file: its warning of a value written as asterisks is
  // given once.
  bool primeiro_excesso() {
    if (excesso_avisado_) return false;
    excesso_avisado_ = true;
    return true;
  }

 private:
  // criar(), criar_substituindo(), criar_arquivo_erro().
  enum class Modo { DIRETO, SUBSTITUINDO, ERROS };
  std::ostream* fluxo();
  // Writes through the open descriptor as the file `nome` (the name the messages give).
  void abrir(const std::string& nome, int descritor, Modo modo);
  // After a write, a flush or a close of a file: a failed stream stops the run in the file layer.
  void verificar(std::ostream& f);
  [[noreturn]] void falhar();
  // Closes the file without writing what remains and forgets its provisional name (a run that
  // stopped removes the file itself).
  void abandonar();
  friend Provisorio criar_provisorio(const std::string& nome, bool erros, Saida* dono);
  friend void confirmar_saidas();
  friend void descartar_saidas();
  std::string nome_;
  int membro_ = -1;  // its number in the run's set (criar_substituindo, criar_arquivo_erro), or -1
  Modo modo_ = Modo::DIRETO;
  std::string ultima_linha_;
  std::int64_t linhas_ = 0;
  std::int64_t linhas_com_texto_ = 0;
  bool excesso_avisado_ = false;
  bool linha_a_linha_ = false;
  std::unique_ptr<ArquivoGravado> arquivo_;
  bool e_console_ = false;
};

// An input text file read line by line, with the number of the last line read.
class Entrada {
 public:
  Entrada() = default;
  // Opens an existing file; failure stops the run in the file layer.
  explicit Entrada(const std::string& nome) { abrir(nome); }
  Entrada(const Entrada&) = delete;
  Entrada& operator=(const Entrada&) = delete;

  void abrir(const std::string& nome);
  // An in-memory text under a file name (for tests and internal reads).
  void abrir_texto(const std::string& nome, std::string texto);
  void fechar();
  bool aberta() const { return fluxo_ != nullptr; }
  // Back to the first line (the readers read a data file more than once).
  void rebobinar();

  // Reads the next line without its LF or CRLF; false at end of file. A UTF-8 byte-order mark at
  // the start of the file (first line after opening or rewinding) is dropped.
  bool ler_linha(std::string& linha);
  // Number of the last line read (0 before the first).
  std::int64_t linha_atual() const { return linha_; }
  const std::string& nome() const { return nome_; }

 private:
  std::string nome_;
  std::unique_ptr<std::istream> fluxo_;
  std::int64_t linha_ = 0;
};

// The system's reason for a failed call ("No space left on device"; for 0, an input/output error).
std::string razao_do_sistema(int codigo);
// A file that could not be created stops the run in the file layer, naming it with the reason.
[[noreturn]] void falha_criacao(const std::string& nome, const std::string& razao);

// True when a file of that name exists and can be opened for reading.
bool arquivo_existe(const std::string& nome);

}  // namespace plataforma
