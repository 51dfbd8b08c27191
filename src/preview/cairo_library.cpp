/*
 * Opens the cairo shared library at run time and fills a table with the address of each function
 * in the header's list. cairoLibrary() does this at its first call and hands out the same table
 * afterwards; a load that throws leaves the static unset.
 */
#include "preview/cairo_library.h"

#include <dlfcn.h>
#include <stdexcept>
#include <string>

namespace zentrav {

namespace {

// The library of the cairo the program was built against (its major
// version is its file name's).
constexpr const char* CAIRO_LIBRARY_NAME = "libcairo.so.2";

CairoLibrary loadCairo() {
    // RTLD_NOW makes unresolved symbols fail here rather than at a later drawing call; RTLD_LOCAL
    // keeps cairo's names out of the lookups of libraries loaded later.
    void* const handle = ::dlopen(CAIRO_LIBRARY_NAME, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* const reason = ::dlerror();
        throw std::runtime_error(std::string("cannot load ") + CAIRO_LIBRARY_NAME + ": " +
                                 (reason != nullptr ? reason : "not found"));
    }
    CairoLibrary library;
    std::string missing;
// Expanded once per listed function; the first name not found is kept for the message.
#define ZENTRAV_CAIRO_LOAD(name)                                                                   \
    library.name = reinterpret_cast<decltype(library.name)>(::dlsym(handle, #name));               \
    if (library.name == nullptr && missing.empty()) {                                              \
        missing = #name;                                                                           \
    }
    ZENTRAV_CAIRO_FUNCTIONS(ZENTRAV_CAIRO_LOAD)
#undef ZENTRAV_CAIRO_LOAD
    if (!missing.empty()) {
        ::dlclose(handle);
        throw std::runtime_error(std::string(CAIRO_LIBRARY_NAME) + " lacks " + missing);
    }
    return library; // the library stays loaded for the process
}

} // namespace

const CairoLibrary& cairoLibrary() {
    static const CairoLibrary library = loadCairo();
    return library;
}

} // namespace zentrav
