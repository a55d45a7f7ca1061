// The DLL's entry points, as COM and regsvr32 call them.

#include <windows.h>

#include "windows/thumbnail_provider/class_factory.h"
#include "windows/thumbnail_provider/module_lifetime.h"
#include "windows/thumbnail_provider/provider_id.h"
#include "windows/thumbnail_provider/registration.h"

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        // Kept at load, before an export can run: registration later asks this handle for the
        // DLL's path.
        rw::win::setModuleHandle(instance);
        // Nothing here acts on threads starting or ending, so the loader is told not to report
        // them.
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // One class is served; *object is already null when another is refused.
    if (clsid != rw::win::ThumbnailProviderId)
        return CLASS_E_CLASSNOTAVAILABLE;
    return rw::win::queryClassFactory(riid, object);
}

HRESULT STDAPICALLTYPE DllCanUnloadNow()
{
    // S_FALSE is a success code too, so the answer lies in the value and SUCCEEDED cannot tell the
    // two apart.
    return rw::win::moduleInUse() ? S_FALSE : S_OK;
}

HRESULT STDAPICALLTYPE DllRegisterServer()
{
    return rw::win::registerForCurrentUser();
}

HRESULT STDAPICALLTYPE DllUnregisterServer()
{
    return rw::win::unregisterForCurrentUser();
}

} // extern "C"
