#include "app/crypto_library.h"

#include <openssl/opensslv.h>

#include <dlfcn.h>
#include <mutex>
#include <optional>
#include <string>

namespace zentrav {

namespace {

// The libcrypto of the OpenSSL the program was built against: its major
// version is its file name's.
std::string cryptoLibraryName() {
    return "libcrypto.so." + std::to_string(OPENSSL_VERSION_MAJOR);
}

std::optional<CryptoLibrary> loadCrypto() {
    void* const handle = ::dlopen(cryptoLibraryName().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return std::nullopt;
    }
    CryptoLibrary library;
    bool complete = true;
#define ZENTRAV_CRYPTO_LOAD(name)                                                                  \
    library.name = reinterpret_cast<decltype(library.name)>(::dlsym(handle, #name));               \
    complete = complete && library.name != nullptr;
    ZENTRAV_CRYPTO_FUNCTIONS(ZENTRAV_CRYPTO_LOAD)
#undef ZENTRAV_CRYPTO_LOAD
    if (!complete) {
        ::dlclose(handle);
        return std::nullopt;
    }
    return library; // the library stays loaded for the process
}

} // namespace

const CryptoLibrary* cryptoLibrary() {
    // Parallel batches make digests from several threads at once.
    static std::mutex loading;
    static std::optional<CryptoLibrary> library;
    const std::lock_guard<std::mutex> lock(loading);
    if (!library) {
        library = loadCrypto();
    }
    return library ? &*library : nullptr;
}

} // namespace zentrav
