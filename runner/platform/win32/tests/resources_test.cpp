// The resources of the built KestilHub.exe, read back as Windows reads them.
#include <gtest/gtest.h>
#include <string>
#include <windows.h>

namespace {

// Maps the executable that sits beside the test program and gives the tests its path and module.
// The version test reads through the path, the others through the module handle.
class ProgramResources : public testing::Test
{
protected:
    void SetUp() override
    {
        // GetModuleFileNameW with a null module gives the running test's own path, so the lookup
        // does not depend on the working directory.
        wchar_t path[MAX_PATH];
        const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
        std::wstring program(path, length);
        // The +1 keeps the separator: C:\out\tests.exe becomes C:\out\KestilHub.exe. With no
        // separator, npos + 1 wraps to 0 and leaves the bare file name.
        program = program.substr(0, program.find_last_of(L"\\/") + 1) + L"KestilHub.exe";
        _path = program;
        // Mapped as data, the program's entry point does not run and its imports are not resolved;
        // only its resources become readable.
        _module = LoadLibraryExW(program.c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(_module, nullptr);
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even after a fatal failure in SetUp, so the module can still
        // be null here.
        if (_module)
            FreeLibrary(_module);
    }

    // Copies the bytes out of the mapped module, so the result does not depend on the module
    // staying loaded. A resource that is not found gives an empty string, which callers rule out
    // by checking size or emptiness before they index.
    std::string resource(LPCWSTR type, LPCWSTR name) const
    {
        const HRSRC found = FindResourceW(_module, name, type);
        if (!found)
            return {};
        const auto* data = static_cast<const char*>(LockResource(LoadResource(_module, found)));
        return std::string(data, SizeofResource(_module, found));
    }

    std::wstring _path;
    HMODULE _module = nullptr;
};

// Reads a little-endian 16-bit value; at + 1 must be inside the string. The unsigned char casts
// stop bytes from 0x80 up being sign-extended into the high bits. Bytes 18 4F give 0x4F18, or
// 20248.
unsigned word(const std::string& bytes, size_t at)
{
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

// PNG stores its integers high byte first, the reverse of the icon directory: 00 00 00 30 gives
// 48.
unsigned bigEndian32(const std::string& bytes, size_t at)
{
    unsigned value = 0;
    for (size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

} // namespace

TEST_F(ProgramResources, IconGroup101HoldsOne48By48Png)
{
    const std::string group = resource(RT_GROUP_ICON, MAKEINTRESOURCEW(101));
    // A 6-byte header and one 14-byte entry make 20, which also keeps the fixed offsets below in
    // range.
    ASSERT_EQ(group.size(), 20u);
    EXPECT_EQ(word(group, 2), 1u); // icons
    EXPECT_EQ(word(group, 4), 1u); // one image
    EXPECT_EQ(static_cast<unsigned char>(group[6]), 48);
    EXPECT_EQ(static_cast<unsigned char>(group[7]), 48);
    // The entry ends with the id of the RT_ICON resource that holds the image itself.
    const unsigned id = word(group, 18);
    const std::string image = resource(RT_ICON, MAKEINTRESOURCEW(id));
    ASSERT_GT(image.size(), 24u);
    // The entry's 32-bit byte count, low word first, must agree with the resource's real size.
    EXPECT_EQ(image.size(), word(group, 14) | word(group, 16) << 16);
    EXPECT_EQ(image.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // The 8-byte signature, 4-byte chunk length and 4-byte chunk type come first, so the width
    // starts at 16 and the height at 20.
    EXPECT_EQ(bigEndian32(image, 16), 48u); // IHDR width
    EXPECT_EQ(bigEndian32(image, 20), 48u); // and height
    // The class icon loads from it.
    EXPECT_NE(LoadImageW(_module, MAKEINTRESOURCEW(101), IMAGE_ICON, 48, 48, 0), nullptr);
}

TEST_F(ProgramResources, TheVersionResourceSaysVersionNamesAndLanguage)
{
    DWORD unused = 0;
    const DWORD size = GetFileVersionInfoSizeW(_path.c_str(), &unused);
    ASSERT_GT(size, 0u);
    // VerQueryValueW hands out pointers into this buffer, so it has to outlive fixed, translation
    // and text.
    std::string info(size, '\0');
    ASSERT_TRUE(GetFileVersionInfoW(_path.c_str(), 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // Each half packs two 16-bit parts, high part first: 2.2 and 9.20248 together make
    // 2.2.9.20248.
    EXPECT_EQ(fixed->dwFileVersionMS, (2u << 16) | 2u);
    EXPECT_EQ(fixed->dwFileVersionLS, (9u << 16) | 20248u);
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);

    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translation), &length));
    // Four bytes are exactly one pair of language and code page, so translation[1] is in range and
    // no second language is present.
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 1252);

    struct Field
    {
        const wchar_t* name;
        const wchar_t* value;
    };
    for (const Field& f :
         {Field{L"FileVersion", L"2.2.9+20248"}, Field{L"ProductVersion", L"2.2.9+20248"},
          Field{L"CompanyName", L"Kestil"}, Field{L"ProductName", L"KestilHub"},
          Field{L"OriginalFilename", L"KestilHub.exe"}}) {
        wchar_t* text = nullptr;
        // The block is named by the translation pair in hexadecimal: 0x0409, then 1252 as 0x04e4.
        const std::wstring query = std::wstring(L"\\StringFileInfo\\040904e4\\") + f.name;
        ASSERT_TRUE(
            VerQueryValueW(info.data(), query.c_str(), reinterpret_cast<void**>(&text), &length))
            << testing::PrintToString(std::wstring(f.name));
        EXPECT_EQ(std::wstring(text), f.value);
    }
}

TEST_F(ProgramResources, TheManifestAsksForInvokerRightsPerMonitorDpiAndNamesTheSystems)
{
    const std::string manifest = resource(RT_MANIFEST, MAKEINTRESOURCEW(1));
    ASSERT_FALSE(manifest.empty());
    // The angle brackets make PerMonitorV2 match as the whole text of an element, not as part of a
    // longer list.
    for (const char* part :
         {"level=\"asInvoker\"", "uiAccess=\"false\"", ">PerMonitorV2<",
          "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
          "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"})
        EXPECT_NE(manifest.find(part), std::string::npos) << part;
}
