// The folder of a test under the temporary folder, shared by the helpers of every test program.
//
// Its name holds the id of the process and a count of the folders the process made, before the label
// the test gives: two runs of the suite at once on one machine (two build folders, the sanitized build
// beside the plain one, two checkouts) and two tests of one process never meet in a folder, whatever
// the labels. The folder goes at the end of the test that made it when that test passed. A failed test
// leaves its folders in place, naming each on the output, so that the files it saw can be looked at;
// a later run does not reuse them. A folder made outside any test goes at the end of the test program,
// when every test passed.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

namespace teste_comum {

// The folders made by a process, each removed at the end of its test (or of the program) when that
// passed.
class PastasTemporarias {
 public:
  // A new empty folder <temporary folder>/<prefixo><pid>_<count>, followed by _<rotulo> when given.
  std::filesystem::path criar(const std::string& prefixo, const std::string& rotulo = "") {
    std::string nome = prefixo + std::to_string(::getpid()) + "_" + std::to_string(++contagem_);
    if (!rotulo.empty()) nome += "_" + rotulo;
    const std::filesystem::path pasta = std::filesystem::temp_directory_path() / nome;
    std::filesystem::remove_all(pasta);  // kept by a failed test of an earlier process of this id
    std::filesystem::create_directories(pasta);
    (::testing::UnitTest::GetInstance()->current_test_info() != nullptr ? do_teste_ : do_programa_).push_back(pasta);
    return pasta;
  }

  // The end of a test: the folders it made go when it passed, and stay, named, when it failed.
  void encerrar_teste(bool passou) { encerrar(do_teste_, passou); }
  // The end of the test program: the same for the folders made outside any test.
  void encerrar_programa(bool passou) { encerrar(do_programa_, passou); }

 private:
  static void encerrar(std::vector<std::filesystem::path>& pastas, bool passou) {
    for (const auto& pasta : pastas) {
      std::error_code erro;
      if (passou) {
        std::filesystem::remove_all(pasta, erro);
      } else {
        std::cout << "Folder of the failed test kept: " << pasta.string() << std::endl;
      }
    }
    pastas.clear();
  }
  std::vector<std::filesystem::path> do_teste_, do_programa_;
  unsigned contagem_ = 0;
};

namespace detalhe {

// Tells the folders of the process when a test, or the program, ends and whether it passed.
class FimDosTestes : public ::testing::EmptyTestEventListener {
 public:
  explicit FimDosTestes(PastasTemporarias& pastas) : pastas_(pastas) {}
  void OnTestEnd(const ::testing::TestInfo& teste) override { pastas_.encerrar_teste(!teste.result()->Failed()); }
  void OnTestProgramEnd(const ::testing::UnitTest& programa) override { pastas_.encerrar_programa(programa.Passed()); }

 private:
  PastasTemporarias& pastas_;
};

}  // namespace detalhe

// The folders of this process; the first use hooks them to the ends of the tests.
inline PastasTemporarias& pastas_do_processo() {
  static PastasTemporarias pastas;
  [[maybe_unused]] static const bool ligadas = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new detalhe::FimDosTestes(pastas));
    return true;
  }();
  return pastas;
}

// A new empty folder of the running test under the temporary folder, unique to the process (see
// above): removed when the test passes, kept when it fails. `prefixo` names the tests that use it
// ("vornace_e2e_"), `rotulo` the case; a path below the temporary folder holds no "." unless they do.
inline std::filesystem::path nova_pasta(const std::string& prefixo, const std::string& rotulo = "") {
  return pastas_do_processo().criar(prefixo, rotulo);
}

}  // namespace teste_comum
