#pragma once

#include <map>
#include <set>
#include <string>

#include "tests/support/FakeControl.h"

namespace omni::test {

// Builds the layouts the device manager asks for (power indicator, tab, the
// four panels) as fake control trees with the controls the code looks up.
class FakeBuilder : public UiBuilder {
public:
    UiControl* Create(std::string_view layoutFile, UiControl* into) override;
    std::map<std::string, int> created;  // layout file -> how many trees were built
    std::set<std::string> broken;        // layout files that fail to build

private:
    UiControl* Build(std::string_view layoutFile);
};

// The main window's controls the device manager and the main window use.
void AddMainWindowControls(FakeControl& root);

}  // namespace omni::test
