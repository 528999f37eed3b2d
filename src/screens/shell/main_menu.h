#pragma once

// The main menu (`main`): sixteen lesson buttons open a lesson menu above it; "fanhui2"
// closes it again; `_out` quits.

#include <memory>
#include <string>

#include "runtime/module/module.h"
#include "runtime/module/script.h"

namespace shici {
class ContractCheck;
}

namespace shici::screens {

class MainMenu : public Script {
 public:
  int i = 0;                       // counter of the wiring loop
  std::string n;                   // lesson number of the last lesson click, as text
  LoadRequest url;                 // reused for every lesson
  std::shared_ptr<ModuleHost> ld;  // holds the open lesson menu
  std::shared_ptr<Container> sp;   // holds ld, above the buttons

  explicit MainMenu(Clip& clip);

  // Everything this class's code looks up in its content (content_contract.h).
  static void contract(ContractCheck& check);

  void frame1();
  void aFun(const Click& click);
  void outF(const Click& click);
  void fanhuiF();
};

}  // namespace shici::screens
