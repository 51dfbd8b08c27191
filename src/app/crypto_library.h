#pragma once
// OpenSSL's digest functions as the batch report uses them, taken from the
// shared library the first time a target's digest is made. A translation
// without a report never makes one: mapping libcrypto and binding its
// symbols cost about 0.6 ms at every start.

#include <openssl/evp.h>

namespace zentrav {

// The functions, each under its own name.
#define ZENTRAV_CRYPTO_FUNCTIONS(X)                                                                \
    X(EVP_MD_CTX_new)                                                                              \
    X(EVP_MD_CTX_free)                                                                             \
    X(EVP_sha256)                                                                                  \
    X(EVP_DigestInit_ex)                                                                           \
    X(EVP_DigestUpdate)                                                                            \
    X(EVP_DigestFinal_ex)

struct CryptoLibrary {
#define ZENTRAV_CRYPTO_POINTER(name) decltype(&::name) name = nullptr;
    ZENTRAV_CRYPTO_FUNCTIONS(ZENTRAV_CRYPTO_POINTER)
#undef ZENTRAV_CRYPTO_POINTER
};

// The library's functions, loaded at the first call and kept for the
// process; nullptr when libcrypto or one of its functions cannot be loaded
// (the next call tries again).
const CryptoLibrary* cryptoLibrary();

} // namespace zentrav
