/*
 * Fills one function table per codec at the first call for it, using dlopen and dlsym. Each
 * accessor keeps its table and a reason string as statics, and a non-empty reason makes it return
 * null. The outcome is kept too, so a failed load is not tried again in the same process.
 */
#include "io/mCodecLibs.h"

#include <dlfcn.h>

namespace {

// Opens a library by its SONAME (the build gives them); the handle is never closed.
void* Open(const char* soname, std::string& why) {
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) why = std::string(soname) + " could not be loaded";
    return handle;
}

// Records only the first missing name, but the lookups after it still run.
template <typename F> bool Find(void* handle, const char* name, F& out, std::string& why) {
    out = reinterpret_cast<F>(dlsym(handle, name));
    if (!out && why.empty()) why = std::string(name) + " missing from its library";
    return out != nullptr;
}

// Expands inside the accessors' lambdas and relies on their local names handle, t and why.
#define PIXMOOR_FIND(f) Find(handle, #f, t.f, why);

// Error is left untouched on success.
template <typename T> const T* Result(const T& t, const std::string& why, std::string& Error) {
    if (!why.empty()) {
        Error = why;
        return nullptr;
    }
    return &t;
}

} // namespace

const mCodecLibs::cAVIF* mCodecLibs::AVIF(std::string& Error) {
    static std::string why;
    static const cAVIF table = [] {
        cAVIF t;
        if (void* handle = Open(PIXMOOR_AVIF_SONAME, why)) {
            PIXMOOR_AVIF_FUNCTIONS(PIXMOOR_FIND)
        }
        return t;
    }();
    return Result(table, why, Error);
}

const mCodecLibs::cHEIF* mCodecLibs::HEIF(std::string& Error) {
    static std::string why;
    static const cHEIF table = [] {
        cHEIF t;
        if (void* handle = Open(PIXMOOR_HEIF_SONAME, why)) {
            PIXMOOR_HEIF_FUNCTIONS(PIXMOOR_FIND)
        }
        return t;
    }();
    return Result(table, why, Error);
}

const mCodecLibs::cJXL* mCodecLibs::JXL(std::string& Error) {
    static std::string why;
    static const cJXL table = [] {
        cJXL t;
        if (void* handle = Open(PIXMOOR_JXL_SONAME, why)) {
            PIXMOOR_JXL_FUNCTIONS(PIXMOOR_FIND)
        }
        // The threads library is tried only if the decoder library loaded with all its functions,
        // which keeps the first reason intact.
        if (void* handle = why.empty() ? Open(PIXMOOR_JXL_THREADS_SONAME, why) : nullptr) {
            PIXMOOR_JXL_THREADS_FUNCTIONS(PIXMOOR_FIND)
        }
        return t;
    }();
    return Result(table, why, Error);
}
