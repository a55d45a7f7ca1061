/*
 * Implements the COM object Explorer asks for a thumbnail. One of three Initialize calls records
 * the file's name and, for a stream, its bytes; the item form gets a path from the shell and
 * passes it to the path form. GetThumbnail then hands name and bytes to the shared drawing code
 * and turns the resulting picture into an HBITMAP. It refuses to run until an Initialize has
 * succeeded. createThumbnailProvider builds the object and leaves the caller holding the only
 * reference.
 */
#include "windows/thumbnail_provider/thumbnail_provider.h"

#include <objbase.h>
#include <propsys.h>
#include <shobjidl.h>
#include <thumbcache.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "platform/companion_preview.h"
#include "platform/file_io.h"
#include "platform/path_names.h"
#include "platform/wide_text.h"
#include "thumbnailer/file_thumbnail.h"
#include "thumbnailer/thumbnail.h"
#include "windows/thumbnail_provider/module_lifetime.h"
#include "windows/thumbnail_provider/picture_bitmap.h"
#include "windows/thumbnail_provider/stream_bytes.h"

namespace rw::win {

namespace {

class ThumbnailProvider final : public IInitializeWithStream,
                                public IInitializeWithFile,
                                public IInitializeWithItem,
                                public IThumbnailProvider {
public:
    ThumbnailProvider() { moduleAddRef(); }
    ~ThumbnailProvider() { moduleRelease(); }
    // A copy would duplicate references_ and call moduleRelease without a matching moduleAddRef.
    ThumbnailProvider(const ThumbnailProvider&) = delete;
    ThumbnailProvider& operator=(const ThumbnailProvider&) = delete;

    // IUnknown, once for all four bases.
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        // Each of the four bases brings its own IUnknown, so a plain cast to IUnknown would be
        // ambiguous. COM also expects the same IUnknown pointer on every query, hence the fixed
        // route through IThumbnailProvider.
        if (riid == IID_IUnknown || riid == __uuidof(IThumbnailProvider))
            *object = static_cast<IThumbnailProvider*>(this);
        else if (riid == __uuidof(IInitializeWithStream))
            *object = static_cast<IInitializeWithStream*>(this);
        else if (riid == __uuidof(IInitializeWithFile))
            *object = static_cast<IInitializeWithFile*>(this);
        else if (riid == __uuidof(IInitializeWithItem))
            *object = static_cast<IInitializeWithItem*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ULONG(InterlockedIncrement(&references_)); }
    STDMETHODIMP_(ULONG) Release() override
    {
        // The count is kept in a local because references_ is gone once the object has deleted
        // itself.
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0)
            delete this;
        return ULONG(left);
    }

    // IInitializeWithStream
    STDMETHODIMP Initialize(IStream* stream, DWORD) override
    {
        if (!stream)
            return E_INVALIDARG;
        // The flag is shared by all three ways in: after one has succeeded, the others are refused
        // too and the first file stays in place.
        if (initialized_)
            return HRESULT_FROM_WIN32(ERROR_ALREADY_INITIALIZED);
        try {
            StreamContent content = readStream(*stream, MaxInputFileSize);
            if (FAILED(content.result))
                return content.result;
            name_ = streamName(*stream);
            // A stream that does not say what it is most likely holds what
            // the handler is mostly asked for.
            if (!isDesignFileName(name_) && !isPreviewFileName(name_))
                name_ += ".TD4";
            // Kept for GetThumbnail, since the stream itself is not held. The flag is set last, so
            // a failed read or an exception leaves the object uninitialized.
            content_ = std::move(content.bytes);
            initialized_ = true;
            return S_OK;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        } catch (...) {
            return E_FAIL;
        }
    }

    // IInitializeWithFile
    STDMETHODIMP Initialize(LPCWSTR path, DWORD) override
    {
        if (!path || !*path)
            return E_INVALIDARG;
        if (initialized_)
            return HRESULT_FROM_WIN32(ERROR_ALREADY_INITIALIZED);
        try {
            // Only the path is recorded here; a missing or unreadable file shows up in
            // GetThumbnail.
            name_ = utf8FromWide(path);
            initialized_ = true;
            return S_OK;
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }

    // IInitializeWithItem
    STDMETHODIMP Initialize(IShellItem* item, DWORD mode) override
    {
        if (!item)
            return E_INVALIDARG;
        wchar_t* path = nullptr;
        const HRESULT hr = item->GetDisplayName(SIGDN_FILESYSPATH, &path);
        if (FAILED(hr))
            return hr;
        // The path form converts the string into name_, so the shell's buffer can be freed
        // straight after. It also makes the check for an earlier Initialize.
        const HRESULT result = Initialize(static_cast<LPCWSTR>(path), mode);
        CoTaskMemFree(path);
        return result;
    }

    // IThumbnailProvider
    STDMETHODIMP GetThumbnail(UINT size, HBITMAP* bitmap, WTS_ALPHATYPE* alpha) override
    {
        if (!bitmap || !alpha)
            return E_POINTER;
        *bitmap = nullptr;
        *alpha = WTSAT_UNKNOWN;
        if (!initialized_)
            return E_UNEXPECTED;
        // Nothing may be thrown into Explorer: every failure is an HRESULT,
        // and Explorer shows the file's icon instead.
        try {
            // content_ being set, not its size, decides the source: an empty stream still counts
            // as content and is never looked up on disk by name. The stream's bytes are copied
            // out, so a second GetThumbnail finds them intact.
            thumb::ThumbnailFile file{
                .name = name_,
                .read = [this] { return content_ ? *content_ : readFileCapped(name_, MaxInputFileSize); },
                .previewPath = {},
                .previewUnreadable = {},
            };
            if (isDesignFileName(name_) && hasFolder(name_))
                file.previewPath = companionPreviewToRead(name_);
            // Clamped while still unsigned: a request of 4294967295 cast to int first would become
            // -1.
            const int side = int(std::min<UINT>(size, thumb::MaxThumbnailSize));
            HBITMAP made = bitmapFromPicture(thumb::fileThumbnail(file, side));
            if (!made)
                return E_OUTOFMEMORY;
            *bitmap = made;
            *alpha = WTSAT_RGB;
            // The bitmap now belongs to the caller. Nothing after its creation can throw, so no
            // catch below has to delete it.
            return S_OK;
        } catch (const thumb::NoThumbnail&) {
            return E_FAIL;
        } catch (const FileError&) {
            return HRESULT_FROM_WIN32(ERROR_READ_FAULT);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        } catch (...) {
            return E_FAIL;
        }
    }

private:
    static bool hasFolder(const std::string& name) { return name.find_first_of("\\/") != std::string::npos; }

    // Starts at 1 for the creator, which gives that reference up in createThumbnailProvider.
    LONG references_ = 1;
    bool initialized_ = false;
    // The file's path, or the name its stream gave (with ".TD4" added when
    // that says nothing of its kind).
    std::string name_;
    // The bytes a stream handed over; a path is read when drawn.
    std::optional<std::vector<std::uint8_t>> content_;
};

} // namespace

HRESULT createThumbnailProvider(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    auto* provider = new (std::nothrow) ThumbnailProvider;
    if (!provider)
        return E_OUTOFMEMORY;
    const HRESULT hr = provider->QueryInterface(riid, object);
    // Drops the creator's reference. After a successful query the count goes from 2 to 1, the
    // caller's; after a failed one it goes from 1 to 0 and the provider deletes itself.
    provider->Release();
    return hr;
}

} // namespace rw::win
