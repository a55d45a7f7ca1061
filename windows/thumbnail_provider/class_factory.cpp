/*
 * Gives COM the factory through which it creates thumbnail providers. The factory holds no state:
 * its references and server locks all go to the module's shared count, which decides whether the
 * DLL may be unloaded.
 */
#include "windows/thumbnail_provider/class_factory.h"

#include <unknwn.h>

#include "windows/thumbnail_provider/module_lifetime.h"
#include "windows/thumbnail_provider/thumbnail_provider.h"

namespace rw::win {

namespace {

// Static, so never deleted: its references count towards the module's.
class ClassFactory final : public IClassFactory {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (riid != IID_IUnknown && riid != IID_IClassFactory) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override
    {
        moduleAddRef();
        // COM callers may use the returned count for diagnostics only, so a constant will do: 2
        // here and 1 from Release, never the 0 that would mean a destroyed object.
        return 2;
    }
    STDMETHODIMP_(ULONG) Release() override
    {
        moduleRelease();
        return 1;
    }

    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        // Aggregation is refused once *object is null, so a caller that ignores the result finds
        // no stale pointer.
        if (outer)
            return CLASS_E_NOAGGREGATION;
        return createThumbnailProvider(riid, object);
    }
    STDMETHODIMP LockServer(BOOL lock) override
    {
        if (lock)
            moduleAddRef();
        else
            moduleRelease();
        return S_OK;
    }
};

ClassFactory factory;

} // namespace

HRESULT queryClassFactory(REFIID riid, void** object)
{
    return factory.QueryInterface(riid, object);
}

} // namespace rw::win
