/*
 * Holds the DLL's handle and the count that keeps it loaded, changed by interlocked calls because
 * COM may call from several threads.
 */
#include "windows/thumbnail_provider/module_lifetime.h"

namespace rw::win {

namespace {

HMODULE thisModule = nullptr;
LONG liveCount = 0;

} // namespace

void moduleAddRef()
{
    InterlockedIncrement(&liveCount);
}

void moduleRelease()
{
    InterlockedDecrement(&liveCount);
}

bool moduleInUse()
{
    // Exchanging 0 for 0 changes nothing, which makes this an atomic read.
    return InterlockedCompareExchange(&liveCount, 0, 0) != 0;
}

void setModuleHandle(HMODULE module)
{
    thisModule = module;
}

HMODULE moduleHandle()
{
    return thisModule;
}

} // namespace rw::win
