// Explorer's thumbnail handler, loaded as Explorer loads it (LoadLibrary,
// DllGetClassObject, IClassFactory), against the Linux thumbnailer's PNGs of
// the same files: every pixel must be the same.
//
// Usage: thumbnail_provider_tests DLL FOLDER [GoogleTest options]
// FOLDER is made by thumbnails_as_on_linux.sh: the inputs and, for each,
// NAME-SIZE.png as the Linux thumbnailer drew it.

#include <windows.h>
#include <objbase.h>
#include <propsys.h>
#include <shlwapi.h>
#include <shobjidl.h>
#include <thumbcache.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "support/png_files.h"

namespace {

// Both are set in main before the tests run. A Case holds bare file names, not paths, because
// InitGoogleTest registers the parameters before folder has its value.
std::string dllPath;
std::string folder;

// {2602F178-1246-462E-B0D6-948C8702A289}, written out again: the test must
// not take the handler's own idea of its name on trust.
constexpr GUID ProviderId = {0x2602f178, 0x1246, 0x462e, {0xb0, 0xd6, 0x94, 0x8c, 0x87, 0x02, 0xa2, 0x89}};

using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
using CanUnloadNow = HRESULT(STDAPICALLTYPE*)();

// UTF-16 never needs more units than UTF-8 needs bytes, so text.size() is room enough; the result
// is then cut to the count written. An "é" takes two bytes but becomes one unit.
std::wstring wide(const std::string& text)
{
    std::wstring out(text.size(), L'\0');
    out.resize(std::size_t(MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), out.data(), int(out.size()))));
    return out;
}

// Owns one COM reference and releases it once. Copying is forbidden because a copy would not add a
// reference, and both would then release the same one.
template <typename T>
struct Ref {
    T* p = nullptr;
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref() { reset(); }
    // Leaves p null, so a second reset, or the destructor after a reset, does nothing.
    void reset()
    {
        if (p)
            p->Release();
        p = nullptr;
    }
    T* operator->() const { return p; }
    // For calls that hand back an interface through a void**. It does not release what p holds, so
    // use it on an empty Ref or after reset(), as ComRules does with its factory.
    void** out() { return reinterpret_cast<void**>(&p); }
};

// Loads the DLL afresh around each test. References held in a test body are locals, so they are
// released before TearDown frees the library whose code their Release runs.
class ThumbnailHandler : public testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here skips the test body, but TearDown still runs.
        ASSERT_HRESULT_SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        module_ = LoadLibraryW(wide(dllPath).c_str());
        ASSERT_NE(module_, nullptr) << dllPath << ": error " << GetLastError();
        getClassObject_ = exported<GetClassObject>("DllGetClassObject");
        canUnloadNow_ = exported<CanUnloadNow>("DllCanUnloadNow");
        ASSERT_NE(getClassObject_, nullptr);
        ASSERT_NE(canUnloadNow_, nullptr);
        // The two registration functions are only looked up, not called, so running the tests
        // registers nothing.
        ASSERT_NE(GetProcAddress(module_, "DllRegisterServer"), nullptr);
        ASSERT_NE(GetProcAddress(module_, "DllUnregisterServer"), nullptr);
    }
    void TearDown() override
    {
        // module_ is null when SetUp stopped at or before LoadLibraryW.
        if (module_)
            FreeLibrary(module_);
        CoUninitialize();
    }

    // A name the DLL does not export gives null, which passes through both casts, so SetUp can
    // test the result against nullptr.
    template <typename Function>
    Function exported(const char* name) const
    {
        // Through void (*)(), the one function type any other converts to
        // and back from without a warning.
        return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module_, name)));
    }

    // A new provider, as Explorer makes one.
    void create(Ref<IThumbnailProvider>& provider)
    {
        // The factory is released on return while the provider lives on with the caller. The
        // provider comes back through a parameter because ASSERT macros need a function returning
        // void; callers wrap the call in ASSERT_NO_FATAL_FAILURE so that they stop as well.
        Ref<IClassFactory> factory;
        ASSERT_HRESULT_SUCCEEDED(getClassObject_(ProviderId, IID_IClassFactory, factory.out()));
        ASSERT_HRESULT_SUCCEEDED(factory->CreateInstance(nullptr, __uuidof(IThumbnailProvider), provider.out()));
    }

    HMODULE module_ = nullptr;
    GetClassObject getClassObject_ = nullptr;
    CanUnloadNow canUnloadNow_ = nullptr;
};

std::string inputPath(const std::string& name)
{
    return folder + "/" + name;
}

// The bitmap's pixels as 8-bit RGB rows from the top, whatever way up the
// DIB section lies, as GetDIBits reads any bitmap.
rw::test::RgbPng pixelsOf(HBITMAP bitmap)
{
    BITMAP shape{};
    // GetObjectW returns the number of bytes it filled in, and 0 on failure.
    if (GetObjectW(bitmap, sizeof(shape), &shape) != sizeof(shape))
        throw std::runtime_error("not a bitmap");
    EXPECT_EQ(shape.bmBitsPixel, 32);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = shape.bmWidth;
    // A negative height asks GetDIBits for the top row first, however the bitmap itself is stored.
    info.bmiHeader.biHeight = -shape.bmHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // At 32 bits a pixel, rows are already multiples of four bytes and need no padding, so width *
    // height * 4 is exact.
    std::vector<std::uint8_t> bgra(std::size_t(shape.bmWidth) * std::size_t(shape.bmHeight) * 4);
    HDC dc = GetDC(nullptr);
    const int rows = GetDIBits(dc, bitmap, 0, UINT(shape.bmHeight), bgra.data(), &info, DIB_RGB_COLORS);
    // Released before the row count is checked, so that the throw does not leak the device
    // context.
    ReleaseDC(nullptr, dc);
    if (rows != shape.bmHeight)
        throw std::runtime_error("GetDIBits failed");
    // Three bytes out for every four in: a 256 x 256 picture goes from 262144 bytes to 196608. The
    // loop drops the fourth byte and turns blue, green, red into red, green, blue.
    rw::test::RgbPng out{shape.bmWidth, shape.bmHeight, rw::test::Bytes(bgra.size() / 4 * 3)};
    for (std::size_t i = 0, o = 0; i < bgra.size(); i += 4, o += 3) {
        out.rgb[o] = bgra[i + 2];
        out.rgb[o + 1] = bgra[i + 1];
        out.rgb[o + 2] = bgra[i];
    }
    return out;
}

// Compares the picture twice: in the section's own memory, and as GetDIBits returns it. The second
// reading hides which way up the rows lie, so only the first can catch a section stored bottom row
// first. Each loop reports one differing pixel and stops. An ASSERT here leaves only this
// function, so the caller still gets to delete its bitmap.
void expectSamePicture(HBITMAP bitmap, const std::string& reference)
{
    const rw::test::RgbPng linux = rw::test::readPng(inputPath(reference));
    const rw::test::RgbPng windows = pixelsOf(bitmap);
    // Explorer reads the section's memory as it lies: blue, green, red, alpha
    // a pixel, the top row first.
    DIBSECTION section{};
    // GetObjectW fills a whole DIBSECTION only for a bitmap made as a DIB section; for others it
    // returns a smaller size.
    ASSERT_EQ(GetObjectW(bitmap, sizeof(section), &section), int(sizeof(section))) << "not a DIB section";
    ASSERT_EQ(section.dsBm.bmWidth, linux.width) << reference;
    ASSERT_EQ(section.dsBm.bmHeight, linux.height) << reference;
    ASSERT_EQ(section.dsBm.bmWidthBytes, 4 * linux.width);
    const auto* bits = static_cast<const std::uint8_t*>(section.dsBm.bmBits);
    for (int y = 0; y < linux.height; ++y)
        for (int x = 0; x < linux.width; ++x) {
            // Row y is counted from the start of the memory. The alpha byte, pixel[3], is not
            // compared.
            const std::uint8_t* pixel = bits + std::size_t(y) * std::size_t(section.dsBm.bmWidthBytes) + 4 * x;
            if (std::make_tuple(int(pixel[2]), int(pixel[1]), int(pixel[0])) != linux.at(x, y)) {
                ADD_FAILURE() << reference << ": the section's memory differs first at " << x << "," << y
                              << " (row " << y << " from the top)";
                return;
            }
        }
    ASSERT_EQ(windows.width, linux.width) << reference;
    ASSERT_EQ(windows.height, linux.height) << reference;
    for (int y = 0; y < linux.height; ++y)
        for (int x = 0; x < linux.width; ++x)
            if (windows.at(x, y) != linux.at(x, y)) {
                ADD_FAILURE() << reference << ": first different pixel at " << x << "," << y;
                return;
            }
}

// How the handler is given its file: through IInitializeWithFile, IInitializeWithItem or
// IInitializeWithStream.
enum class Given { Path, Item, Stream };

// The input as Explorer would name it: a full Windows path, drive and
// backslashes ("Z:\\..." under Wine), which the shell's parser needs.
std::wstring windowsPath(const std::string& name)
{
    const std::wstring given = wide(inputPath(name));
    std::wstring full(MAX_PATH * 4, L'\0');
    // When the path fits, the returned length leaves out the terminating null, so the string ends
    // at its last character.
    full.resize(GetFullPathNameW(given.c_str(), DWORD(full.size()), full.data(), nullptr));
    return full;
}

// Returns the first failure, whether it comes from opening the input, from asking for the
// interface or from Initialize itself. The provider stays the caller's.
HRESULT initialize(IThumbnailProvider* provider, Given given, const std::string& name)
{
    const std::wstring path = windowsPath(name);
    if (given == Given::Path) {
        Ref<IInitializeWithFile> init;
        const HRESULT hr = provider->QueryInterface(__uuidof(IInitializeWithFile), init.out());
        return FAILED(hr) ? hr : init->Initialize(path.c_str(), STGM_READ);
    }
    if (given == Given::Item) {
        Ref<IShellItem> item;
        HRESULT hr = SHCreateItemFromParsingName(path.c_str(), nullptr, __uuidof(IShellItem), item.out());
        if (FAILED(hr))
            return hr;
        Ref<IInitializeWithItem> init;
        hr = provider->QueryInterface(__uuidof(IInitializeWithItem), init.out());
        return FAILED(hr) ? hr : init->Initialize(item.p, STGM_READ);
    }
    Ref<IStream> stream;
    // This call takes a typed IStream**, hence &stream.p and not out().
    HRESULT hr = SHCreateStreamOnFileEx(path.c_str(), STGM_READ | STGM_SHARE_DENY_WRITE, 0, FALSE, nullptr, &stream.p);
    if (FAILED(hr))
        return hr;
    Ref<IInitializeWithStream> init;
    hr = provider->QueryInterface(__uuidof(IInitializeWithStream), init.out());
    // The stream reference held here goes on return, before the tests call GetThumbnail, so the
    // provider must have read the stream or hold a reference of its own.
    return FAILED(hr) ? hr : init->Initialize(stream.p, STGM_READ);
}

struct Case {
    const char* name;
    Given given;
    const char* input;
    UINT size;
    // The Linux thumbnailer's picture of it; null when there is none.
    const char* reference;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class SameAsLinux : public ThumbnailHandler, public testing::WithParamInterface<Case> {};

// One test for each Case. With a reference the pixels must match it; without one GetThumbnail must
// fail and leave the bitmap null.
TEST_P(SameAsLinux, PixelForPixel)
{
    const Case& c = GetParam();
    Ref<IThumbnailProvider> provider;
    ASSERT_NO_FATAL_FAILURE(create(provider));
    // Must succeed even for the cases without a picture, the missing file included: the handler
    // may report those only from GetThumbnail.
    ASSERT_HRESULT_SUCCEEDED(initialize(provider.p, c.given, c.input));
    HBITMAP bitmap = nullptr;
    WTS_ALPHATYPE alpha = WTSAT_UNKNOWN;
    const HRESULT hr = provider->GetThumbnail(c.size, &bitmap, &alpha);
    if (!c.reference) {
        EXPECT_HRESULT_FAILED(hr);
        EXPECT_EQ(bitmap, nullptr);
        return;
    }
    ASSERT_HRESULT_SUCCEEDED(hr);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(alpha, WTSAT_RGB);
    expectSamePicture(bitmap, c.reference);
    // The bitmap belongs to whoever asked for it.
    DeleteObject(bitmap);
}

// loop.TD4 has its preview beside it (drawn from another design, so that it
// differs from loop's own track); alone.TD4 has none; picture.TP4 is a
// preview of its own; notes.TD4 is text.
INSTANTIATE_TEST_SUITE_P(
    Files, SameAsLinux,
    testing::Values(Case{"DesignWithPreviewByPath", Given::Path, "loop.TD4", 256, "loop-256.png"},
                    Case{"DesignWithPreviewByItem", Given::Item, "loop.TD4", 256, "loop-256.png"},
                    Case{"DesignWithPreviewByStream", Given::Stream, "loop.TD4", 256, "loop-256.png"},
                    Case{"DesignWithoutPreviewByPath", Given::Path, "alone.TD4", 256, "alone-256.png"},
                    Case{"DesignWithoutPreviewByStream", Given::Stream, "alone.TD4", 256, "alone-256.png"},
                    Case{"PreviewByPath", Given::Path, "picture.TP4", 256, "picture-256.png"},
                    Case{"PreviewByStream", Given::Stream, "picture.TP4", 256, "picture-256.png"},
                    Case{"LowerCaseExtension", Given::Path, "lower.tp4", 256, "picture-256.png"},
                    Case{"LargerThanAnyThumbnail", Given::Path, "picture.TP4", 5000, "picture-5000.png"},
                    Case{"NotADesignByPath", Given::Path, "notes.TD4", 256, nullptr},
                    Case{"NotADesignByStream", Given::Stream, "notes.TD4", 256, nullptr},
                    Case{"MissingFile", Given::Path, "gone.TD4", 256, nullptr},
                    Case{"NeitherKind", Given::Path, "readme.txt", 256, nullptr}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A stream's bytes with no name to say what they are, as a stream on memory
// gives them.
HRESULT initializeWithBytes(IThumbnailProvider* provider, const rw::test::Bytes& bytes)
{
    Ref<IStream> stream;
    // SHCreateMemStream returns the stream itself, not an HRESULT, so a null has to be turned into
    // an error code here.
    stream.p = SHCreateMemStream(bytes.data(), UINT(bytes.size()));
    if (!stream.p)
        return E_OUTOFMEMORY;
    Ref<IInitializeWithStream> init;
    const HRESULT hr = provider->QueryInterface(__uuidof(IInitializeWithStream), init.out());
    return FAILED(hr) ? hr : init->Initialize(stream.p, STGM_READ);
}

TEST_F(ThumbnailHandler, ANamelessStreamIsTakenForADesign)
{
    Ref<IThumbnailProvider> provider;
    ASSERT_NO_FATAL_FAILURE(create(provider));
    ASSERT_HRESULT_SUCCEEDED(initializeWithBytes(provider.p, rw::test::readFile(inputPath("alone.TD4"))));
    HBITMAP bitmap = nullptr;
    WTS_ALPHATYPE alpha{};
    ASSERT_HRESULT_SUCCEEDED(provider->GetThumbnail(256, &bitmap, &alpha));
    expectSamePicture(bitmap, "alone-256.png");
    DeleteObject(bitmap);
}

TEST_F(ThumbnailHandler, AStreamOverAMebibyteIsRefusedUnread)
{
    rw::test::Bytes design = rw::test::readFile(inputPath("alone.TD4"));
    // The limit is inclusive: 1048576 bytes are accepted and 1048577 are refused. The design is
    // padded with zeros to each size, and only the answer of Initialize is checked, not a picture.
    for (const std::size_t size : {std::size_t(1) << 20, (std::size_t(1) << 20) + 1}) {
        rw::test::Bytes padded = design;
        padded.resize(size);
        Ref<IThumbnailProvider> provider;
        ASSERT_NO_FATAL_FAILURE(create(provider));
        const HRESULT hr = initializeWithBytes(provider.p, padded);
        if (size > (std::size_t(1) << 20))
            EXPECT_EQ(hr, HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE)) << size;
        else
            EXPECT_HRESULT_SUCCEEDED(hr) << size;
    }
}

// A provider is to be initialized once and then asked. Both wrong calls must leave it usable, so
// one provider serves for the whole test.
TEST_F(ThumbnailHandler, AsksInTheWrongOrderAreRefused)
{
    Ref<IThumbnailProvider> provider;
    ASSERT_NO_FATAL_FAILURE(create(provider));
    HBITMAP bitmap = nullptr;
    WTS_ALPHATYPE alpha{};
    EXPECT_EQ(provider->GetThumbnail(256, &bitmap, &alpha), E_UNEXPECTED);
    EXPECT_EQ(bitmap, nullptr);
    ASSERT_HRESULT_SUCCEEDED(initialize(provider.p, Given::Path, "picture.TP4"));
    // The second attempt comes through another interface and with another file, so the three ways
    // of initializing must share one record of having been used.
    EXPECT_EQ(initialize(provider.p, Given::Stream, "alone.TD4"), HRESULT_FROM_WIN32(ERROR_ALREADY_INITIALIZED));
    // Still the first file's picture.
    ASSERT_HRESULT_SUCCEEDED(provider->GetThumbnail(256, &bitmap, &alpha));
    expectSamePicture(bitmap, "picture-256.png");
    DeleteObject(bitmap);
}

TEST_F(ThumbnailHandler, ComRules)
{
    // Starts as a non-null value, so the null found afterwards must have been written by the
    // failed call.
    void* object = reinterpret_cast<void*>(1);
    // IID_IUnknown stands here as a class id that is not the handler's.
    EXPECT_EQ(getClassObject_(IID_IUnknown, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);

    Ref<IClassFactory> factory;
    ASSERT_HRESULT_SUCCEEDED(getClassObject_(ProviderId, IID_IClassFactory, factory.out()));
    EXPECT_EQ(canUnloadNow_(), S_FALSE) << "the factory is held";
    Ref<IUnknown> outer;
    ASSERT_HRESULT_SUCCEEDED(factory->CreateInstance(nullptr, IID_IUnknown, outer.out()));
    Ref<IUnknown> aggregated;
    // A non-null first argument asks for aggregation, which the factory must turn down.
    EXPECT_EQ(factory->CreateInstance(outer.p, IID_IUnknown, aggregated.out()), CLASS_E_NOAGGREGATION);
    Ref<IUnknown> none;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, none.out()), E_NOINTERFACE);
    EXPECT_EQ(none.p, nullptr);

    // Every interface leads back to one object.
    Ref<IInitializeWithStream> stream;
    Ref<IInitializeWithFile> file;
    Ref<IThumbnailProvider> provider;
    ASSERT_HRESULT_SUCCEEDED(outer->QueryInterface(__uuidof(IInitializeWithStream), stream.out()));
    ASSERT_HRESULT_SUCCEEDED(stream->QueryInterface(__uuidof(IInitializeWithFile), file.out()));
    ASSERT_HRESULT_SUCCEEDED(file->QueryInterface(__uuidof(IThumbnailProvider), provider.out()));
    Ref<IUnknown> identity;
    ASSERT_HRESULT_SUCCEEDED(provider->QueryInterface(IID_IUnknown, identity.out()));
    // COM requires that asking any interface of an object for IUnknown gives the same pointer. The
    // chain runs from outer through stream, file and provider, and back to IUnknown.
    EXPECT_EQ(identity.p, outer.p);

    // With the factory gone, only the references to the provider can keep the DLL in use.
    factory.reset();
    EXPECT_EQ(canUnloadNow_(), S_FALSE) << "a provider is alive";
    // All five references to the object must go before S_OK can be expected; aggregated and none
    // hold nothing.
    for (Ref<IUnknown>* r : {&outer, &identity})
        r->reset();
    stream.reset();
    file.reset();
    provider.reset();
    EXPECT_EQ(canUnloadNow_(), S_OK);

    ASSERT_HRESULT_SUCCEEDED(getClassObject_(ProviderId, IID_IClassFactory, factory.out()));
    // The lock must outlast the factory it was made through. It is undone through a second
    // factory, so the count has to belong to the DLL and not to one factory object.
    ASSERT_HRESULT_SUCCEEDED(factory->LockServer(TRUE));
    factory.reset();
    EXPECT_EQ(canUnloadNow_(), S_FALSE) << "locked";
    ASSERT_HRESULT_SUCCEEDED(getClassObject_(ProviderId, IID_IClassFactory, factory.out()));
    ASSERT_HRESULT_SUCCEEDED(factory->LockServer(FALSE));
    factory.reset();
    EXPECT_EQ(canUnloadNow_(), S_OK);
}

} // namespace

// InitGoogleTest takes its own options out of argv, so what remains must be the program, DLL and
// FOLDER. A wrong call returns 2, which differs from the 1 of failed tests.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: thumbnail_provider_tests DLL FOLDER [GoogleTest options]\n");
        return 2;
    }
    dllPath = argv[1];
    folder = argv[2];
    return RUN_ALL_TESTS();
}
