/*
 * Loads modules from one folder at run time and calls the single function each exports, so a
 * module that is absent costs a line in the error stream and an empty result, not a failed start.
 * debugView and readOtherImage both go through symbol, which builds the file name and reports
 * failures.
 */
#include "ModuleHost.h"

#include "PunktaModules.h"

#include <ostream>
#include <string>
#include <utility>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace punkta {
namespace {

#if defined(_WIN32)
constexpr const char *kModuleSuffix = ".dll";
#else
constexpr const char *kModuleSuffix = ".so";
#endif

// Opens the module (kept open for the life of the process) and finds the symbol in it; null
// with the reason in *error when either fails.
void *openSymbol(const std::string &file, const char *name, std::string *error)
{
#if defined(_WIN32)
    HMODULE module = LoadLibraryA(file.c_str());
    if (!module) {
        *error = "error " + std::to_string(GetLastError());
        return nullptr;
    }
    void *sym = reinterpret_cast<void *>(GetProcAddress(module, name));
    if (!sym)
        *error = "error " + std::to_string(GetLastError());
    return sym;
#else
    void *module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        *error = dlerror();
        return nullptr;
    }
    // The module is not closed when the symbol is missing, nor after success, so pointers into it
    // stay valid. Opening it again on a later call returns the same loaded module.
    void *sym = dlsym(module, name);
    if (!sym)
        *error = dlerror();
    return sym;
#endif
}

} // namespace

ModuleHost::ModuleHost(std::string moduleFolder, std::ostream &errors)
    : folder_(std::move(moduleFolder)), errors_(errors)
{
}

void *ModuleHost::symbol(const char *module, const char *name)
{
    const std::string file = folder_ + "/" + module + kModuleSuffix;
    std::string error;
    void *sym = openSymbol(file, name, &error);
    if (!sym)
        errors_ << "Punkta: " << file << ": " << error << '\n';
    return sym;
}

DebugView *ModuleHost::debugView()
{
    // The cast is unchecked: the exported function must have exactly the type declared for it.
    auto create = reinterpret_cast<modules::DebugViewFunction>(
        symbol(modules::kDebugModule, modules::kDebugViewSymbol));
    return create ? create() : nullptr;
}

cv::Mat ModuleHost::readOtherImage(const std::string &path)
{
    auto read = reinterpret_cast<modules::ReadImageFunction>(
        symbol(modules::kCodecModule, modules::kReadImageSymbol));
    cv::Mat image;
    // A failed read may leave something in the matrix, so it is cleared; callers test only for
    // empty.
    if (read && !read(path.c_str(), &image))
        image.release();
    return image;
}

} // namespace punkta
