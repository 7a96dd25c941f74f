#pragma once
// The analyser program's host: the codec and debug-window modules, each opened from the
// program's own folder the first time a run asks for it.
#include "Punkta.h"

#include <string>

namespace punkta {

class ModuleHost : public RunHost
{
public:
    // moduleFolder: where the modules lie (the executable's folder); errors is where a module
    // that cannot be opened is reported.
    ModuleHost(std::string moduleFolder, std::ostream &errors);

    DebugView *debugView() override;
    cv::Mat readOtherImage(const std::string &path) override;

private:
    void *symbol(const char *module, const char *name);

    std::string folder_;
    std::ostream &errors_;
};

} // namespace punkta
