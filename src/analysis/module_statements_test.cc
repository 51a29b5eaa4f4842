/*
 * Checks what is read about modules from Fortran statements, first one statement at a time and
 * then through the whole modern scanner. Two tests hand a formed statement to used_module or
 * submodule_header and flatten the optional result into a string, with "-" for nothing. The last
 * test feeds source lines to a ModernScanner that reports to a Recorder, which stamps each fact
 * with the current line number, so one list of strings pins down both what is told and when.
 */
#include "analysis/module_statements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/modern_scanner.h"

namespace unitsplit {
namespace {

std::string used(std::string_view text, SourceForm form) {
  const std::optional<WholeName> name = used_module(text, form);
  return name ? std::string(name->view()) : "-";
}

// The fixed-form rows carry no blanks, so the keyword runs into the name: USEGEOM must give GEOM,
// while USEX=1 and USEX(2)=1 are assignments and must give nothing. In free form the blank
// decides, so USEFUL = 1 is no USE.
TEST(ModuleStatements, UseStatementsAsTheScannerFormsThem) {
  struct Case {
    std::string_view text;
    SourceForm form;
    const char* module;
  } cases[] = {
      {"USE GEOM", SourceForm::Free, "GEOM"},
      {"USE GEOM, ONLY: AREA", SourceForm::Free, "GEOM"},
      {"USE GEOM, A => AREA", SourceForm::Free, "GEOM"},
      {"USE :: GEOM", SourceForm::Free, "GEOM"},
      {"USE, NON_INTRINSIC :: GEOM", SourceForm::Free, "GEOM"},
      {"USE, INTRINSIC :: ISO_C_BINDING", SourceForm::Free, "-"},
      {"USE ISO_FORTRAN_ENV", SourceForm::Free, "ISO_FORTRAN_ENV"},  // only a module of this source gives an edge
      {"USEFUL = 1", SourceForm::Free, "-"},
      {"USE", SourceForm::Free, "-"},
      {"USE (X)", SourceForm::Free, "-"},
      {"USEGEOM", SourceForm::Fixed, "GEOM"},
      {"USEGEOM,ONLY:AREA", SourceForm::Fixed, "GEOM"},
      {"USE::GEOM", SourceForm::Fixed, "GEOM"},
      {"USE,INTRINSIC::ISO_C_BINDING", SourceForm::Fixed, "-"},
      {"USE,NON_INTRINSIC::GEOM", SourceForm::Fixed, "GEOM"},
      {"USEX=1", SourceForm::Fixed, "-"},
      {"USEX(2)=1", SourceForm::Fixed, "-"},
      {"CALL USE", SourceForm::Free, "-"},
  };
  for (const Case& c : cases) EXPECT_EQ(used(c.text, c.form), c.module) << c.text;
}

TEST(ModuleStatements, SubmoduleParents) {
  auto parents = [](std::string_view text) {
    const std::optional<SubmoduleHeader> h = submodule_header(text);
    // An empty parent leaves the colon at the end, so "GEOM:" (the parent is the ancestor itself)
    // differs from "-" (no submodule header).
    return h ? std::string(h->ancestor.view()) + ":" + std::string(h->parent.view()) : "-";
  };
  EXPECT_EQ(parents("SUBMODULE (GEOM) IMPL"), "GEOM:");
  EXPECT_EQ(parents("SUBMODULE (GEOM:IMPL) MORE"), "GEOM:IMPL");
  EXPECT_EQ(parents("SUBMODULE ( GEOM : IMPL ) MORE"), "GEOM:IMPL");
  EXPECT_EQ(parents("SUBMODULE(GEOM:IMPL)MORE"), "GEOM:IMPL");
  EXPECT_EQ(parents("SUBMODULE () X"), "-");
  EXPECT_EQ(parents("MODULE GEOM"), "-");
}

// The facts told while each line is taken, and the units the verdicts
// start, with their roles, line by line.
class Recorder : public ModuleFacts {
 public:
  void defines_module(std::string_view name) override { add("module " + std::string(name)); }
  void defines_submodule(std::string_view ancestor, std::string_view parent, std::string_view name) override {
    add("submodule " + std::string(ancestor) + ":" + std::string(parent) + " " + std::string(name));
  }
  void uses_module(std::string_view name) override { add("use " + std::string(name)); }
  void add(const std::string& fact) { facts.push_back(std::to_string(line) + " " + fact); }

  // Stamped on each fact by add, so scan must advance it before it hands over the line.
  int line = 0;
  std::vector<std::string> facts;
};

const char* role_name(BuildRole role) {
  switch (role) {
    case BuildRole::MainProgram: return "main";
    case BuildRole::BlockData: return "block data";
    case BuildRole::LibraryMember: break;
  }
  return "member";
}

std::vector<std::string> scan(const std::vector<std::string>& lines, SourceForm form) {
  ModernScanner scanner(form);
  Recorder recorder;
  scanner.tell_modules(&recorder);
  for (const std::string& text : lines) {
    ++recorder.line;
    const LineVerdict v = scanner.take_line(text);
    // Added after take_line has returned, so a line's module fact stands before its unit start: "9
    // submodule GEOM:IMPL MORE", then "9 starts MORE member".
    if (v.starts_unit) recorder.add("starts " + std::string(v.name.view()) + " " + role_name(v.role));
  }
  return recorder.facts;
}

TEST(ModuleStatements, TheScannerTellsEachLinesFacts) {
  EXPECT_EQ(scan({"program app", "  use zz_util, only: twice", "  use, intrinsic :: iso_c_binding", "contains",
                  "  subroutine inner", "    use geom", "  end subroutine", "end program",
                  "submodule (geom:impl) more; end submodule", "module zz_util", "end module zz_util", "block data",
                  "end block data", "x = 1", "end"},
                 SourceForm::Free),
            (std::vector<std::string>{"1 starts APP main", "2 use ZZ_UTIL", "6 use GEOM", "9 submodule GEOM:IMPL MORE",
                                      "9 starts MORE member", "10 module ZZ_UTIL", "10 starts ZZ_UTIL member",
                                      "12 starts BLOCKDAT block data", "14 starts MAIN main"}));
  EXPECT_EQ(
      scan({"      MODULE A", "      END MODULE", "      PROGRAM P", "      USE A", "      END"}, SourceForm::Fixed),
      // A fixed-form statement is judged on the next initial line, its
      // continuation lines joined.
      (std::vector<std::string>{"2 module A", "2 starts A member", "4 starts P main", "5 use A"}));
  EXPECT_EQ(
      scan({"      PROGRAM P", "      USE", "C     THE NAME FOLLOWS", "     &  H_MOD",
            "      USE, NON_INTRINSIC ::", "     & M1", "      USE M", "     &2", "\tUSE M", "\t1  3", "      END"},
           SourceForm::Fixed),
      (std::vector<std::string>{"2 starts P main", "5 use H_MOD", "7 use M1", "9 use M2", "11 use M3"}));
}

}  // namespace
}  // namespace unitsplit
